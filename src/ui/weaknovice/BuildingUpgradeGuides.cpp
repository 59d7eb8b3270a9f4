// Council and barracks upgrade guides: their two tables, the steps, the step back on a miss and the finish.

#include "ui/weaknovice/BuildingUpgradeGuides.h"

#include "native/Bridge.h"

using F = ScriptFunType;
using forced::Step;
using Ring = NoviceCircle::CircleType;
using Dir = NoviceGuider::DIRECTION;

namespace {

// Runs the council and barracks guides through four steps with one shared class, and takes what
// differs between the two from these constant tables. A step draws its marks and turns touch on;
// nextStep() and preStep() turn it off, clear the marks, change currStep and let the clock draw
// the new step after a delay. pointBuilding() draws step 1 itself, while steps 2 to 4 share
// _drawCorner(). Each guide keeps a pointer to its table, so the tables must outlive the guides.
const UpgradeTwin COUNCIL{protocol::BuildingType::COUNCIL,
                          Step::UPGRADE_EXCHEQUER,
                          -20,
                          F::MAIN_GET_BUILDING_UPGRADE_BTN,
                          "",
                          0.8f,
                          {0, 0, 0.5f, 0.5f},
                          {"novice_council1", "novice_council2", "novice_council3", "novice_council4"},
                          true};
// The barracks button of step 3 is found by node name, so step3Id is not called for it. The retry
// array is indexed by the step gone back to, and its first entry is only filler because steps
// count from 1.
const UpgradeTwin BARRACK{protocol::BuildingType::BARRACK,
                          Step::UPGRADE_BARRACK,
                          40,
                          F::FIND_NODE_BY_NAME,
                          "NOVICE_UPGRADE_WINDOW_UPGRADE_BTN",
                          0.5f,
                          {0, 0.5f, 0.8f, 0.5f},
                          {"novice_army1", "novice_army2", "novice_army3", "novice_army4"},
                          false};

} // namespace

std::shared_ptr<BuildingOpenCouncil> BuildingOpenCouncil::create() {
    // The constructor is protected, so std::make_shared cannot reach it and the object is made
    // with new inside the class. A failed init() gives null.
    auto g = std::shared_ptr<BuildingOpenCouncil>(new BuildingOpenCouncil());
    return g->init() ? g : nullptr;
}
BuildingOpenCouncil::BuildingOpenCouncil() : BuildingUpgradeGuide(COUNCIL) {}

std::shared_ptr<BuildingOpenArmy> BuildingOpenArmy::create() {
    auto g = std::shared_ptr<BuildingOpenArmy>(new BuildingOpenArmy());
    return g->init() ? g : nullptr;
}
BuildingOpenArmy::BuildingOpenArmy() : BuildingUpgradeGuide(BARRACK) {}

bool BuildingUpgradeGuide::init() {
    if (!BuildingOpenBase::init()) return false;
    buildingType = twin_->building;
    noviceType = Novice::WeakNoviceType::NONE;
    _findBuilding();
    currStep = 1;
    touchEnable = false;
    return true;
}

void BuildingUpgradeGuide::show(const engine::NodePtr& parent) {
    // The main scene node is the runner's parent: kept now, while the guide is still the runner's child.
    if (parent && parent->getParent()) mainScene_ = parent->getParent()->shared_from_this();
    BuildingOpenBase::show(parent);
}

// Clears the marks and then forgets them, so the next step starts with empty fields. A second
// call, as when preStep() goes on to finish(), works on four null pointers.
void BuildingUpgradeGuide::_clean() {
    forced::Marks m{mask, arrow, circle, guider};
    m.clear();
    mask = nullptr;
    arrow = nullptr;
    circle = nullptr;
    guider = nullptr;
}

// Draws step 1, also when step 2 has missed. There is no earlier step to go back to, so a building
// without geometry ends the guide. errorCount is left alone here: if step 2 misses, step 1 is
// drawn and step 2 misses again, the count reaches 2.
void BuildingUpgradeGuide::pointBuilding() {
    BuildingOpenBase::pointBuilding();
    auto g = forced::geo(building());
    if (!g) {
        finish();
        return;
    }
    currStep = 1;
    engine::NodePtr b = building();
    const engine::Vec2 topRight = b->convertToWorldSpace(engine::Vec2(g->w, g->h));
    // The opening is measured from the building's top right corner. For a building 300 wide and
    // 200 high the council gets 0.8 * 300 - 50 = 190 by 160, the barracks 300 - 250 = 50 by 160.
    const float rw = twin_->step1Width(g->w), rh = 0.8f * g->h;
    auto self = shared_from_this();
    mask = forced::addMask(self, engine::Rect(topRight.x - rw, topRight.y - rh, rw, rh), nullptr);
    arrow =
        forced::addArrow(self, NoviceArrow::DIRECTION::DOWN, {g->x + g->w / 2 + twin_->step1ArrowDx, g->y + g->h + 80});
    guider = forced::addBubble(self, Dir::RIGHT_DOWN, twin_->keys[0]);
    touchEnable = true;
    forced::noteMark(twin_->council ? "BuildingOpenCouncil" : "BuildingOpenArmy", "1 pointBuilding", "the building");
}

void BuildingUpgradeGuide::nextStep() {
    // Touch stays off until the new step is drawn, so a tap during the delay cannot skip a step.
    touchEnable = false;
    ++currStep;
    _clean();
    const float delay = currStep == 2 ? twin_->delayBeforeStep2 : STEP_DELAY;
    const int step = currStep;
    clock_.after(*this, delay, [this, step] { _draw(step); });
}

void BuildingUpgradeGuide::_draw(int step) {
    switch (step) {
    case 1: pointBuilding(); break;
    case 2: pointMenu(); break;
    case 3: pointUpgradeBtn(); break;
    case 4: onTechUpdate(); break;
    // Moving on from step 4 makes currStep 5, which lands here and ends the guide.
    default: finish(); break;
    }
}

void BuildingUpgradeGuide::preStep() {
    touchEnable = false;
    --currStep;
    _clean();
    ++errorCount;
    if (errorCount >= 2) {
        finish();
        return;
    }
    // currStep is already lowered: a miss at step 3 waits retry[2], 0.5 s for the council and 0.8
    // s for the barracks.
    const int step = currStep;
    clock_.after(*this, twin_->retry[step], [this, step] { _draw(step); });
}

void BuildingUpgradeGuide::_drawCorner(int step, const engine::NodePtr& target, Ring ring, Dir dir) {
    auto g = forced::geo(target);
    if (!g) {
        preStep();
        return;
    }
    // A drawn target wipes the count, so only misses with no drawn corner between them add up to
    // the two that end the guide.
    errorCount = 0;
    auto self = shared_from_this();
    mask = forced::addMask(self, engine::Rect(g->x, g->y, g->w, g->h), nullptr);
    arrow = forced::addArrow(self, NoviceArrow::DIRECTION::DOWN, {g->x + g->w / 2, g->y + ARROW_UP});
    circle = forced::addCircle(self, ring, {g->w, g->h}, {g->x + g->w / 2, g->y + g->h / 2});
    guider = forced::addBubble(self, dir, twin_->keys[step - 1]);
    if (step >= 3) forced::moveToTop(*this);
    // The queue is held from step 3 on, and finish() or onCleanup() lets it go.
    if (step == 3) queue_.pause();
    touchEnable = true;
    forced::noteMark(twin_->council ? "BuildingOpenCouncil" : "BuildingOpenArmy", std::to_string(step),
                     target->getName());
}

void BuildingUpgradeGuide::pointMenu() {
    engine::NodePtr main = mainScene_.lock();
    _drawCorner(2, forced::shownNode(g_CppFun(F::MAIN_GET_BUILDING_MENU_UPGRADE_BTN, main)), Ring::AROUND1,
                Dir::RIGHT_DOWN);
}

void BuildingUpgradeGuide::pointUpgradeBtn() {
    engine::NodePtr target =
        *twin_->step3Name ? forced::named(twin_->step3Name) : forced::shownNode(g_CppFun(twin_->step3Id));
    _drawCorner(3, target, Ring::AROUND2, Dir::LEFT_UP);
}

void BuildingUpgradeGuide::onTechUpdate() {
    // The upgrade is ordered: the forced step moves on once, whatever the close button does.
    if (!advanced_) {
        // Step 4 comes here again after a step back to step 3, and the flag keeps the forced step
        // from being completed twice.
        advanced_ = true;
        forced::completeAt(twin_->step, true, false);
    }
    _drawCorner(4, forced::shownNode(g_CppFun(F::MAIN_GET_BUILDING_UPGRADE_CLOSE_BTN)), Ring::AROUND0, Dir::RIGHT_UP);
}

void BuildingUpgradeGuide::finish() {
    if (isFinished()) return;
    // A step still waiting on the clock must not draw after the end, so it is cancelled before the
    // marks are cleared.
    clock_.cancel();
    touchEnable = false;
    _clean();
    queue_.resume();
    // Keeps the guide alive through the base finish, which detaches it and may drop the last other
    // reference.
    auto self = shared_from_this();
    WeakNoviceBase::finish();
}

void BuildingUpgradeGuide::onCleanup() {
    // Gone with the scene before its end: a queue it held goes free once.
    if (!isFinished() && queue_.held()) queue_.resume();
    BuildingOpenBase::onCleanup();
}
