// Scenario fixture of the data models: the layer's server link over real loopback TCP (the simulated game's
// connection modules) against the simulated front server, both polled by the director's frames; the
// simulated native game as the bridge's host; a template database built from res/templates under a
// writable directory of the test's own; an injectable local clock; captured log lines and errors.
//
//   test --(FrontServer / models)--> driver's recording connection --> sim TcpConnection ==TCP==> FrontServerSim
//   trace(): every packet the layer sends, every bridge call a test chooses to trace and the test's own notes,
//   in order (the driver's trace, narrowed to those)
#pragma once

#include "dal/Character.h"
#include "dal/FrontServer.h"
#include "dal/TemplateDbBuilder.h"

#include "server/FrontServerSim.h"
#include "server/ModelPackets.h"
#include "driver/Driver.h"
#include "sim/NativeGame.h"
#include "sim/net/NetService.h"

#include "engine/Director.h"
#include "engine/Error.h"
#include "engine/FileUtils.h"
#include "engine/HttpClient.h"
#include "engine/Log.h"
#include "engine/UserDefault.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

class ModelScenario : public ::testing::Test {
protected:
    static constexpr const char* kUser = "hero";

    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        root_ = std::filesystem::temp_directory_path() /
                ("gl_models_" + std::to_string(::getpid()) + "_" + info->test_suite_name() + "_" + info->name());
        std::filesystem::remove_all(root_);
        std::filesystem::create_directories(writable());
        auto* files = engine::FileUtils::getInstance();
        files->setDefaultResourceRootPath(GL_RES_DIR);
        files->setSearchPaths({});
        files->setWritablePath(writable());
        TemplateDbBuilder::buildFromDirectory(writable(), std::string(GL_RES_DIR) + "/templates");

        auto* d = engine::Director::getInstance();
        d->setRenderEnabled(false);
        d->setWallClock([this] { return localClock; });
        engine::setErrorHandler([this](const std::string& message, const std::string&) { errors.push_back(message); });
        engine::Log::startCapture();

        game = std::make_unique<sim::NativeGame>();
        sim::net::NetService::instance().install();
        driver = std::make_unique<driver::Driver>(*game);
        driver->traceOnly({driver::TraceKind::SEND, driver::TraceKind::NOTE});
        driver->waitForNetworkWhenIdle();

        server =
            std::make_unique<server::FrontServerSim>(server::FrontServerSim::Options{.requestLogBytes = 16u << 20});
        server->setClock([this] { return serverClock; });
        server->setLogSink([this](const std::string& line) { serverLog.push_back(line); });
        server->start();
        d->addFramePoller([this] {
            if (server) server->poll();
        });
    }

    void TearDown() override {
        driver.reset();
        sim::net::NetService::instance().uninstall();
        engine::HttpClient::destroyInstance();
        server.reset();
        game.reset();
        engine::Log::stopCapture();
        engine::UserDefault::destroyInstance();
        engine::FileUtils::destroyInstance();
        std::error_code ec;
        std::filesystem::remove_all(root_, ec);
    }

    std::string writable() const { return (root_ / "writable").string(); }
    std::string port() const { return std::to_string(server->port()); }

    // Runs frames until the condition holds; the test fails naming `what` when it never does. Between idle
    // frames the driver waits a little for network input, so a slow loopback costs wall time, not frames.
    static constexpr int kNetworkFrameBound = 6000;
    void waitUntil(const std::string& what, const std::function<bool()>& condition) {
        driver->waitUntil(what, condition, kNetworkFrameBound);
    }
    const std::vector<std::string>& trace() const { return driver->trace(); }

    // Opens the link's own connection and waits for the connect sequence.
    void connect() {
        bool done = false, ok = false;
        FrontServer::connect("127.0.0.1", port(), [&](bool success, const std::string&) {
            done = true;
            ok = success;
        });
        waitUntil("the connect outcome", [&] { return done; });
        ASSERT_TRUE(ok);
    }

    // Logs in and waits until every push that follows the login has been handled.
    void login(const std::string& user = kUser) {
        std::optional<int> code;
        Character::login("dev", user, "s3cret-token", 4, [&](uint8_t c) { code = c; });
        waitUntil("the login answer", [&] { return code.has_value(); });
        ASSERT_EQ(*code, 0);
        barrier();
    }

    void connectAndLogin(const std::string& user = kUser) {
        connect();
        login(user);
    }

    // Sends a packet from the server to every open session (logged in or not).
    void pushToClient(protocol::PacketCode code, const protocol::Body& body = {}) {
        for (auto* s : server->sessions()) s->send(code, body);
    }
    void pushRawToClient(std::vector<std::uint8_t> bytes) {
        for (auto* s : server->sessions()) s->sendRaw(bytes);
    }

    // Waits until the client has handled everything the server sent before this call: the server sends a
    // keep-alive ping (no model handles it while the keep-alive is off) and a one-shot handler takes it.
    void barrier() {
        bool got = false;
        FrontServer::receiveOnce(protocol::SC_PING, [&got](native::Packet&) { got = true; });
        pushToClient(protocol::SC_PING, {{protocol::WireType::UINT, 7u}});
        waitUntil("the barrier ping", [&] { return got; });
    }

    // Waits until the server has received `count` requests of that code.
    void awaitRequests(protocol::PacketCode code, size_t count = 1) {
        waitUntil("the server to get " + std::to_string(count) + " " + protocol::packetCodeName(code),
                  [&] { return server->requestsOf(code).size() >= count; });
    }

    server::PlayerState& player(const std::string& user = kUser) { return server->player(user); }

    // Traces a bridge id in order with the sent packets.
    void traceBridge(ScriptFunType id) { driver->traceBridge(id); }

    bool logged(const std::string& line) const {
        for (const auto& l : engine::Log::captured())
            if (l == line) return true;
        return false;
    }
    size_t loggedCount(const std::string& line) const {
        size_t n = 0;
        for (const auto& l : engine::Log::captured()) n += l == line;
        return n;
    }

    int64_t localClock = 1'700'000'000;
    int64_t serverClock = 1'800'000'000;
    std::vector<std::string> errors;
    std::vector<std::string> serverLog;
    std::unique_ptr<sim::NativeGame> game;
    std::unique_ptr<driver::Driver> driver;
    std::unique_ptr<server::FrontServerSim> server;
    std::filesystem::path root_;
};
