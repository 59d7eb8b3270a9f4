// The formation guide of the forced step FORMATION, the follow-up of the troops card: from the main menu's
// army button into the army window, its description area, its army tab and its formation area, a drag
// demonstration, then (the forced step advanced, sent, no event) the formation window's close button. Its
// end fires evtFinish, detaches it, resumes the native message queue and resumes the guide state, so the
// main-city runner checks again at once.
#pragma once

#include "ui/novice/ForcedGuide.h"

class NoviceArmy;
using NoviceArmyPtr = std::shared_ptr<NoviceArmy>;

class NoviceArmy : public ForcedGuide {
public:
    static constexpr float DRAG_SECONDS = 2.5f;

    static NoviceArmyPtr create();
    void show(const engine::NodePtr& parent = nullptr) override;
    void nextStep() override;
    void pointMenu();
    void showDescription();
    void pointTab();
    void pointFormation();
    void noviceDrag();
    void onFormation();
    void finish() override;

    engine::NodePtr drag;

protected:
    NoviceArmy() = default;
    friend class engine::Node;
    bool init() override;

private:
    void _draw(int step);
};
