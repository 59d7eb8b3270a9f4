// NoviceHoroscope: the feature guide of after the horoscope card: the horoscope button, the first item, the pick
// button, the star bag, then the star band with a drag from the second star to the first until the bag changes.
#pragma once

#include "ui/weaknovice/StepGuide.h"

class NoviceHoroscope : public StepGuide {
public:
    static std::shared_ptr<NoviceHoroscope> create();
    static const steps::Table& table();

protected:
    NoviceHoroscope() : StepGuide(table()) {}
    friend class engine::Node;
};
