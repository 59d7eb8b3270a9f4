// The game's network service and its installation as the host's connection modules.
#include "sim/net/NetService.h"

#include "engine/Director.h"
#include "engine/Error.h"

namespace sim::net {

NetService& NetService::instance() {
    static NetService s;
    return s;
}

void NetService::install() {
    // A director may have been reset since the last call (and a new one made at the same address): always
    // register anew; an earlier poller that is still registered turns into a no-op.
    std::uint64_t token = ++pollerToken_;
    engine::Director::getInstance()->addFramePoller([this, token] {
        if (token == pollerToken_) poll();
    });
    native::ConnectionModules m;
    m.client = [this](const std::string& ip, const std::string& port, native::ConnectionCallbacks cbs) {
        return std::static_pointer_cast<native::Connection>(TcpConnection::open(io_, ip, port, std::move(cbs)));
    };
    m.dal = [this](native::ConnectionCallbacks cbs) -> native::ConnectionPtr {
        if (!game_) return nullptr;
        game_->setCallbacks(std::move(cbs));
        return game_;
    };
    native::setConnectionModules(std::move(m));
}

void NetService::uninstall() {
    if (game_) game_->close();
    game_.reset();
    ++pollerToken_;
    native::setConnectionModules({});
    poll();
}

void NetService::poll() {
    io_.restart();
    io_.poll();
}

void NetService::runOne(std::chrono::microseconds limit) {
    io_.restart();
    io_.run_one_for(limit);
}

std::shared_ptr<TcpConnection> NetService::openGameConnection(const std::string& ip, const std::string& port,
                                                              native::ConnectionCallbacks callbacks) {
    if (game_) game_->close();
    game_ = TcpConnection::open(io_, ip, port, std::move(callbacks));
    return game_;
}

} // namespace sim::net
