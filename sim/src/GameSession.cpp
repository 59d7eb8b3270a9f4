// The game's session: connect, bind the layer, log in, first screen by the held step, reconnect after a drop.
#include "sim/GameSession.h"

#include "sim/net/NetService.h"

#include "native/Configure.h"

#include "engine/Director.h"
#include "engine/Log.h"
#include "engine/Scheduler.h"

namespace sim {

// Keeps the simulated game logged in to its server. A connect leads to a login request, the reply
// sets the result, and the first guide step after a good reply opens or reloads the screen on the
// next frame. A lost link clears the result and, if the options ask for it, books another connect
// after a delay. The callbacks hold a weak pointer to the alive flag, which goes with this state,
// so a late one does nothing. The game must outlive the session, since the destructor still calls
// into it.
struct GameSession::Impl {
    NativeGame& game;
    Options options;
    std::shared_ptr<net::TcpConnection> connection;
    std::optional<std::uint8_t> loginResult;
    // Not cleared by a drop: the last step stays readable until the next login brings a new one.
    std::optional<int> heldStep;
    bool awaitingStep = false;
    bool shownOnce = false;
    bool connecting = false;
    // Counts logins that got as far as their first guide step, not requests sent.
    int logins = 0;
    int drops = 0;
    engine::ScheduleId retry = 0;
    std::shared_ptr<bool> alive = std::make_shared<bool>(true);

    Impl(NativeGame& g, Options o) : game(g), options(std::move(o)) {}

    void connect() {
        retry = 0;
        connecting = true;
        std::weak_ptr<bool> weak = alive;
        native::ConnectionCallbacks callbacks;
        callbacks.onConnect = [this, weak](native::Connection&) {
            if (weak.expired()) return;
            // The layer is bound to the link before the login goes out, so the replies come after
            // the binding.
            game.bindServerLink();
            login();
        };
        connection = net::NetService::instance().openGameConnection(options.host, options.port, std::move(callbacks));
        connection->setTap({[this, weak](native::Packet& p) {
                                if (!weak.expired()) received(p);
                            },
                            [this, weak] {
                                if (!weak.expired()) lost();
                            }});
    }

    void login() {
        const auto& cfg = native::Configure();
        // Reset together with the step flag before sending, so that ready() stays false until this
        // login has its own reply and step.
        loginResult.reset();
        awaitingStep = true;
        connection->send(protocol::CS_LOGIN, {{protocol::WireType::STRING, options.sdk},
                                              {protocol::WireType::STRING, options.user},
                                              {protocol::WireType::STRING, options.token},
                                              {protocol::WireType::STRING, cfg.clientVersion},
                                              {protocol::WireType::STRING, cfg.appId},
                                              {protocol::WireType::USHORT, options.area},
                                              {protocol::WireType::USHORT, 1}});
    }

    void received(native::Packet& p) {
        if (p.code() == protocol::SC_LOGIN_RESPONSE) {
            loginResult = p.readByte();
            if (*loginResult != 0) {
                connecting = false;
                engine::Log::error("native: login refused");
            }
        } else if (p.code() == protocol::SC_GUIDE_UPDATE_STEP && awaitingStep && loginResult == 0) {
            // Later steps find this flag down and are left to the layer. A step before any login
            // reply is passed over too, as an empty result does not equal 0.
            awaitingStep = false;
            connecting = false;
            heldStep = p.readUShort();
            ++logins;
            // The layer reads the same packet right after this one: the screen is entered on the next frame.
            bool first = !shownOnce;
            shownOnce = true;
            std::weak_ptr<bool> weak = alive;
            engine::Director::getInstance()->getScheduler().scheduleOnce(
                [this, weak, first](float) {
                    if (weak.expired()) return;
                    if (first) {
                        game.applyHeldStep(*heldStep);
                        game.enterFirstScreen(*heldStep);
                    } else {
                        game.reloadScreen();
                    }
                },
                nullptr, 0.f);
        } else if (p.code() == protocol::SC_SET_NICKNAME_RESPONSE) {
            game.nicknameAnswered(p.readByte() == 0);
        }
    }

    void lost() {
        ++drops;
        connecting = false;
        loginResult.reset();
        // A nonzero id means a reconnect is already booked, so a second loss books no other.
        // connect() sets it back to 0 when it runs.
        if (!options.reconnect || retry) return;
        std::weak_ptr<bool> weak = alive;
        retry = engine::Director::getInstance()->getScheduler().scheduleOnce(
            [this, weak](float) {
                if (!weak.expired()) connect();
            },
            nullptr, options.reconnectSeconds);
    }
};

GameSession::GameSession(NativeGame& game, Options options) : impl_(std::make_unique<Impl>(game, std::move(options))) {
    Impl* impl = impl_.get();
    // Messages sent before the first connect are dropped, as there is no connection yet.
    game.setServerSender([impl](protocol::PacketCode code, const protocol::Body& body) {
        if (impl->connection) impl->connection->send(code, body);
    });
}

GameSession::~GameSession() {
    // The sender holds a raw pointer to the state, so it is taken back before the state is freed.
    impl_->game.setServerSender(nullptr);
    if (impl_->retry) engine::Director::getInstance()->getScheduler().unschedule(impl_->retry);
    if (impl_->connection) impl_->connection->setTap({});
}

void GameSession::start() { impl_->connect(); }
bool GameSession::ready() const {
    // The connection object stays after a drop, hence the separate check that it is connected.
    return impl_->connection && impl_->connection->isConnected() && impl_->loginResult == 0 && !impl_->awaitingStep;
}
bool GameSession::connecting() const { return impl_->connecting; }
std::optional<std::uint8_t> GameSession::loginResult() const { return impl_->loginResult; }
std::optional<int> GameSession::heldStep() const { return impl_->heldStep; }
int GameSession::logins() const { return impl_->logins; }
int GameSession::drops() const { return impl_->drops; }

} // namespace sim
