// NoviceStorySweep: the feature guide of a stage's sweep: the main screen's quest entry, the drop window's sweep
// button, the start-sweep control and the speed-up button.
#pragma once

#include "ui/weaknovice/StepGuide.h"

class NoviceStorySweep : public StepGuide {
public:
    static std::shared_ptr<NoviceStorySweep> create();
    static const steps::Table& table();

protected:
    NoviceStorySweep() : StepGuide(table()) {}
    friend class engine::Node;
};
