// NoviceWash: the feature guide of the workshop's wash: the wash tab, the item, the put-in button and the wash
// button.
#pragma once

#include "ui/weaknovice/StepGuide.h"

class NoviceWash : public StepGuide {
public:
    static std::shared_ptr<NoviceWash> create();
    static const steps::Table& table();

protected:
    NoviceWash() : StepGuide(table()) {}
    friend class engine::Node;
};
