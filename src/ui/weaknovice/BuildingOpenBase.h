// Common opening of the building-open guides. show(parent) skips a guide already done (outside test mode:
// finish at once, never attached), else closes the native windows and tip pop-ups, attaches the guide,
// records it done and, 0.1 s later, pans the city to the building (hidden meanwhile); 0.7 s after that a
// reveal effect plays beside the building (+100 along x for the barracks, +50 for the others) and, when it
// has played, pointBuilding() shows the building again and hands over to the member's step 1. Until step 1
// sets touchEnable the guide claims every touch. Its delays are bound to the guide: a guide destroyed
// meanwhile draws nothing more. No building: the guide finishes when the pan is due.
#pragma once

#include "ui/novice/HighLightMask.h"
#include "ui/novice/NoviceArrow.h"
#include "ui/novice/NoviceCircle.h"
#include "ui/novice/NoviceGuider.h"
#include "ui/weaknovice/WeakNoviceBase.h"

#include "protocol/PacketCodes.h"

#include "engine/Touch.h"

#include <memory>
#include <optional>

class BuildingOpenBase : public WeakNoviceBase {
public:
    static constexpr const char* ARROW_ANIMATIONS = "effect/guide/arrow.animate.plist";
    static constexpr const char* BUILDING_ANIMATIONS = "effect/guide/building.animate.plist";
    static constexpr const char* BUILDING_ANIMATION = "effect/guide/building";
    static constexpr float PAN_DELAY = 0.1f;
    static constexpr double PAN_SECONDS = 0.3;
    static constexpr float REVEAL_DELAY = 0.7f;
    static constexpr float REVEAL_FADE = 0.8f;

    void show(const engine::NodePtr& parent = nullptr) override;
    void moveToBuilding();
    void showBuildingEffect();
    // Base part of step 1: shows the building again. A member's override runs it first.
    virtual void pointBuilding();
    // The member's step advance, run by an advancing tap while touchEnable is set.
    virtual void nextStep() {}
    // True when the advancing tap of the current step is consumed instead of passed through.
    virtual bool consumesAdvancingTap() const { return false; }

    // The building node (held through its lifetime observer: null once it is gone) and its type.
    engine::NodePtr building() const { return building_.lock(); }
    std::optional<protocol::BuildingType> buildingType;
    // The reveal sprite left on the building's parent, once made.
    engine::NodePtr revealSprite() const { return reveal_.lock(); }

    int currStep = 1;
    bool touchEnable = false;
    engine::TouchListenerPtr listener;
    HighLightMaskPtr mask;
    NoviceArrowPtr arrow;
    NoviceCirclePtr circle;
    NoviceGuiderPtr guider;

protected:
    BuildingOpenBase() = default;
    friend class engine::Node;

    // The member's init: registers the guide's swallowing listener (every touch claimed until touchEnable).
    bool init() override;
    // Looks the building of buildingType up in the native main city (bridge id 19), once.
    void _findBuilding();

private:
    std::weak_ptr<engine::Node> building_;
    std::weak_ptr<engine::Node> reveal_;
};
