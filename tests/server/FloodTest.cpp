// Floods a front server must survive, each with the bound it holds. The server runs in a child process of
// its own and clients drive it over loopback sockets; what it holds is read from /proc/<pid> of that process.
#include "server/FrontServerSim.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <csignal>
#include <dirent.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

using namespace protocol;
using Options = server::FrontServerSim::Options;

namespace {

// The address sanitizer keeps freed memory aside for a while: memory bounds are not measured under it.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kQuarantine = true;
#else
constexpr bool kQuarantine = false;
#endif

std::size_t countFds(const std::string& dir) {
    std::size_t n = 0;
    if (DIR* d = ::opendir(dir.c_str())) {
        while (dirent* e = ::readdir(d))
            if (e->d_name[0] != '.') ++n;
        ::closedir(d);
    }
    return n;
}

int highestFd() {
    int top = 0;
    if (DIR* d = ::opendir("/proc/self/fd")) {
        while (dirent* e = ::readdir(d))
            if (e->d_name[0] != '.') top = std::max(top, std::atoi(e->d_name));
        ::closedir(d);
    }
    return top;
}

// The server in a child process. It serves until the test closes the control pipe. With `spareFds` set, the
// child's descriptor limit leaves that many free once it listens.
class ServerProcess {
public:
    ServerProcess(const Options& opt, int spareFds) {
        logPath_ = ::testing::TempDir() + "flood-server-" + std::to_string(::getpid()) + ".log";
        int portPipe[2], ctrl[2];
        if (::pipe(portPipe) != 0 || ::pipe(ctrl) != 0) throw std::runtime_error("pipe");
        pid_ = ::fork();
        if (pid_ == 0) {
            ::close(portPipe[0]);
            ::close(ctrl[1]);
            ::_exit(serve(opt, spareFds, portPipe[1], ctrl[0]));
        }
        ::close(portPipe[1]);
        ::close(ctrl[0]);
        ctrl_ = ctrl[1];
        if (::read(portPipe[0], &port_, sizeof port_) != sizeof port_) port_ = 0;
        ::close(portPipe[0]);
    }
    ~ServerProcess() {
        ::close(ctrl_);
        int status = 0;
        ::waitpid(pid_, &status, 0);
        std::remove(logPath_.c_str());
    }

    std::uint16_t port() const { return port_; }
    // A line of /proc/<pid>/status in kB ("VmRSS", "VmHWM").
    long statusKb(const std::string& key) const {
        std::ifstream in("/proc/" + std::to_string(pid_) + "/status");
        for (std::string line; std::getline(in, line);)
            if (line.rfind(key + ":", 0) == 0) return std::stol(line.substr(key.size() + 1));
        return -1;
    }
    std::size_t openFds() const { return countFds("/proc/" + std::to_string(pid_) + "/fd"); }
    std::vector<std::string> log() const {
        std::ifstream in(logPath_);
        std::vector<std::string> lines;
        for (std::string line; std::getline(in, line);) lines.push_back(line);
        return lines;
    }

private:
    int serve(const Options& opt, int spareFds, int portOut, int ctrlIn) {
        try {
            std::FILE* log = std::fopen(logPath_.c_str(), "w");
            server::FrontServerSim srv(opt);
            srv.setLogSink([log](const std::string& l) {
                std::fprintf(log, "%s\n", l.c_str());
                std::fflush(log);
            });
            srv.start();
            srv.runInThread();
            if (spareFds >= 0) {
                // Fill the gaps below the highest descriptor, so that exactly `spareFds` stay free.
                int top = highestFd();
                for (int fd = ::open("/dev/null", O_RDONLY); fd >= 0 && fd < top; fd = ::open("/dev/null", O_RDONLY)) {}
                rlimit r{};
                ::getrlimit(RLIMIT_NOFILE, &r);
                r.rlim_cur = static_cast<rlim_t>(highestFd() + 1 + spareFds);
                ::setrlimit(RLIMIT_NOFILE, &r);
            }
            std::uint16_t port = srv.port();
            if (::write(portOut, &port, sizeof port) != sizeof port) return 1;
            char c;
            while (::read(ctrlIn, &c, 1) > 0) {}
            srv.stop();
            return 0;
        } catch (...) {
            return 1;
        }
    }

    pid_t pid_ = -1;
    int ctrl_ = -1;
    std::uint16_t port_ = 0;
    std::string logPath_;
};

// A client socket: blocking unless made otherwise.
struct Client {
    int fd = -1;
    explicit Client(std::uint16_t port) {
        fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        a.sin_port = htons(port);
        if (::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) ADD_FAILURE() << "connect";
        int one = 1;
        ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    }
    ~Client() { close(); }
    Client(const Client&) = delete;
    Client& operator=(const Client&) = delete;
    void close() {
        if (fd >= 0) ::close(fd);
        fd = -1;
    }

    bool sendAll(const std::vector<std::uint8_t>& bytes) {
        for (std::size_t at = 0; at < bytes.size();) {
            ssize_t n = ::send(fd, bytes.data() + at, bytes.size() - at, MSG_NOSIGNAL);
            if (n <= 0) return false;
            at += static_cast<std::size_t>(n);
        }
        return true;
    }
    void login(const std::string& user) {
        sendAll(encodeFrame(CS_LOGIN, {{WireType::STRING, "dev"},
                                       {WireType::STRING, user},
                                       {WireType::STRING, "token"},
                                       {WireType::STRING, "3.5.0"},
                                       {WireType::STRING, "org.guidelayer.client"},
                                       {WireType::USHORT, 4},
                                       {WireType::USHORT, 1}}));
    }
    // Reads until `want` bytes arrived, the server closed, or nothing came for `idleMs`. Returns the bytes
    // read; `closed` tells whether the server closed.
    std::size_t read(std::size_t want, int idleMs, bool* closed = nullptr) {
        std::size_t got = 0;
        char buf[65536];
        while (got < want) {
            pollfd p{fd, POLLIN, 0};
            if (::poll(&p, 1, idleMs) <= 0) break;
            ssize_t n = ::recv(fd, buf, sizeof buf, 0);
            if (n <= 0) {
                if (closed) *closed = true;
                break;
            }
            got += static_cast<std::size_t>(n);
        }
        return got;
    }
    // Reads frames until `want` of that code arrived or nothing came for `idleMs`; gives how many did.
    std::size_t countFrames(PacketCode code, std::size_t want, int idleMs) {
        std::vector<std::uint8_t> buf;
        std::size_t at = 0, count = 0;
        char chunk[65536];
        while (count < want) {
            pollfd p{fd, POLLIN, 0};
            if (::poll(&p, 1, idleMs) <= 0) break;
            ssize_t n = ::recv(fd, chunk, sizeof chunk, 0);
            if (n <= 0) break;
            buf.insert(buf.end(), chunk, chunk + n);
            while (buf.size() - at >= 6) {
                std::size_t length = (std::size_t{buf[at]} << 24) | (std::size_t{buf[at + 1]} << 16) |
                                     (std::size_t{buf[at + 2]} << 8) | buf[at + 3];
                if (buf.size() - at < 4 + length) break;
                count += ((buf[at + 4] << 8) | buf[at + 5]) == code;
                at += 4 + length;
            }
            buf.erase(buf.begin(), buf.begin() + static_cast<std::ptrdiff_t>(at));
            at = 0;
        }
        return count;
    }
    // Waits for the login answer (and whatever the login pushes after it).
    bool loggedIn() { return read(1, 5000) > 0; }
};

// Each flood runs against a fresh server and gives the measure its bound is about.
struct Flood {
    const char* name;
    Options options;
    int spareFds; // -1: the default descriptor limit
    const char* measure;
    long bound;
    std::function<long(ServerProcess&)> run;
};

Options with(std::function<void(Options&)> f) {
    Options o;
    o.http = false;
    f(o);
    return o;
}

// 300 frames of 1 MiB from a client that never logs in and then leaves.
long framesBeforeLogin(ServerProcess& srv) {
    long before = srv.statusKb("VmHWM");
    Client c(srv.port());
    std::vector<std::uint8_t> frame =
        encodeFrame(CS_GUIDE_SET_FLAG, {{WireType::STRING, std::string(kMaxFrameSize - 16, 'x')}});
    for (int i = 0; i < 300; ++i)
        if (!c.sendAll(frame)) break;
    ::shutdown(c.fd, SHUT_WR);
    bool closed = false;
    c.read(SIZE_MAX, 5000, &closed); // the server closes once it read everything
    EXPECT_TRUE(closed);
    return (srv.statusKb("VmHWM") - before) / 1024;
}

// A logged-in client that sends requests (each answered by two list packets) and does not read, until the
// server stops reading from it. It then reads: every request is answered. The peak covers the whole run.
long repliesNeverRead(ServerProcess& srv) {
    Client c(srv.port());
    c.login("flooder");
    EXPECT_TRUE(c.loggedIn());
    long before = srv.statusKb("VmHWM");
    const std::vector<std::uint8_t> request = encodeFrame(CS_CHARGE_RANK_LIST, {{WireType::USHORT, 0}});
    std::vector<std::uint8_t> batch;
    for (int i = 0; i < 1000; ++i) batch.insert(batch.end(), request.begin(), request.end());
    ::fcntl(c.fd, F_SETFL, O_NONBLOCK);
    std::size_t sent = 0;
    while (sent < (4u << 20)) {
        ssize_t n = ::send(c.fd, batch.data(), batch.size(), MSG_NOSIGNAL);
        if (n > 0) {
            sent += static_cast<std::size_t>(n);
            continue;
        }
        pollfd p{c.fd, POLLOUT, 0};
        if (::poll(&p, 1, 500) <= 0) break; // the server no longer reads: its buffers and ours are full
    }
    ::fcntl(c.fd, F_SETFL, 0);
    const std::size_t answersDue = sent / request.size(); // a request cut short gets none
    std::size_t answers = c.countFrames(SC_CHARGE_RANK_MY_RANK, answersDue, 5000);
    EXPECT_EQ(answers, answersDue) << "every request is answered once the client reads";
    return (srv.statusKb("VmHWM") - before) / 1024;
}

// Clients that connect and never log in.
long idleSessions(ServerProcess& srv) {
    std::size_t before = srv.openFds();
    std::vector<std::unique_ptr<Client>> clients;
    for (int i = 0; i < 20; ++i) clients.push_back(std::make_unique<Client>(srv.port()));
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5); // against a hang only
    for (auto& c : clients) {
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        bool closed = false;
        c->read(SIZE_MAX, static_cast<int>(std::max<long>(left.count(), 0)), &closed);
        EXPECT_TRUE(closed) << "an idle session is closed";
    }
    for (auto& l : srv.log())
        if (l.find("closed") != std::string::npos) {
            EXPECT_NE(l.find("no login"), std::string::npos) << l;
        }
    // The server shuts a socket down just before it closes it: allow it to finish the close.
    std::size_t after = srv.openFds();
    for (int i = 0; i < 10000 && after > before; ++i) after = srv.openFds();
    return static_cast<long>(after) - static_cast<long>(before);
}

// More clients than the server has descriptors: accepting fails until some leave.
long acceptWithoutDescriptors(ServerProcess& srv) {
    std::vector<std::unique_ptr<Client>> served, waiting;
    for (int i = 0; i < 3; ++i) {
        served.push_back(std::make_unique<Client>(srv.port()));
        served.back()->login("served" + std::to_string(i));
        EXPECT_TRUE(served.back()->loggedIn());
    }
    for (int i = 0; i < 4; ++i) waiting.push_back(std::make_unique<Client>(srv.port()));
    // Round trips on a served session while the others wait in the listen queue.
    for (int i = 0; i < 20; ++i) {
        served[0]->sendAll(encodeFrame(CS_CHARGE_RANK_LIST, {{WireType::USHORT, 0}}));
        EXPECT_GT(served[0]->read(1, 5000), 0u);
    }
    long lines = 0;
    for (auto& l : srv.log()) lines += l.find("accept failed") != std::string::npos;
    EXPECT_GE(lines, 1) << "accepts failed while the descriptors were used up";
    // Once served clients leave, the waiting ones are accepted.
    served.clear();
    waiting[0]->login("waiting");
    EXPECT_TRUE(waiting[0]->loggedIn()) << "accepted once descriptors are free again";
    return lines;
}

TEST(FrontServerFloods, EachHoldsItsBound) {
    std::signal(SIGPIPE, SIG_IGN);
    const Flood floods[] = {
        {"300 frames of 1 MiB before a login", Options{.http = false}, -1, "peak memory growth, MiB", 48,
         framesBeforeLogin},
        {"replies never read", Options{.http = false}, -1, "peak memory growth, MiB", 48, repliesNeverRead},
        {"sessions that never log in", with([](Options& o) { o.loginTimeout = std::chrono::milliseconds(50); }), -1,
         "descriptors still held", 0, idleSessions},
        {"accept without descriptors", with([](Options& o) {
             o.acceptRetryDelay = std::chrono::milliseconds(20);
             o.acceptLogInterval = std::chrono::minutes(10);
         }),
         3, "log lines about failed accepts", 1, acceptWithoutDescriptors},
    };
    for (const auto& f : floods) {
        SCOPED_TRACE(f.name);
        ServerProcess srv(f.options, f.spareFds);
        ASSERT_NE(srv.port(), 0);
        long measured = f.run(srv);
        if (kQuarantine && std::string(f.measure).find("memory") != std::string::npos) continue;
        EXPECT_LE(measured, f.bound) << f.name << ": " << f.measure;
    }
}

} // namespace
