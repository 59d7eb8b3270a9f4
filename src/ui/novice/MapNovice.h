// The campaign-map runner: plays the forced steps of the campaign map, from the opening dialogue to the third
// battle. It checks the guide state's step 0.1 s after its map is entered and on every resume and step event;
// each step plays a dialogue, marks a monster, walks the hero, opens the nickname dialog, picks the weapon
// up or points at the bag button. A completion only counts while its step is still held, a second check
// at the same step starts no second dialogue, nickname handler or pick-up while the first is up, and a
// redrawn bag-button step first removes this runner's earlier marks.
#pragma once

#include "ui/drama/DramaLayer.h"
#include "ui/novice/ForcedSteps.h"

#include "engine/Node.h"

#include <memory>

class MapNovice;
using MapNovicePtr = std::shared_ptr<MapNovice>;

class MapNovice : public engine::Node {
public:
    static constexpr float FIRST_CHECK = 0.1f;
    static constexpr float PICKUP_SECONDS = 2.5f;
    static constexpr const char* REVIVE_FILE = "effect/ty/fusu.animate.plist";
    static constexpr const char* REVIVE = "effect/ty/fusu";
    static constexpr const char* REVIVE_SOUND = "audio/fusu";
    static constexpr const char* REVIVE_NODE = "novice_revive"; // the effect's sprite on a revived figure

    static MapNovicePtr create();
    bool init() override;
    void onEnter() override;
    void onExit() override;

    void checkNovice();
    void noviceFun1();
    void noviceFun2();
    void noviceFun2_1();
    void noviceFun3();
    void noviceFun4();
    void noviceFun4_1();
    void noviceFun5();
    void noviceFun6();
    void noviceFun7();
    void noviceFun8();
    void noviceFun9();
    void noviceFun10();
    void playDrama(int dramaId);
    // The pick-up, 2.5 s after the walk began; it holds nothing of the runner.
    static void endMove();
    void addEffect(const engine::NodePtr& node);

    forced::Marks marks; // the bag-button step's rectangle (on the running scene), arrow and ring
    DramaLayerPtr dramaLayer;

protected:
    MapNovice() = default;
    friend class engine::Node;

private:
    void _markMonster(const engine::NodePtr& monster);

    bool nickHandler_ = false;
    std::weak_ptr<engine::Node> marked_; // the monster this runner marked
};
