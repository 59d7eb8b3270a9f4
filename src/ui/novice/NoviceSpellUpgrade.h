// The skill-upgrade guide of the last forced step UPGRADE_SKILL, the follow-up of the skills card: the main
// menu's spell button, the first spell tab item, the spell tip's upgrade button and the spell window's close
// button. Every end, early or not, completes the forced tutorial (UPGRADE_SKILL to END, sent, no event),
// resumes the native message queue and fires evtFinish.
#pragma once

#include "ui/novice/ForcedGuide.h"

class NoviceSpellUpgrade;
using NoviceSpellUpgradePtr = std::shared_ptr<NoviceSpellUpgrade>;

class NoviceSpellUpgrade : public ForcedGuide {
public:
    static NoviceSpellUpgradePtr create();
    void show(const engine::NodePtr& parent = nullptr) override;
    void nextStep() override;
    void pointMenu();
    void pointSpellItem();
    void pointTip();
    void pointClose();
    void finish() override;

protected:
    NoviceSpellUpgrade() = default;
    friend class engine::Node;
};
