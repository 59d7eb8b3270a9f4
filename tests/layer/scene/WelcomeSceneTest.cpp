// The login scene over loopback on a driven clock: its content, the enter button's connect, length check and
// login with their toasts and busy indicator, late and replaced callbacks, and the password's secrecy.
#include "FrontendScenario.h"

#include "dal/FrontServer.h"

#include "engine/FileUtils.h"
#include "engine/UserDefault.h"

#include <netinet/in.h>
#include <sys/socket.h>

#include <fstream>
#include <sstream>

namespace {

// A loopback port that nothing listens on.
std::string closedPort() {
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    socklen_t len = sizeof addr;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
    ::close(fd);
    return std::to_string(ntohs(addr.sin_port));
}

std::string readAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

class WelcomeSceneTest : public FrontendScenario {
protected:
    void enter(const WelcomeScenePtr& scene, const std::string& user, const std::string& password) {
        type(scene->getUsernameField(), user);
        type(scene->getPasswordField(), password);
        tap(scene->getEnterButton());
    }
    // Runs frames until a toast starting with the prefix shows.
    void awaitToast(const std::string& prefix) {
        waitUntil("the toast \"" + prefix + "\"", [&] {
            auto t = toastText();
            return t && t->rfind(prefix, 0) == 0;
        });
    }
};

TEST_F(WelcomeSceneTest, ShowsItsRowsSelectorAndLanguageAndTheLastUserName) {
    engine::UserDefault::getInstance()->setStringForKey("history.username", "carol");
    auto scene = showLogin();
    const auto texts = frontend::textsOf(scene);
    EXPECT_NE(std::find(texts.begin(), texts.end(), "current lang:en"), texts.end());
    EXPECT_EQ(scene->getSelector()->getLabel()->getString(), "...");
    EXPECT_EQ(scene->getUsernameField()->getString(), "carol");
    EXPECT_EQ(scene->getPasswordField()->getString(), "");
    for (const auto& field : {scene->getUsernameField(), scene->getPasswordField()}) {
        EXPECT_EQ(field->getFontName(), "fonts/Marker Felt.ttf");
        EXPECT_EQ(field->getFontSize(), 20);
        EXPECT_TRUE(field->isMaxLengthEnabled());
        EXPECT_EQ(field->getMaxLength(), 20u);
    }
    EXPECT_TRUE(scene->getPasswordField()->isPasswordEnabled());
    // The selector sits at the window's centre, the enter button below the password row.
    const engine::Size win = engine::Director::getInstance()->getWinSize();
    EXPECT_EQ(centreOf(scene->getSelector()), engine::Vec2(win.width / 2, win.height / 2));
    EXPECT_LT(centreOf(scene->getEnterButton()).y, centreOf(scene->getPasswordField()).y);
    EXPECT_LT(centreOf(scene->getPasswordField()).y, centreOf(scene->getUsernameField()).y);
}

// Step 4 comes after connecting; a name of one 3-byte character passes.
TEST_F(WelcomeSceneTest, LengthCheckInBytesAfterTheConnect) {
    auto scene = showLogin();
    enter(scene, "bo", "secret");
    EXPECT_TRUE(indicatorShown());
    awaitToast("bad length of username or password");
    EXPECT_TRUE(FrontServer::isConnected()) << "the length check came before the connect";
    EXPECT_FALSE(indicatorShown());
    // Held for 3 s between its 0.6 s fades.
    const uint64_t shown = frame();
    advanceSince(shown, 4.0);
    EXPECT_TRUE(toastText());
    advanceSince(shown, 4.4);
    EXPECT_FALSE(toastText());

    struct Row {
        const char* user;
        const char* password;
        bool passes;
    };
    for (const Row& row : {Row{"bob", "se", false}, Row{"", "secret", false}, Row{"名", "abc", true}}) {
        SCOPED_TRACE(row.user);
        const size_t before = loginRequests();
        enter(scene, row.user, row.password);
        if (!row.passes) {
            EXPECT_EQ(toastText(), "bad length of username or password");
            EXPECT_FALSE(indicatorShown());
            continue;
        }
        awaitRequests(protocol::CS_LOGIN, before + 1);
    }
    barrier();
    const auto logins = server->requestsOf(protocol::CS_LOGIN);
    ASSERT_EQ(logins.size(), 1u);
    EXPECT_EQ(protocol::valueAsString(logins[0].fields[1]), "名");
    EXPECT_EQ(protocol::valueAsInt(logins[0].fields[5]), 4);
    EXPECT_EQ(server->connectionCount(), 1u) << "a tap on a live connection connected again";
}

TEST_F(WelcomeSceneTest, RefusedConnectToastsTheReasonForTwoSecondsAndTheNextTapConnectsAgain) {
    auto scene = showLogin();
    native::Configure().frontServerPort = closedPort();
    enter(scene, "bob", "secret");
    awaitToast("连接服务器失败: ");
    EXPECT_GT(toastText()->size(), std::string("连接服务器失败: ").size()) << "no reason after the fixed text";
    EXPECT_FALSE(indicatorShown());
    EXPECT_EQ(running(), scene);
    const uint64_t shown = frame();
    advanceSince(shown, 3.0);
    EXPECT_TRUE(toastText());
    advanceSince(shown, 3.4);
    EXPECT_FALSE(toastText());

    native::Configure().frontServerPort = port();
    tap(scene->getEnterButton());
    awaitRequests(protocol::CS_LOGIN);
    awaitMainScene();
}

TEST_F(WelcomeSceneTest, RefusedLoginHidesTheIndicatorAndLeavesTheSceneAndTheNextTapDoesNotConnectAgain) {
    auto scene = showLogin();
    server->refuseLogins(3);
    enter(scene, "bob", "secret");
    awaitRequests(protocol::CS_LOGIN);
    barrier();
    EXPECT_FALSE(indicatorShown());
    EXPECT_FALSE(toastText());
    EXPECT_EQ(running(), scene);
    EXPECT_FALSE(engine::UserDefault::getInstance()->hasKey("history.username"));

    server->acceptLogins();
    tap(scene->getEnterButton());
    awaitRequests(protocol::CS_LOGIN, 2);
    awaitMainScene();
    EXPECT_EQ(server->connectionCount(), 1u);
    EXPECT_EQ(engine::UserDefault::getInstance()->getStringForKey("history.username"), "bob");
}

// No answer: the indicator hides itself after 5 s and the scene stays. A second tap then sends a second
// login; both answers released in one go give one main-city scene.
TEST_F(WelcomeSceneTest, UnansweredLoginAndTwoLateSuccessesGiveOneMainScene) {
    auto scene = showLogin();
    server->holdReplies(protocol::SC_LOGIN_RESPONSE);
    type(scene->getUsernameField(), "bob");
    type(scene->getPasswordField(), "secret");
    const uint64_t tapped = frame();
    tap(scene->getEnterButton());
    awaitRequests(protocol::CS_LOGIN);
    EXPECT_TRUE(indicatorShown());
    advanceSince(tapped, 4.8);
    EXPECT_TRUE(indicatorShown());
    advanceSince(tapped, 5.2);
    EXPECT_FALSE(indicatorShown());
    EXPECT_EQ(running(), scene);

    // The second login under another name: only the first answer may act.
    type(scene->getUsernameField(), "ann");
    tap(scene->getEnterButton());
    awaitRequests(protocol::CS_LOGIN, 2);
    waitUntil("two held login answers", [&] { return server->heldCount(protocol::SC_LOGIN_RESPONSE) == 2; });
    std::vector<engine::ScenePtr> shown = {running()};
    const auto poller = engine::Director::getInstance()->addFramePoller([&] {
        auto now = running();
        if (shown.empty() || shown.back() != now) shown.push_back(now);
    });
    server->releaseReplies(protocol::SC_LOGIN_RESPONSE);
    awaitMainScene();
    barrier();
    engine::Director::getInstance()->advance(0.5);
    engine::Director::getInstance()->removeFramePoller(poller);
    ASSERT_EQ(shown.size(), 2u) << "the scene was replaced more than once";
    EXPECT_EQ(shown[0], scene);
    EXPECT_EQ(engine::UserDefault::getInstance()->getStringForKey("history.username"), "bob")
        << "the second answer acted on a scene that had asked for its replacement";
    EXPECT_TRUE(errors.empty()) << errors.front();
}

// Two good answers handled in one frame (a connection whose packets the test hands in): the first asks for
// the main-city scene, the second finds a scene that is leaving and does nothing.
TEST_F(WelcomeSceneTest, TwoGoodAnswersInOneFrameActOnce) {
    auto scene = showLogin();
    struct Scripted : native::Connection {
        native::ConnectionCallbacks cbs;
        bool up = false;
        int logins = 0;
        void send(protocol::PacketCode code, const protocol::Body&) override { logins += code == protocol::CS_LOGIN; }
        bool isConnected() const override { return up; }
        void close() override {}
    };
    auto link = std::make_shared<Scripted>();
    native::ConnectionModules modules = native::connectionModules();
    modules.client = [&](const std::string&, const std::string&,
                         native::ConnectionCallbacks cbs) -> native::ConnectionPtr {
        link->cbs = std::move(cbs);
        return link;
    };
    native::setConnectionModules(modules);

    enter(scene, "bob", "secret");
    link->up = true;
    link->cbs.onConnect(*link);
    ASSERT_EQ(link->logins, 1);
    engine::Director::getInstance()->advance(5.1); // the indicator hides itself, the scene takes taps again
    type(scene->getUsernameField(), "ann");
    tap(scene->getEnterButton());
    ASSERT_EQ(link->logins, 2);
    for (int i = 0; i < 2; ++i) {
        std::vector<std::uint8_t> ok;
        protocol::appendField(ok, protocol::Value(std::uint8_t(0)));
        native::Packet answer(protocol::SC_LOGIN_RESPONSE, ok);
        link->cbs.onReceivePacket(*link, answer);
    }
    engine::Director::getInstance()->stepFrame();
    auto main = std::dynamic_pointer_cast<MainScene>(running());
    ASSERT_TRUE(main);
    engine::Director::getInstance()->advance(0.2);
    EXPECT_EQ(running(), main) << "replaced twice";
    EXPECT_EQ(engine::UserDefault::getInstance()->getStringForKey("history.username"), "bob");
}

// Enter tapped again while the first connect is still pending: the first attempt reports "replaced", which
// must neither toast a failure nor hide the indicator of the attempt still running.
TEST_F(WelcomeSceneTest, AReplacedConnectAttemptIsIgnored) {
    auto scene = showLogin();
    const native::ConnectionModules real = native::connectionModules();
    struct Pending : native::Connection {
        void send(protocol::PacketCode, const protocol::Body&) override {}
        bool isConnected() const override { return false; }
        void close() override {}
    };
    int connects = 0;
    native::ConnectionModules modules = real;
    modules.client = [&](const std::string& ip, const std::string& p,
                         native::ConnectionCallbacks cbs) -> native::ConnectionPtr {
        if (++connects == 1) return std::make_shared<Pending>(); // never comes up
        return real.client(ip, p, std::move(cbs));
    };
    native::setConnectionModules(modules);

    enter(scene, "bob", "secret");
    EXPECT_EQ(connects, 1);
    engine::Director::getInstance()->advance(5.1);
    EXPECT_FALSE(indicatorShown());
    tap(scene->getEnterButton());
    EXPECT_EQ(connects, 2);
    EXPECT_TRUE(indicatorShown()) << "the replaced attempt hid the running attempt's indicator";
    EXPECT_FALSE(toastText()) << *toastText();
    awaitMainScene();
    EXPECT_EQ(loginRequests(), 1u);
}

// The password goes into the login's token and nowhere else: not into a log line of the layer, the game or
// the server, not into the user defaults, not into any text the scene shows (the field draws "*").
TEST_F(WelcomeSceneTest, ThePasswordReachesOnlyTheLoginToken) {
    const std::string password = "pw-Xq7-secret";
    std::vector<std::string> tokens;
    const native::ConnectionModules real = native::connectionModules();
    struct TokenTap : native::Connection {
        native::ConnectionPtr inner;
        std::vector<std::string>* tokens;
        void send(protocol::PacketCode code, const protocol::Body& body) override {
            if (code == protocol::CS_LOGIN) tokens->push_back(protocol::valueAsString(body.values()[2]));
            inner->send(code, body);
        }
        bool isConnected() const override { return inner->isConnected(); }
        void close() override { inner->close(); }
    };
    native::ConnectionModules modules = real;
    modules.client = [&](const std::string& ip, const std::string& p, native::ConnectionCallbacks cbs) {
        auto c = std::make_shared<TokenTap>();
        c->inner = real.client(ip, p, std::move(cbs));
        c->tokens = &tokens;
        return c;
    };
    native::setConnectionModules(modules);

    auto scene = showLogin();
    type(scene->getUsernameField(), "bob");
    type(scene->getPasswordField(), password);
    std::string shownPassword;
    for (const auto& t : frontend::textsOf(scene->getPasswordField())) shownPassword += t;
    EXPECT_EQ(shownPassword, std::string(password.size(), '*'));
    for (const auto& t : frontend::textsOf(scene)) EXPECT_EQ(t.find(password), std::string::npos) << t;
    frontend::walk(scene, [&](const engine::NodePtr& n) {
        if (auto* w = dynamic_cast<engine::ui::Widget*>(n.get())) {
            EXPECT_EQ(w->getDescription().find(password), std::string::npos);
        }
    });

    tap(scene->getEnterButton());
    awaitMainScene();
    barrier();
    ASSERT_EQ(tokens, std::vector<std::string>{password});

    for (const auto& line : engine::Log::captured()) EXPECT_EQ(line.find(password), std::string::npos) << line;
    for (const auto& line : serverLog) EXPECT_EQ(line.find(password), std::string::npos) << line;
    for (const auto& line : trace()) EXPECT_EQ(line.find(password), std::string::npos) << line;
    // The login writes "history.username" alone.
    auto* defaults = engine::UserDefault::getInstance();
    defaults->flush();
    const std::string file = readAll(defaults->getFilePath());
    EXPECT_EQ(file.find(password), std::string::npos);
    EXPECT_EQ(file, "UserDefault 1\nhistory.username=bob\n");

    // The next login scene shows that name and an empty password.
    auto next = showLogin(false);
    EXPECT_EQ(next->getUsernameField()->getString(), "bob");
    EXPECT_EQ(next->getPasswordField()->getString(), "");
}

} // namespace
