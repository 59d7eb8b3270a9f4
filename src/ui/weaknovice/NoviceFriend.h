// NoviceFriend: the feature guide of the friend button, the add tab, the add-all button at the friend window's scale.
#pragma once

#include "ui/weaknovice/StepGuide.h"

class NoviceFriend : public StepGuide {
public:
    static std::shared_ptr<NoviceFriend> create();
    static const steps::Table& table();

protected:
    NoviceFriend() : StepGuide(table()) {}
    friend class engine::Node;
};
