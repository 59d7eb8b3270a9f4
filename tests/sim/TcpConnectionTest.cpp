// The simulated game's TCP connection: packets queued before it is up go out once it is, callbacks come from
// the frame poll and never from inside a call, and `dal` hands the game's connection over with new callbacks.
//
//   native::client / native::dal --> sim TcpConnection ==TCP 127.0.0.1==> a bare acceptor in the test (peer)
#include "sim/net/NetService.h"

#include "native/Net.h"

#include "engine/Director.h"
#include "engine/Error.h"

#include <asio.hpp>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using namespace protocol;

namespace {

// Both ends of the connection are driven from the test body: pump steps a frame for the game's
// side, then lets takePeer serve the test's side. The callbacks' words land in calls and the codes
// the peer decodes land in received, so a test can compare order as well as content.
class TcpConnectionTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Director::getInstance()->setRenderEnabled(false);
        engine::setErrorHandler([this](const std::string& m, const std::string&) { errors.push_back(m); });
        sim::net::NetService::instance().install();
        acceptor.listen();
        // Without this, accept in takePeer would block inside pump until a client turned up, and
        // no further frame could run.
        acceptor.non_blocking(true);
    }
    void TearDown() override { sim::net::NetService::instance().uninstall(); }

    std::string port() const { return std::to_string(acceptor.local_endpoint().port()); }

    // The condition is tested before each frame, so one that already holds costs no frame, and
    // once more after the last. The bound counts frames, so a condition that is never met ends in
    // false instead of a hang.
    bool pump(const std::function<bool()>& until, int maxFrames = 500000) {
        for (int i = 0; i < maxFrames; ++i) {
            if (until()) return true;
            engine::Director::getInstance()->stepFrame();
            takePeer();
        }
        return until();
    }

    // Does at most one accept and one read of up to 4096 bytes per call. Having nobody to accept
    // or nothing to read comes back as an error code and simply ends the call; the next frame
    // tries again. One read may carry several frames, hence the loop over the decoder.
    void takePeer() {
        if (!peer.is_open()) {
            std::error_code ec;
            acceptor.accept(peer, ec);
            if (ec) return;
            peer.non_blocking(true);
        }
        std::uint8_t buf[4096];
        std::error_code ec;
        std::size_t n = peer.read_some(asio::buffer(buf), ec);
        if (!ec) {
            decoder.feed(buf, n);
            while (auto f = decoder.next()) received.push_back(f->code);
        }
    }

    // Each callback holds its own copy of the name, so calls shows which set of callbacks was
    // used, for example "layer close" against "game close".
    native::ConnectionCallbacks recorder(const std::string& who) {
        native::ConnectionCallbacks c;
        c.onConnect = [this, who](native::Connection&) { calls.push_back(who + " connect"); };
        c.onClose = [this, who](native::Connection&) { calls.push_back(who + " close"); };
        c.onConnectFail = [this, who](native::Connection&, const std::string&) { calls.push_back(who + " fail"); };
        c.onReceivePacket = [this, who](native::Connection&, native::Packet& p) {
            calls.push_back(who + " packet " + std::to_string(p.code()));
        };
        return c;
    }

    asio::io_context io;
    // Port 0 lets the system pick a free port, which port() reads back after the bind.
    asio::ip::tcp::acceptor acceptor{io, {asio::ip::make_address("127.0.0.1"), 0}};
    asio::ip::tcp::socket peer{io};
    FrameDecoder decoder;
    std::vector<PacketCode> received;
    std::vector<std::string> calls, errors;
};

} // namespace

TEST_F(TcpConnectionTest, QueuedBeforeUpSentOnceUpAndClosedOnALaterPoll) {
    native::ConnectionPtr c = native::client::connect("127.0.0.1", port(), recorder("own"));
    c->send(CS_GVE_OPEN_WINDOW, {});
    c->send(CS_GUIDE_SET_STEP, {{WireType::USHORT, 2}});
    EXPECT_FALSE(c->isConnected());
    EXPECT_TRUE(calls.empty()) << "nothing is called back inside connect or send";
    ASSERT_TRUE(pump([&] { return received.size() == 2; }));
    EXPECT_EQ(received, (std::vector<PacketCode>{CS_GVE_OPEN_WINDOW, CS_GUIDE_SET_STEP}));
    EXPECT_EQ(calls, std::vector<std::string>{"own connect"});

    asio::write(peer, asio::buffer(encodeFrame(SC_GVE_OPEN, {})));
    ASSERT_TRUE(pump([&] { return calls.size() == 2; }));
    EXPECT_EQ(calls.back(), "own packet " + std::to_string(SC_GVE_OPEN));

    c->close();
    EXPECT_EQ(calls.size(), 2u) << "no callback inside close";
    ASSERT_TRUE(pump([&] { return calls.size() == 3; }));
    EXPECT_EQ(calls.back(), "own close");
    EXPECT_FALSE(c->isConnected());
    c->send(CS_GVE_OPEN_WINDOW, {}); // after the close: dropped
    // Runs further frames, so that a callback for the dropped packet or a second close would show
    // up in the count.
    engine::Director::getInstance()->advance(0.2);
    EXPECT_EQ(calls.size(), 3u);
    EXPECT_TRUE(errors.empty());
}

TEST_F(TcpConnectionTest, DalHandsOverTheGameConnectionWithNewCallbacks) {
    EXPECT_THROW(native::dal::getConnection(recorder("layer")), engine::TracedError);
    auto game = sim::net::NetService::instance().openGameConnection("127.0.0.1", port(), recorder("game"));
    // The client can be connected before the test has accepted it, so the peer must be open too
    // before anything is written to it.
    ASSERT_TRUE(pump([&] { return game->isConnected() && peer.is_open(); }));
    native::ConnectionPtr c = native::dal::getConnection(recorder("layer"));
    EXPECT_EQ(c.get(), game.get());
    asio::write(
        peer, asio::buffer(encodeFrame(SC_TIME_SYNC, {{WireType::LONG, 5}, {WireType::SHORT, 8}, {WireType::INT, 0}})));
    ASSERT_TRUE(pump([&] { return calls.size() == 2; }));
    // The connect was reported to the first set and the packet to the second, so the handover
    // replaces the callbacks and does not repeat the connect.
    EXPECT_EQ(calls, (std::vector<std::string>{"game connect", "layer packet " + std::to_string(SC_TIME_SYNC)}));
    peer.close();
    ASSERT_TRUE(pump([&] { return calls.size() == 3; }));
    EXPECT_EQ(calls.back(), "layer close");
}

// No frame runs between connect and close, so the attempt is still pending. It must end in exactly
// one failure, with neither a connect nor a close reported.
TEST_F(TcpConnectionTest, ClosingWhileConnectingReportsAFailureLater) {
    native::ConnectionPtr c = native::client::connect("127.0.0.1", port(), recorder("own"));
    c->close();
    EXPECT_TRUE(calls.empty());
    ASSERT_TRUE(pump([&] { return !calls.empty(); }));
    engine::Director::getInstance()->advance(0.2);
    EXPECT_EQ(calls, std::vector<std::string>{"own fail"});
}
