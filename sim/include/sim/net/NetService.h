// The simulated native game's network service: one asio io_context polled once per frame by the director, the
// implementation of the host's connection modules (`client` opens a TcpConnection, `dal` hands out the game's
// own), and the game's own connection.
#pragma once

#include "sim/net/TcpConnection.h"

#include <asio.hpp>

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>

namespace sim::net {

class NetService {
public:
    static NetService& instance();

    // Registers the frame poller with the current director (replacing the poller of an earlier call, also
    // across a director reset) and installs `client` and `dal`.
    void install();
    // Removes the poller and the modules; open connections are closed.
    void uninstall();

    // Runs every ready I/O handler (the frame poller calls it).
    void poll();
    // Waits up to `limit` for one I/O handler to be ready and runs it: a driver awaiting the network calls it
    // between frames, so that a loaded machine's slow loopback costs wall time, not game time.
    void runOne(std::chrono::microseconds limit);
    asio::io_context& io() { return io_; }

    // Opens the native game's own connection, the one `dal` hands out.
    std::shared_ptr<TcpConnection> openGameConnection(const std::string& ip, const std::string& port,
                                                      native::ConnectionCallbacks callbacks = {});
    std::shared_ptr<TcpConnection> gameConnection() const { return game_; }
    void setGameConnection(std::shared_ptr<TcpConnection> c) { game_ = std::move(c); }

private:
    NetService() = default;

    asio::io_context io_;
    std::shared_ptr<TcpConnection> game_;
    std::uint64_t pollerToken_ = 0;
};

} // namespace sim::net
