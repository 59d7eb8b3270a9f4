// Simulated front server: sessions over loopback TCP, login, the handler registry, scripting and the area-list
// HTTP responder, all on one asio io_context.
#include "server/FrontServerSim.h"

#include <asio.hpp>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstring>
#include <deque>
#include <future>
#include <iostream>
#include <map>
#include <optional>
#include <set>
#include <system_error>
#include <thread>
#include <tuple>

namespace server {
namespace {

using asio::ip::tcp;

// Built on the first call, so a ModuleRegistration constructed during static initialisation finds
// the list ready whatever order the source files are initialised in.
std::vector<std::pair<std::string, ModuleInstaller>>& moduleRegistry() {
    static std::vector<std::pair<std::string, ModuleInstaller>> r;
    return r;
}

// User names come from outside: keep log lines to one line of printable characters.
std::string printable(const std::string& s) {
    std::string out;
    for (unsigned char c : s.substr(0, 64)) out += (c >= 0x20 && c < 0x7f) ? static_cast<char>(c) : '?';
    return out;
}

// What a kept request costs the log: its record and its fields' values.
std::size_t sizeOf(const Request& r) {
    // keep() adds this value when a request enters the log and subtracts it on eviction, so it
    // must come out the same both times. That is why it counts size() and not capacity().
    std::size_t n = sizeof(Request) + r.username.size();
    for (const auto& v : r.fields) {
        n += sizeof(v);
        if (const auto* text = std::get_if<std::string>(&v)) n += text->size();
    }
    return n;
}

// A status without an entry still gets a word, so the responder can send whatever
// setAreaListStatus() was given.
const char* reasonOf(int status) {
    switch (status) {
    case 200: return "OK";
    case 206: return "Partial Content";
    case 304: return "Not Modified";
    case 404: return "Not Found";
    case 500: return "Internal Server Error";
    default: return "Status";
    }
}

} // namespace

ModuleRegistration::ModuleRegistration(const char* name, ModuleInstaller install) {
    // Only notes the installer. It runs later, in each FrontServerSim constructor, so no server
    // has to exist yet.
    moduleRegistry().emplace_back(name, install);
}

class SessionImpl;
class HttpConn;

struct FrontServerSim::Impl {
    FrontServerSim& self;
    Options opt;
    // Declared ahead of the acceptors, timers and sessions: members are destroyed in reverse
    // order, and those need their context to outlive them.
    asio::io_context io;
    std::optional<tcp::acceptor> acceptor;
    std::optional<tcp::acceptor> httpAcceptor;
    std::optional<asio::steady_timer> acceptRetry;
    // Accept failures not logged yet, and when the last line about them was written.
    std::size_t acceptFailuresUnlogged = 0;
    std::optional<std::chrono::steady_clock::time_point> acceptLoggedAt;
    // Held only in threaded mode, where io.run() would otherwise return as soon as nothing is
    // pending.
    std::optional<asio::executor_work_guard<asio::io_context::executor_type>> work;
    std::thread thread;
    // Stays true once runInThread() was called, even after stop(), so poll() does nothing from
    // then on.
    bool threaded = false;
    bool started = false;

    // One handler per code; a later onRequest() for the same code replaces the earlier one.
    std::map<protocol::PacketCode, RequestHandler> handlers;
    std::vector<std::tuple<int, std::size_t, LoginHook>> loginHooks;
    std::vector<PlayerHook> newPlayerHooks;
    // Entries are never erased, so the plain pointers that sessions keep to their player stay
    // valid as long as this object.
    std::map<std::string, std::unique_ptr<PlayerState>> players;
    // Open sessions, logged in or not. closeNow() takes a session out through forget().
    std::vector<std::shared_ptr<SessionImpl>> sessions;
    std::uint64_t nextSession = 1;
    std::uint32_t nextUid = 10001;
    // While set, every login is refused with this code, whatever its fields hold.
    std::optional<std::uint8_t> refusal;
    std::set<protocol::PacketCode> held;
    struct Held {
        // Weak, so that a held frame does not keep a closed session alive.
        std::weak_ptr<SessionImpl> session;
        protocol::PacketCode code;
        std::vector<std::uint8_t> bytes;
    };
    std::vector<Held> heldPackets;
    std::function<std::int64_t()> clock;
    std::deque<Request> requests;
    // Always the sum of sizeOf() over requests; whatever changes the one must change the other.
    std::size_t requestBytes = 0;
    std::size_t logins = 0;
    // Unset means the default document, built anew for each request. A document set to an empty
    // string is served as an empty body.
    std::optional<std::string> areaDocument;
    int areaStatus = 200;
    std::size_t httpRequests = 0;
    std::function<void(const std::string&)> sink;

    Impl(FrontServerSim& s, Options o) : self(s), opt(std::move(o)) {}

    // Runs on the thread that drives the io_context as well as on the caller's, so after
    // runInThread() a sink must expect calls from the server's thread.
    void log(const std::string& line) {
        if (sink) sink(line);
        else std::cerr << "[front-server] " << line << "\n";
    }

    void acceptNext();
    void acceptFailed(const std::error_code& ec);
    void keep(Request r);
    void acceptHttp();
    void forget(SessionImpl* s);
};

// One client connection. Bytes go from doRead() through the decoder to handleBuffered() and the
// handlers; replies gather in pending_ and leave through doWrite(). At most one read and one write
// are under way at a time. Nothing here is locked, so once the server has its own thread, other
// threads must come in through FrontServerSim::exec().
class SessionImpl : public Session, public std::enable_shared_from_this<SessionImpl> {
public:
    SessionImpl(FrontServerSim::Impl& impl, tcp::socket sock, std::uint64_t id)
        : impl_(impl), sock_(std::move(sock)), id_(id), loginTimer_(impl.io) {}

    std::uint64_t id() const override { return id_; }
    PlayerState* player() const override { return player_; }
    bool isOpen() const override { return open_; }
    FrontServerSim& server() const override { return impl_.self; }

    // Separate from the constructor because shared_from_this() works only once a shared_ptr owns
    // the object.
    void start() {
        // Small replies go out at once rather than waiting for the client's delayed acknowledgement.
        std::error_code ignored;
        sock_.set_option(tcp::no_delay(true), ignored);
        // A session that never logs in is not held for ever.
        loginTimer_.expires_after(impl_.opt.loginTimeout);
        // Cancelling the timer runs this handler too, with ec set. An expiry that was already
        // queued when the login succeeded arrives without an error, hence the check of player_.
        loginTimer_.async_wait([this, self = shared_from_this()](std::error_code ec) {
            if (ec || !open_ || player_) return;
            closeNow("no login within " + std::to_string(impl_.opt.loginTimeout.count()) + " ms");
        });
        doRead();
    }

    void send(protocol::PacketCode code, const protocol::Body& body) override {
        if (!open_) return;
        // Checked before dropping_, so a reply under hold is counted even on a session that is
        // being dropped. The frame is encoded now and shows the state at this call, not at the
        // release.
        if (impl_.held.count(code)) {
            impl_.heldPackets.push_back({weak_from_this(), code, protocol::encodeFrame(code, body)});
            return;
        }
        if (dropping_) return;
        protocol::appendFrame(pending_, code, body);
        queuedMore();
    }

    // Adds no framing and skips the hold on packet codes, so a script can send any byte sequence,
    // broken frames included.
    void sendRaw(std::vector<std::uint8_t> bytes) override {
        if (open_) enqueue(std::move(bytes));
    }

    void enqueue(std::vector<std::uint8_t> bytes) {
        if (!open_ || dropping_) return;
        pending_.insert(pending_.end(), bytes.begin(), bytes.end());
        queuedMore();
    }

    // With maxQueuedBytes at 1000, reading stops above 1000 unsent bytes, resumes at 500 or fewer,
    // and the session is closed above 2000.
    void queuedMore() {
        // Reading stops once the client is this far behind; only pushes can go on growing the queue.
        if (queued() > 2 * impl_.opt.maxQueuedBytes) {
            closeNow("client does not read: " + std::to_string(queued()) + " bytes unsent");
            return;
        }
        // A second async_write on the socket could mix its bytes with the first. While a write
        // runs, its completion picks up pending_; while a handler runs, handleBuffered() does so
        // afterwards.
        if (!writing_ && !answering_) doWrite();
    }

    // What is already queued still goes out and later sends are ignored. If a write or a handler
    // is under way, the close is left to doWrite() or handleBuffered().
    void drop() override {
        if (!open_) return;
        dropping_ = true;
        if (!writing_ && !answering_) closeNow("dropped");
    }

    void bindPlayer(PlayerState* p) { player_ = p; }

private:
    void doRead() {
        // The handler's own reference keeps the session and buf_ alive until the read ends, even
        // if forget() has removed the session meanwhile.
        auto self = shared_from_this();
        sock_.async_read_some(asio::buffer(buf_), [this, self](std::error_code ec, std::size_t n) {
            if (ec) {
                // closeNow() also ends the pending read with an error; the second call made from
                // here then returns at once, so the first reason is the one logged.
                closeNow(ec == asio::error::eof ? "closed by the client" : "read failed: " + ec.message());
                return;
            }
            decoder_.feed(buf_.data(), n);
            handleBuffered();
        });
    }

    std::size_t queued() const { return pending_.size() + inflight_.size(); }
    bool behind() const { return queued() > impl_.opt.maxQueuedBytes; }

    // Handles the complete frames received, then reads on; a session whose client is behind with reading its
    // replies is read again only once half of them went out (doWrite).
    void handleBuffered() {
        try {
            // Frames left over when the client falls behind stay in the decoder and are taken up
            // when doWrite() calls back in.
            while (open_ && !behind()) {
                std::optional<protocol::Frame> f = decoder_.next();
                if (!f) break;
                // A request's replies go out together, in one write after its handler: a client in another
                // process then reads them at once rather than as the server's thread happens to be scheduled.
                answering_ = true;
                handleFrame(*f);
                answering_ = false;
                // If an earlier write is still running, its completion handler sends the new
                // replies or carries out the drop.
                if (open_ && !writing_) {
                    if (!pending_.empty()) doWrite();
                    else if (dropping_) closeNow("dropped");
                }
            }
        } catch (const protocol::WireError& e) {
            // A frame with bad fields is merely skipped in handleFrame(). Here the framing itself
            // failed, so the start of the next frame is unknown and the session cannot go on.
            impl_.log("session " + std::to_string(id_) + ": broken frame stream: " + e.what());
            closeNow("broken frame stream");
            return;
        }
        if (!open_ || dropping_) return;
        // Being behind means bytes are queued and a write is under way, so its completion is sure
        // to come and lift the pause. No read is outstanding until then.
        if (behind()) readPaused_ = true;
        else doRead();
    }

    // Sends everything queued so far in one write; what is queued meanwhile goes in the next.
    void doWrite() {
        writing_ = true;
        // inflight_ is empty at this point, so the swap also hands pending_ a used buffer to
        // refill. The bytes being written must not move, which is why send() appends to pending_
        // only.
        inflight_.swap(pending_);
        auto self = shared_from_this();
        asio::async_write(sock_, asio::buffer(inflight_), [this, self](std::error_code ec, std::size_t) {
            writing_ = false;
            if (!open_) return;
            if (ec) {
                closeNow("write failed: " + ec.message());
                return;
            }
            inflight_.clear();
            // One large reply would otherwise hold its memory for the rest of the session; buffers
            // up to 64 KiB are kept for reuse.
            if (inflight_.capacity() > kKeptCapacity) inflight_.shrink_to_fit();
            if (!pending_.empty()) doWrite();
            else if (dropping_) closeNow("dropped");
            // Goes to handleBuffered() and not to doRead(): complete frames may be waiting in the
            // decoder, and a client expecting their replies might send nothing more. Resuming only
            // at half the limit avoids switching on and off around it.
            if (open_ && readPaused_ && queued() <= impl_.opt.maxQueuedBytes / 2) {
                readPaused_ = false;
                handleBuffered();
            }
        });
    }

    // The single way a session ends. Further calls do nothing, and open_ is cleared first so that
    // anything running later sees the session as closed.
    void closeNow(const std::string& why) {
        if (!open_) return;
        open_ = false;
        loginTimer_.cancel();
        // Only the queue is freed. inflight_ is left alone because the write under way may still
        // refer to it until its handler has run.
        pending_ = {};
        std::error_code ignored;
        sock_.shutdown(tcp::socket::shutdown_both, ignored);
        sock_.close(ignored);
        impl_.log("session " + std::to_string(id_) + " closed (" + why + ")");
        // Last, because it gives up the list's reference to this session.
        impl_.forget(this);
    }

    void record(const protocol::Frame& f) {
        // A limit of zero switches the request log off.
        if (impl_.opt.requestLogBytes == 0) return;
        Request r;
        r.session = id_;
        r.code = f.code;
        if (player_) r.username = player_->username;
        // Uses a reader of its own, so the handler's reader still stands at the first field.
        protocol::FieldReader reader(f.fields.data(), f.fields.size());
        while (!reader.atEnd()) r.fields.push_back(reader.readAny());
        // Index 2 is the third field, the one login() reads as the token.
        if (f.code == protocol::CS_LOGIN && r.fields.size() > 2) r.fields[2] = std::string(); // never keep a token
        impl_.keep(std::move(r));
    }

    void handleFrame(const protocol::Frame& f) {
        std::string what = "session " + std::to_string(id_) + ": " + protocol::packetCodeName(f.code);
        try {
            // All fields are checked before any is used, so nothing is logged or changed by a
            // frame that breaks off halfway. A handler can still meet fields other than those it
            // expects; its exception is caught below and costs that request only.
            protocol::validateFields(f.fields.data(), f.fields.size());
        } catch (const protocol::WireError& e) {
            impl_.log(what + " malformed, dropped: " + e.what());
            return;
        }
        protocol::FieldReader reader(f.fields.data(), f.fields.size());
        try {
            if (f.code == protocol::CS_LOGIN) {
                record(f);
                login(reader);
                return;
            }
            // Every code but the login stops here without a player, so request handlers may use
            // s.player() without a null check.
            if (!player_) {
                impl_.log(what + " before login, dropped");
                return;
            }
            record(f);
            auto it = impl_.handlers.find(f.code);
            if (it == impl_.handlers.end() || !it->second) {
                impl_.log(what + " has no handler, dropped");
                return;
            }
            // A copy, because the handler may call onRequest() and replace the very function that
            // is running.
            FrontServerSim::RequestHandler h = it->second;
            h(*this, reader);
        } catch (const std::exception& e) {
            impl_.log(what + " failed: " + e.what());
        }
    }

    // Reads the fields in wire order before deciding anything. If one is missing, the reader's
    // exception ends up in handleFrame(), which logs it, and no response is sent.
    void login(protocol::FieldReader& r) {
        r.readString(); // SDK word
        std::string username = r.readString();
        bool hasToken = !r.readString().empty();
        r.readString(); // client version
        r.readString(); // application identifier
        std::uint16_t areaId = r.readUShort();
        std::string who = "session " + std::to_string(id_) + ": login of \"" + printable(username) + "\"";
        std::uint8_t result = 0;
        // A scripted refusal comes before the check of the fields; without one, an empty name or
        // token gives 1.
        if (impl_.refusal) result = *impl_.refusal;
        else if (username.empty() || !hasToken) result = 1;
        if (result != 0) {
            impl_.log(who + " refused (" + std::to_string(result) + ")");
            // The session stays open and its login timer keeps running, so the client may try
            // again on the same connection until the timeout.
            send(protocol::SC_LOGIN_RESPONSE, {{protocol::WireType::BYTE, result}});
            return;
        }
        // Creates the player on the first login. Sessions that log in under one name share the
        // same PlayerState.
        PlayerState& p = impl_.self.player(username);
        p.areaId = areaId;
        player_ = &p;
        loginTimer_.cancel();
        ++impl_.logins;
        impl_.log(who + " accepted, area " + std::to_string(areaId));
        // Queued before the hooks run, so the client learns the result ahead of the state they
        // push.
        send(protocol::SC_LOGIN_RESPONSE, {{protocol::WireType::BYTE, 0}});
        // A copy, because a hook may call onLogin(), which grows and sorts the original. A hook
        // may also close the session, hence the check of open_ before each one.
        auto hooks = impl_.loginHooks;
        for (auto& [order, seq, hook] : hooks)
            if (open_ && hook) hook(*this, p);
    }

    FrontServerSim::Impl& impl_;
    tcp::socket sock_;
    std::uint64_t id_;
    // Null until a login succeeds; points into Impl::players, which owns the object.
    PlayerState* player_ = nullptr;
    protocol::FrameDecoder decoder_;
    std::array<std::uint8_t, 16384> buf_{};
    // Bytes queued for the client, and those of the write under way (freed once the write ended).
    std::vector<std::uint8_t> pending_;
    std::vector<std::uint8_t> inflight_;
    static constexpr std::size_t kKeptCapacity = 64u << 10;
    asio::steady_timer loginTimer_;
    bool readPaused_ = false;
    bool writing_ = false;
    bool answering_ = false; // a request's handler runs: its replies wait for its end
    bool open_ = true;
    // Set by drop(): nothing more is queued, and the session closes once the queued bytes are out.
    bool dropping_ = false;
};

// One HTTP/1.1 exchange: read the request head, answer, close.
class HttpConn : public std::enable_shared_from_this<HttpConn> {
public:
    // No list holds these connections; only the pending handler's reference keeps one alive. When
    // a read fails and no new one is started, the object goes and its socket closes with it.
    HttpConn(FrontServerSim::Impl& impl, tcp::socket sock) : impl_(impl), sock_(std::move(sock)) {}

    void start() { readMore(); }

private:
    void readMore() {
        auto self = shared_from_this();
        sock_.async_read_some(asio::buffer(buf_), [this, self](std::error_code ec, std::size_t n) {
            if (ec) return;
            head_.append(reinterpret_cast<const char*>(buf_.data()), n);
            // Searches the whole head each time, because the blank line may arrive split over two
            // reads.
            if (head_.find("\r\n\r\n") != std::string::npos) answer();
            else if (head_.size() > FrontServerSim::kMaxHttpRequest)
                respond(431, "Request Header Fields Too Large", "");
            else readMore();
        });
    }

    void answer() {
        ++impl_.httpRequests;
        std::string line = head_.substr(0, head_.find("\r\n"));
        // "GET /serverlist.php?x=1 HTTP/1.1" has its spaces at 3 and 23. The target between them
        // loses its query, which leaves "/serverlist.php".
        std::size_t sp1 = line.find(' ');
        std::size_t sp2 = sp1 == std::string::npos ? std::string::npos : line.find(' ', sp1 + 1);
        if (sp2 == std::string::npos) return respond(400, "Bad Request", "");
        std::string method = line.substr(0, sp1);
        std::string target = line.substr(sp1 + 1, sp2 - sp1 - 1);
        std::string path = target.substr(0, target.find('?'));
        impl_.log("http " + printable(method) + " " + printable(path));
        if (method != "GET") return respond(405, "Method Not Allowed", "");
        if (path != "/serverlist.php") return respond(404, "Not Found", "");
        std::string body = impl_.areaDocument ? *impl_.areaDocument : impl_.self.defaultAreaListDocument();
        respond(impl_.areaStatus, reasonOf(impl_.areaStatus), body);
    }

    void respond(int status, const std::string& reason, const std::string& body) {
        // Kept in a member because async_write reads from it until the write has ended, long after
        // this method returned.
        out_ = "HTTP/1.1 " + std::to_string(status) + " " + reason + "\r\n" +
               "Content-Type: text/xml; charset=utf-8\r\n" + "Content-Length: " + std::to_string(body.size()) +
               "\r\nConnection: close\r\n\r\n" + body;
        auto self = shared_from_this();
        asio::async_write(sock_, asio::buffer(out_), [this, self](std::error_code, std::size_t) {
            std::error_code ignored;
            sock_.shutdown(tcp::socket::shutdown_both, ignored);
            sock_.close(ignored);
        });
    }

    FrontServerSim::Impl& impl_;
    tcp::socket sock_;
    std::array<std::uint8_t, 2048> buf_{};
    std::string head_;
    std::string out_;
};

// Keeps one accept outstanding: each completion starts the next, directly or, after a failure,
// through the retry timer.
void FrontServerSim::Impl::acceptNext() {
    acceptor->async_accept([this](std::error_code ec, tcp::socket sock) {
        if (ec) {
            // stop() closes the acceptor, which ends the pending accept with an error; the chain
            // must end here and not start a retry.
            if (ec == asio::error::operation_aborted || !acceptor->is_open()) return;
            acceptFailed(ec);
            return;
        } else {
            auto s = std::make_shared<SessionImpl>(*this, std::move(sock), nextSession++);
            // Listed before start(), so the session can be found and removed however early it
            // closes.
            sessions.push_back(s);
            log("session " + std::to_string(s->id()) + " connected");
            s->start();
        }
        acceptNext();
    });
}

// A failed accept (most often: no descriptor left) fails again at once while the cause lasts, so the next one
// waits, and the log gets one line per interval rather than one per attempt.
void FrontServerSim::Impl::acceptFailed(const std::error_code& ec) {
    auto now = std::chrono::steady_clock::now();
    // The first failure is logged at once. With a retry delay of 100 ms and an interval of 1 s,
    // about nine further failures are only counted and then named in the next line.
    if (!acceptLoggedAt || now - *acceptLoggedAt >= opt.acceptLogInterval) {
        std::string more = acceptFailuresUnlogged == 0
                               ? std::string()
                               : " (" + std::to_string(acceptFailuresUnlogged) + " more since the last line)";
        // The reason is read without a call through the error category: a sanitizer build checks such a call
        // by writing into a pipe, which fails exactly here, with no descriptor left, and stops the server.
        const std::string reason =
            &ec.category() == &std::system_category() ? std::string(std::strerror(ec.value())) : ec.message();
        log("accept failed: " + reason + more);
        acceptLoggedAt = now;
        acceptFailuresUnlogged = 0;
    } else {
        ++acceptFailuresUnlogged;
    }
    if (!acceptRetry) acceptRetry.emplace(io);
    acceptRetry->expires_after(opt.acceptRetryDelay);
    acceptRetry->async_wait([this](std::error_code e) {
        // The acceptor may have been closed during the wait.
        if (!e && acceptor && acceptor->is_open()) acceptNext();
    });
}

void FrontServerSim::Impl::keep(Request r) {
    requestBytes += sizeOf(r);
    requests.push_back(std::move(r));
    // The oldest requests go first. One that is larger than the whole limit empties the log,
    // itself included.
    while (requestBytes > opt.requestLogBytes && !requests.empty()) {
        requestBytes -= sizeOf(requests.front());
        requests.pop_front();
    }
}

void FrontServerSim::Impl::acceptHttp() {
    httpAcceptor->async_accept([this](std::error_code ec, tcp::socket sock) {
        if (!ec) std::make_shared<HttpConn>(*this, std::move(sock))->start();
        else if (!httpAcceptor->is_open()) return;
        acceptHttp();
    });
}

void FrontServerSim::Impl::forget(SessionImpl* s) {
    // Keep the object alive until its pending handlers have run: they hold their own reference.
    std::erase_if(sessions, [s](const std::shared_ptr<SessionImpl>& p) { return p.get() == s; });
}

FrontServerSim::FrontServerSim() : FrontServerSim(Options{}) {}

FrontServerSim::FrontServerSim(Options options) : impl_(std::make_unique<Impl>(*this, std::move(options))) {
    // Sorts a copy by name, so the modules install in the same order whatever order they
    // registered in. That order decides which handler wins for a code and which of two login hooks
    // with equal order runs first.
    auto mods = moduleRegistry();
    std::stable_sort(mods.begin(), mods.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (const auto& [name, install] : mods)
        if (install) install(*this);
}

// Joins the thread while impl_ still exists; destroying a joinable std::thread would end the
// program.
FrontServerSim::~FrontServerSim() { stop(); }

// Binding throws if the address is invalid or the port is taken; started is set only after both
// listeners are bound. It stays set after stop(), so a server is started once.
void FrontServerSim::start() {
    if (impl_->started) return;
    auto addr = asio::ip::make_address(impl_->opt.host);
    impl_->acceptor.emplace(impl_->io, tcp::endpoint(addr, impl_->opt.port));
    if (impl_->opt.http) impl_->httpAcceptor.emplace(impl_->io, tcp::endpoint(addr, impl_->opt.httpPort));
    impl_->started = true;
    impl_->log("listening on " + impl_->opt.host + ":" + std::to_string(port()) +
               (impl_->opt.http ? ", area list on port " + std::to_string(httpPort()) : std::string()));
    impl_->acceptNext();
    if (impl_->httpAcceptor) impl_->acceptHttp();
}

// Asks the socket and not the options, so a configured port 0 gives the port the system chose.
// Returns 0 before start().
std::uint16_t FrontServerSim::port() const { return impl_->acceptor ? impl_->acceptor->local_endpoint().port() : 0; }
std::uint16_t FrontServerSim::httpPort() const {
    return impl_->httpAcceptor ? impl_->httpAcceptor->local_endpoint().port() : 0;
}

void FrontServerSim::poll() {
    if (impl_->threaded) return;
    // A context that ran out of work counts as stopped and would run nothing until restarted.
    // poll() then runs what is ready, on the caller's thread, without waiting.
    impl_->io.restart();
    impl_->io.poll();
}

void FrontServerSim::runInThread() {
    if (impl_->threaded) return;
    impl_->threaded = true;
    impl_->work.emplace(impl_->io.get_executor());
    impl_->io.restart();
    impl_->thread = std::thread([this] { impl_->io.run(); });
}

// In threaded mode this must not be called from a handler, because the server's thread would then
// join itself.
void FrontServerSim::stop() {
    auto closeAll = [this] {
        std::error_code ignored;
        if (impl_->acceptor) impl_->acceptor->close(ignored);
        if (impl_->acceptRetry) impl_->acceptRetry->cancel();
        if (impl_->httpAcceptor) impl_->httpAcceptor->close(ignored);
        // A copy, because drop() can close a session at once and forget() then erases it from the
        // list.
        auto live = impl_->sessions;
        for (auto& s : live) s->drop();
    };
    if (impl_->threaded) {
        if (impl_->thread.joinable()) {
            // Runs on the server's thread, so the sockets are never touched from two threads at
            // once.
            exec(closeAll);
            impl_->work.reset();
            // Does not wait for unfinished writes: a dropped session that still has bytes queued
            // may lose them.
            impl_->io.stop();
            impl_->thread.join();
        }
    } else if (impl_->started) {
        closeAll();
        // Gives the handlers ended by the closing a chance to run and release their sessions.
        poll();
    }
}

// Runs fn on the server's thread and waits for it. On that thread itself, or without one, fn runs
// directly: posting it and then waiting would block for ever.
void FrontServerSim::exec(const std::function<void()>& fn) {
    if (!impl_->threaded || !impl_->thread.joinable() || std::this_thread::get_id() == impl_->thread.get_id()) {
        fn();
        return;
    }
    std::promise<void> done;
    asio::post(impl_->io, [&] {
        try {
            fn();
            done.set_value();
        } catch (...) {
            done.set_exception(std::current_exception());
        }
    });
    // Waiting here keeps fn and done alive for the posted handler, and rethrows in the caller what
    // fn threw.
    done.get_future().get();
}

void FrontServerSim::onRequest(protocol::PacketCode code, RequestHandler handler) {
    impl_->handlers[code] = std::move(handler);
}

void FrontServerSim::onLogin(int order, LoginHook hook) {
    auto& hooks = impl_->loginHooks;
    // Hooks registered with orders 10, 50 and 10 run as first, third, second: equal orders keep
    // the order of registration.
    hooks.emplace_back(order, hooks.size(), std::move(hook));
    std::stable_sort(hooks.begin(), hooks.end(),
                     [](const auto& a, const auto& b) { return std::get<0>(a) < std::get<0>(b); });
}

void FrontServerSim::onNewPlayer(PlayerHook hook) { impl_->newPlayerHooks.push_back(std::move(hook)); }

// Finds or creates. The name and uid are set before the hooks run, so a hook can build on them;
// the first player gets uid 10001, the next 10002.
PlayerState& FrontServerSim::player(const std::string& username) {
    auto& slot = impl_->players[username];
    if (!slot) {
        slot = std::make_unique<PlayerState>();
        slot->username = username;
        slot->character.uid = impl_->nextUid++;
        slot->character.nickname = username;
        for (auto& hook : impl_->newPlayerHooks)
            if (hook) hook(*slot);
    }
    return *slot;
}

PlayerState* FrontServerSim::findPlayer(const std::string& username) {
    auto it = impl_->players.find(username);
    return it == impl_->players.end() ? nullptr : it->second.get();
}

std::vector<std::string> FrontServerSim::playerNames() const {
    std::vector<std::string> names;
    for (const auto& [name, p] : impl_->players) names.push_back(name);
    return names;
}

// The pointers are borrowed and may dangle once the io_context runs on, so use them at once and,
// in threaded mode, inside exec(). Being a separate list, it also stays intact when a send or drop
// closes a session.
std::vector<Session*> FrontServerSim::sessionsOf(const std::string& username) {
    std::vector<Session*> out;
    for (auto& s : impl_->sessions)
        if (s->isOpen() && s->player() && s->player()->username == username) out.push_back(s.get());
    return out;
}

std::vector<Session*> FrontServerSim::sessions() {
    std::vector<Session*> out;
    for (auto& s : impl_->sessions)
        if (s->isOpen()) out.push_back(s.get());
    return out;
}

// Goes through send(), so a held code is held for pushes as well.
void FrontServerSim::push(const std::string& username, protocol::PacketCode code, const protocol::Body& body) {
    for (Session* s : sessionsOf(username)) s->send(code, body);
}

void FrontServerSim::pushAll(protocol::PacketCode code, const protocol::Body& body) {
    for (Session* s : sessions())
        if (s->player()) s->send(code, body);
}

void FrontServerSim::pushRaw(const std::string& username, std::vector<std::uint8_t> bytes) {
    for (Session* s : sessionsOf(username)) s->sendRaw(bytes);
}

void FrontServerSim::dropPlayer(const std::string& username) {
    for (Session* s : sessionsOf(username)) s->drop();
}

void FrontServerSim::dropAll() {
    for (Session* s : sessions()) s->drop();
}

// Result 0 means accepted in login(), so it is turned into 1. Sessions already logged in are not
// affected.
void FrontServerSim::refuseLogins(std::uint8_t resultCode) { impl_->refusal = resultCode == 0 ? 1 : resultCode; }
void FrontServerSim::acceptLogins() { impl_->refusal.reset(); }

void FrontServerSim::holdReplies(protocol::PacketCode code) { impl_->held.insert(code); }

void FrontServerSim::releaseReplies(protocol::PacketCode code) {
    // The hold is lifted first; the frames are then split in their original order. They are
    // already encoded and so go to enqueue(), which ignores those of a session that has closed.
    impl_->held.erase(code);
    std::vector<Impl::Held> keep;
    std::vector<Impl::Held> out;
    for (auto& h : impl_->heldPackets) (h.code == code ? out : keep).push_back(std::move(h));
    impl_->heldPackets = std::move(keep);
    for (auto& h : out)
        if (auto s = h.session.lock()) s->enqueue(std::move(h.bytes));
}

// Frames of sessions closed in the meantime still count until they are released.
std::size_t FrontServerSim::heldCount(protocol::PacketCode code) const {
    return static_cast<std::size_t>(std::count_if(impl_->heldPackets.begin(), impl_->heldPackets.end(),
                                                  [code](const Impl::Held& h) { return h.code == code; }));
}

void FrontServerSim::setClock(std::function<std::int64_t()> clock) { impl_->clock = std::move(clock); }

std::int64_t FrontServerSim::now() const {
    // A set clock must return seconds since the Unix epoch as well; an empty function brings the
    // system clock back.
    if (impl_->clock) return impl_->clock();
    return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

void FrontServerSim::setLogSink(std::function<void(const std::string&)> sink) { impl_->sink = std::move(sink); }

// A live reference that changes as requests arrive; in threaded mode read it inside exec().
// requestsOf() returns copies instead.
const std::deque<Request>& FrontServerSim::requests() const { return impl_->requests; }

std::vector<Request> FrontServerSim::requestsOf(protocol::PacketCode code) const {
    std::vector<Request> out;
    for (const auto& r : impl_->requests)
        if (r.code == code) out.push_back(r);
    return out;
}

void FrontServerSim::clearRequests() {
    impl_->requests.clear();
    impl_->requestBytes = 0;
}
std::size_t FrontServerSim::connectionCount() const { return impl_->sessions.size(); }
// Counts accepted logins only, including repeated ones by the same player.
std::size_t FrontServerSim::loginCount() const { return impl_->logins; }

void FrontServerSim::setAreaListDocument(std::string document) { impl_->areaDocument = std::move(document); }
void FrontServerSim::setAreaListStatus(int status) { impl_->areaStatus = status; }
std::size_t FrontServerSim::httpRequestCount() const { return impl_->httpRequests; }

// Names the port actually bound, so the client is led back to this server even when the configured
// port was 0.
std::string FrontServerSim::defaultAreaListDocument() const {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<arealist>\n"
           "  <group id=\"1\" name=\"Loopback\" sort=\"1\">\n"
           "    <area id=\"4\" n=\"Local test area\" flag=\"new\">\n"
           "      <fs><s ip=\"" +
           impl_->opt.host + "\" port=\"" + std::to_string(port()) +
           "\"/></fs>\n"
           "    </area>\n"
           "  </group>\n"
           "</arealist>\n";
}

} // namespace server
