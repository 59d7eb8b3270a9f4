// Base of the building-open feature guides: the building-open base (pan, reveal, step 1 on the building)
// with the step machine running the member's table from pointBuilding on.
#pragma once

#include "ui/weaknovice/BuildingOpenBase.h"
#include "ui/weaknovice/StepMachine.h"

// Step 1 of a member, on the building: the highlight rectangle (P.x - RW, P.y - B, RW, RH), P the world
// point of the building's local (f*w, f*h), RW = rw[0]*w + rw[1], B = b[0]*h + b[1], RH = rh[0]*h + rh[1];
// an arrow and a bubble; no ring, no z action, the tap passed through to the building.
struct BuildingStep1 {
    float f;
    float rw[2], b[2], rh[2];
    steps::Arrow arrow;
    steps::BubbleSpec bubble;
};
steps::Step pointBuildingStep(const BuildingStep1& s);
// The table of a member: building-open form, arrow before ring, finish 0.5 s after the last tap.
steps::Table buildingTable(const char* guide, std::vector<steps::Step> steps);

class BuildingOpenSteps : public BuildingOpenBase {
public:
    void show(const engine::NodePtr& parent = nullptr) override;
    void pointBuilding() override;
    void nextStep() override { machine_.nextStep(); }
    bool consumesAdvancingTap() const override { return machine_.consumesAdvancingTap(); }
    void clean() { machine_.clean(); }
    StepMachine& machine() { return machine_; }

protected:
    explicit BuildingOpenSteps(const steps::Table& table);
    // A member made from its table: type and building set, the building looked up at create.
    template <class G> static std::shared_ptr<G> make(Novice::WeakNoviceType type, protocol::BuildingType building) {
        auto g = engine::Node::createNode<G>();
        g->buildingType = building;
        g->noviceType = type;
        g->_findBuilding();
        return g;
    }
    void onCleanup() override;

private:
    StepMachine machine_;
};
