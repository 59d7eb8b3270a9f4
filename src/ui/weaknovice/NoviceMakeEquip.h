// NoviceMakeEquip: the feature guide of making a piece of equipment in the workshop, then the dress-equip hand-off.
#pragma once

#include "ui/weaknovice/StepGuide.h"

class NoviceMakeEquip : public StepGuide {
public:
    static std::shared_ptr<NoviceMakeEquip> create();
    static const steps::Table& table();

protected:
    NoviceMakeEquip() : StepGuide(table()) {}
    friend class engine::Node;
};
