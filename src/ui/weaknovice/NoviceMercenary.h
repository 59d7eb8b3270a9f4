// NoviceMercenary: the feature guide of the army button and the army window's mercenary tab, ending on the
// native mercenary help.
#pragma once

#include "ui/weaknovice/StepGuide.h"

class NoviceMercenary : public StepGuide {
public:
    static std::shared_ptr<NoviceMercenary> create();
    static const steps::Table& table();

protected:
    NoviceMercenary() : StepGuide(table()) {}
    friend class engine::Node;
};
