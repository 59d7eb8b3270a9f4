// The simulated front server: speaks the wire format on a loopback port, logs players in, keeps each player's
// state across sessions, answers the client's requests through a registry of handlers, pushes packets, serves
// the area list over HTTP at "/serverlist.php", and can be scripted by a test (push a packet or raw bytes, drop
// a connection, refuse a login, hold replies of a code and release them later).
//
// Run it pollable (a test calls poll() each frame, every handler runs inside poll on the caller's thread) or on
// its own io thread (runInThread(); the front-server program). Accessors and scripting calls that return
// references are meant for the pollable mode; in thread mode wrap work in exec().
//
// Handlers of the models live in files of their own and register an installer:
//   FRONT_SERVER_MODULE(guide) {
//       server.onRequest(protocol::CS_GUIDE_SET_STEP, [](server::Session& s, protocol::FieldReader& r) {
//           s.player()->forcedStep = r.readUShort();
//       });
//       server.onLogin(50, [](server::Session& s, server::PlayerState& p) {
//           s.send(protocol::SC_GUIDE_UPDATE_STEP, {{protocol::WireType::USHORT, p.forcedStep}});
//       });
//   }
// Log lines name sessions, players and packet codes; packet bodies and login tokens never appear.
#pragma once

#include "protocol/PacketCodes.h"
#include "protocol/Wire.h"
#include "server/PlayerState.h"

#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace server {

class FrontServerSim;

// One client connection.
class Session {
public:
    virtual ~Session() = default;
    virtual std::uint64_t id() const = 0;
    // The logged-in player, or nullptr before login.
    virtual PlayerState* player() const = 0;
    // Sends one packet (held when its code is held, see FrontServerSim::holdReplies).
    virtual void send(protocol::PacketCode code, const protocol::Body& body = {}) = 0;
    // Sends bytes as they are (malformed frames for tests).
    virtual void sendRaw(std::vector<std::uint8_t> bytes) = 0;
    // Closes the connection after the queued bytes went out.
    virtual void drop() = 0;
    virtual bool isOpen() const = 0;
    virtual FrontServerSim& server() const = 0;
};

// A request as the server received it (for tests). The login request keeps no token: its third field is
// stored empty.
struct Request {
    std::uint64_t session = 0;
    std::string username; // empty before login
    protocol::PacketCode code = 0;
    std::vector<protocol::Value> fields;
};

class FrontServerSim {
public:
    struct Options {
        std::string host = "127.0.0.1";
        std::uint16_t port = 0;     // 0: the system picks one, port() reports it
        std::uint16_t httpPort = 0; // area-list HTTP port; 0: picked
        bool http = true;
        // Requests kept for requests() (tests): the most recent ones whose fields take at most this many bytes.
        // 0 keeps none, so a server that runs long does not grow with what it is sent.
        std::size_t requestLogBytes = 0;
        // A session that has not logged in within this time is closed.
        std::chrono::milliseconds loginTimeout{30000};
        // A session whose unsent replies pass this many bytes is not read from until half of them went out
        // (its client does not read); one that passes twice as many through pushes is closed.
        std::size_t maxQueuedBytes = 4u << 20;
        // After a failed accept (no descriptors left, say) the next one waits this long; failures are logged
        // at most once per interval, with the number of those not logged.
        std::chrono::milliseconds acceptRetryDelay{100};
        std::chrono::milliseconds acceptLogInterval{10000};
    };

    using RequestHandler = std::function<void(Session&, protocol::FieldReader&)>;
    using LoginHook = std::function<void(Session&, PlayerState&)>;
    using PlayerHook = std::function<void(PlayerState&)>;

    FrontServerSim();
    explicit FrontServerSim(Options options);
    ~FrontServerSim();
    FrontServerSim(const FrontServerSim&) = delete;
    FrontServerSim& operator=(const FrontServerSim&) = delete;

    // Binds and listens; throws std::runtime_error when it cannot.
    void start();
    std::uint16_t port() const;
    std::uint16_t httpPort() const;
    // Runs every handler that is ready, then returns (pollable mode).
    void poll();
    // Serves on an own thread until stop() or destruction.
    void runInThread();
    void stop();
    // Runs fn where the server's handlers run (directly in pollable mode; on the io thread, waiting, otherwise).
    void exec(const std::function<void()>& fn);

    // Registry. A later handler for a code replaces the earlier one. Requests other than CS_LOGIN from a
    // session that has not logged in are dropped. A request that reads wrongly is logged (code only) and dropped.
    void onRequest(protocol::PacketCode code, RequestHandler handler);
    // Runs after every successful login, in ascending order (equal orders in registration order): the place
    // for the pushes a client expects after logging in.
    void onLogin(int order, LoginHook hook);
    // Runs once when a player is first seen, in registration order: defaults of the models' state.
    void onNewPlayer(PlayerHook hook);

    // Players by user name. player() creates the player (running the new-player hooks) when missing.
    PlayerState& player(const std::string& username);
    PlayerState* findPlayer(const std::string& username);
    std::vector<std::string> playerNames() const;
    // Live logged-in sessions of a player.
    std::vector<Session*> sessionsOf(const std::string& username);
    std::vector<Session*> sessions();

    // Scripting.
    void push(const std::string& username, protocol::PacketCode code, const protocol::Body& body = {});
    void pushAll(protocol::PacketCode code, const protocol::Body& body = {});
    void pushRaw(const std::string& username, std::vector<std::uint8_t> bytes);
    void dropPlayer(const std::string& username);
    // Scripted level-up: stores the player's new level (done flags and step stay as they are) and pushes the
    // character update to the player's live sessions.
    void setPlayerLevel(const std::string& username, std::uint16_t level);
    void dropAll();
    // Answers every later login with this non-zero result code until acceptLogins().
    void refuseLogins(std::uint8_t resultCode);
    void acceptLogins();
    // Packets of this code are kept back instead of sent, until releaseReplies(code) sends them in order.
    void holdReplies(protocol::PacketCode code);
    void releaseReplies(protocol::PacketCode code);
    std::size_t heldCount(protocol::PacketCode code) const;

    // Server clock in whole seconds (system clock unless set).
    void setClock(std::function<std::int64_t()> clock);
    std::int64_t now() const;

    // Where log lines go (default: standard error, prefixed "[front-server] ").
    void setLogSink(std::function<void(const std::string&)> sink);

    // The request log (empty unless Options::requestLogBytes keeps one). Frames dropped before a login are not
    // requests and are not kept.
    const std::deque<Request>& requests() const;
    std::vector<Request> requestsOf(protocol::PacketCode code) const;
    void clearRequests();
    std::size_t connectionCount() const;
    std::size_t loginCount() const;

    // Area list over HTTP. The default document lists one group with one area whose front-server address is
    // this server's; tests may serve any text and status instead.
    void setAreaListDocument(std::string document);
    void setAreaListStatus(int status);
    std::string defaultAreaListDocument() const;
    std::size_t httpRequestCount() const;

    // Time-outs and sizes: a request line and headers are cut at this many bytes.
    static constexpr std::size_t kMaxHttpRequest = 8192;

    struct Impl;

private:
    std::unique_ptr<Impl> impl_;
};

// Installers of the models' handler files, run by every FrontServerSim at construction (in name order).
using ModuleInstaller = void (*)(FrontServerSim&);
struct ModuleRegistration {
    ModuleRegistration(const char* name, ModuleInstaller install);
};

} // namespace server

#define FRONT_SERVER_MODULE(NAME)                                                                                      \
    static void NAME##_frontServerInstall(::server::FrontServerSim& server);                                           \
    static const ::server::ModuleRegistration NAME##_frontServerRegistration(#NAME, &NAME##_frontServerInstall);       \
    static void NAME##_frontServerInstall([[maybe_unused]] ::server::FrontServerSim& server)
