// NoviceInlay: the feature guide of the workshop's inlay: the inlay tab at the window's scale, the item, the
// put-in button, the gem, the put-in button again and a closing bubble.
#pragma once

#include "ui/weaknovice/StepGuide.h"

class NoviceInlay : public StepGuide {
public:
    static std::shared_ptr<NoviceInlay> create();
    static const steps::Table& table();

protected:
    NoviceInlay() : StepGuide(table()) {}
    friend class engine::Node;
};
