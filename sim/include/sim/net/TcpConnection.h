// The simulated native game's connection: real TCP with standalone asio, driven by NetService::poll() once per
// frame on the main thread. Every callback runs from poll(), never from inside open(), send() or close().
#pragma once

#include "native/Net.h"

#include <asio.hpp>

#include <array>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace sim::net {

class TcpConnection : public native::Connection, public std::enable_shared_from_this<TcpConnection> {
public:
    enum class State { CONNECTING, UP, CLOSED };

    // Starts connecting to ip:port. A port that is not a decimal number from 1 to 65535, or an address that
    // does not resolve, is reported through onConnectFail on a later poll.
    static std::shared_ptr<TcpConnection> open(asio::io_context& io, const std::string& ip, const std::string& port,
                                               native::ConnectionCallbacks callbacks);

    void send(protocol::PacketCode code, const protocol::Body& body) override;
    bool isConnected() const override { return state_ == State::UP; }
    void close() override;

    // Gives the connection new callbacks (dal hands the game's connection to the layer this way).
    void setCallbacks(native::ConnectionCallbacks callbacks);
    // The native game's own look at its connection, kept when the layer takes the callbacks: every received
    // packet (a copy, read from its start) before the layer gets it, and the close or failed connect after.
    struct Tap {
        std::function<void(native::Packet&)> onPacket;
        std::function<void()> onClose;
    };
    void setTap(Tap tap);
    State state() const { return state_; }
    // Bytes waiting to be written (packets sent before the connection came up included).
    std::size_t pendingBytes() const;

    TcpConnection(asio::io_context& io, native::ConnectionCallbacks callbacks);

private:
    using Callbacks = std::shared_ptr<const native::ConnectionCallbacks>;

    void start(const std::string& ip, const std::string& port);
    void fail(const std::string& reason);
    void up();
    void lost();
    void doRead();
    void doWrite();
    void dispatchFrames();

    asio::io_context& io_;
    asio::ip::tcp::resolver resolver_;
    asio::ip::tcp::socket socket_;
    Callbacks callbacks_;
    std::shared_ptr<const Tap> tap_ = std::make_shared<const Tap>();
    State state_ = State::CONNECTING;
    protocol::FrameDecoder decoder_;
    std::array<std::uint8_t, 65536> readBuf_{};
    std::deque<std::vector<std::uint8_t>> writeQueue_;
    bool writing_ = false;
};

} // namespace sim::net
