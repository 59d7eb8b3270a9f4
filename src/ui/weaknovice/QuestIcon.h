// QuestIcon: the feature guide of the quest button and the quest window's go button.
#pragma once

#include "ui/weaknovice/StepGuide.h"

class QuestIcon : public StepGuide {
public:
    static std::shared_ptr<QuestIcon> create();
    static const steps::Table& table();

protected:
    QuestIcon() : StepGuide(table()) {}
    friend class engine::Node;
};
