// NoviceMakeEquipNecklace: the feature guide of making a necklace in the workshop, then the dress-equip hand-off.
#pragma once

#include "ui/weaknovice/StepGuide.h"

class NoviceMakeEquipNecklace : public StepGuide {
public:
    static std::shared_ptr<NoviceMakeEquipNecklace> create();
    static const steps::Table& table();

protected:
    NoviceMakeEquipNecklace() : StepGuide(table()) {}
    friend class engine::Node;
};
