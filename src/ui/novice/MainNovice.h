// The main-city runner: plays forced steps 13 to 22 in the main city. It checks the guide state's step 0.1 s
// after the city is entered and on every resume and step event: quest hand-ins, dialogue 7, the council and
// barracks upgrade guides, the troops card and its formation guide, the campaign-select guide and the skills
// card. It starts no second dialogue, guide or card while the one it started for the step is still up.
#pragma once

#include "ui/drama/DramaLayer.h"
#include "ui/novice/ForcedSteps.h"

#include "engine/Node.h"

#include <memory>

class MainNovice;
using MainNovicePtr = std::shared_ptr<MainNovice>;

class MainNovice : public engine::Node {
public:
    static constexpr float FIRST_CHECK = 0.1f;

    static MainNovicePtr create();
    bool init() override;
    void addTheEvents();
    void onEnter() override;
    void onExit() override;
    void checkNovice();
    void noviceFun0();
    void noviceFun1();
    void noviceFun2();
    void noviceFun2_1();
    void noviceFun3();
    void noviceFun3_1();
    void noviceFun4();
    void noviceFun5();
    void noviceFun5_1();
    void noviceFun6();
    void playDrama(int dramaId);

    DramaLayerPtr dramaLayer;

protected:
    MainNovice() = default;
    friend class engine::Node;

private:
    engine::NodePtr _mainScene() const;
    void _questGone(int questId, forced::Step step);
    bool _busy() const;
    void _showCard(FunctionOpenType kind);

    // What this runner started for a step and is still up: a guide (until it finishes or goes) or a card
    // (until its end event).
    std::weak_ptr<engine::Node> guide_;
    bool cardUp_ = false;
};
