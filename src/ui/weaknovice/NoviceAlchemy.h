// NoviceAlchemy: the feature guide of after the gold card: the helper button, the helper's gold button, the gold
// market's start button.
#pragma once

#include "ui/weaknovice/StepGuide.h"

class NoviceAlchemy : public StepGuide {
public:
    static std::shared_ptr<NoviceAlchemy> create();
    static const steps::Table& table();

protected:
    NoviceAlchemy() : StepGuide(table()) {}
    friend class engine::Node;
};
