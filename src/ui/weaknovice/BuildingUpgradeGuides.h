// The council and barracks upgrade guides of the forced steps UPGRADE_EXCHEQUER and UPGRADE_BARRACK: after the
// building-open base's pan and reveal they point at the building, its pop-up's upgrade button, the upgrade
// window's upgrade button and that window's close button. A target that is missing or hidden sends the guide
// one step back; two misses in a row end it. Each advances its forced step once, sent without the step
// event, when its fourth target is due. Their finish resumes the native message queue and detaches them;
// leaving the scene unfinished resumes a queue they held, once. The twins differ only by their table.
#pragma once

#include "ui/novice/ForcedSteps.h"
#include "ui/weaknovice/BuildingOpenBase.h"

#include <memory>

struct UpgradeTwin {
    protocol::BuildingType building;
    forced::Step step;
    float step1Width(float w) const { return council ? 0.8f * w - 50 : w - 250; }
    float step1ArrowDx;     // from the building's middle
    ScriptFunType step3Id;  // a getter, or FIND_NODE_BY_NAME with step3Name
    const char* step3Name;  // "" for the getter
    float delayBeforeStep2; // the other steps wait 0.5 s
    float retry[4];         // retry delay of steps 1 to 3 (index by step)
    const char* keys[4];    // bubble keys of steps 1 to 4
    bool council;
};

class BuildingUpgradeGuide : public BuildingOpenBase {
public:
    static constexpr float STEP_DELAY = 0.5f;
    static constexpr float ARROW_UP = 130;

    void show(const engine::NodePtr& parent = nullptr) override;
    void pointBuilding() override;
    void nextStep() override;
    void preStep();
    void pointMenu();
    void pointUpgradeBtn();
    void onTechUpdate();
    void finish() override;
    void onCleanup() override;

    int errorCount = 0;
    const UpgradeTwin& twin() const { return *twin_; }

protected:
    explicit BuildingUpgradeGuide(const UpgradeTwin& twin) : twin_(&twin) {}
    bool init() override;
    friend class engine::Node;

private:
    void _draw(int step);
    void _drawCorner(int step, const engine::NodePtr& target, NoviceCircle::CircleType ring,
                     NoviceGuider::DIRECTION dir);
    void _clean();

    const UpgradeTwin* twin_;
    std::weak_ptr<engine::Node> mainScene_;
    bool advanced_ = false;
    forced::StepClock clock_;
    forced::QueueHold queue_;
};

class BuildingOpenCouncil : public BuildingUpgradeGuide {
public:
    static std::shared_ptr<BuildingOpenCouncil> create();

protected:
    BuildingOpenCouncil();
    friend class engine::Node;
};

class BuildingOpenArmy : public BuildingUpgradeGuide {
public:
    static std::shared_ptr<BuildingOpenArmy> create();

protected:
    BuildingOpenArmy();
    friend class engine::Node;
};
