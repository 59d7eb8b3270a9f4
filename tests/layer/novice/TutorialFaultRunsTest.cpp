// Seeded random-fault runs of the forced tutorial. A new player's game plays the road through the driver, frame
// by frame, while a schedule drawn from the seed injects faults at random frames: a missing control (the next
// control look-up of the bridge answers none), a drop and reconnect, the screen entered again (rebuilt, or its
// hook called twice on one node), a second tap on the target during the step delay that the first tap started,
// and an error raised inside a guide (the next control look-up throws). After every frame:
//   - no double advance: the held step moves by at most one a frame and falls only to the step a new login
//     brings; the server's step moves one at a time and never falls (UPGRADE_EXCHEQUER, whose start is not
//     sent, and the city raise never reach it);
//   - with no guide or card up, the native message queue is free and no guide request is open;
//   - no highlight mask without its guide: every mask lies under a runner or guide, or, put on the running
//     scene, belongs to the runner of the bag step that is there (the map runner's bag button while the bag is
//     closed, the bag runner's while it is open), one at all.
// Each run reaches END or a stated stop. A missing control or an error can end a guide without its step, which
// then waits for the next entry into the screen (stated: the player enters it again, once per fault); a missing
// attack button ends the campaign-select guide with its step advanced and no battle fought (stated stop: the
// quest of CAMPAIGN_SELECT_COMMIT_TASK waits for a stage the player wins unguided). A tap that finds the screen
// as the last one left it, with nothing traced since, is no progress: a target the player taps in vain (a card
// under a native window that a guide ended early left open) stalls the road too.
//
// The suite runs seeds 1 to 50; GL_FAULT_SEEDS=N also runs 51 to N (FaultRunSetting); GL_FAULT_SEED=S runs seed S
// alone. A failing seed prints
// its schedule and what each fault did.
#include "Main.h"
#include "dal/Novice.h"
#include "RoadFiles.h"
#include "ui/drama/DramaLayer.h"
#include "ui/novice/BagNovice.h"
#include "ui/novice/GainSkill.h"
#include "ui/novice/GameNovice.h"
#include "ui/novice/HighLightMask.h"
#include "ui/novice/MainNovice.h"
#include "ui/novice/MapNovice.h"
#include "ui/weaknovice/FunctionOpen.h"
#include "ui/weaknovice/WeakNoviceBase.h"

#include "driver/Driver.h"
#include "driver/TutorialRoad.h"
#include "native/Hooks.h"
#include "server/FrontServerSim.h"
#include "sim/GameSession.h"
#include "sim/NativeGame.h"
#include "sim/net/NetService.h"

#include "engine/Director.h"
#include "engine/Error.h"
#include "engine/FileUtils.h"
#include "engine/Scene.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <fcntl.h>
#include <map>
#include <spawn.h>
#include <sys/wait.h>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <random>
#include <sstream>
#include <typeinfo>
#include <unistd.h>

extern char** environ;

namespace {

using Step = protocol::ForceNoviceType;
using F = ScriptFunType;

constexpr int kEnd = static_cast<int>(Step::END);
constexpr int kThirdBattleCommit = static_cast<int>(Step::THIRD_BATTLE_COMMIT_TASK);
constexpr int kBecomeThane = static_cast<int>(Step::BECOME_THANE);
// Frames of a clean road, roughly: faults fall anywhere in it.
constexpr int kRoadFrames = 9000;
// The player's pause before a tap, and after one (as the road player).
constexpr int kPauseFrames = 18;
constexpr int kAfterTapFrames = 12;
// Frames without a tap or a step change after which the road counts as stalled.
constexpr int kStallFrames = 1200;
constexpr int kFrameBound = 4 * kRoadFrames;
constexpr int kQueueGraceFrames = 10;

// The bridge's control look-ups: a missing-control fault answers none to the next one, an error fault throws.
const F kControlGetters[] = {F::GAME_SKILL_MENU_FIND_BY_INDEX,
                             F::MAIN_GET_BUILDING_BY_TYPE,
                             F::MAIN_GET_BUILDING_MENU_UPGRADE_BTN,
                             F::MAIN_GET_BUILDING_UPGRADE_BTN,
                             F::MAIN_GET_BUILDING_UPGRADE_CLOSE_BTN,
                             F::MAIN_GET_MENU_BTN_BY_TYPE,
                             F::MAIN_GET_MENU_LAYER,
                             F::FIND_NODE_BY_NAME,
                             F::ARMY_CREATE_NOVICE_DRAG,
                             F::BAG_FIND_SLOT,
                             F::BAG_GET_CLOSE_BTN,
                             F::MAIN_FORMATION_GET_CLOSE_BTN,
                             F::GAME_GET_AUTO_FIGHT_BTN,
                             F::MAIN_MENU_GETITEM,
                             F::MAIN_GETWINDOW_BY_TYPE,
                             F::MAIN_GETFIRSTNORMALSTORY,
                             F::MAIN_GET_SPELL_TABS_ITEM_POS,
                             F::MAIN_GET_SPELLTABS_CLOSE_BTN};

enum class Kind { MISSING_CONTROL, DROP, REBUILD, HOOK_TWICE, TAP_IN_DELAY, GUIDE_ERROR, COUNT };
const char* kindName(Kind k) {
    switch (k) {
    case Kind::MISSING_CONTROL: return "missing control";
    case Kind::DROP: return "drop and reconnect";
    case Kind::REBUILD: return "screen rebuilt";
    case Kind::HOOK_TWICE: return "hook called twice";
    case Kind::TAP_IN_DELAY: return "tap during the step delay";
    case Kind::GUIDE_ERROR: return "error in a guide";
    case Kind::COUNT: break;
    }
    return "?";
}

struct Fault {
    int frame;
    Kind kind;
    int delay; // a second tap's frames after the first
};

std::vector<Fault> scheduleOf(unsigned seed) {
    std::mt19937 rng(seed);
    std::uniform_int_distribution<int> count(2, 6), frame(30, kRoadFrames), kind(0, static_cast<int>(Kind::COUNT) - 1),
        delay(1, 25);
    std::vector<Fault> faults(static_cast<size_t>(count(rng)));
    for (Fault& f : faults) f = {frame(rng), static_cast<Kind>(kind(rng)), delay(rng)};
    std::sort(faults.begin(), faults.end(), [](const Fault& a, const Fault& b) { return a.frame < b.frame; });
    return faults;
}

int held() { return Novice::currStep ? static_cast<int>(*Novice::currStep) : 0; }

template <class T> bool isA(const engine::Node* n) { return dynamic_cast<const T*>(n) != nullptr; }

// The running nodes of a kind under a node, in tree order.
template <class T> void collect(const engine::NodePtr& node, std::vector<std::shared_ptr<T>>& out) {
    if (!node || !node->isRunning()) return;
    if (auto t = std::dynamic_pointer_cast<T>(node)) out.push_back(t);
    for (const auto& c : node->getChildren()) collect(c, out);
}

bool underGuide(const engine::Node* n) {
    for (const engine::Node* p = n->getParent(); p; p = p->getParent())
        if (isA<MapNovice>(p) || isA<MainNovice>(p) || isA<GameNovice>(p) || isA<BagNovice>(p) ||
            isA<WeakNoviceBase>(p) || isA<FunctionOpen>(p) || isA<GainSkill>(p))
            return true;
    return false;
}

bool shown(const engine::Node* n) {
    for (; n; n = n->getParent())
        if (!n->isVisible()) return false;
    return true;
}

struct FaultRun : ::testing::TestWithParam<unsigned> {
    engine::Director* director = engine::Director::getInstance();
    std::unique_ptr<server::FrontServerSim> server;
    std::optional<sim::NativeGame> game;
    std::optional<driver::Driver> d;
    std::unique_ptr<sim::GameSession> session;
    std::vector<std::string> unexpectedErrors;
    int injectedErrors = 0;
    const std::string user = "faulty";

    // What happened, in frame order: the faults and what each did, the re-entries after stalls.
    std::vector<std::string> events;
    int frame = 0;
    int lastStep = 1;
    size_t seenHistory = 0;
    int lastServerStep = 1;
    int lastLogins = 0;
    int lastProgress = 0;
    int looseQueueFrames = 0;
    // ENDs sent while the connection was down: the game is told of the last step's end again when it is
    // reached again.
    int endsLost = 0;
    // Armed by a missing-control or error fault: the next control look-up answers none, or throws.
    enum class Trap { NONE, MISSING, THROW } trap = Trap::NONE;
    // Faults that can leave a step waiting for the next entry into its screen: a look-up that answered none
    // or raised, and a login that set the step back (steps completed while the connection was down are lost,
    // and a quest already handed in is then looked at only at the next entry). A stall gets one re-entry each.
    int reentryCredits = 0;
    int reentries = 0;                                     // re-entries made after stalls
    int stepBeforeLogin = 0;                               // the step held when a reconnect's login was answered
    std::optional<std::pair<int, engine::Vec2>> secondTap; // frame, point

    void SetUp() override {
        prepareRoadFiles("faults");
        director->setRenderEnabled(false);
        server = std::make_unique<server::FrontServerSim>();
        server->setLogSink([](const std::string&) {});
        server->start();
        // Each frame the two sides exchange what loopback holds until both are quiet, so that an answer lands
        // on the same frame in every run of a seed.
        director->addFramePoller([this] {
            for (int i = 0, quiet = 0; i < 32 && quiet < 3; ++i) {
                sim::net::NetService::instance().io().restart();
                quiet = sim::net::NetService::instance().io().poll() ? 0 : quiet + 1;
                server->poll();
            }
        });
        game.emplace();
        sim::net::NetService::instance().install();
        d.emplace(*game);
        d->traceOnly({driver::TraceKind::ACTION, driver::TraceKind::HOOK, driver::TraceKind::SEND});
        ASSERT_TRUE(game->launch(&Main::startup));
        engine::ErrorHandler layerHandler = engine::getErrorHandler();
        engine::setErrorHandler([this, layerHandler](const std::string& m, const std::string& t) {
            if (m.find("injected fault") == std::string::npos) unexpectedErrors.push_back(m);
            if (layerHandler) layerHandler(m, t);
        });
        for (F id : kControlGetters)
            game->overrideAnswer(id, [this, id](const native::BridgeArgs& args) -> native::BridgeValue {
                const Trap t = trap;
                if (t == Trap::NONE) return game->nativeAnswer(id, args);
                trap = Trap::NONE;
                ++reentryCredits;
                const std::string call = sim::BridgeCall{id, args, {}}.toString();
                events.push_back("  frame " + std::to_string(frame) + " at step " + std::to_string(held()) + ": " +
                                 (t == Trap::MISSING ? "answered none to " : "raised in ") + call);
                if (t == Trap::THROW) {
                    ++injectedErrors;
                    throw engine::EngineError("injected fault in " + call);
                }
                return native::BridgeValue();
            });
        sim::GameSession::Options o;
        o.port = std::to_string(server->port());
        o.user = user;
        o.token = "t";
        session = std::make_unique<sim::GameSession>(*game, o);
        session->start();
        for (int i = 0; i < 600 && !(session->ready() && game->screen() != sim::Screen::NONE); ++i) {
            sim::net::NetService::instance().runOne(std::chrono::milliseconds(5));
            director->stepFrame();
        }
        ASSERT_TRUE(session->ready()) << "no login";
        lastLogins = session->logins();
    }
    void TearDown() override {
        session.reset();
        sim::net::NetService::instance().uninstall();
        engine::setErrorHandler({});
    }

    // The queue and the runners, guides, cards, dialogues and masks on the running scene.
    std::string onScreen() {
        std::string s = std::string("queue ") + (game->messageQueue().isHeld() ? "held" : "free") + ", on screen:";
        std::vector<engine::NodePtr> nodes;
        collect(director->getRunningScene(), nodes);
        for (const auto& n : nodes)
            if (isA<MapNovice>(n.get()) || isA<MainNovice>(n.get()) || isA<GameNovice>(n.get()) ||
                isA<BagNovice>(n.get()) || isA<WeakNoviceBase>(n.get()) || isA<FunctionOpen>(n.get()) ||
                isA<GainSkill>(n.get()) || isA<DramaLayer>(n.get()) || isA<HighLightMask>(n.get()))
                s += std::string(" ") + typeid(*n).name();
        return s;
    }

    std::string report(unsigned seed, const std::vector<Fault>& faults) {
        std::ostringstream s;
        s << "seed " << seed << " (replay: GL_FAULT_SEED=" << seed << "), schedule:";
        for (const Fault& f : faults) {
            s << "\n  frame " << f.frame << ": " << kindName(f.kind);
            if (f.kind == Kind::TAP_IN_DELAY) s << " (" << f.delay << " frames after the next tap)";
        }
        s << "\nwhat happened:";
        for (const auto& e : events) s << "\n" << e;
        s << "\nat frame " << frame << ", step " << held() << " " << driver::forcedStepName(held()) << ", server step "
          << lastServerStep;
        const char* screens[] = {"none", "map", "battle", "main city"};
        s << "; screen " << screens[static_cast<int>(game->screen())];
        if (game->screen() == sim::Screen::BATTLE)
            s << " (against " << game->battleMonster() << (game->battlePaused() ? ", paused)" : ")");
        s << "; monsters";
        for (int m : game->mapMonsters()) s << " " << m;
        s << "; quests held";
        for (int q = 1001; q <= 1006; ++q)
            if (game->questHeld(q)) s << " " << q;
        s << "; " << onScreen();
        const auto& trace = d->trace();
        s << "\nthe last taps, hooks and packets sent:";
        for (size_t i = trace.size() > 40 ? trace.size() - 40 : 0; i < trace.size(); ++i) s << "\n  " << trace[i];
        return s.str();
    }

    void inject(const Fault& f) {
        std::string what =
            "frame " + std::to_string(frame) + " at step " + std::to_string(held()) + ": " + kindName(f.kind);
        switch (f.kind) {
        case Kind::MISSING_CONTROL: trap = Trap::MISSING; break;
        case Kind::GUIDE_ERROR: trap = Trap::THROW; break;
        case Kind::DROP:
            server->dropPlayer(user);
            awaitDropSeen();
            break;
        case Kind::REBUILD: game->reloadScreen(); break;
        case Kind::HOOK_TWICE: {
            auto& hooks = native::layerHooks();
            if (engine::NodePtr bag = game->bagWindow(); bag && bag->isRunning()) {
                hooks.onBagWindowEnter(bag);
                what += " (bag window)";
            } else if (game->screen() == sim::Screen::MAP) {
                hooks.onMapSceneEnter(game->scene());
                what += " (map)";
            } else if (game->screen() == sim::Screen::BATTLE) {
                hooks.onGameSceneEnter(game->scene());
                what += " (battle)";
            } else if (game->screen() == sim::Screen::MAIN_CITY) {
                hooks.onMainSceneEnter(game->mainSceneLayer());
                what += " (main city)";
            }
            break;
        }
        case Kind::TAP_IN_DELAY: break; // armed on the next tap
        case Kind::COUNT: break;
        }
        events.push_back(what + " [" + onScreen() + "]");
    }

    // What is not done yet of a step's goal in the game's world ("" when it is met or has none the world
    // shows: a dialogue, the campaign select, the skill upgrade).
    std::string unmetGoal(int step) {
        using B = protocol::BuildingType;
        auto quest = [&](int id) { return game->questHeld(id) ? "quest " + std::to_string(id) + " is held" : ""; };
        auto monster = [&](int id) {
            const auto all = game->mapMonsters();
            return std::find(all.begin(), all.end(), id) != all.end() ? "monster " + std::to_string(id) + " lives"
                                                                      : std::string();
        };
        switch (static_cast<Step>(step)) {
        case Step::FIRST_BATTLE: return monster(4000);
        case Step::FIRST_FIGHT_TASK_COMMIT: return quest(1001);
        case Step::RESCUE_BATTLE: return monster(4001);
        case Step::RESCUE_BATTLE_TASK_COMMIT: return quest(1002);
        case Step::SET_NICKNAME: return game->nicknameDialogOpen() ? "the nickname dialog is open" : "";
        case Step::PICKUP_WEAPON: return game->hasWeaponProp() ? "the weapon lies on the map" : "";
        case Step::EQUIP_WEAPON:
            return !game->weaponWorn() && game->gridHasItem(20) ? "the weapon is neither worn nor out of grid 20" : "";
        case Step::THIRD_BATTLE: return monster(4002);
        case Step::THIRD_BATTLE_COMMIT_TASK: return quest(1003);
        case Step::UPGRADE_EXCHEQUER: return game->buildingLevel(B::COUNCIL) < 2 ? "the council is not upgraded" : "";
        case Step::UPGRADE_EXCHEQUER_COMMIT_TASK: return quest(1004);
        case Step::UPGRADE_BARRACK: return game->buildingLevel(B::BARRACK) < 2 ? "the barracks are not upgraded" : "";
        case Step::UPGRADE_BARRACK_COMMIT_TASK: return quest(1005);
        case Step::FORMATION:
            return game->callsOf(F::ARMY_PLAY_NOVICE_DRAG).empty() ? "no drag demonstration was played" : "";
        case Step::CAMPAIGN_SELECT_COMMIT_TASK: return quest(1006);
        default: return "";
        }
    }

    // The invariants after a frame; false (with a failure) when one broke.
    bool check() {
        const int now = held();
        const int logins = session->logins();
        const bool newLogin = logins != lastLogins;
        lastLogins = logins;
        // Every step passed in this frame had its goal met (a step can end and the next one with it, as a
        // dialogue's end and a pick-up with no prop left); the city raise skips the map's steps.
        const bool raised = now == kThirdBattleCommit && lastStep < now && game->screen() == sim::Screen::MAIN_CITY;
        for (int passed = lastStep; passed < now && !raised; ++passed)
            if (std::string why = unmetGoal(passed); !why.empty()) {
                ADD_FAILURE() << "double advance: the held step went from " << lastStep << " to " << now << ", but "
                              << why;
                return false;
            }
        // A login's answer can set back a step that a tap since the last check moved on: that step counts.
        const int before = newLogin ? std::max(lastStep, stepBeforeLogin) : lastStep;
        if (now < before) {
            if (!(newLogin && now == lastServerStep)) {
                ADD_FAILURE() << "the held step fell from " << lastStep << " to " << now << " without a login";
                return false;
            }
            ++reentryCredits;
            if (before == kEnd) ++endsLost;
            events.push_back("  frame " + std::to_string(frame) + ": the login set the step back from " +
                             std::to_string(before) + " to " + std::to_string(now));
        }
        if (now != lastStep) {
            lastStep = now;
            lastProgress = frame;
        }
        if (const server::PlayerState* p = server->findPlayer(user)) {
            for (; seenHistory < p->stepHistory.size(); ++seenHistory) {
                const int s = p->stepHistory[seenHistory];
                // One step on; BECOME_THANE's end is not sent; nor is the city raise, so a step before
                // THIRD_BATTLE_COMMIT_TASK can be followed by BECOME_THANE.
                const bool ok = s == lastServerStep + 1 || (lastServerStep == kBecomeThane && s == kBecomeThane + 2) ||
                                (lastServerStep < kThirdBattleCommit && s == kBecomeThane);
                if (!ok) {
                    ADD_FAILURE() << "the server got step " << s << " after " << lastServerStep;
                    return false;
                }
                lastServerStep = s;
            }
        }
        engine::NodePtr scene = director->getRunningScene();
        std::vector<std::shared_ptr<WeakNoviceBase>> guides;
        std::vector<std::shared_ptr<FunctionOpen>> cards;
        collect(scene, guides);
        collect(scene, cards);
        // A card whose follow-up guide went with its scene resumes the queue a few frames later, once the guide
        // is destroyed.
        const bool loose =
            guides.empty() && cards.empty() && (game->messageQueue().isHeld() || game->messageQueue().hasOpenRequest());
        looseQueueFrames = loose ? looseQueueFrames + 1 : 0;
        if (looseQueueFrames > kQueueGraceFrames) {
            ADD_FAILURE() << "with no guide up, the message queue is "
                          << (game->messageQueue().isHeld() ? "held" : "free but a guide request is open");
            return false;
        }
        std::vector<HighLightMaskPtr> masks;
        collect(scene, masks);
        int onScene = 0;
        for (const auto& m : masks) {
            if (!shown(m.get()) || underGuide(m.get())) continue;
            ++onScene;
            std::vector<std::shared_ptr<MapNovice>> maps;
            std::vector<std::shared_ptr<BagNovice>> bags;
            collect(scene, maps);
            collect(scene, bags);
            // A screen reloaded after a login is shown on the next frame: until then the bag window and its
            // runner are still on the running scene, though the game has let go of the window.
            const bool bagOpen = (game->bagWindow() && game->bagWindow()->isRunning()) || !bags.empty();
            // One mask at most, the bag step's: a node holds one runner however often its hook is called. A
            // login that sets the step back leaves the bag button's mask until the screen is entered again.
            const bool owned = onScene == 1 &&
                               (bagOpen ? !bags.empty()
                                        : (!maps.empty() && (now == static_cast<int>(Step::EQUIP_WEAPON) || newLogin)));
            if (!owned) {
                ADD_FAILURE() << "a highlight mask on the running scene without its runner (" << onScene
                              << " such masks, bag window " << (bagOpen ? "open" : "closed") << ")";
                return false;
            }
        }
        return true;
    }

    // A dropped connection is seen by the game before the next frame.
    void awaitDropSeen() {
        if (!session->ready()) return; // nothing to drop
        const int before = session->drops();
        for (int i = 0; i < 3000 && session->drops() == before; ++i) {
            sim::net::NetService::instance().runOne(std::chrono::milliseconds(1));
            server->poll();
        }
    }

    // A frame. The game's reconnect starts 1 s of the driven clock after it saw a drop; once it is under way,
    // the player waits for the login on I/O alone before the next frame, the clock standing. The address is
    // resolved on a thread of its own, so that the frame the login lands in (and the reload of the screen
    // after it) would otherwise follow the machine's load, and frames run while the layer's link is bound and
    // the login not yet answered would send steps that the login's answer then sets back.
    void frameStep() {
        director->stepFrame();
        ++frame;
        const int before = held();
        const int logins = session->logins();
        for (int i = 0; i < 3000 && session->connecting(); ++i) {
            sim::net::NetService::instance().runOne(std::chrono::milliseconds(1));
            server->poll();
        }
        if (session->logins() != logins) stepBeforeLogin = before;
    }

    // Plays the road under the seed's faults: "END", or the name of a stated stop.
    std::string play(unsigned seed, std::vector<Fault> faults) {
        size_t next = 0;
        int nextMove = kPauseFrames;
        int pendingSecondTap = 0; // delay of an armed tap-in-delay fault
        // What the screen showed at the last tap, and the trace's length after it: a tap that finds the same
        // screen with nothing traced since the last one is no progress (a card under a native window that the
        // player taps in vain stalls the road, as a screen that shows nothing does).
        std::string lastTapLook;
        size_t traceAfterLastTap = 0;
        // The end: END held here and on the server (an END sent while the connection was down is lost; the
        // next login brings the server's step back and the road is played from there).
        while (!(held() == kEnd && lastServerStep == kEnd && session->ready())) {
            if (frame > kFrameBound) {
                ADD_FAILURE() << "no END within " << kFrameBound << " frames\n" << report(seed, faults);
                return "";
            }
            frameStep();
            if (!check()) {
                ADD_FAILURE() << report(seed, faults);
                return "";
            }
            if (!unexpectedErrors.empty()) {
                ADD_FAILURE() << "error: " << unexpectedErrors.front() << "\n" << report(seed, faults);
                return "";
            }
            for (; next < faults.size() && faults[next].frame <= frame; ++next) {
                inject(faults[next]);
                if (faults[next].kind == Kind::TAP_IN_DELAY) pendingSecondTap = faults[next].delay;
            }
            if (secondTap && secondTap->first <= frame) {
                events.push_back("  frame " + std::to_string(frame) + ": the second tap");
                d->tapAt(secondTap->second);
                secondTap.reset();
            }
            if (frame < nextMove) continue;
            auto found = d->highlightedTarget();
            engine::NodePtr scene = director->getRunningScene();
            const bool overlay = scene && scene->getChildByName("ErrorOverlay");
            if (overlay || found) {
                if (overlay) {
                    events.push_back("  frame " + std::to_string(frame) + ": the player touches the error overlay");
                    if (found) d->tapHighlightedTarget();
                    else d->tapAt({10, 790});
                    lastProgress = frame;
                } else {
                    engine::Vec2 point = found->second.point;
                    if (!found->second.control.empty())
                        if (engine::NodePtr c = game->findNoviceNode(found->second.control))
                            point = c->convertToWorldSpace(
                                engine::Vec2(c->getContentSize().width / 2, c->getContentSize().height / 2));
                    const std::string row = found->first;
                    const std::string look = std::to_string(held()) + " " + row + " " + found->second.what + " " +
                                             std::to_string(static_cast<int>(point.x)) + "," +
                                             std::to_string(static_cast<int>(point.y)) + " " + onScreen();
                    if (look != lastTapLook || d->trace().size() != traceAfterLastTap) lastProgress = frame;
                    lastTapLook = look;
                    d->tapHighlightedTarget();
                    traceAfterLastTap = d->trace().size();
                    const bool guideTarget = row != "quest notice" && row != "nickname dialog" &&
                                             row != "travel to the city" && row != "dialogue box";
                    if (pendingSecondTap && guideTarget) {
                        secondTap = std::make_pair(frame + pendingSecondTap, point);
                        pendingSecondTap = 0;
                    }
                }
                nextMove = frame + kAfterTapFrames + kPauseFrames;
            } else {
                nextMove = frame + kPauseFrames;
            }
            if (frame - lastProgress < kStallFrames) continue;
            // Stalled.
            if (held() == static_cast<int>(Step::CAMPAIGN_SELECT_COMMIT_TASK) && game->questHeld(1006) &&
                !game->questNotice()) {
                events.push_back("  frame " + std::to_string(frame) +
                                 ": stop: the campaign-select guide ended without its battle");
                return "campaign select ended without its battle";
            }
            if (reentryCredits > 0) {
                --reentryCredits;
                ++reentries;
                events.push_back("  frame " + std::to_string(frame) +
                                 ": stalled after a fault; the player enters the screen again [" + onScreen() + "]");
                game->reloadScreen();
                lastProgress = frame;
                continue;
            }
            ADD_FAILURE() << "the road stalled\n" << report(seed, faults);
            return "";
        }
        return "END";
    }
};

TEST_P(FaultRun, ReachesTheEndOrAStatedStopWithTheInvariantsHeldAfterEveryFrame) {
    const unsigned seed = GetParam();
    const std::vector<Fault> faults = scheduleOf(seed);
    const std::string outcome = play(seed, faults);
    if (HasFailure()) return;
    // For sweeps (in the XML output): END or the stop, the drops seen and the re-entries after stalls.
    RecordProperty("outcome", outcome);
    RecordProperty("drops", session->drops());
    RecordProperty("reentries", reentries);
    // Let the last packets land and every delay run out; a guide or card may still be up: the player taps
    // through what is left.
    for (int i = 1; i <= 1200; ++i) {
        frameStep();
        ASSERT_TRUE(check()) << report(seed, faults);
        if (i % kPauseFrames == 0 && i < 1080 && d->highlightedTarget()) d->tapHighlightedTarget();
    }
    if (outcome == "END") {
        EXPECT_EQ(server->player(user).forcedStep, kEnd) << report(seed, faults);
        EXPECT_EQ(game->callsOf(F::COMPLETE_LAST_FORCE_NOVICE).size(), 1u + endsLost) << report(seed, faults);
    } else {
        EXPECT_EQ(outcome, "campaign select ended without its battle");
        EXPECT_EQ(server->player(user).forcedStep, static_cast<int>(Step::CAMPAIGN_SELECT_COMMIT_TASK));
    }
    EXPECT_FALSE(game->messageQueue().isHeld()) << report(seed, faults);
    EXPECT_FALSE(game->messageQueue().hasOpenRequest()) << report(seed, faults);
    std::vector<HighLightMaskPtr> masks;
    collect(director->getRunningScene(), masks);
    EXPECT_TRUE(masks.empty()) << report(seed, faults);
}

// Seeds that found a fault, kept whatever the setting: 1 and 35, a reconnect or rebuild during a battle that
// started a battle against nothing (the tutorial stalled in it); 315, an error overlay under a raised guide
// that claimed every touch, so that no touch could resume the paused game; 119, the map rebuilt during the
// walk to the weapon, whose second pick-up resumed the guide state again once the bag was open and drew the
// bag button's veil over it; 133, the city rebuilt with the quest notice up, which left with the old screen
// and was not shown on the new one (the quest could not be handed in); 332, the map's hook called twice,
// whose two runners each veiled the bag button, one veil left over the open bag; 305, the city's hook called
// twice during the skill-upgrade guide, whose second runner showed a second skills card that held the queue,
// after an error in the guide's step had left it up with nothing drawn, claiming every touch; 314, an error in
// the formation guide's first step that left it up the same way (the road then also met an auto-fight card
// whose raising end handler left it up after its end); 69, 239 and 273, the troops card shown again under the
// army window that the formation guide, ended by a missing control, left open (tapped in vain, never seen as
// a stall); 622, a login while the bag was open, whose reloaded screen is shown a frame later (the bag's veil
// is its runner's until then), and whose put-on tap in that frame resumed the map runner of the screen being
// replaced while the reloaded map's monster 4002 was not on the screen yet: answered as beaten, it completed
// THIRD_BATTLE too (found under load: the native side now finds a monster of a map about to be shown; with the
// login now waited for as soon as the connect begins, the seed's put-on no longer falls in that frame, and
// the forced-step mends force it there); 300, the barracks guide moved UPGRADE_BARRACK on while the
// connection was down and the reconnect's login, answered in the same frame, set it back unseen, so the stall
// at UPGRADE_BARRACK_COMMIT_TASK (its quest handed in meanwhile, looked at only on the next entry) got no
// re-entry; 642, a step completed in a frame between the reconnect's bind and its login's answer (once the
// player let that frame pass) reached the server after the outage had lost the step before it.
const unsigned kRegressionSeeds[] = {1, 35, 69, 119, 133, 239, 273, 300, 305, 314, 315, 332, 622, 642};

constexpr unsigned kSuiteSeeds = 50;

std::vector<unsigned> seeds() {
    if (const char* one = std::getenv("GL_FAULT_SEED")) return {static_cast<unsigned>(std::strtoul(one, nullptr, 10))};
    std::vector<unsigned> all;
    for (unsigned s = 1; s <= kSuiteSeeds; ++s) all.push_back(s);
    for (unsigned s : kRegressionSeeds)
        if (s > kSuiteSeeds) all.push_back(s);
    return all;
}

INSTANTIATE_TEST_SUITE_P(Seeds, FaultRun, ::testing::ValuesIn(seeds()),
                         [](const ::testing::TestParamInfo<unsigned>& info) {
                             return "seed_" + std::to_string(info.param);
                         });

// Seeds past the suite's, up to GL_FAULT_SEEDS: each in a process of its own (the models are process-wide),
// this test program run again with GL_FAULT_SEED, a few at a time.
TEST(FaultRunSetting, MoreSeedsUpToGlFaultSeeds) {
    const char* many = std::getenv("GL_FAULT_SEEDS");
    if (!many || std::getenv("GL_FAULT_SEED")) GTEST_SKIP() << "set GL_FAULT_SEEDS=N to run seeds up to N";
    const unsigned last = static_cast<unsigned>(std::strtoul(many, nullptr, 10));
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe");
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("faults-more-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    std::map<pid_t, unsigned> running;
    std::vector<unsigned> failed;
    auto reap = [&] {
        int status = 0;
        const pid_t pid = ::wait(&status);
        if (pid <= 0) return;
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) failed.push_back(running[pid]);
        running.erase(pid);
    };
    for (unsigned seed = kSuiteSeeds + 1; seed <= last; ++seed) {
        while (running.size() >= 4) reap();
        const std::string out = (dir / ("seed_" + std::to_string(seed) + ".txt")).string();
        const std::string env = "GL_FAULT_SEED=" + std::to_string(seed);
        std::vector<std::string> args = {self.string(), "--gtest_filter=Seeds/FaultRun.*"};
        std::vector<char*> argv;
        for (auto& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        std::vector<std::string> envs = {env};
        for (char** e = environ; *e; ++e)
            if (std::strncmp(*e, "GL_FAULT_SEED", 13) != 0) envs.emplace_back(*e);
        std::vector<char*> envp;
        for (auto& e : envs) envp.push_back(e.data());
        envp.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        posix_spawn_file_actions_adddup2(&actions, 1, 2);
        pid_t pid = 0;
        ASSERT_EQ(posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data()), 0);
        posix_spawn_file_actions_destroy(&actions);
        running[pid] = seed;
    }
    while (!running.empty()) reap();
    std::sort(failed.begin(), failed.end());
    std::string list;
    for (unsigned s : failed) list += " " + std::to_string(s);
    EXPECT_TRUE(failed.empty()) << "failing seeds (replay one: GL_FAULT_SEED=S):" << list << "; their output is in "
                                << dir.string();
    if (failed.empty()) std::filesystem::remove_all(dir);
}

} // namespace
