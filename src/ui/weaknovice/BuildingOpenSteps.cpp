// Building-open guides on the step machine: show and step 1 on the building, and the table builders they share.

#include "ui/weaknovice/BuildingOpenSteps.h"

// Joins the timed opening of BuildingOpenBase to a step machine that works on the base's own step,
// touch and marker fields. The base runs first and calls pointBuilding when the reveal has played;
// from there the machine runs the member's table.
BuildingOpenSteps::BuildingOpenSteps(const steps::Table& table)
    : machine_(*this, table, StepFields{currStep, touchEnable, mask, circle, arrow, guider}) {}

void BuildingOpenSteps::show(const engine::NodePtr& parent) {
    BuildingOpenBase::show(parent);
    // The base show may have finished the guide without attaching it, and such a guide must not be
    // marked as shown.
    if (getParent() && !isFinished()) machine_.markShown();
}

void BuildingOpenSteps::pointBuilding() {
    BuildingOpenBase::pointBuilding();
    // The base call above comes first so that the building is visible again when the step is
    // drawn.
    machine_.pointBuilding([this] { return building(); });
}

void BuildingOpenSteps::onCleanup() {
    BuildingOpenBase::onCleanup();
    machine_.onCleanup();
}

steps::Step pointBuildingStep(const BuildingStep1& s) {
    // The place function copies s, since the table outlives the caller's temporary.
    return {.number = 1,
            .method = "pointBuilding",
            .target = steps::building(),
            .place = steps::custom([s](const steps::Geo& g) {
                engine::Vec2 p = g.pointAt(s.f, s.f);
                // With f 0.9, rw {0.64, -30}, b {0.64, 0} and rh {0.64, -20}, a building 200 by
                // 100 gives rw 98, b 64 and rh 44, so the top edge lies b - rh = 20 below P.
                float rw = s.rw[0] * g.w + s.rw[1], b = s.b[0] * g.h + s.b[1], rh = s.rh[0] * g.h + s.rh[1];
                return engine::Rect(p.x - rw, p.y - b, rw, rh);
            }),
            .arrow = s.arrow,
            .bubble = s.bubble};
}

steps::Table buildingTable(const char* guide, std::vector<steps::Step> steps) {
    return {.guide = guide,
            .form = steps::Form::BUILDING_OPEN,
            .order = steps::MarkOrder::ARROW_THEN_RING,
            .steps = std::move(steps),
            .end = {.delay = 0.5f}};
}
