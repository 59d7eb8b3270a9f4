// The bag runner: at EQUIP_WEAPON it leads from bag slot 0 to the item tip's put-on button and then to the
// bag's close button. It completes EQUIP_WEAPON on the first bag event that finds the weapon worn (or grid 20
// empty), then listens no more; the close tap resumes the guide state and detaches it. Placed at the bag
// window's image of the world origin, so its coordinates are world coordinates. At global z 9999 it claims
// every touch while no step waits for its tap. Without slot 0 it claims nothing and waits for the bag event;
// without a close button it completes, resumes and leaves at once; the marks it put on the running scene go
// when it leaves.
#pragma once

#include "ui/novice/ForcedSteps.h"

#include "engine/Node.h"
#include "engine/Touch.h"

#include <memory>

class BagNovice;
using BagNovicePtr = std::shared_ptr<BagNovice>;

class BagNovice : public engine::Node {
public:
    static constexpr float FIRST_CHECK = 0.1f;
    static constexpr float PUT_ON_DELAY = 0.3f;
    static constexpr int RUNNER_Z = 9999;
    static constexpr float ARROW_GAP = 130;
    static constexpr float CLOSE_RING_GROW = 15;

    static BagNovicePtr create();
    bool init() override;
    void onEnter() override;
    void onExit() override;
    void onCleanup() override;
    void novice();
    void onBagUpdate();
    void pointPutOnBtn();

    forced::Marks marks; // the current step's rectangle, arrow and ring
    bool touchEnable = false;

protected:
    BagNovice() = default;
    friend class engine::Node;

private:
    bool _weaponDone() const;
    engine::NodePtr _bag() const;
    void _leave();

    engine::TouchListenerPtr listener_;
    bool listening_ = true; // the bag event is acted on once
};
