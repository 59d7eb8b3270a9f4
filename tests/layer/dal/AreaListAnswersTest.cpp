// Area list answers that must not pass as a list: bodies beyond the cap (plain, or compressed and inflating
// past it) and transfers that broke off with status 200 (cut short, stalled after the headers or mid-body).
// Each is served by a loopback responder made here; the held list stays and nothing is parsed.
#include "dal/ServerListLoader.h"

#include "native/Configure.h"

#include "engine/Director.h"
#include "engine/HttpClient.h"
#include "engine/Log.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <chrono>
#include <netinet/in.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <zlib.h>

namespace {

// A document with one group, padded by a comment to at least `size` bytes.
std::string document(std::size_t size) {
    std::string head = "<list><group id=\"77\" name=\"Fresh\"><area id=\"8\" n=\"New\"/></group><!--";
    std::string tail = "--></list>";
    std::size_t pad = size > head.size() + tail.size() ? size - head.size() - tail.size() : 0;
    return head + std::string(pad, ' ') + tail;
}

std::string gzip(const std::string& text) {
    z_stream z{};
    deflateInit2(&z, Z_BEST_COMPRESSION, Z_DEFLATED, 15 + 16, 9, Z_DEFAULT_STRATEGY);
    std::string out(deflateBound(&z, text.size()), '\0');
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(text.data()));
    z.avail_in = static_cast<uInt>(text.size());
    z.next_out = reinterpret_cast<Bytef*>(out.data());
    z.avail_out = static_cast<uInt>(out.size());
    deflate(&z, Z_FINISH);
    out.resize(z.total_out);
    deflateEnd(&z);
    return out;
}

// Answers one request with the given bytes; when `stall`, then keeps the connection open until the client
// gives up on it.
class Responder {
public:
    Responder(std::string answer, bool stall) {
        fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t len = sizeof a;
        ::bind(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a);
        ::listen(fd_, 4);
        ::getsockname(fd_, reinterpret_cast<sockaddr*>(&a), &len);
        port_ = ntohs(a.sin_port);
        thread_ = std::thread([this, answer = std::move(answer), stall] {
            int c = ::accept(fd_, nullptr, nullptr);
            if (c < 0) return;
            std::string request;
            char buf[4096];
            while (request.find("\r\n\r\n") == std::string::npos) {
                ssize_t n = ::recv(c, buf, sizeof buf, 0);
                if (n <= 0) break;
                request.append(buf, static_cast<std::size_t>(n));
            }
            ::send(c, answer.data(), answer.size(), MSG_NOSIGNAL); // fails once the client stopped the transfer
            if (stall)
                while (::recv(c, buf, sizeof buf, 0) > 0) {}
            ::close(c);
        });
    }
    ~Responder() {
        ::shutdown(fd_, SHUT_RDWR);
        thread_.join();
        ::close(fd_);
    }
    std::string site() const { return "http://127.0.0.1:" + std::to_string(port_); }

private:
    int fd_ = -1;
    int port_ = 0;
    std::thread thread_;
};

std::string head(std::size_t contentLength, const std::string& more = "") {
    return "HTTP/1.1 200 OK\r\nContent-Type: text/xml\r\n" + more + "Content-Length: " + std::to_string(contentLength) +
           "\r\nConnection: close\r\n\r\n";
}

std::size_t linesWith(const std::string& text) {
    std::size_t n = 0;
    for (const auto& l : engine::Log::captured()) n += l.find(text) != std::string::npos;
    return n;
}

} // namespace

TEST(AreaListAnswers, OnlyAWholeAnswerWithinTheCapIsParsed) {
    const std::string doc = document(200);
    const std::string big = document(engine::HttpClient::kMaxBodyBytes + 1024);
    const std::string bomb = gzip(document(16 * engine::HttpClient::kMaxBodyBytes));
    struct Case {
        const char* name;
        std::string answer;
        bool stall;
        bool parsed;
        bool capLine; // one log line about the cap
    };
    const Case cases[] = {
        {"whole answer", head(doc.size()) + doc, false, true, false},
        {"oversize plain", head(big.size()) + big, false, false, true},
        {"oversize compressed", head(bomb.size(), "Content-Encoding: gzip\r\n") + bomb, false, false, true},
        {"cut short", head(doc.size() + 100) + doc, false, false, false},
        {"stalled after headers", head(1000), true, false, false},
        {"stalled mid-body", head(doc.size() + 100) + doc, true, false, false},
    };
    auto* director = engine::Director::getInstance();
    director->setRenderEnabled(false);
    auto* http = engine::HttpClient::getInstance();
    http->setTimeout(0.3); // the stalled answers end by this time-out
    engine::Log::startCapture();
    int updates = 0;
    ServerListLoader::evtUpdate.attachRaw([&](const std::vector<AreaGroup>&) { ++updates; });
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        AreaGroup held;
        held.id = 5;
        ServerListLoader::groups = {held};
        updates = 0;
        engine::Log::clearCaptured();
        Responder responder(c.answer, c.stall);
        native::Configure().hub = {{responder.site(), 1}};
        ServerListLoader::reload();
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10); // against a hang only
        while (http->pendingCount() > 0 && std::chrono::steady_clock::now() < deadline) director->stepFrame();
        ASSERT_EQ(http->pendingCount(), 0u);

        EXPECT_EQ(updates, c.parsed ? 1 : 0);
        ASSERT_EQ(ServerListLoader::groups.size(), 1u);
        EXPECT_EQ(ServerListLoader::groups[0].id, c.parsed ? 77 : 5);
        EXPECT_EQ(linesWith("load arealist success"), c.parsed ? 1u : 0u);
        EXPECT_EQ(linesWith("parse arealist xml fail"), 0u) << "nothing of a failed transfer is parsed";
        EXPECT_EQ(linesWith("transfer stopped"), c.capLine ? 1u : 0u);
    }
}
