// Server link state, the connect sequence and packet dispatch.
#include "dal/FrontServer.h"

#include "dal/ChargeRank.h"
#include "dal/Character.h"
#include "dal/GVE.h"
#include "dal/Guild.h"
#include "dal/Novice.h"
#include "dal/ServerTimer.h"
#include "dal/Spell.h"
#include "dal/TemplateLoader.h"

#include "engine/Log.h"

#include <deque>
#include <memory>
#include <optional>

namespace {

struct OneShot {
    std::uint64_t session;
    PacketHandler handler;
};

struct LinkState {
    native::ConnectionPtr connection;
    bool ownConnection = false; // opened by connect(), so the link may close it when replacing it
    std::uint64_t session = 0;  // the held binding; 0 while none is held
    std::uint64_t nextSession = 1;
    bool isConnected = false;
    std::optional<FrontServer::ConnectCallback> pending; // outcome of the held attempt, until settled
    std::map<protocol::PacketCode, PacketHandler> permanent;
    std::map<protocol::PacketCode, std::deque<OneShot>> oneShots;
};

LinkState& link() {
    static LinkState s;
    return s;
}

void settle(std::optional<FrontServer::ConnectCallback>& pending, bool ok, const std::string& reason) {
    if (!pending) return;
    FrontServer::ConnectCallback cb = std::move(*pending);
    pending.reset();
    if (cb) cb(ok, reason);
}

// The connect order. The building model and the keep-alive are defined but not enabled, so not listed.
std::vector<FrontServer::ModelInit> defaultModelInits() {
    return {
        {"TemplateLoader", [] { TemplateLoader::onInit(); }},
        {"Character", [] { Character::onInit(); }},
        {"Spell", [] { Spell::onInit(); }},
        {"Novice", [] { Novice::onInit(); }},
        {"GVE", [] { GVE::onInit(); }},
        {"Guild", [] { Guild::onInit(); }},
        {"ServerTimer", [] { ServerTimer::onInit(); }},
        {"ChargeRank", [] { ChargeRank::onInit(); }},
    };
}

} // namespace

std::vector<FrontServer::ModelInit>& FrontServer::modelInits() {
    static std::vector<ModelInit> inits = defaultModelInits();
    return inits;
}

native::ConnectionCallbacks FrontServer::_callbacks(std::uint64_t session) {
    native::ConnectionCallbacks cbs;
    cbs.onConnect = [session](native::Connection&) { _onConnect(session); };
    cbs.onClose = [session](native::Connection&) { _onClose(session); };
    cbs.onConnectFail = [session](native::Connection&, const std::string& reason) { _onConnectFail(session, reason); };
    cbs.onReceivePacket = [session](native::Connection& c, native::Packet& p) { _onReceivePacket(session, p, c); };
    return cbs;
}

// Ends the held binding (if any) and opens a new session number for the next one.
std::uint64_t FrontServer::_beginSession(bool ownConnection) {
    LinkState& s = link();
    native::ConnectionPtr old = s.connection;
    bool oldOwn = s.ownConnection;
    std::optional<ConnectCallback> oldPending = std::move(s.pending);
    s.pending.reset();
    _endSession();
    s.session = s.nextSession++;
    s.ownConnection = ownConnection;
    // A replaced connection of the link's own is closed; the native game's stays the native game's.
    if (old && oldOwn) old->close();
    settle(oldPending, false, "replaced by a new connection");
    return s.session;
}

void FrontServer::_endSession() {
    LinkState& s = link();
    std::uint64_t ended = s.session;
    s.connection.reset();
    s.session = 0;
    s.isConnected = false;
    for (auto it = s.oneShots.begin(); it != s.oneShots.end();) {
        std::erase_if(it->second, [ended](const OneShot& o) { return o.session == ended; });
        it = it->second.empty() ? s.oneShots.erase(it) : std::next(it);
    }
}

void FrontServer::connect(const std::string& ip, const std::string& port, ConnectCallback callback) {
    std::uint64_t session = _beginSession(true);
    LinkState& s = link();
    s.pending = std::move(callback);
    native::ConnectionPtr c = native::client::connect(ip, port, _callbacks(session));
    if (link().session == session) link().connection = std::move(c);
}

void FrontServer::bindToExist() {
    std::uint64_t session = _beginSession(false);
    native::ConnectionPtr c = native::dal::getConnection(_callbacks(session));
    LinkState& s = link();
    if (s.session != session) return;
    s.connection = c;
    if (c && c->isConnected()) _onConnect(session);
}

void FrontServer::send(protocol::PacketCode code, const protocol::Body& body) {
    // Hold a reference: a connection replaced from inside its own send must live through the call.
    native::ConnectionPtr c = link().connection;
    if (c) c->send(code, body);
}

void FrontServer::registerPacketHandlers(const std::map<protocol::PacketCode, PacketHandler>& handlers) {
    for (const auto& [code, handler] : handlers) link().permanent[code] = handler;
}

void FrontServer::receiveOnce(protocol::PacketCode code, PacketHandler handler) {
    LinkState& s = link();
    if (!s.connection) return; // no session: no answer can come for it
    s.oneShots[code].push_back({s.session, std::move(handler)});
}

bool FrontServer::isConnected() { return link().isConnected; }
bool FrontServer::hasConnection() { return static_cast<bool>(link().connection); }

bool FrontServer::hasPermanentHandler(protocol::PacketCode code) {
    auto it = link().permanent.find(code);
    return it != link().permanent.end() && it->second;
}

std::size_t FrontServer::oneShotCount(protocol::PacketCode code) {
    auto it = link().oneShots.find(code);
    return it == link().oneShots.end() ? 0 : it->second.size();
}

void FrontServer::_onConnect(std::uint64_t session) {
    LinkState& s = link();
    if (session != s.session || !s.connection) return;
    engine::Log::info("onConnect");
    s.isConnected = true;
    // The attempt is settled now; its callback hears of it once the models are up. An init that raises stops
    // the sequence there: no connect event, no callback.
    std::optional<ConnectCallback> pending = std::move(s.pending);
    s.pending.reset();
    for (const ModelInit& m : modelInits())
        if (m.onInit) m.onInit();
    evtOnConnect.trigger();
    settle(pending, true, "");
}

void FrontServer::_onClose(std::uint64_t session) {
    LinkState& s = link();
    if (session != s.session || !s.connection) return;
    engine::Log::info("onClose");
    std::optional<ConnectCallback> pending = std::move(s.pending);
    s.pending.reset();
    _endSession();
    evtOnClose.trigger();
    settle(pending, false, "connection closed");
}

void FrontServer::_onConnectFail(std::uint64_t session, const std::string& reason) {
    LinkState& s = link();
    if (session != s.session || !s.connection) return;
    engine::Log::info("onConnectFail: " + reason);
    std::optional<ConnectCallback> pending = std::move(s.pending);
    s.pending.reset();
    _endSession();
    evtOnConnectFail.trigger(reason);
    settle(pending, false, reason);
}

void FrontServer::_onReceivePacket(std::uint64_t session, native::Packet& packet, native::Connection& conn) {
    LinkState& s = link();
    if (session != s.session) return; // from a connection the link no longer holds
    protocol::PacketCode code = packet.code();
    auto q = s.oneShots.find(code);
    if (q != s.oneShots.end()) {
        OneShot first = std::move(q->second.front());
        q->second.pop_front();
        if (q->second.empty()) s.oneShots.erase(q);
        if (first.handler) first.handler(packet, conn);
        return;
    }
    auto p = s.permanent.find(code);
    if (p == s.permanent.end() || !p->second) return;
    PacketHandler handler = p->second; // the handler may replace itself while it runs
    handler(packet, conn);
}

void Misc::onInit() {
    FrontServer::registerPacketHandlers(
        {{protocol::SC_PING, [](native::Packet& p) {
              std::uint32_t seq = p.readUInt();
              FrontServer::send(protocol::CS_PING_REPLY, {{protocol::WireType::UINT, seq}});
          }}});
}
