// NoviceMercenaryExtend_30: the mercenary guide of the first extension: step-1 text filled in by the native game,
// a 1.0 s wait after the tab and no help.
#pragma once

#include "ui/weaknovice/StepGuide.h"

class NoviceMercenaryExtend_30 : public StepGuide {
public:
    static std::shared_ptr<NoviceMercenaryExtend_30> create();
    static const steps::Table& table();

protected:
    NoviceMercenaryExtend_30() : StepGuide(table()) {}
    friend class engine::Node;
};
