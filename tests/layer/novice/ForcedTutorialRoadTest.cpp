// The forced tutorial end to end: a new player's game logs in to the simulated server on its own connection
// and the shared road player takes every step through the driver to END. After every move: the server's step
// never falls and moves one at a time (BECOME_THANE's end is not sent, so 15 never reaches it), no veil is
// left without its guide. At END: id 50 once, the server at END, the queue free with no request open.
#include "Main.h"
#include "dal/Novice.h"
#include "RoadFiles.h"
#include "ui/novice/HighLightMask.h"

#include "driver/Driver.h"
#include "driver/TutorialRoad.h"
#include "server/FrontServerSim.h"
#include "sim/GameSession.h"
#include "sim/NativeGame.h"
#include "sim/net/NetService.h"

#include "engine/Director.h"
#include "engine/Error.h"
#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "engine/Scene.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <unistd.h>

namespace {

using Step = protocol::ForceNoviceType;

int held() { return Novice::currStep ? static_cast<int>(*Novice::currStep) : 0; }

template <class T> int countOnScreen(const engine::NodePtr& node) {
    if (!node || !node->isRunning()) return 0;
    int n = std::dynamic_pointer_cast<T>(node) ? 1 : 0;
    for (const auto& c : node->getChildren()) n += countOnScreen<T>(c);
    return n;
}

struct Road : ::testing::Test {
    engine::Director* director = engine::Director::getInstance();
    std::unique_ptr<server::FrontServerSim> server;
    std::optional<sim::NativeGame> game;
    std::optional<driver::Driver> d;
    std::vector<std::string> errors;

    void SetUp() override {
        prepareRoadFiles("road");
        director->setRenderEnabled(false);
        // Requests are kept for the checks.
        server = std::make_unique<server::FrontServerSim>(server::FrontServerSim::Options{.requestLogBytes = 1u << 20});
        server->setLogSink([](const std::string&) {});
        server->start();
        director->addFramePoller([this] { server->poll(); });
        game.emplace();
        sim::net::NetService::instance().install();
        d.emplace(*game);
        d->waitForNetworkWhenIdle();
        ASSERT_TRUE(game->launch(&Main::startup));
        engine::setErrorHandler([this](const std::string& m, const std::string&) { errors.push_back(m); });
    }
    void TearDown() override {
        sim::net::NetService::instance().uninstall();
        engine::setErrorHandler({});
    }

    std::unique_ptr<sim::GameSession> login(const std::string& user) {
        sim::GameSession::Options o;
        o.port = std::to_string(server->port());
        o.user = user;
        o.token = "t";
        auto session = std::make_unique<sim::GameSession>(*game, o);
        session->start();
        d->waitUntil(
            "the login and the first screen", [&] { return session->ready() && game->screen() != sim::Screen::NONE; },
            6000);
        d->advance(0.5);
        return session;
    }
};

TEST_F(Road, ANewPlayerReachesTheEndOneStepAtATime) {
    auto session = login("newcomer");
    EXPECT_EQ(session->heldStep(), static_cast<int>(Step::FIRST_CAMPAIGN));
    const server::PlayerState& player = server->player("newcomer");
    size_t seen = 0;
    int last = static_cast<int>(Step::FIRST_CAMPAIGN);
    auto check = [&] {
        // The history grows one step at a time; BECOME_THANE's end (14 -> 15) is never sent.
        for (; seen < player.stepHistory.size(); ++seen) {
            const int s = player.stepHistory[seen];
            EXPECT_EQ(s, last == static_cast<int>(Step::BECOME_THANE) ? last + 2 : last + 1) << "after " << last;
            EXPECT_NE(s, static_cast<int>(Step::UPGRADE_EXCHEQUER));
            last = s;
        }
    };
    driver::playTutorial(*d, *game, {}, {}, check);
    d->advance(1.0);
    check();
    EXPECT_EQ(held(), static_cast<int>(Step::END));
    EXPECT_EQ(player.forcedStep, static_cast<int>(Step::END));
    EXPECT_EQ(game->callsOf(ScriptFunType::COMPLETE_LAST_FORCE_NOVICE).size(), 1u);
    EXPECT_FALSE(game->messageQueue().isHeld());
    EXPECT_FALSE(game->messageQueue().hasOpenRequest());
    EXPECT_EQ(countOnScreen<HighLightMask>(director->getRunningScene()), 0);
    EXPECT_TRUE(errors.empty()) << ::testing::PrintToString(errors);
}

// The name's answer comes a second of the driven clock late: the player waits for it, the dialog tapped once and
// the name sent once, and the road goes on to the dialogue that shows the name.
TEST_F(Road, ALateAnswerToTheNameIsWaitedForAndTheNameSentOnce) {
    auto session = login("patient");
    server->holdReplies(protocol::SC_SET_NICKNAME_RESPONSE);
    std::optional<uint64_t> sentAt;
    auto answerLate = [&] {
        if (!sentAt && game->nicknameAwaitingAnswer()) sentAt = director->getFrameCount();
        if (sentAt && director->getFrameCount() - *sentAt >= 60)
            server->releaseReplies(protocol::SC_SET_NICKNAME_RESPONSE);
    };
    driver::playTutorial(
        *d, *game, [] { return held() == static_cast<int>(Step::PICKUP_WEAPON_DRAMA); }, {}, answerLate);
    ASSERT_TRUE(sentAt.has_value());
    auto count = [&](const std::string& line) {
        return std::count_if(d->trace().begin(), d->trace().end(),
                             [&](const std::string& l) { return l.rfind(line, 0) == 0; });
    };
    EXPECT_EQ(count("tap SIM_NICKNAME_OK"), 1);
    EXPECT_EQ(std::count_if(server->requests().begin(), server->requests().end(),
                            [](const server::Request& r) { return r.code == protocol::CS_SET_NICKNAME; }),
              1);
    EXPECT_FALSE(game->nicknameAwaitingAnswer());
    EXPECT_TRUE(errors.empty()) << ::testing::PrintToString(errors);
}

} // namespace
