// NoviceMercenaryExtend_50: the mercenary guide of the second extension, as NoviceMercenaryExtend_30 with its own
// step-2 text.
#pragma once

#include "ui/weaknovice/StepGuide.h"

class NoviceMercenaryExtend_50 : public StepGuide {
public:
    static std::shared_ptr<NoviceMercenaryExtend_50> create();
    static const steps::Table& table();

protected:
    NoviceMercenaryExtend_50() : StepGuide(table()) {}
    friend class engine::Node;
};
