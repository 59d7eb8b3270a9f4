// HttpClient against loopback servers made here: several GETs at once, HTTP error statuses, refused
// connections, timeouts, cancel, and callbacks run under the error guard on the frame loop.
#include "engine/Director.h"
#include "engine/Error.h"
#include "engine/HttpClient.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <chrono>
#include <map>
#include <netinet/in.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

using namespace engine;

namespace {

// Opens a listening TCP socket on the loopback address and hands back its descriptor, with the
// port in the out parameter. The caller owns the descriptor and must close it. On failure the
// result is -1 and port keeps its old value.
int listenLoopback(int& port) {
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the system pick a free port, so tests never collide on a fixed one; getsockname
    // reads the choice back below.
    addr.sin_port = 0;
    if (::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || ::listen(fd, 16) != 0) return -1;
    socklen_t len = sizeof addr;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
    port = ntohs(addr.sin_port);
    return fd;
}

// Answers `count` requests one after another: the path picks the reply.
class TinyServer {
public:
    // The socket is already listening when the constructor returns, so a client may connect before
    // the thread reaches accept; the connection waits in the backlog.
    explicit TinyServer(int count) {
        fd_ = listenLoopback(port_);
        thread_ = std::thread([this, count] {
            for (int i = 0; i < count; ++i) {
                int c = ::accept(fd_, nullptr, nullptr);
                if (c < 0) return;
                std::string req;
                char buf[1024];
                // TCP may deliver the request in pieces, so reading goes on until the blank line
                // that ends the headers.
                while (req.find("\r\n\r\n") == std::string::npos) {
                    ssize_t n = ::recv(c, buf, sizeof buf, 0);
                    if (n <= 0) break;
                    req.append(buf, size_t(n));
                }
                // Skips the four characters of "GET " and takes what comes before the next space:
                // "GET /a HTTP/1.1" gives "/a".
                std::string path = req.substr(4, req.find(' ', 4) - 4);
                int status = path == "/missing" ? 404 : 200;
                std::string body = path == "/missing" ? "nope" : "body of " + path;
                std::string reply = "HTTP/1.1 " + std::to_string(status) + (status == 200 ? " OK" : " Not Found") +
                                    "\r\nContent-Type: text/plain\r\nContent-Length: " + std::to_string(body.size()) +
                                    "\r\nConnection: close\r\n\r\n" + body;
                ::send(c, reply.data(), reply.size(), MSG_NOSIGNAL);
                ::close(c);
            }
        });
    }
    ~TinyServer() {
        ::shutdown(fd_, SHUT_RDWR);
        // The thread may still be blocked in accept when fewer than count requests arrived, as can
        // happen after a cancel. The shutdown before this wakes it, and the descriptor is closed
        // only once the thread has stopped using it.
        thread_.join();
        ::close(fd_);
    }
    std::string url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port_) + path; }

private:
    int fd_ = -1, port_ = 0;
    std::thread thread_;
};

struct Reply {
    // Status starts at -1 because a failed request reports 0; the two must stay distinguishable.
    int state = 0, status = -1;
    std::string body, error;
    int calls = 0;
};

// Runs frames until `done` holds; the wall-clock cap only stops a broken test from hanging.
template <class Pred> void runFramesUntil(Pred done) {
    auto* director = Director::getInstance();
    director->setRenderEnabled(false);
    // Reaching the cap returns without reporting anything, so the expectations after the call are
    // what make the test fail.
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!done() && std::chrono::steady_clock::now() < deadline) director->stepFrame();
}

// The callback holds a reference, so the Reply must outlive the request. Counting calls lets tests
// prove that a callback ran exactly once or not at all.
HttpClient::Callback into(Reply& r) {
    return [&r](int state, int status, const std::string& body, const std::string& error) {
        r.state = state, r.status = status, r.body = body, r.error = error;
        ++r.calls;
    };
}

TEST(HttpClientTest, SeveralGetsAtOnceEachGetTheirReply) {
    TinyServer server(3);
    std::map<std::string, Reply> replies;
    auto* http = HttpClient::getInstance();
    // References to std::map elements stay valid while later paths are inserted, so each callback
    // can keep pointing at its own entry.
    for (const char* path : {"/serverlist.php", "/a", "/missing"}) http->get(server.url(path), into(replies[path]));
    EXPECT_EQ(http->pendingCount(), 3u);
    for (auto& [path, r] : replies) EXPECT_EQ(r.calls, 0) << "no callback before the frame loop runs";
    runFramesUntil([&] { return http->pendingCount() == 0; });

    for (auto& [path, r] : replies) {
        SCOPED_TRACE(path);
        EXPECT_EQ(r.calls, 1);
        EXPECT_EQ(r.state, HttpClient::READY_STATE_DONE);
        // A 404 is a completed request, not a transport failure: its error text is empty and its
        // body is delivered like any other.
        EXPECT_EQ(r.error, "");
    }
    EXPECT_EQ(replies["/serverlist.php"].status, 200);
    EXPECT_EQ(replies["/serverlist.php"].body, "body of /serverlist.php");
    EXPECT_EQ(replies["/missing"].status, 404);
    EXPECT_EQ(replies["/missing"].body, "nope");
}

// Binding and then closing yields a port that was free a moment ago, so the connection is refused.
// An unsupported scheme must arrive in the same form, through the callback on the frame loop.
TEST(HttpClientTest, FailuresReportStatusZeroAndAnError) {
    int port = 0;
    int fd = listenLoopback(port);
    ::close(fd); // nothing listens there now
    Reply refused, badScheme;
    auto* http = HttpClient::getInstance();
    http->get("http://127.0.0.1:" + std::to_string(port) + "/x", into(refused));
    http->get("file:///etc/hostname", into(badScheme));
    runFramesUntil([&] { return http->pendingCount() == 0; });
    for (Reply* r : {&refused, &badScheme}) {
        EXPECT_EQ(r->calls, 1);
        EXPECT_EQ(r->state, 4);
        EXPECT_EQ(r->status, 0);
        EXPECT_FALSE(r->error.empty());
        EXPECT_EQ(r->body, "");
    }
}

TEST(HttpClientTest, TimeoutEndsASilentServer) {
    int port = 0;
    // The system completes the handshake from the listen backlog although accept is never called,
    // so connecting succeeds and only the wait for a reply can end the request.
    int fd = listenLoopback(port); // accepts at the TCP level, never answers
    Reply r;
    auto* http = HttpClient::getInstance();
    http->setTimeout(0.2);
    http->get("http://127.0.0.1:" + std::to_string(port) + "/slow", into(r));
    runFramesUntil([&] { return r.calls > 0; });
    ::close(fd);
    EXPECT_EQ(r.calls, 1);
    EXPECT_EQ(r.status, 0);
    EXPECT_NE(r.error.find("timed out"), std::string::npos) << r.error;
}

// The throwing request is queued first, to show that its exception reaches the error handler and
// does not keep the later callback from running.
TEST(HttpClientTest, CallbacksRunGuardedAndCancelDropsOne) {
    std::vector<std::string> errors;
    setErrorHandler([&](const std::string& msg, const std::string&) { errors.push_back(msg); });
    TinyServer server(3);
    auto* http = HttpClient::getInstance();
    Reply second, cancelled;
    bool thrown = false;
    http->get(server.url("/throws"), [&](int, int, const std::string&, const std::string&) {
        thrown = true;
        throw EngineError("callback failed");
    });
    auto dropped = http->get(server.url("/dropped"), into(cancelled));
    http->get(server.url("/after"), into(second));
    // Cancelled before any frame has run. The pending count must still reach 0 below, so a
    // cancelled request may not linger in it, and its callback must never fire.
    http->cancel(dropped);
    runFramesUntil([&] { return http->pendingCount() == 0; });
    EXPECT_TRUE(thrown);
    EXPECT_EQ(errors, std::vector<std::string>{"callback failed"});
    EXPECT_EQ(second.calls, 1);
    EXPECT_EQ(second.body, "body of /after");
    EXPECT_EQ(cancelled.calls, 0);
}

// The client pointer is fetched once and used on both sides of the reset, while runFramesUntil
// asks for the Director again and so drives the new one. Both the request begun before the reset
// and the one made after it must finish there.
TEST(HttpClientTest, KeepsWorkingAcrossADirectorReset) {
    TinyServer server(2);
    auto* http = HttpClient::getInstance();
    Reply first, second;
    http->get(server.url("/first"), into(first));
    Director::getInstance()->stepFrame();
    Director::reset(); // its poller goes with it, the request stays pending
    http->get(server.url("/second"), into(second));
    runFramesUntil([&] { return http->pendingCount() == 0; });
    EXPECT_EQ(first.body, "body of /first");
    EXPECT_EQ(second.body, "body of /second");
}

TEST(HttpClientTest, UrlEncodesQueryText) {
    // Encoding works on UTF-8 bytes: "é" is C3 A9 and becomes two escapes. A space turns into %20,
    // not "+", and "~", "_", "." and "-" pass through.
    EXPECT_EQ(HttpClient::urlEncode("a b&c=d/é~_.-"), "a%20b%26c%3Dd%2F%C3%A9~_.-");
}

} // namespace
