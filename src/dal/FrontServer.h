// The server link: the layer's one connection to the front server, opened by the link itself (`connect`) or
// bound to the native game's connection (`bindToExist`). Each time the connection comes up it initialises the
// data models in order and fires evtOnConnect; it sends the models' packets and dispatches each received packet
// by its code to the oldest one-shot handler of that code, else to the code's permanent handler.
//
//   FrontServer::registerPacketHandlers({{protocol::SC_GUIDE_UPDATE_STEP, [](native::Packet& p) { ... }}});
//   FrontServer::send(protocol::CS_GUIDE_SET_STEP, {{protocol::WireType::USHORT, step}});
//
// Every binding (connect or bindToExist) is one session. Callbacks of a connection the link no longer holds
// leave the link alone, and a one-shot handler belongs to the session it was queued in: it is dropped when that
// session ends and never takes a packet of a later one; with no connection held, receiveOnce queues nothing.
#pragma once

#include "native/Net.h"
#include "protocol/PacketCodes.h"
#include "protocol/Wire.h"
#include "shared/Event.h"

#include <concepts>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

// Handler of a received packet: called with the packet and the connection it came on. A callable taking only
// the packet is accepted too.
class PacketHandler {
public:
    using Fn = std::function<void(native::Packet&, native::Connection&)>;

    PacketHandler() = default;
    template <class F>
    requires std::invocable<F&, native::Packet&, native::Connection&> PacketHandler(F f) : fn_(std::move(f)) {}
    template <class F>
    requires(std::invocable<F&, native::Packet&> && !std::invocable<F&, native::Packet&, native::Connection&>)
        PacketHandler(F f)
        : fn_([f = std::move(f)](native::Packet& p, native::Connection&) mutable { f(p); }) {}

    void operator()(native::Packet& p, native::Connection& c) const { fn_(p, c); }
    explicit operator bool() const { return static_cast<bool>(fn_); }

private:
    Fn fn_;
};

class FrontServer {
public:
    // Outcome of one connect attempt: (true, "") when it came up, (false, reason) when it failed or was
    // replaced by a later connect/bindToExist before it settled. Called once per attempt.
    using ConnectCallback = std::function<void(bool ok, const std::string& reason)>;

    static void connect(const std::string& ip, const std::string& port, ConnectCallback callback);
    static void bindToExist();
    // Hands the packet to the held connection; with none held it is dropped without notice.
    static void send(protocol::PacketCode code, const protocol::Body& body = {});
    static void registerPacketHandlers(const std::map<protocol::PacketCode, PacketHandler>& handlers);
    static void receiveOnce(protocol::PacketCode code, PacketHandler handler);

    static bool isConnected();
    // True while a connection is held (from connect/bindToExist until its close or failure).
    static bool hasConnection();

    static inline Event<> evtOnConnect;
    static inline Event<> evtOnClose;
    static inline Event<std::string> evtOnConnectFail;

    // The data models' initialisers, in the order the connect sequence runs them. Tests may replace it.
    struct ModelInit {
        std::string name;
        std::function<void()> onInit;
    };
    static std::vector<ModelInit>& modelInits();

    // Handlers held, for tests and diagnostics.
    static bool hasPermanentHandler(protocol::PacketCode code);
    static std::size_t oneShotCount(protocol::PacketCode code);

private:
    static void _onConnect(std::uint64_t session);
    static void _onClose(std::uint64_t session);
    static void _onConnectFail(std::uint64_t session, const std::string& reason);
    static void _onReceivePacket(std::uint64_t session, native::Packet& packet, native::Connection& conn);
    static native::ConnectionCallbacks _callbacks(std::uint64_t session);
    static std::uint64_t _beginSession(bool ownConnection);
    static void _endSession();
};

// Keep-alive: answers SC_PING with CS_PING_REPLY carrying the same sequence. Defined, not enabled: the connect
// sequence does not initialise it.
class Misc {
public:
    static void onInit();
};
