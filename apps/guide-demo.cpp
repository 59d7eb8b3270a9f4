// guide-demo: the layer inside the simulated native game, bound to the game's own connection to the simulated
// front server. It launches the game (the layer's start-up), walks the game's screens, binds the server link,
// logs in, prints the data models' state after the connect, and writes a log and PNG snapshots.
//
//   guide-demo [--out DIR] [--user NAME]
//
// The login token is read from GUIDE_DEMO_TOKEN (a development default otherwise) and is never printed.
#include "Main.h"
#include "dal/Character.h"
#include "dal/ChargeRank.h"
#include "dal/FrontServer.h"
#include "dal/GVE.h"
#include "dal/Guild.h"
#include "dal/Novice.h"
#include "dal/ServerTimer.h"
#include "dal/TemplateDbBuilder.h"

#include "server/FrontServerSim.h"
#include "sim/NativeGame.h"
#include "sim/net/NetService.h"

#include <engine/Director.h>
#include <engine/FileUtils.h>
#include <engine/Log.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <optional>
#include <sstream>
#include <string>

namespace {

struct Options {
    std::string out = "out";
    std::string user = "hero";
};

Options parseArgs(int argc, char** argv) {
    Options o;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        if (a == "--out" && i + 1 < argc) o.out = argv[++i];
        else if (a == "--user" && i + 1 < argc) o.user = argv[++i];
        else {
            std::cerr << "usage: guide-demo [--out DIR] [--user NAME]\n";
            std::exit(2);
        }
    }
    return o;
}

// Runs frames until the condition holds or the wall-time bound passes (loopback delivery is asynchronous).
bool pump(const std::function<bool()>& until, std::chrono::seconds limit = std::chrono::seconds(20)) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (!until()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        engine::Director::getInstance()->stepFrame();
    }
    return true;
}

template <class T> std::string opt(const std::optional<T>& v) {
    if (!v) return "-";
    std::ostringstream s;
    if constexpr (std::is_same_v<T, uint8_t>) s << int(*v);
    else s << *v;
    return s.str();
}

void printModels(std::ostream& os) {
    const auto& c = Character::info;
    os << "character: uid " << c.uid << ", nickname \"" << c.nickname << "\", level " << c.level << ", vip "
       << opt(c.vipLevel) << ", guild " << opt(c.guildName) << "\n";
    if (c.wallet) {
        const auto& w = *c.wallet;
        os << "wallet: gold " << w.gold << ", soul " << w.soul << ", crystal " << w.crystal << ", diamond " << w.diamond
           << ", bound diamond " << w.diamondBind << ", spirit soul " << w.spiritSoul << "\n";
    } else {
        os << "wallet: none yet\n";
    }
    os << "guide state: step " << (Novice::currStep ? std::to_string(static_cast<int>(*Novice::currStep)) : "-")
       << ", done flags held " << Novice::flags.size() << "\n";
    os << "guild: " << opt(Guild::info.name) << ", level " << opt(Guild::info.level) << ", chairman "
       << opt(Guild::info.chairmanNickName) << "\n";
    if (GVE::progressInfo)
        os << "guild raid: raid " << GVE::progressInfo->GVE_id << ", waves "
           << GVE::progressInfo->single_progress.size() << (GVE::progressInfo->IsAllClear ? ", all clear" : "") << "\n";
    else os << "guild raid: no progress received\n";
    os << "recharge ranking: " << ChargeRank::getChargeRankInfos().size() << " rows, closes in "
       << ChargeRank::_closeLeftTime << " s\n";
    os << "server clock: " << ServerTimer::getTimeStamp() << "\n";
}

} // namespace

int main(int argc, char** argv) {
    const Options opts = parseArgs(argc, argv);
    namespace fs = std::filesystem;
    fs::create_directories(opts.out);
    const std::string writable = (fs::absolute(opts.out) / "writable").string();
    fs::create_directories(writable);

    auto* files = engine::FileUtils::getInstance();
    files->setDefaultResourceRootPath(GL_RES_DIR);
    files->setWritablePath(writable);
    // The native game ships the template database; here it is built from our template sources.
    TemplateDbBuilder::buildFromDirectory(writable, std::string(GL_RES_DIR) + "/templates");

    engine::Log::startCapture();
    auto* director = engine::Director::getInstance();

    server::FrontServerSim server;
    server.start();
    director->addFramePoller([&server] { server.poll(); });

    sim::NativeGame game;
    sim::net::NetService::instance().install();
    if (!game.launch(&Main::startup)) {
        std::cerr << "start-up failed: " << game.startupError() << "\n";
        return 1;
    }

    auto snapshot = [&](const std::string& name) {
        director->renderFrame();
        const std::string path = (fs::path(opts.out) / name).string();
        director->saveFrame(path);
        std::cout << "snapshot " << path << "\n";
    };

    game.enterMap();
    director->advance(0.5);
    snapshot("01_campaign_map.png");
    game.enterBattle();
    director->advance(0.5);
    snapshot("02_battle.png");
    game.enterMainCity();
    director->advance(0.5);
    snapshot("03_main_city.png");

    // The native game's own connection, then the layer bound to it.
    bool connected = false;
    FrontServer::evtOnConnect.attachRaw([&connected] { connected = true; });
    sim::net::NetService::instance().openGameConnection("127.0.0.1", std::to_string(server.port()));
    game.bindServerLink();
    if (!pump([&] { return connected; })) {
        std::cerr << "the server link did not come up\n";
        return 1;
    }
    std::cout << "server link up on 127.0.0.1:" << server.port() << "\n";

    const char* envToken = std::getenv("GUIDE_DEMO_TOKEN");
    const std::string token = envToken ? envToken : "dev-token";
    std::optional<int> loginCode;
    Character::login("dev", opts.user, token, 1, [&](uint8_t code) { loginCode = code; });
    if (!pump([&] { return loginCode.has_value(); })) {
        std::cerr << "no login answer\n";
        return 1;
    }
    std::cout << "login answer: " << *loginCode << "\n";
    pump([] { return Character::info.uid != 0 && Novice::currStep.has_value(); }, std::chrono::seconds(5));
    director->advance(0.5);

    std::ostringstream state;
    printModels(state);
    std::cout << state.str();
    snapshot("04_main_city_logged_in.png");

    std::ofstream log(fs::path(opts.out) / "guide-demo.log");
    for (const auto& line : engine::Log::captured()) log << line << "\n";
    log << state.str();
    std::cout << "log " << (fs::path(opts.out) / "guide-demo.log").string() << "\n";

    sim::net::NetService::instance().uninstall();
    return *loginCode == 0 ? 0 : 1;
}
