// The server link over real loopback TCP against the simulated front server: the connect sequence, dispatch
// to one-shot and permanent handlers, drops and reconnections, malformed frames from the server, and the
// session rules (stale callbacks, failure clears the link, one-shot handlers of an ended session).
//
//   FrontServer --client/dal--> sim TcpConnection ==TCP 127.0.0.1==> FrontServerSim (polled each frame)
//   model inits replaced by recorders, so the order and count of the connect sequence can be read
#include "dal/FrontServer.h"

#include "server/FrontServerSim.h"
#include "sim/net/NetService.h"

#include "engine/Director.h"
#include "engine/Error.h"
#include "engine/Log.h"

#include <asio.hpp>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

using namespace protocol;

namespace {

// Runs the client link and the simulated server in one thread, advanced frame by frame. SetUp
// installs the network service, starts the server and registers its poll with the director, so
// traffic moves only while a test calls pump or frames. Tests start an action, pump until its
// effect shows, then compare the recorded inits, events, errors and log lines. FrontServer is
// static, so SetUp replaces its model list, and its events report into the fixture's vectors.
class LinkTest : public ::testing::Test {
protected:
    void SetUp() override {
        auto* d = engine::Director::getInstance();
        d->setRenderEnabled(false);
        // Errors are collected instead of ending the test, so each test can state how many it
        // expects and in which order.
        engine::setErrorHandler([this](const std::string& m, const std::string&) { errors.push_back(m); });
        engine::Log::startCapture();
        sim::net::NetService::instance().install();

        // The request log limit is 16 << 20, which is 16,777,216 bytes.
        server =
            std::make_unique<server::FrontServerSim>(server::FrontServerSim::Options{.requestLogBytes = 16u << 20});
        server->setLogSink([this](const std::string& l) { serverLog.push_back(l); });
        server->start();
        // The poller stays registered after TearDown has reset the server, hence the null check.
        d->addFramePoller([this] {
            if (server) server->poll();
        });

        // The real list is emptied first, so a connect runs the recorders only. Each recorder
        // appends its name to inits, in the order of kOrder below.
        FrontServer::modelInits() = {};
        for (const char* name :
             {"TemplateLoader", "Character", "Spell", "Novice", "GVE", "Guild", "ServerTimer", "ChargeRank"})
            FrontServer::modelInits().push_back({name, [this, name] { inits.push_back(name); }});
        // All three events write to one vector, so their order relative to each other can be
        // checked as well as their number.
        FrontServer::evtOnConnect.attachRaw([this] { events.push_back("connect"); });
        FrontServer::evtOnClose.attachRaw([this] { events.push_back("close"); });
        FrontServer::evtOnConnectFail.attachRaw([this](const std::string& r) { events.push_back("fail " + r); });
    }

    // The network service is uninstalled while the server still exists; the server goes after it.
    void TearDown() override {
        sim::net::NetService::instance().uninstall();
        server.reset();
        engine::Log::stopCapture();
    }

    // Frames until the condition holds. The budget is generous: on a loaded machine loopback I/O may take many
    // frames, and only a failing test spends it.
    bool pump(const std::function<bool()>& until, int maxFrames = 500000) {
        // The condition is tested before each step, so one that already holds costs no frame. The
        // test after the loop covers the last frame: with maxFrames 3 there are 3 steps and up to
        // 4 tests.
        for (int i = 0; i < maxFrames; ++i) {
            if (until()) return true;
            engine::Director::getInstance()->stepFrame();
        }
        return until();
    }
    // Runs a fixed number of frames with no condition. Tests use it to give an unwanted second
    // call or late event time to show up before they check that there was none.
    void frames(int n) {
        for (int i = 0; i < n; ++i) engine::Director::getInstance()->stepFrame();
    }

    std::string port() const { return std::to_string(server->port()); }

    // A loopback port with nothing listening on it.
    static std::string deadPort() {
        // Port 0 lets the system pick a free port, which is read back and then released by the
        // close. The context is never run, since these calls are all synchronous.
        asio::io_context io;
        asio::ip::tcp::acceptor a(io, {asio::ip::make_address("127.0.0.1"), 0});
        std::string p = std::to_string(a.local_endpoint().port());
        a.close();
        return p;
    }

    // The call count tells an attempt that has not settled from one that failed, because ok is
    // false in both cases.
    struct Outcome {
        int calls = 0;
        bool ok = false;
        std::string reason;
    };
    // The callback holds a reference, so the Outcome must live until the attempt has settled.
    FrontServer::ConnectCallback record(Outcome& o) {
        return [&o](bool ok, const std::string& reason) {
            ++o.calls;
            o.ok = ok;
            o.reason = reason;
        };
    }

    // Waits for both ends: first the client's callback, then the server's session. The server must
    // hold exactly one session at the end, so sessions of earlier connections have to be gone by
    // then. Afterwards the test can push packets at once.
    void connect() {
        auto o = std::make_shared<Outcome>(); // outlives this call should the outcome come late
        FrontServer::connect("127.0.0.1", port(), [o](bool ok, const std::string& reason) {
            ++o->calls;
            o->ok = ok;
            o->reason = reason;
        });
        ASSERT_TRUE(pump([&] { return o->calls > 0; }));
        ASSERT_TRUE(o->ok);
        ASSERT_TRUE(pump([&] { return server->sessions().size() == 1; }));
    }

    // The handler may be queued after the send, because answers are dispatched only in later
    // frames. The caller gets the first byte of the answer; the tests here take 0 as accepted. The
    // fields must keep this order and these types.
    void login(const std::string& user, const std::string& token, std::function<void(std::uint8_t)> answer) {
        FrontServer::send(CS_LOGIN, {{WireType::STRING, "dev"},
                                     {WireType::STRING, user},
                                     {WireType::STRING, token},
                                     {WireType::STRING, "3.5.0"},
                                     {WireType::STRING, "org.guidelayer.client"},
                                     {WireType::USHORT, 4},
                                     {WireType::USHORT, 1}});
        FrontServer::receiveOnce(SC_LOGIN_RESPONSE, [answer](native::Packet& p) { answer(p.readByte()); });
    }

    // Sends to every session the server has at the moment; with none, nothing is sent.
    void pushToClient(PacketCode code, const Body& body = {}) {
        for (auto* s : server->sessions()) s->send(code, body);
    }

    std::unique_ptr<server::FrontServerSim> server;
    std::vector<std::string> errors, serverLog, inits, events;
};

// Must match both the recorder names in SetUp and the real list, which LinkInitList compares with
// it.
const std::vector<std::string> kOrder = {"TemplateLoader", "Character",   "Spell",     "Novice", "GVE",
                                         "Guild",          "ServerTimer", "ChargeRank"};

// Compares whole lines, so a longer line that merely contains the text does not count.
bool logged(const std::string& line) {
    for (const auto& l : engine::Log::captured())
        if (l == line) return true;
    return false;
}

} // namespace

TEST_F(LinkTest, ConnectInitialisesTheModelsInOrderThenFiresAndReportsOnce) {
    Outcome o;
    FrontServer::connect("127.0.0.1", port(), [&](bool ok, const std::string& reason) {
        ++o.calls;
        o.ok = ok;
        o.reason = reason;
        // The callback hears of the connect after the models and the connect event.
        EXPECT_EQ(inits, kOrder);
        EXPECT_EQ(events, std::vector<std::string>{"connect"});
    });
    // Directly after the call there is a connection object but no established link. The outcome
    // needs frames to arrive.
    EXPECT_TRUE(FrontServer::hasConnection());
    EXPECT_FALSE(FrontServer::isConnected());
    ASSERT_TRUE(pump([&] { return o.calls > 0; }));
    EXPECT_TRUE(o.ok);
    EXPECT_TRUE(FrontServer::isConnected());
    EXPECT_TRUE(logged("onConnect"));
    // Time for a wrong second report to appear.
    frames(50);
    EXPECT_EQ(o.calls, 1);
}

// Reads the names only and runs no init.
TEST(LinkInitList, IsTheConnectOrderOfTheModels) {
    std::vector<std::string> names;
    for (const auto& m : FrontServer::modelInits()) names.push_back(m.name);
    EXPECT_EQ(names, kOrder);
}

TEST_F(LinkTest, FailedConnectReportsAndLeavesNoConnection) {
    struct Case {
        const char* what;
        std::string ip, port;
    };
    // One port that refuses, one that is not a number and one that is out of use as a target. All
    // three must end in the same way, with a callback, an event and a log line that carry the same
    // reason.
    const Case cases[] = {
        {"refused", "127.0.0.1", deadPort()}, {"bad port", "127.0.0.1", "78x0"}, {"port 0", "127.0.0.1", "0"}};
    for (const auto& c : cases) {
        // Cleared for each case, so the size check below counts the events of this attempt alone.
        events.clear();
        Outcome o;
        FrontServer::connect(c.ip, c.port, record(o));
        ASSERT_TRUE(pump([&] { return o.calls > 0; })) << c.what;
        EXPECT_FALSE(o.ok) << c.what;
        EXPECT_FALSE(o.reason.empty()) << c.what;
        EXPECT_FALSE(FrontServer::isConnected()) << c.what;
        EXPECT_FALSE(FrontServer::hasConnection()) << c.what;
        ASSERT_EQ(events.size(), 1u) << c.what;
        EXPECT_EQ(events[0], "fail " + o.reason) << c.what;
        EXPECT_TRUE(logged("onConnectFail: " + o.reason)) << c.what;
    }
    // Checked after the loop: none of the three failures started the model sequence.
    EXPECT_TRUE(inits.empty());
}

TEST_F(LinkTest, FailureAfterBeingConnectedClearsIsConnected) {
    connect();
    ASSERT_TRUE(FrontServer::isConnected());
    Outcome o;
    // The new attempt takes the place of the live connection at once. When it fails, the link does
    // not fall back to the old one.
    FrontServer::connect("127.0.0.1", deadPort(), record(o));
    ASSERT_TRUE(pump([&] { return o.calls > 0; }));
    EXPECT_FALSE(o.ok);
    EXPECT_FALSE(FrontServer::isConnected());
    EXPECT_FALSE(FrontServer::hasConnection());
    // The replaced connection of the link's own was closed.
    EXPECT_TRUE(pump([&] { return server->sessions().empty(); }));
}

TEST_F(LinkTest, OneShotHandlersComeBeforeThePermanentOne) {
    connect();
    std::vector<std::string> got;
    // The second registration for the same code replaces the first, which is why "old permanent"
    // is absent from the result.
    FrontServer::registerPacketHandlers({{SC_GVE_OPEN, [&](native::Packet&) { got.push_back("old permanent"); }}});
    FrontServer::registerPacketHandlers({{SC_GVE_OPEN, [&](native::Packet&) { got.push_back("permanent"); }}});
    FrontServer::receiveOnce(SC_GVE_OPEN, [&](native::Packet&) {
        got.push_back("once 1");
        // Queued while it runs: waits for the next packet of the code, behind "once 2".
        FrontServer::receiveOnce(SC_GVE_OPEN, [&](native::Packet&) { got.push_back("once 3"); });
    });
    // A handler may also take the connection the packet came on as a second parameter.
    FrontServer::receiveOnce(SC_GVE_OPEN, [&](native::Packet&, native::Connection& c) {
        got.push_back(c.isConnected() ? "once 2" : "once 2 without connection");
    });
    EXPECT_EQ(FrontServer::oneShotCount(SC_GVE_OPEN), 2u);
    // Each packet uses up one handler. Packet 1 runs "once 1", which queues "once 3" behind "once
    // 2"; packets 2 and 3 take those two; packets 4 and 5 find the queue empty and go to the
    // permanent handler.
    for (int i = 0; i < 5; ++i) pushToClient(SC_GVE_OPEN);
    pushToClient(SC_GVE_END); // no handler: dropped without a word
    ASSERT_TRUE(pump([&] { return got.size() == 5; }));
    // The packet without a handler was sent last, so it gets these extra frames to arrive before
    // errors is checked.
    frames(20);
    EXPECT_EQ(got, (std::vector<std::string>{"once 1", "once 2", "once 3", "permanent", "permanent"}));
    EXPECT_EQ(FrontServer::oneShotCount(SC_GVE_OPEN), 0u);
    EXPECT_TRUE(errors.empty());
}

TEST_F(LinkTest, APacketNeverArrivesInsideSend) {
    connect();
    server->onRequest(CS_GVE_OPEN_WINDOW, [](server::Session& s, FieldReader&) { s.send(SC_GVE_OPEN); });
    bool loggedIn = false;
    login("ivy", "tok", [&](std::uint8_t) { loggedIn = true; });
    ASSERT_TRUE(pump([&] { return loggedIn; }));
    int answers = 0;
    FrontServer::registerPacketHandlers({{SC_GVE_OPEN, [&](native::Packet&) { ++answers; }}});
    // In round i the count must still be i when send returns and become i + 1 only through
    // pumping. For the first round that is 0, then 1.
    for (int i = 0; i < 3; ++i) {
        FrontServer::send(CS_GVE_OPEN_WINDOW);
        EXPECT_EQ(answers, i) << "no answer inside send";
        ASSERT_TRUE(pump([&] { return answers == i + 1; }));
    }
}

TEST_F(LinkTest, DropAndReconnectInitialisesAgainAndTheServerKeepsTheState) {
    // The handler uses the session's player, so the test logs in before it sends this request.
    server->onRequest(CS_GUIDE_SET_FLAG,
                      [](server::Session& s, FieldReader& r) { s.player()->doneFlags.insert(r.readUShort()); });
    connect();
    bool in = false;
    login("june", "tok", [&](std::uint8_t code) { in = code == 0; });
    ASSERT_TRUE(pump([&] { return in; }));
    FrontServer::send(CS_GUIDE_SET_FLAG, {{WireType::USHORT, 18}});
    // Waits for the server to store the flag, so the drop below can't overtake the request.
    ASSERT_TRUE(pump([&] { return server->findPlayer("june")->doneFlags.count(18) == 1; }));

    server->dropPlayer("june");
    ASSERT_TRUE(pump([&] { return !FrontServer::isConnected(); }));
    EXPECT_EQ(events, (std::vector<std::string>{"connect", "close"}));
    EXPECT_TRUE(logged("onClose"));
    EXPECT_FALSE(FrontServer::hasConnection());
    // The size is taken before the send, so an equal size 30 frames later shows that flag 19 never
    // reached the server.
    std::size_t before = server->requests().size();
    FrontServer::send(CS_GUIDE_SET_FLAG, {{WireType::USHORT, 19}}); // no connection: dropped
    frames(30);
    EXPECT_EQ(server->requests().size(), before);

    connect();
    // The whole list runs again on the second connect, which gives 16 names, not 8.
    std::vector<std::string> twice = kOrder;
    twice.insert(twice.end(), kOrder.begin(), kOrder.end());
    EXPECT_EQ(inits, twice);
    EXPECT_EQ(events, (std::vector<std::string>{"connect", "close", "connect"}));
    in = false;
    login("june", "tok", [&](std::uint8_t code) { in = code == 0; });
    ASSERT_TRUE(pump([&] { return in; }));
    // The second login under the same name finds the same player: 18 is kept, and 19, sent while
    // the link was down, was not delivered later.
    EXPECT_EQ(server->findPlayer("june")->doneFlags, (std::set<std::uint16_t>{18}));
}

TEST_F(LinkTest, MalformedFramesReachTheErrorHandlerAndLaterPacketsStillArrive) {
    connect();
    std::vector<std::uint16_t> steps;
    FrontServer::registerPacketHandlers(
        {{SC_GUIDE_UPDATE_STEP, [&](native::Packet& p) { steps.push_back(p.readUShort()); }}});
    // All five packets go out together. In the raw ones the first four bytes say 4, which is the
    // number of bytes that follow, so only the content is bad and the reader can go on to the next
    // frame.
    for (auto* s : server->sessions()) {
        s->send(SC_GUIDE_UPDATE_STEP, {{WireType::USHORT, 3}});
        s->sendRaw({0, 0, 0, 4, 0x01, 0xF5, 0x04, 0x00});     // USHORT cut short: malformed
        s->send(SC_GUIDE_UPDATE_STEP, {{WireType::UINT, 5}}); // well formed, read as the wrong type
        s->sendRaw({0, 0, 0, 4, 0x01, 0xF5, 0x0A, 0x03});     // BOOL of 3: malformed
        s->send(SC_GUIDE_UPDATE_STEP, {{WireType::USHORT, 6}});
    }
    // TCP keeps the order and the packet with 6 is sent last, so when it arrives the three bad
    // ones before it have been handled. The value 5 is not in steps because the read raises before
    // push_back.
    ASSERT_TRUE(pump([&] { return steps.size() == 2; }));
    EXPECT_EQ(steps, (std::vector<std::uint16_t>{3, 6}));
    ASSERT_EQ(errors.size(), 3u);
    EXPECT_NE(errors[0].find("malformed packet SC_GUIDE_UPDATE_STEP"), std::string::npos) << errors[0];
    EXPECT_NE(errors[1].find("holds UINT, read as USHORT"), std::string::npos) << errors[1];
    EXPECT_NE(errors[2].find("BOOL neither 0 nor 1"), std::string::npos) << errors[2];
    EXPECT_TRUE(FrontServer::isConnected());

    // A broken length prefix cannot be framed past: reported, and the connection closes.
    for (auto* s : server->sessions()) s->sendRaw({0x7F, 0xFF, 0xFF, 0xFF, 0, 0});
    ASSERT_TRUE(pump([&] { return !FrontServer::isConnected(); }));
    // The broken prefix adds one error to the three above.
    ASSERT_EQ(errors.size(), 4u);
    EXPECT_NE(errors[3].find("broken frame stream"), std::string::npos) << errors[3];
    EXPECT_EQ(events.back(), "close");
}

TEST_F(LinkTest, CallbacksOfAReplacedConnectionLeaveTheCurrentOneAlone) {
    // A: an attempt that would fail later; B replaces it before it settles.
    Outcome a, b;
    FrontServer::connect("127.0.0.1", deadPort(), record(a));
    FrontServer::connect("127.0.0.1", port(), record(b));
    // No frame has run yet, so A's failure was reported from inside the second connect call.
    EXPECT_EQ(a.calls, 1);
    EXPECT_FALSE(a.ok);
    EXPECT_EQ(a.reason, "replaced by a new connection");
    ASSERT_TRUE(pump([&] { return b.calls > 0; }));
    // Leaves time for A's own attempt to fail; its count must stay at 1.
    frames(50);
    EXPECT_TRUE(b.ok);
    EXPECT_EQ(a.calls, 1);
    EXPECT_TRUE(FrontServer::isConnected());
    EXPECT_EQ(events, std::vector<std::string>{"connect"}) << "A's failure fires nothing";

    // The native game's connection, bound and then replaced by an own connection: its later close is not heard.
    auto game = sim::net::NetService::instance().openGameConnection("127.0.0.1", port());
    ASSERT_TRUE(pump([&] { return game->isConnected(); }));
    // Binding makes the game's connection the current one in place of B's.
    FrontServer::bindToExist();
    EXPECT_EQ(events, (std::vector<std::string>{"connect", "connect"})) << "bound while up: connect at once";
    Outcome c;
    FrontServer::connect("127.0.0.1", port(), record(c));
    ASSERT_TRUE(pump([&] { return c.calls > 0; }));
    // The link closes a replaced connection only when it opened it itself, unlike the case in
    // FailureAfterBeingConnectedClearsIsConnected.
    EXPECT_TRUE(game->isConnected()) << "the native game's connection is not closed by the link";
    int packets = 0;
    FrontServer::registerPacketHandlers({{SC_GVE_OPEN, [&](native::Packet&) { ++packets; }}});
    game->close();
    // Waits until the close has really happened, then runs more frames, so that a "close" event
    // wrongly passed on would show in events.
    ASSERT_TRUE(pump([&] { return game->state() == sim::net::TcpConnection::State::CLOSED; }));
    frames(20);
    EXPECT_TRUE(FrontServer::isConnected());
    EXPECT_TRUE(FrontServer::hasConnection());
    EXPECT_EQ(events, (std::vector<std::string>{"connect", "connect", "connect"}));
    // A last round trip shows that the current connection still delivers to its handler, beyond
    // merely reporting itself as connected.
    pushToClient(SC_GVE_OPEN);
    ASSERT_TRUE(pump([&] { return packets == 1; }));
}

// Binding early is allowed: the link holds the connection at once, but the models are initialised
// and the event fires only when it comes up.
TEST_F(LinkTest, BindToExistBeforeTheGameConnectionIsUp) {
    auto game = sim::net::NetService::instance().openGameConnection("127.0.0.1", port());
    FrontServer::bindToExist();
    EXPECT_TRUE(inits.empty());
    EXPECT_TRUE(FrontServer::hasConnection());
    ASSERT_TRUE(pump([&] { return FrontServer::isConnected(); }));
    EXPECT_EQ(inits, kOrder);
    EXPECT_EQ(events, std::vector<std::string>{"connect"});
}

TEST_F(LinkTest, BindToExistWithoutAGameConnectionIsAnError) {
    // There is no callback to report to, so the failure is thrown to the caller, and no half-bound
    // connection stays behind.
    EXPECT_THROW(FrontServer::bindToExist(), engine::TracedError);
    EXPECT_FALSE(FrontServer::hasConnection());
}

TEST_F(LinkTest, LoginWithoutConnectionGetsNoAnswerAndTakesNoLaterOne) {
    std::vector<std::string> answers;
    login("kim", "tok", [&](std::uint8_t c) { answers.push_back("stale " + std::to_string(c)); });
    EXPECT_EQ(FrontServer::oneShotCount(SC_LOGIN_RESPONSE), 0u) << "no session: nothing queued";
    connect();
    login("kim", "tok", [&](std::uint8_t c) { answers.push_back("fresh " + std::to_string(c)); });
    ASSERT_TRUE(pump([&] { return !answers.empty(); }));
    frames(20);
    // One-shot handlers run in the order they were queued, so a handler left over from the first
    // login would have taken this answer and produced "stale 0".
    EXPECT_EQ(answers, std::vector<std::string>{"fresh 0"});

    // A login whose answer is late when the connection drops belongs to that session only.
    server->holdReplies(SC_LOGIN_RESPONSE);
    login("kim", "tok", [&](std::uint8_t c) { answers.push_back("dropped " + std::to_string(c)); });
    // The held answer proves that the server has processed the login, so the drop falls between
    // request and reply.
    ASSERT_TRUE(pump([&] { return server->heldCount(SC_LOGIN_RESPONSE) == 1; }));
    server->dropAll();
    ASSERT_TRUE(pump([&] { return !FrontServer::isConnected(); }));
    // The end of the session empties the one-shot queue.
    EXPECT_EQ(FrontServer::oneShotCount(SC_LOGIN_RESPONSE), 0u);
    // Released only after the drop, so the old answer has its chance to turn up in the new
    // session; the final comparison shows that it does not.
    server->releaseReplies(SC_LOGIN_RESPONSE);
    connect();
    // Code 3 differs from the 0 of the normal answers, so "again 3" can only come from this login.
    server->refuseLogins(3);
    login("kim", "tok", [&](std::uint8_t c) { answers.push_back("again " + std::to_string(c)); });
    ASSERT_TRUE(pump([&] { return answers.size() == 2; }));
    frames(20);
    EXPECT_EQ(answers, (std::vector<std::string>{"fresh 0", "again 3"}));
}

TEST_F(LinkTest, NoLogLineCarriesTheLoginToken) {
    // An unusual text, so a match in a log line can't be a coincidence.
    const std::string token = "Pa55word-Only-In-The-Packet";
    connect();
    bool done = false;
    login("lee", token, [&](std::uint8_t) { done = true; });
    ASSERT_TRUE(pump([&] { return done; }));
    server->dropAll();
    ASSERT_TRUE(pump([&] { return !FrontServer::isConnected(); }));
    for (const auto& l : engine::Log::captured()) EXPECT_EQ(l.find(token), std::string::npos) << l;
    for (const auto& l : serverLog) EXPECT_EQ(l.find(token), std::string::npos) << l;
    for (const auto& e : errors) EXPECT_EQ(e.find(token), std::string::npos) << e;
    // Without any server lines the search above would pass without having checked anything.
    EXPECT_FALSE(serverLog.empty());
}

TEST_F(LinkTest, KeepAliveAnswersPingsOnlyOnceEnabled) {
    connect();
    // The u suffix makes the value unsigned, as a UINT field needs; the check at the end reads the
    // reply as uint32_t.
    pushToClient(SC_PING, {{WireType::UINT, 41u}});
    frames(30);
    EXPECT_TRUE(server->requestsOf(CS_PING_REPLY).empty()) << "Misc is not initialised by the connect";
    EXPECT_FALSE(FrontServer::hasPermanentHandler(SC_PING));
    bool in = false;
    login("max", "tok", [&](std::uint8_t) { in = true; });
    ASSERT_TRUE(pump([&] { return in; }));
    // Called by hand, since the connect sequence does not include it. From here on pings are
    // answered.
    Misc::onInit();
    pushToClient(SC_PING, {{WireType::UINT, 42u}});
    ASSERT_TRUE(pump([&] { return !server->requestsOf(CS_PING_REPLY).empty(); }));
    auto replies = server->requestsOf(CS_PING_REPLY);
    ASSERT_EQ(replies[0].fields.size(), 1u);
    // The first reply repeats 42, so the ping with 41 was not answered afterwards.
    EXPECT_EQ(std::get<std::uint32_t>(replies[0].fields[0]), 42u);
}

TEST_F(LinkTest, AnInitThatRaisesStopsTheSequence) {
    // Index 3 is "Novice" in the order set up by the fixture. The name is recorded before the
    // throw, so inits shows how far the sequence came.
    FrontServer::modelInits()[3].onInit = [this] {
        inits.push_back("Novice");
        throw engine::TracedError("Novice init failed");
    };
    Outcome o;
    FrontServer::connect("127.0.0.1", port(), record(o));
    // Waits for the error, not for the callback: the callback is not called here, and waiting for
    // it would use up the whole frame budget.
    ASSERT_TRUE(pump([&] { return !errors.empty(); }));
    frames(20);
    EXPECT_EQ(inits, (std::vector<std::string>{"TemplateLoader", "Character", "Spell", "Novice"}));
    EXPECT_TRUE(events.empty());
    EXPECT_EQ(o.calls, 0);
    // The raise stops the later inits, the connect event and the callback, but the connection
    // itself stays up.
    EXPECT_TRUE(FrontServer::isConnected());
}
