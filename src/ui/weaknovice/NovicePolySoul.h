// NovicePolySoul: the feature guide of after the soul card: the helper button, the helper's soul button, the soul
// market's start button.
#pragma once

#include "ui/weaknovice/StepGuide.h"

class NovicePolySoul : public StepGuide {
public:
    static std::shared_ptr<NovicePolySoul> create();
    static const steps::Table& table();

protected:
    NovicePolySoul() : StepGuide(table()) {}
    friend class engine::Node;
};
