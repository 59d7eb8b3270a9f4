// Simulated native game: host installation, launch, call log and overrides, native services, state access.
#include "NativeGameState.h"
#include "Skin.h"

#include "native/Hooks.h"

#include "engine/Director.h"
#include "engine/Error.h"
#include "engine/Log.h"
#include "engine/Scheduler.h"

#include <algorithm>

namespace sim {

// Runs the core of the simulated native game around one shared state object. The constructor
// installs the game as the layer's host, and launch runs the layer's start-up once. The layer
// calls in through callBridge, which logs the call and answers it from an override or else the
// native answer. The game calls out through the layer hooks, for instance when the bag or the
// nickname changes. Node getters for the map and the city give null while another screen is up, so
// callers must check.
std::string BridgeCall::toString() const {
    std::string out(scriptFunTypeName(id));
    out += "(" + native::toString(args) + ")";
    if (!result.isNone()) out += " -> " + result.toString();
    return out;
}

NativeGame::NativeGame() : s_(std::make_unique<State>()) {
    native::setHost(this);
    // The game's window; a test may set its own afterwards.
    engine::Director::getInstance()->setWinSize(WINDOW_SIZE);
    // Shows a message when the queue presents it. For the trait guide the panel is opened before
    // the hook runs. Other kinds carry a quest id, and a payload that is not an integer shows
    // nothing.
    s_->queue.setPresenter([this](const native::MessageQueue::Message& m) {
        if (m.kind == native::MessageQueue::Message::Kind::GUIDE_REQUEST) {
            if (m.guideType == TRAIT_CHANGE_GUIDE) openTraitChange();
            native::layerHooks().onCreateWeakNovice(m.guideType, m.payload);
        } else if (auto quest = m.payload.asInteger()) showQuestNotice(static_cast<int>(*quest));
    });
}

NativeGame::~NativeGame() {
    if (s_->dramaTimer) engine::Director::getInstance()->getScheduler().unschedule(s_->dramaTimer);
    // Another game may have become the host since, so the host is cleared only if it is still this
    // one.
    if (native::getHost() == this) native::setHost(nullptr);
}

bool NativeGame::launch(const std::function<void()>& startup) {
    // A second call does not run start-up again but gives the first outcome. The flag goes up
    // before start-up runs, so a nested call from inside it returns false.
    if (s_->launched) return s_->startupOk;
    s_->launched = true;
    try {
        if (startup) startup();
        s_->startupOk = true;
    } catch (const std::exception& e) {
        // The layer has already reported the error through its handler; the native side only notes it.
        s_->startupError = e.what();
        engine::Log::error("native: the layer's start-up failed");
    } catch (...) {
        s_->startupError = "unknown error";
        engine::Log::error("native: the layer's start-up failed");
    }
    return s_->startupOk;
}

bool NativeGame::launched() const { return s_->launched; }
const std::string& NativeGame::startupError() const { return s_->startupError; }

Screen NativeGame::screen() const { return s_->screen; }
std::shared_ptr<engine::Scene> NativeGame::scene() const { return s_->scene; }
engine::NodePtr NativeGame::mainSceneLayer() const { return s_->screen == Screen::MAIN_CITY ? s_->mainLayer : nullptr; }

// The new screen must be set in the state before this call, because the clean-up keeps the nodes
// of that screen and lets the others go.
void NativeGame::showScene(const std::shared_ptr<engine::Scene>& scene) {
    engine::Director* d = engine::Director::getInstance();
    s_->scene = scene;
    // The screens left behind let go of their nodes, so that the old scene and what the layer put on it go.
    s_->dropNodesOfOtherScreens();
    // A dialogue that is up stays up over the new screen.
    if (s_->drama) showDramaBox();
    // The very first scene has nothing to replace. Later ones wait for the next frame when the
    // switch is deferred; otherwise a frame is stepped here to carry it out at once.
    if (!d->getRunningScene()) {
        d->runWithScene(scene);
    } else if (s_->deferSwitch) {
        d->replaceScene(scene);
    } else {
        d->replaceScene(scene);
        d->stepFrame();
    }
}

// Registry.
void NativeGame::registerNoviceNode(const std::string& name, const engine::NodePtr& node) {
    // Held weakly, so the registry does not keep a closed window's node alive. One name may have
    // several nodes.
    if (node) s_->registry[name].push_back(node);
}

engine::NodePtr NativeGame::findNoviceNode(const std::string& name) const {
    auto it = s_->registry.find(name);
    if (it == s_->registry.end()) return nullptr;
    // Newest first: of two nodes under one name the later wins while it is running, and the
    // earlier is found again once the later has left the screen.
    for (auto w = it->second.rbegin(); w != it->second.rend(); ++w) {
        engine::NodePtr n = w->lock();
        // A control that left the screen (its window closed) is not there any more.
        if (n && n->isRunning()) return n;
    }
    return nullptr;
}

// Map state.
engine::NodePtr NativeGame::hero() const { return s_->screen == Screen::MAP ? s_->hero : nullptr; }
engine::NodePtr NativeGame::monster(int id) const {
    if (s_->screen != Screen::MAP) return nullptr;
    auto it = s_->monsters.find(id);
    return it == s_->monsters.end() ? nullptr : it->second;
}
engine::NodePtr NativeGame::npc(int id) const {
    if (s_->screen != Screen::MAP) return nullptr;
    auto it = s_->npcs.find(id);
    return it == s_->npcs.end() ? nullptr : it->second;
}
void NativeGame::killMonster(int id) {
    // The death is recorded for the current map even if the monster has no node there.
    s_->dead().insert(id);
    auto it = s_->monsters.find(id);
    if (it == s_->monsters.end()) return;
    it->second->removeFromParent();
    s_->monsters.erase(it);
}
void NativeGame::talkToNpc(int id) {
    if (npc(id)) native::layerHooks().map_onTalkWithNpc(id, s_->mapId);
}
bool NativeGame::hasWeaponProp() const { return s_->weaponOnMap; }
void NativeGame::pickUpWeapon() { pickUpWeapon(12401); }
// Dresses the hero if there is one, takes the prop off the map and puts the item into grid 20. If
// that grid is already filled, its item stays and no bag update is fired.
void NativeGame::pickUpWeapon(int itemId) {
    s_->weaponOnMap = false;
    s_->heroWeapon = itemId;
    if (s_->hero) skin::dress(s_->hero, skin::heroFrame(itemId, false));
    if (s_->weaponProp) s_->weaponProp->removeFromParent();
    s_->weaponProp = nullptr;
    if (s_->gridItems.try_emplace(20, itemId).second) fireBagUpdate(); // the weapon goes into the bag
}
bool NativeGame::monstersActive() const { return s_->monstersActive; }
bool NativeGame::mapClickEnabled() const { return s_->mapClick; }
bool NativeGame::mapFollowsHero() const { return s_->mapFollow; }
bool NativeGame::mapMenuEnabled() const { return s_->mapMenuEnabled; }
int NativeGame::mapMenuState() const { return s_->mapMenuState; }
engine::Vec2 NativeGame::mapViewPoint() const { return s_->mapView; }
std::set<int> NativeGame::followingNpcs() const {
    auto it = s_->followers.find(s_->mapId);
    return it == s_->followers.end() ? std::set<int>{} : it->second;
}

// Battle state.
bool NativeGame::battlePaused() const { return s_->battlePaused; }
std::vector<int> NativeGame::skillBar() const { return s_->skillBar; }

// City state.
engine::NodePtr NativeGame::building(protocol::BuildingType type) const {
    if (s_->screen != Screen::MAIN_CITY) return nullptr;
    auto it = s_->buildings.find(protocol::toWire(type));
    return it == s_->buildings.end() ? nullptr : it->second;
}
engine::NodePtr NativeGame::menuButton(FunctionOpenType type) const {
    if (s_->screen != Screen::MAIN_CITY) return nullptr;
    auto it = s_->menuButtons.find(static_cast<int>(type));
    return it == s_->menuButtons.end() ? nullptr : it->second;
}
engine::NodePtr NativeGame::mainMenuLayer() const {
    return s_->screen == Screen::MAIN_CITY ? s_->mainMenuLayer : nullptr;
}
int NativeGame::toolBarState() const { return s_->toolBarState; }
bool NativeGame::mainMenuEnabled() const { return s_->mainMenuEnabled; }
engine::Vec2 NativeGame::cityViewPoint() const { return s_->cityView; }
int NativeGame::buildingLevel(protocol::BuildingType type) const {
    // Levels are kept apart from the building nodes, so they can be read on other screens too; 0
    // means none was recorded.
    auto it = s_->buildingLevels.find(protocol::toWire(type));
    return it == s_->buildingLevels.end() ? 0 : it->second;
}

// Quests, bag, flags.
void NativeGame::setQuestHeld(int id, bool held) {
    if (held) s_->questsHeld.insert(id);
    else s_->questsHeld.erase(id);
}
bool NativeGame::questHeld(int id) const { return s_->questsHeld.count(id) > 0; }
void NativeGame::setQuestFinished(int id, bool finished) {
    if (finished) s_->questsFinished.insert(id);
    else s_->questsFinished.erase(id);
}
void NativeGame::setGridItem(int grid, bool has) {
    // try_emplace keeps an item already there, and erase counts what it removed, so both tell
    // whether the grid changed. Filling an empty grid 21 twice fires one update, and clearing it
    // fires one more.
    bool changed = has ? s_->gridItems.try_emplace(grid, kPlainItem).second : s_->gridItems.erase(grid) > 0;
    if (changed) fireBagUpdate();
}
bool NativeGame::gridHasItem(int grid) const { return s_->gridItems.count(grid) > 0; }
void NativeGame::equipWeaponFromGrid(int grid) {
    if (!gridHasItem(grid)) return;
    // Read before the flag is set below, or the first weapon would count as a switch too.
    const bool swap = s_->weaponWorn;
    s_->gridItems.erase(grid);
    s_->weaponWorn = true;
    closeItemTip();
    // Slot i shows grid 20 + i.
    const int slot = grid - kFirstBagGrid;
    // Grid 22 gives slot 2. Grid 19 gives -1, which must be ruled out before the cast to size_t
    // makes it a huge number. With no slots built, there is no picture to remove.
    if (slot >= 0 && static_cast<size_t>(slot) < s_->bagSlots.size()) {
        if (auto item = s_->bagSlots[static_cast<size_t>(slot)]->getChildByName("item")) item->removeFromParent();
    }
    fireBagUpdate();
    // A switch: the weapon worn before goes back into the bag, a second change.
    if (swap) fireBagUpdate();
}
bool NativeGame::weaponWorn() const { return s_->weaponWorn; }
void NativeGame::setFlag(NativeFlag f, bool v) { s_->flags[f] = v; }
bool NativeGame::flag(NativeFlag f) const {
    // A flag never set reads as false but is not added, so the map still tells unset flags from
    // those set to false.
    auto it = s_->flags.find(f);
    return it != s_->flags.end() && it->second;
}
void NativeGame::setGuideShown(int type, bool shown) {
    if (shown) s_->guidesShown.insert(type);
    else s_->guidesShown.erase(type);
}

std::optional<int> NativeGame::forcedStepMirror() const { return s_->stepMirror; }
bool NativeGame::lastForcedStepCompleted() const { return s_->lastForcedDone; }
bool NativeGame::nicknameDialogOpen() const { return s_->nicknameDialog; }
std::vector<std::string> NativeGame::openedNativePanels() const { return s_->panels; }

// Native-fired events.
void NativeGame::setNickName(const std::string& name) {
    s_->nickname = name;
    s_->nicknameDialog = false;
    if (s_->nicknameDialogNode) s_->nicknameDialogNode->removeFromParent();
    s_->nicknameDialogNode = nullptr;
    // Runs last, when the name is stored and the dialog is gone.
    native::layerHooks().evtNickName();
}
void NativeGame::fireBagUpdate() { native::layerHooks().evtBagUpdate(); }
void NativeGame::fireHoroscopeBagUpdate() { native::layerHooks().evtHoroscopeBagUpdate(); }
void NativeGame::confirmMelt() { native::layerHooks().onMazingerComfirmMelt(); }
void NativeGame::clickMainMenuItem(const std::string& name) { native::layerHooks().onMainMenuItemClick(name); }
engine::NodePtr NativeGame::openGuildRaidPanel() {
    engine::NodePtr guild = openWindow(WindowsType::WINDOWS_GUILD);
    native::layerHooks().GVEPanel_create(guild);
    return guild;
}
void NativeGame::openChargeRankWindow() { native::layerHooks().ChargeRankWindow_open(); }
void NativeGame::bindServerLink() { native::layerHooks().FrontServer_bindToExist(); }

native::MessageQueue& NativeGame::messageQueue() { return s_->queue; }
namespace {
// Every guide type with a branch in the layer gets a finish report, but CHARACTER_CHANGE (13). Types without
// a branch (11, 21, 26, 31, 32, END, NONE) and values outside the type list get none: the native game does
// not wait for them.
bool getsFinishReport(int guideType) {
    static const std::set<int> unreported{11, 13, 21, 26, 31, 32};
    // 12 gets a report; 13 is in the set and 40 is above the range, so neither of them does.
    return guideType >= 0 && guideType <= 39 && unreported.count(guideType) == 0;
}
} // namespace

void NativeGame::requestGuide(int guideType, const native::BridgeValue& message) {
    native::MessageQueue::Message m;
    m.kind = native::MessageQueue::Message::Kind::GUIDE_REQUEST;
    m.guideType = guideType;
    m.payload = message;
    // Settled before the push, since the message is moved into the queue.
    m.awaitsFinish = getsFinishReport(guideType);
    s_->queue.push(std::move(m));
}

// Asset loader.
void NativeGame::setPackagePresent(const std::string& name, bool present) {
    if (present) s_->missingPackages.erase(name);
    else s_->missingPackages.insert(name);
}
void NativeGame::setPackageUnavailable(const std::string& name, bool unavailable) {
    if (unavailable) s_->unavailablePackages.insert(name);
    else s_->unavailablePackages.erase(name);
}
std::vector<std::vector<std::string>> NativeGame::assetRequests() const { return s_->assetRequests; }

// Answers true inside this call when nothing is missing, an empty list included. Otherwise the
// answer comes later through the scheduler, so callers must cope with both. The request is
// recorded either way.
void NativeGame::checkWithDownloadWindow(const std::vector<std::string>& packages, std::function<void(bool)> done) {
    s_->assetRequests.push_back(packages);
    bool missing = std::any_of(packages.begin(), packages.end(),
                               [&](const std::string& p) { return s_->missingPackages.count(p) > 0; });
    if (!missing) {
        done(true);
        return;
    }
    // Fetched while the download window shows: ready on the next frame, unless a package cannot be had.
    engine::Director::getInstance()->getScheduler().scheduleOnce(
        [this, packages, done = std::move(done)](float) {
            // With a and b missing and b unavailable, a leaves the missing set, b stays in it, and
            // the answer is false. The unavailable marks are read when this runs, not when the
            // request was made.
            bool ok = true;
            for (const auto& p : packages) {
                if (s_->unavailablePackages.count(p)) ok = false;
                else s_->missingPackages.erase(p);
            }
            done(ok);
        },
        nullptr, 0.f);
}

// Level-script functions.
std::vector<std::string> NativeGame::levelScriptCalls() const { return s_->levelCalls; }
void NativeGame::clearLevelScriptCalls() { s_->levelCalls.clear(); }
void NativeGame::map_pauseAllMonster() {
    s_->levelCalls.push_back("map_pauseAllMonster");
    s_->monstersActive = false;
}
void NativeGame::map_resumeAllMonster() {
    s_->levelCalls.push_back("map_resumeAllMonster");
    s_->monstersActive = true;
}
void NativeGame::map_removeNpc(int npcId) {
    s_->levelCalls.push_back("map_removeNpc(" + std::to_string(npcId) + ")");
    // Noted even when the NPC has no node, so that a later map_setNpcFollow for it on this map
    // adds no follower.
    s_->removed().insert(npcId);
    s_->following().erase(npcId);
    auto it = s_->npcs.find(npcId);
    if (it != s_->npcs.end()) {
        it->second->removeFromParent();
        s_->npcs.erase(it);
    }
}
void NativeGame::map_setNpcFollow(int npcId) {
    s_->levelCalls.push_back("map_setNpcFollow(" + std::to_string(npcId) + ")");
    if (!s_->removed().count(npcId)) s_->following().insert(npcId);
}
void NativeGame::game_pause() {
    s_->levelCalls.push_back("game_pause");
    s_->battlePaused = true;
}
void NativeGame::game_resume() {
    s_->levelCalls.push_back("game_resume");
    s_->battlePaused = false;
}

// Bridge: override, else the native answer; every call is logged with its result.
void NativeGame::overrideAnswer(ScriptFunType id, Answer answer) { s_->overrides[id] = std::move(answer); }
void NativeGame::overrideAnswer(ScriptFunType id, native::BridgeValue value) {
    s_->overrides[id] = [value](const native::BridgeArgs&) { return value; };
}
void NativeGame::clearOverride(ScriptFunType id) { s_->overrides.erase(id); }
// This is the live log, not a copy: callBridge appends to it, so references to its entries may not
// outlast the next call.
const std::vector<BridgeCall>& NativeGame::calls() const { return s_->calls; }
std::vector<BridgeCall> NativeGame::callsOf(ScriptFunType id) const {
    std::vector<BridgeCall> out;
    for (const auto& c : s_->calls)
        if (c.id == id) out.push_back(c);
    return out;
}
void NativeGame::clearCalls() { s_->calls.clear(); }
void NativeGame::setCallObserver(CallObserver observer) { s_->callObserver = std::move(observer); }

// The entry is logged before the answer is worked out, so calls made by an answer come after it in
// the log. The observer hears of each call twice, with false before and true after. If the answer
// throws, the entry keeps its empty result and the second notice is not given. An unknown id
// throws before anything is logged.
native::BridgeValue NativeGame::callBridge(ScriptFunType id, const native::BridgeArgs& args) {
    if (!isScriptFunType(static_cast<int>(id)))
        throw engine::TracedError("g_CppFun: unknown function id " + std::to_string(static_cast<int>(id)));
    // A position rather than a reference, as nested calls may make the vector move its entries.
    size_t index = s_->calls.size();
    s_->calls.push_back(BridgeCall{id, args, {}});
    if (s_->callObserver) s_->callObserver(s_->calls.back(), false);
    native::BridgeValue result;
    auto it = s_->overrides.find(id);
    if (it != s_->overrides.end()) {
        // Copied, because an answer may replace or clear its own override while it runs.
        Answer answer = it->second;
        result = answer(args);
    } else {
        result = nativeAnswer(id, args);
    }
    // If this call is entry 4 and its answer makes another, that one is entry 5 and this result
    // still goes to 4. If the answer left the log empty, 4 is past the end and nothing is written.
    if (index < s_->calls.size()) s_->calls[index].result = result;
    // Built afresh, since the log entry may be gone by now.
    if (s_->callObserver) s_->callObserver(BridgeCall{id, args, result}, true);
    return result;
}

} // namespace sim
