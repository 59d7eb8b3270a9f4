// The simulated front server: login, the handler registry, scripting, state kept across sessions, malformed
// input, and the area list over HTTP.
#include "RawClient.h"

#include "server/FrontServerSim.h"

#include <gtest/gtest.h>

using namespace protocol;

namespace {

// Runs the simulated server and its clients on one thread: a client writes a request, then polls
// the server in rounds while it reads, so handlers, hooks and replies all run inside calls such as
// pump and waitFor. Tests script the server by registering handlers that capture their locals,
// then compare what the client received with the server's player state and request log. The
// fixture starts a server with a game port and an HTTP port for each test. The threaded test is
// the exception: the server's loop runs elsewhere, and the login count is read through exec.
struct Fixture : ::testing::Test {
    std::vector<std::string> logLines; // outlives srv, which logs while it stops
    server::FrontServerSim srv{server::FrontServerSim::Options{.requestLogBytes = 16u << 20}};

    void SetUp() override {
        // Set before start, so that lines logged while starting are collected too.
        srv.setLogSink([this](const std::string& l) {
            logLines.push_back(l);
            if (getenv("SRV_LOG")) fprintf(stderr, "%s\n", l.c_str());
        });
        srv.start();
        ASSERT_NE(srv.port(), 0);
        ASSERT_NE(srv.httpPort(), 0);
        ASSERT_NE(srv.port(), srv.httpPort());
    }
};

// Returns the raw answer, status line and headers included. The end of the answer is the server
// closing the connection; if it stays open, whatever arrived in 5000 rounds is returned.
std::string httpGet(server::FrontServerSim& srv, const std::string& target) {
    asio::io_context io;
    asio::ip::tcp::socket s(io);
    // Connecting works before the server polls, because the system completes the handshake for a
    // listening socket.
    s.connect({asio::ip::make_address("127.0.0.1"), srv.httpPort()});
    std::string req = "GET " + target + " HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n";
    asio::write(s, asio::buffer(req));
    // The server answers inside poll on this same thread, so a blocking read would wait forever.
    s.non_blocking(true);
    std::string out;
    for (int i = 0; i < 5000; ++i) {
        srv.poll();
        char buf[4096];
        std::error_code ec;
        std::size_t n = s.read_some(asio::buffer(buf), ec);
        if (ec == asio::error::would_block) continue;
        if (ec) break; // closed: the whole answer is in
        out.append(buf, n);
    }
    return out;
}

} // namespace

using FrontServerSimTest = Fixture;

TEST_F(FrontServerSimTest, LoginAnswersAndKeepsNoToken) {
    RawClient c(srv, srv.port());
    // Area 7 differs from the client's default of 4, so the check on areaId proves the sent value
    // was stored.
    c.login("alice", "pa55-word", 7);
    auto answer = c.waitFor(SC_LOGIN_RESPONSE);
    ASSERT_TRUE(answer);
    EXPECT_EQ(byteField(*answer), 0);
    server::PlayerState* p = srv.findPlayer("alice");
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->areaId, 7);
    EXPECT_EQ(srv.loginCount(), 1u);

    auto logins = srv.requestsOf(CS_LOGIN);
    ASSERT_EQ(logins.size(), 1u);
    // Still seven fields: the token is blanked in place, so the fields after it keep their
    // indexes.
    ASSERT_EQ(logins[0].fields.size(), 7u);
    EXPECT_EQ(valueAsString(logins[0].fields[1]), "alice");
    EXPECT_EQ(valueAsString(logins[0].fields[2]), "") << "the token is not kept";
    for (const auto& l : logLines) EXPECT_EQ(l.find("pa55-word"), std::string::npos) << l;
    // With no lines at all the search above would pass without checking anything.
    EXPECT_FALSE(logLines.empty());
}

TEST_F(FrontServerSimTest, RefusedOrEmptyLoginsBindNoPlayer) {
    struct Case {
        const char* what;
        std::string user, token;
        bool refuse;
        std::uint8_t expected;
    };
    // The 9 is the code this test hands to refuseLogins; an empty user name or token is answered
    // with 1 even while logins are accepted.
    const Case cases[] = {
        {"refused by the test", "bob", "t", true, 9},
        {"empty user name", "", "t", false, 1},
        {"empty token", "bob", "", false, 1},
    };
    int handled = 0;
    // Registered once for all the cases, so the count has to stay 0 across the whole loop.
    srv.onRequest(CS_GVE_OPEN_WINDOW, [&](server::Session&, FieldReader&) { ++handled; });
    for (const auto& k : cases) {
        // The server is shared by the cases, so the refusal has to be lifted again or the later
        // ones would also be answered with 9.
        if (k.refuse) srv.refuseLogins(9);
        else srv.acceptLogins();
        RawClient c(srv, srv.port());
        c.login(k.user, k.token);
        auto answer = c.waitFor(SC_LOGIN_RESPONSE);
        ASSERT_TRUE(answer) << k.what;
        EXPECT_EQ(byteField(*answer), k.expected) << k.what;
        // Sent on the connection whose login just failed; the pump gives the server time to read
        // it before the count is checked.
        c.send(CS_GVE_OPEN_WINDOW);
        c.pump();
        EXPECT_EQ(handled, 0) << k.what << ": a request before a login is dropped";
    }
    EXPECT_EQ(srv.loginCount(), 0u);
    // Two of the cases used this name, one refused and one with an empty token, and neither left a
    // player behind.
    EXPECT_EQ(srv.findPlayer("bob"), nullptr);
}

TEST_F(FrontServerSimTest, HandlersAndLoginHooksRunInOrder) {
    std::vector<std::string> order;
    // The number sets the order, not the registration: this hook is added first with 50 but runs
    // after the one added with 5.
    srv.onLogin(50, [&](server::Session& s, server::PlayerState& p) {
        order.push_back("step");
        s.send(SC_GUIDE_UPDATE_STEP, {{WireType::USHORT, p.forcedStep}});
    });
    srv.onLogin(5, [&](server::Session&, server::PlayerState&) { order.push_back("first"); });
    srv.onRequest(CS_GUIDE_SET_STEP, [&](server::Session& s, FieldReader& r) {
        s.player()->forcedStep = r.readUShort();
        order.push_back("set");
    });
    RawClient c(srv, srv.port());
    c.login("carol");
    ASSERT_TRUE(c.waitFor(SC_LOGIN_RESPONSE));
    // Frames of other codes stay queued in the client, so the two waits succeed whichever frame
    // arrives first.
    auto step = c.waitFor(SC_GUIDE_UPDATE_STEP);
    ASSERT_TRUE(step);
    c.send(CS_GUIDE_SET_STEP, {{WireType::USHORT, 9}});
    c.pump();
    EXPECT_EQ(srv.findPlayer("carol")->forcedStep, 9);
    // Must be an ASSERT, since the lines below index the first three entries.
    ASSERT_GE(order.size(), 3u);
    EXPECT_EQ(order[0], "first");
    EXPECT_EQ(order[1], "step");
    EXPECT_EQ(order[2], "set");
}

TEST_F(FrontServerSimTest, StateSurvivesADroppedSession) {
    srv.onRequest(CS_GUIDE_SET_FLAG,
                  [](server::Session& s, FieldReader& r) { s.player()->doneFlags.insert(r.readUShort()); });
    {
        // The scope destroys the first client before the second connects, so what the new session
        // finds can only come from the server's per-name state.
        RawClient c(srv, srv.port());
        c.login("dave");
        ASSERT_TRUE(c.waitFor(SC_LOGIN_RESPONSE));
        c.send(CS_GUIDE_SET_FLAG, {{WireType::USHORT, 26}});
        c.pump();
        srv.dropPlayer("dave");
        EXPECT_TRUE(c.waitClosed());
    }
    EXPECT_EQ(srv.sessionsOf("dave").size(), 0u);
    RawClient again(srv, srv.port());
    again.login("dave");
    ASSERT_TRUE(again.waitFor(SC_LOGIN_RESPONSE));
    EXPECT_EQ(srv.findPlayer("dave")->doneFlags.count(26), 1u);
    // The second login reused the existing player instead of adding another.
    EXPECT_EQ(srv.playerNames().size(), 1u);
}

TEST_F(FrontServerSimTest, HeldRepliesGoOutWhenReleasedAndPushesReachThePlayer) {
    srv.onRequest(CS_GVE_BUY_COUNT, [](server::Session& s, FieldReader&) {
        s.send(SC_GVE_BUY_COUNT_RESPONSE, {{WireType::BYTE, 2}});
    });
    RawClient c(srv, srv.port());
    c.login("erin");
    ASSERT_TRUE(c.waitFor(SC_LOGIN_RESPONSE));
    // Holding is by packet code and starts after the login, so the login answer is not affected.
    srv.holdReplies(SC_GVE_BUY_COUNT_RESPONSE);
    c.send(CS_GVE_BUY_COUNT);
    // Fewer rounds than the default, because this wait is expected to run out. The held count
    // below shows that the handler did run and its reply was kept back.
    EXPECT_FALSE(c.waitFor(SC_GVE_BUY_COUNT_RESPONSE, 200));
    EXPECT_EQ(srv.heldCount(SC_GVE_BUY_COUNT_RESPONSE), 1u);

    srv.push("erin", SC_GVE_OPEN);
    EXPECT_TRUE(c.waitFor(SC_GVE_OPEN)) << "other codes are not held";
    srv.releaseReplies(SC_GVE_BUY_COUNT_RESPONSE);
    auto late = c.waitFor(SC_GVE_BUY_COUNT_RESPONSE);
    ASSERT_TRUE(late);
    EXPECT_EQ(byteField(*late), 2);
}

TEST_F(FrontServerSimTest, ARequestsRepliesGoOutTogetherOnceItsHandlerEnds) {
    RawClient c(srv, srv.port());
    c.login("gus");
    ASSERT_TRUE(c.waitFor(SC_LOGIN_RESPONSE));
    // Drains and forgets the frames that follow a login, so that the exact count of 2 below covers
    // the handler's replies alone.
    c.pump();
    c.frames().clear();
    size_t seenInHandler = 0;
    srv.onRequest(CS_GVE_BUY_COUNT, [&](server::Session& s, FieldReader&) {
        s.send(SC_GVE_BUY_COUNT_RESPONSE, {{WireType::BYTE, 1}});
        // Reads the socket without polling, since polling here would re-enter the server from
        // inside its own handler. Finding nothing shows the first reply is still waiting for the
        // handler to end.
        c.takeAvailable();
        seenInHandler = c.frames().size();
        s.send(SC_GVE_OPEN);
        s.drop(); // what was sent before the drop still goes out
    });
    c.send(CS_GVE_BUY_COUNT);
    EXPECT_TRUE(c.waitClosed());
    EXPECT_EQ(seenInHandler, 0u);
    ASSERT_EQ(c.frames().size(), 2u);
    EXPECT_EQ(c.frames()[0].code, SC_GVE_BUY_COUNT_RESPONSE);
    EXPECT_EQ(c.frames()[1].code, SC_GVE_OPEN);
}

TEST_F(FrontServerSimTest, MalformedRequestsAreDroppedAndTheSessionGoesOn) {
    int setSteps = 0;
    // The increment comes after the read, so a request whose field has the wrong type leaves the
    // handler before it is counted or stored.
    srv.onRequest(CS_GUIDE_SET_STEP, [&](server::Session& s, FieldReader& r) {
        s.player()->forcedStep = r.readUShort();
        ++setSteps;
    });
    RawClient c(srv, srv.port());
    c.login("frank");
    ASSERT_TRUE(c.waitFor(SC_LOGIN_RESPONSE));
    // The first four bytes give the length, here the 4 bytes that follow, so the server can step
    // over the bad frame and still find the start of the next one.
    c.sendRaw({0, 0, 0, 4, 0x01, 0xF7, 0x0A, 0x07});  // BOOL of 7: malformed frame
    c.send(CS_GUIDE_SET_STEP, {{WireType::UINT, 3}}); // well-formed, read as the wrong type
    c.send(CS_GUIDE_SET_STEP, {{WireType::USHORT, 4}});
    c.pump(100);
    // Three requests were sent, but only the last got through its handler.
    EXPECT_EQ(setSteps, 1);
    EXPECT_EQ(srv.findPlayer("frank")->forcedStep, 4);
    EXPECT_EQ(srv.sessionsOf("frank").size(), 1u);

    // Read as a length this is 4294967295. Unlike a bad field, it leaves no way to find the next
    // frame, so the connection is closed.
    c.sendRaw({0xFF, 0xFF, 0xFF, 0xFF}); // no frame can follow this length
    EXPECT_TRUE(c.waitClosed());
}

// The request log keeps the most recent requests within its bytes, and none of those dropped before a login.
TEST(FrontServerSimLog, KeepsTheMostRecentRequestsWithinItsBytes) {
    // 64 KiB holds at most 16 strings of 4096 bytes, which is why fewer than 20 of the 100
    // requests may remain.
    server::FrontServerSim srv{server::FrontServerSim::Options{.http = false, .requestLogBytes = 64u << 10}};
    srv.setLogSink([](const std::string&) {});
    srv.start();
    RawClient c(srv, srv.port());
    c.send(CS_GUIDE_SET_FLAG, {{WireType::USHORT, 1}}); // before the login: dropped, not kept
    c.login("gina");
    ASSERT_TRUE(c.waitFor(SC_LOGIN_RESPONSE));
    for (int i = 0; i < 100; ++i) c.send(CS_GUIDE_SET_STEP, {{WireType::STRING, std::string(4096, 'a' + i % 26)}});
    c.pump(200);
    ASSERT_FALSE(srv.requests().empty());
    EXPECT_LT(srv.requests().size(), 20u);
    // The last request has i = 99, and 99 % 26 is 21, so its string is made of 'v'.
    EXPECT_EQ(valueAsString(srv.requests().back().fields[0])[0], 'a' + 99 % 26) << "the latest is kept";
    EXPECT_TRUE(srv.requestsOf(CS_GUIDE_SET_FLAG).empty());
}

TEST_F(FrontServerSimTest, AreaListOverHttp) {
    std::string answer = httpGet(srv, "/serverlist.php");
    // rfind with position 0 matches at the start only, so this is a "starts with" check.
    EXPECT_EQ(answer.rfind("HTTP/1.1 200 OK\r\n", 0), 0u) << answer;
    EXPECT_NE(answer.find("Content-Type: text/xml"), std::string::npos);
    // The list advertises the game port, not the HTTP port it was fetched from.
    EXPECT_NE(answer.find("port=\"" + std::to_string(srv.port()) + "\""), std::string::npos) << answer;
    EXPECT_NE(answer.find("<group id=\"1\""), std::string::npos);

    EXPECT_EQ(httpGet(srv, "/other.php").rfind("HTTP/1.1 404", 0), 0u);
    // The query string does not take part in matching the path.
    EXPECT_EQ(httpGet(srv, "/serverlist.php?x=1").rfind("HTTP/1.1 200", 0), 0u);

    // The document is served as given, without being checked as XML, and the status is set apart
    // from it. The answer is read until the close, so its last 7 characters are the body.
    srv.setAreaListDocument("<broken");
    srv.setAreaListStatus(207);
    answer = httpGet(srv, "/serverlist.php");
    EXPECT_EQ(answer.rfind("HTTP/1.1 207", 0), 0u);
    EXPECT_EQ(answer.substr(answer.size() - 7), "<broken");
    // Counts the 404 as well: the list, the unknown path, the query and the broken document.
    EXPECT_EQ(srv.httpRequestCount(), 4u);
}

TEST(FrontServerSimThreaded, ServesOnItsOwnThread) {
    server::FrontServerSim srv;
    srv.setLogSink([](const std::string&) {});
    srv.start();
    // From here the server needs no polling, so a plain blocking socket is used instead of
    // RawClient, which would poll from this thread.
    srv.runInThread();
    asio::io_context io;
    asio::ip::tcp::socket s(io);
    s.connect({asio::ip::make_address("127.0.0.1"), srv.port()});
    // The same seven fields in the same order as RawClient::login.
    auto bytes = encodeFrame(CS_LOGIN, {{WireType::STRING, "dev"},
                                        {WireType::STRING, "gina"},
                                        {WireType::STRING, "t"},
                                        {WireType::STRING, "3.5.0"},
                                        {WireType::STRING, "app"},
                                        {WireType::USHORT, 4},
                                        {WireType::USHORT, 1}});
    asio::write(s, asio::buffer(bytes));
    // Blocking read: the io thread answers.
    FrameDecoder d;
    std::optional<Frame> f;
    // One read may hold part of a frame or several, so the decoder is emptied before reading
    // again. A closed connection makes read_some throw, which ends the wait.
    while (!f || f->code != SC_LOGIN_RESPONSE) {
        std::uint8_t buf[4096];
        std::size_t n = s.read_some(asio::buffer(buf));
        d.feed(buf, n);
        f = d.next();
        while (f && f->code != SC_LOGIN_RESPONSE) f = d.next();
    }
    EXPECT_EQ(byteField(*f), 0);
    std::size_t logins = 0;
    // The count belongs to the server's thread, so it is read there. The next line uses the result
    // at once, which relies on exec returning after the function has run.
    srv.exec([&] { logins = srv.loginCount(); });
    EXPECT_EQ(logins, 1u);
    srv.stop();
}

TEST_F(FrontServerSimTest, ScriptedLevelUpStoresAndPushesTheCharacterAndKeepsTheFlags) {
    RawClient c(srv, srv.port());
    c.login("fay");
    ASSERT_TRUE(c.waitFor(SC_LOGIN_RESPONSE));
    // Takes the login's own update out of the queue; otherwise the wait below would return it
    // instead of the one for level 20.
    ASSERT_TRUE(c.waitFor(SC_CHARACTER_UPDATE)); // the one after login
    srv.findPlayer("fay")->doneFlags.insert(10);
    srv.setPlayerLevel("fay", 20);
    auto update = c.waitFor(SC_CHARACTER_UPDATE);
    ASSERT_TRUE(update);
    FieldReader r(update->fields.data(), update->fields.size());
    // The reader goes strictly in order, so the four fields before the level have to be read, each
    // with its own type, to reach it.
    r.readUInt();
    r.readByte();
    r.readByte();
    r.readString();
    EXPECT_EQ(r.readUShort(), 20);
    EXPECT_EQ(srv.findPlayer("fay")->character.level, 20);
    EXPECT_EQ(srv.findPlayer("fay")->doneFlags, (std::set<std::uint16_t>{10}));
}
