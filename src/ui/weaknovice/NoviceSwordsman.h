// NoviceSwordsman: the feature guide of the army button, the swordsman item, the upgrade button and the army tab,
// ending as the drag demonstration of the swordsman starts on the running scene.
#pragma once

#include "ui/weaknovice/StepGuide.h"

class NoviceSwordsman : public StepGuide {
public:
    static std::shared_ptr<NoviceSwordsman> create();
    static const steps::Table& table();

protected:
    NoviceSwordsman() : StepGuide(table()) {}
    friend class engine::Node;
};
