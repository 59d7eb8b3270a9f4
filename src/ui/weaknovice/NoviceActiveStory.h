// NoviceActiveStory: the feature guide of the campaign button, the campaign window's activity tab and an
// activity item.
#pragma once

#include "ui/weaknovice/StepGuide.h"

class NoviceActiveStory : public StepGuide {
public:
    static std::shared_ptr<NoviceActiveStory> create();
    static const steps::Table& table();

protected:
    NoviceActiveStory() : StepGuide(table()) {}
    friend class engine::Node;
};
