// NoviceMakeStone: the feature guide of making a gem in the workshop, ending on the inlay tab.
#pragma once

#include "ui/weaknovice/StepGuide.h"

class NoviceMakeStone : public StepGuide {
public:
    static std::shared_ptr<NoviceMakeStone> create();
    static const steps::Table& table();

protected:
    NoviceMakeStone() : StepGuide(table()) {}
    friend class engine::Node;
};
