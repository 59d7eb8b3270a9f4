// The simulated game's own session with the front server: it opens the game's connection, binds the layer's
// server link to it, logs the player in, and once the login is answered and the forced step is known shows the
// first screen that step implies. After a drop it reconnects, binds, logs in again and enters its screen anew.
// Nickname requests go out on this connection, and the server's answer closes the dialog.
#pragma once

#include "sim/NativeGame.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace sim {

class GameSession {
public:
    struct Options {
        std::string host = "127.0.0.1";
        std::string port;
        std::string user = "hero";
        std::string token; // sent in the login packet only, never logged
        std::string sdk = "dev";
        std::uint16_t area = 1;
        float reconnectSeconds = 1.f; // on the driven clock, after a drop
        bool reconnect = true;
    };

    GameSession(NativeGame& game, Options options);
    ~GameSession();
    GameSession(const GameSession&) = delete;
    GameSession& operator=(const GameSession&) = delete;

    void start();
    // The connection is up and the login was answered with success and a forced step.
    bool ready() const;
    // A connect under way: from opening the connection until the login's forced step arrives, the login is
    // refused or the connection goes.
    bool connecting() const;
    std::optional<std::uint8_t> loginResult() const;
    // The forced step the server held at the last login.
    std::optional<int> heldStep() const;
    int logins() const;
    int drops() const;

    struct Impl;

private:
    std::unique_ptr<Impl> impl_;
};

} // namespace sim
