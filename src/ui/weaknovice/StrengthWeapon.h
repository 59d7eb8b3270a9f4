// StrengthWeapon: the feature guide of the workshop's strengthening: the item, the put-in button and the
// strengthen button three times.
#pragma once

#include "ui/weaknovice/StepGuide.h"

class StrengthWeapon : public StepGuide {
public:
    static std::shared_ptr<StrengthWeapon> create();
    static const steps::Table& table();

protected:
    StrengthWeapon() : StepGuide(table()) {}
    friend class engine::Node;
};
