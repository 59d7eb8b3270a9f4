// Phase: the native game's own connection, the layer's server link bound to it, and the login. The token is
// read from GUIDE_DEMO_TOKEN (a development default otherwise) and never printed; the trace masks it.
#include "Demo.h"

#include "dal/Character.h"
#include "dal/FrontServer.h"
#include "dal/Novice.h"

#include "sim/net/NetService.h"

#include <cstdlib>
#include <optional>
#include <stdexcept>

namespace demo {

void bindAndLogin(Demo& demo) {
    bool connected = false;
    FrontServer::evtOnConnect.attachRaw([&connected] { connected = true; });
    sim::net::NetService::instance().openGameConnection("127.0.0.1", std::to_string(demo.server.port()));
    demo.game.bindServerLink();
    demo.driver.waitUntil(
        "the server link to come up", [&] { return connected; }, kNetworkFrameBound);
    demo.out << "server link up on 127.0.0.1:" << demo.server.port() << "\n";

    const char* envToken = std::getenv("GUIDE_DEMO_TOKEN");
    const std::string token = envToken ? envToken : "dev-token";
    std::optional<int> loginCode;
    Character::login("dev", demo.options.user, token, 1, [&](uint8_t code) { loginCode = code; });
    demo.driver.waitUntil(
        "the login answer", [&] { return loginCode.has_value(); }, kNetworkFrameBound);
    demo.out << "login answer: " << *loginCode << "\n";
    if (*loginCode != 0)
        throw std::runtime_error("the server refused the login (code " + std::to_string(*loginCode) + ")");
    demo.driver.waitUntil(
        "the character and the guide step after the login",
        [] { return Character::info.uid != 0 && Novice::currStep.has_value(); }, kNetworkFrameBound);
    demo.driver.advance(0.5);
}

} // namespace demo
