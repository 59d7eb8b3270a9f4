// NoviceScrath: the feature guide of after the scratch card: the helper window's scratch button, shown again.
#pragma once

#include "ui/weaknovice/StepGuide.h"

class NoviceScrath : public StepGuide {
public:
    static std::shared_ptr<NoviceScrath> create();
    static const steps::Table& table();

protected:
    NoviceScrath() : StepGuide(table()) {}
    friend class engine::Node;
};
