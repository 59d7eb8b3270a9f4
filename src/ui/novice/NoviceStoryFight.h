// The campaign-select guide of the forced step CAMPAIGN_SELECT: on the running scene it points at the main
// menu's campaign entry, the story window's first normal stage (skipped when there is none) and the stage
// window's attack button. Its end advances the forced step (sent, no event) and detaches it.
#pragma once

#include "ui/novice/ForcedGuide.h"

class NoviceStoryFight;
using NoviceStoryFightPtr = std::shared_ptr<NoviceStoryFight>;

class NoviceStoryFight : public ForcedGuide {
public:
    static NoviceStoryFightPtr create(const engine::NodePtr& node);
    void show(const engine::NodePtr& parent = nullptr) override;
    void nextStep() override;
    void pointStory();
    void pointFight();
    void finish() override;

    std::weak_ptr<engine::Node> mainSceneLayer; // the main-city node the runner handed over

protected:
    NoviceStoryFight() = default;
    friend class engine::Node;
    bool init(const engine::NodePtr& node);

private:
    void _pointEntry(); // step 1, drawn by show
};
