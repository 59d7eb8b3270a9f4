// Phase: a new player takes the whole forced tutorial. The game logs in on its own connection (to the embedded
// server, or to --server HOST:PORT), shows the screen the server's step implies, and the driver plays every
// step as a player would: it taps the highlighted target, the marked monster, the dialogue line, the card, or
// the step's native control by its registered name, waiting 0.3 s of the driven clock before each tap. Each
// drawn step gets a log line and a PNG; out/index.html shows each picture beside its line. --stop-at STEP
// leaves the game at that step (the server keeps it for the next run).
#include "Demo.h"

#include "driver/TutorialRoad.h"

#include "dal/Novice.h"
#include "ui/novice/ForcedSteps.h"
#include "ui/novice/MapNovice.h"

#include "sim/GameSession.h"

#include "engine/Animation.h"
#include "engine/Director.h"
#include "engine/Scene.h"
#include "engine/Sprite.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iomanip>
#include <sstream>
#include <stdexcept>

namespace demo {
namespace {

using Step = protocol::ForceNoviceType;

const char* stepName(int step) { return driver::forcedStepName(step); }

int heldStep() { return Novice::currStep ? static_cast<int>(*Novice::currStep) : 0; }

struct Road {
    Demo& demo;
    std::ofstream log;
    std::ofstream html;
    int shots = 0;
    std::vector<std::string> marks; // drawn since the last tap

    explicit Road(Demo& d)
        : demo(d), log(std::filesystem::path(d.options.out) / "tutorial-steps.log"),
          html(std::filesystem::path(d.options.out) / "index.html") {
        html << "<!doctype html><html><head><meta charset=\"utf-8\"><title>guide-demo: the forced tutorial</title>"
                "<style>body{font-family:sans-serif}td{vertical-align:top;padding:6px}img{width:640px}</style>"
                "</head><body><h1>The forced tutorial, step by step</h1><table>\n";
    }
    ~Road() { html << "</table></body></html>\n"; }

    // One drawn step: its log line and its picture side by side.
    void record(const std::string& tapped) {
        const int step = heldStep();
        std::ostringstream name;
        name << "tutorial_" << std::setw(3) << std::setfill('0') << ++shots << ".png";
        std::string drawn;
        for (const auto& m : marks) drawn += (drawn.empty() ? "" : "; ") + m;
        marks.clear();
        std::ostringstream line;
        line << "step " << step << " " << stepName(step) << " | " << (drawn.empty() ? "-" : drawn) << " | tapped "
             << tapped;
        log << line.str() << "\n";
        demo.out << line.str() << "\n";
        demo.snapshot(name.str());
        html << "<tr><td><img src=\"" << name.str() << "\"></td><td>" << line.str() << "</td></tr>\n";
    }
};

// The revive effect's sprite on the hero or the wounded captain, while the wounded dialogue waits for it.
std::shared_ptr<engine::Sprite> reviveSprite(const sim::NativeGame& game) {
    for (const engine::NodePtr& figure : {game.hero(), game.monster(1008)})
        if (figure)
            if (auto s = std::dynamic_pointer_cast<engine::Sprite>(figure->getChildByName(MapNovice::REVIVE_NODE)))
                return s;
    return nullptr;
}

// One picture of the revive while it plays, at its fourth frame, where its pillar of light stands highest.
void recordRevive(Demo& demo, Road& road, bool& shown) {
    if (shown) return;
    auto sprite = reviveSprite(demo.game);
    if (!sprite || !sprite->getSpriteFrame()) return; // not there, or still in its opening delay
    shown = true;
    auto animation = engine::AnimationCache::getInstance()->getAnimation(MapNovice::REVIVE);
    if (animation && animation->getFrameCount() > 3) {
        const engine::SpriteFramePtr pillar = animation->getFrames()[3];
        demo.driver.waitUntil("the revive's pillar of light", [&] {
            auto s = reviveSprite(demo.game);
            return !s || s->isFrameDisplayed(pillar);
        });
    }
    road.record("- (the revive plays)");
}

std::optional<int> stepNumber(const std::string& text) {
    for (int s = 1; s <= 23; ++s)
        if (text == stepName(s) || text == std::to_string(s)) return s;
    return std::nullopt;
}

} // namespace

void playForcedTutorial(Demo& demo) {
    Road road(demo);
    forced::setMarkObserver([&road](const std::string& who, const std::string& step, const std::string& what) {
        road.marks.push_back(who + " " + step + ": " + what);
    });

    sim::GameSession::Options o;
    const std::string address = demo.options.server;
    if (address.empty()) {
        o.port = std::to_string(demo.server.port());
    } else {
        const auto colon = address.rfind(':');
        if (colon == std::string::npos) throw std::runtime_error("--server wants HOST:PORT");
        o.host = address.substr(0, colon);
        o.port = address.substr(colon + 1);
    }
    o.user = demo.options.user;
    const char* envToken = std::getenv("GUIDE_DEMO_TOKEN");
    o.token = envToken ? envToken : "dev-token";
    sim::GameSession session(demo.game, o);
    session.start();
    demo.driver.waitUntil(
        "the game's login and its first screen",
        [&] { return session.ready() && demo.game.screen() != sim::Screen::NONE; }, kNetworkFrameBound);
    demo.driver.advance(0.5);
    demo.out << "player " << o.user << " logged in at step " << *session.heldStep() << " "
             << stepName(*session.heldStep()) << "\n";

    std::optional<int> stopAt;
    if (!demo.options.stopAt.empty()) {
        stopAt = stepNumber(demo.options.stopAt);
        if (!stopAt) throw std::runtime_error("--stop-at: no step " + demo.options.stopAt);
    }
    bool stopped = false, reviveShown = false;
    driver::playTutorial(
        demo.driver, demo.game, [&] { return stopped = stopAt && heldStep() == *stopAt; },
        [&road](const std::string& what) { road.record(what); }, [&] { recordRevive(demo, road, reviveShown); });
    if (stopped) {
        demo.out << "stopped at step " << *stopAt << " " << stepName(*stopAt) << "\n";
        road.log << "stopped at step " << *stopAt << " " << stepName(*stopAt) << "\n";
        demo.stopped = true;
        forced::setMarkObserver({});
        return;
    }
    demo.driver.advance(1.0);
    road.record("- (END reached)");
    if (address.empty())
        road.log << "END reached; the server holds step " << demo.server.findPlayer(o.user)->forcedStep << "\n";
    else road.log << "END reached\n";
    demo.out << "END reached\n";
    forced::setMarkObserver({});
    if (!address.empty()) demo.stopped = true; // the other phases play against the embedded server
}

} // namespace demo
