// Scenario fixture of the data models: the layer's server link over real loopback TCP (the simulated game's
// connection modules) against the simulated front server, both polled by the director's frames; the
// simulated native game as the bridge's host; a template database built from res/templates under a
// writable directory of the test's own; an injectable local clock; captured log lines and errors.
//
//   test --(FrontServer / models)--> RecordingConnection --> sim TcpConnection ==TCP==> FrontServerSim
//   trace: every packet the layer sends, and every bridge call a test chooses to trace, in order
#pragma once

#include "dal/Character.h"
#include "dal/FrontServer.h"
#include "dal/TemplateDbBuilder.h"

#include "server/FrontServerSim.h"
#include "server/ModelPackets.h"
#include "sim/NativeGame.h"
#include "sim/net/NetService.h"

#include <engine/Director.h>
#include <engine/Error.h>
#include <engine/FileUtils.h>
#include <engine/HttpClient.h>
#include <engine/Log.h>
#include <engine/UserDefault.h>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

namespace scenario {

// Readable form of a sent packet: "CS_GUIDE_SET_STEP(23)", "CS_LOGIN(dev,hero,***,...)" never shows a token.
inline std::string describe(protocol::PacketCode code, const protocol::Body& body) {
    std::string s = protocol::packetCodeName(code) + "(";
    for (size_t i = 0; i < body.values().size(); ++i) {
        if (i) s += ",";
        const auto& v = body.values()[i];
        if (code == protocol::CS_LOGIN && i == 2) s += "***";
        else if (protocol::typeOf(v) == protocol::WireType::STRING) s += protocol::valueAsString(v);
        else s += std::to_string(protocol::valueAsInt(v));
    }
    return s + ")";
}

// Hands every packet to the real connection and notes it in the trace first.
class RecordingConnection : public native::Connection {
public:
    RecordingConnection(native::ConnectionPtr inner, std::vector<std::string>* trace)
        : inner_(std::move(inner)), trace_(trace) {}
    void send(protocol::PacketCode code, const protocol::Body& body) override {
        trace_->push_back("send " + describe(code, body));
        inner_->send(code, body);
    }
    bool isConnected() const override { return inner_->isConnected(); }
    void close() override { inner_->close(); }

private:
    native::ConnectionPtr inner_;
    std::vector<std::string>* trace_;
};

} // namespace scenario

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
        const native::ConnectionModules real = native::connectionModules();
        native::ConnectionModules recorded;
        recorded.client = [this, real](const std::string& ip, const std::string& port,
                                       native::ConnectionCallbacks cbs) {
            return std::make_shared<scenario::RecordingConnection>(real.client(ip, port, std::move(cbs)), &trace);
        };
        recorded.dal = [this, real](native::ConnectionCallbacks cbs) -> native::ConnectionPtr {
            auto inner = real.dal(std::move(cbs));
            if (!inner) return nullptr;
            return std::make_shared<scenario::RecordingConnection>(inner, &trace);
        };
        native::setConnectionModules(recorded);

        server = std::make_unique<server::FrontServerSim>();
        server->setClock([this] { return serverClock; });
        server->setLogSink([this](const std::string& line) { serverLog.push_back(line); });
        server->start();
        d->addFramePoller([this] {
            if (server) server->poll();
        });
    }

    void TearDown() override {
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

    // Runs frames until the condition holds; false when it never did. Loopback delivery may lag behind the
    // frames on a loaded machine, so the bound is generous wall time (spent only by a failing test).
    bool pump(const std::function<bool()>& until, std::chrono::seconds limit = std::chrono::seconds(30)) {
        const auto deadline = std::chrono::steady_clock::now() + limit;
        while (!until()) {
            if (std::chrono::steady_clock::now() > deadline) return false;
            engine::Director::getInstance()->stepFrame();
        }
        return true;
    }

    // Opens the link's own connection and waits for the connect sequence.
    void connect() {
        bool done = false, ok = false;
        FrontServer::connect("127.0.0.1", port(), [&](bool success, const std::string&) {
            done = true;
            ok = success;
        });
        ASSERT_TRUE(pump([&] { return done; })) << "no connect outcome";
        ASSERT_TRUE(ok);
    }

    // Logs in and waits until every push that follows the login has been handled.
    void login(const std::string& user = kUser) {
        std::optional<int> code;
        Character::login("dev", user, "s3cret-token", 4, [&](uint8_t c) { code = c; });
        ASSERT_TRUE(pump([&] { return code.has_value(); })) << "no login answer";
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
        ASSERT_TRUE(pump([&] { return got; })) << "barrier not reached";
    }

    // Waits until the server has received `count` requests of that code.
    void awaitRequests(protocol::PacketCode code, size_t count = 1) {
        ASSERT_TRUE(pump([&] { return server->requestsOf(code).size() >= count; }))
            << "server never got " << protocol::packetCodeName(code);
    }

    server::PlayerState& player(const std::string& user = kUser) { return server->player(user); }

    // Traces a bridge id in order with the sent packets, answering as the native game would.
    void traceBridge(ScriptFunType id) {
        game->overrideAnswer(id, [this, id](const native::BridgeArgs& args) {
            trace.push_back("bridge " + std::to_string(static_cast<int>(id)) + "(" + native::toString(args) + ")");
            return game->nativeAnswer(id, args);
        });
    }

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
    std::vector<std::string> trace;
    std::vector<std::string> errors;
    std::vector<std::string> serverLog;
    std::unique_ptr<sim::NativeGame> game;
    std::unique_ptr<server::FrontServerSim> server;
    std::filesystem::path root_;
};
