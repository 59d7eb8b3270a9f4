// Shared set-up of the guide framework's scenario tests: the layer started inside the simulated game, the
// server link bound to a connection that is never up (its packets are traced, none go anywhere), and the
// driver's ordered trace of the bridge calls and packets that crossed the boundary.
#pragma once

#include "Main.h"
#include "dal/FrontServer.h"
#include "dal/Novice.h"
#include "dal/TextTable.h"

#include "driver/Driver.h"
#include "native/Bridge.h"
#include "native/Net.h"
#include "sim/NativeGame.h"

#include "engine/Director.h"
#include "engine/Error.h"
#include "engine/Log.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace guidetest {

class SilentConnection : public native::Connection {
public:
    void send(protocol::PacketCode, const protocol::Body&) override {}
    bool isConnected() const override { return false; }
    void close() override {}
};

class GuideFixture : public ::testing::Test {
protected:
    engine::Director* director = engine::Director::getInstance();
    sim::NativeGame game;
    std::optional<driver::Driver> d;
    std::vector<std::string> errors;

    void SetUp() override {
        engine::Log::startCapture();
        director->setRenderEnabled(false);
        ASSERT_TRUE(game.launch(&Main::startup));
        engine::setErrorHandler([this](const std::string& m, const std::string&) { errors.push_back(m); });
        TextTable::load();
        native::setConnectionModules(
            {nullptr, [](native::ConnectionCallbacks) { return std::make_shared<SilentConnection>(); }});
        d.emplace(game);
        FrontServer::bindToExist();
        Novice::currStep = protocol::ForceNoviceType::END;
        d->traceOnly({driver::TraceKind::BRIDGE, driver::TraceKind::SEND, driver::TraceKind::NOTE});
    }
    void TearDown() override {
        // The scene goes first: what leaves it may still call across the boundary, which the driver traces.
        engine::Director::reset();
        d.reset();
        engine::setErrorHandler({});
        engine::Log::stopCapture();
    }

    // Narrows the traced bridge calls to these ids (packets and notes are always traced).
    void traceIds(std::initializer_list<ScriptFunType> ids) {
        for (ScriptFunType id : ids) d->traceBridge(id);
    }
    std::vector<std::string> trace() const { return d->trace(); }
    // The trace's packets, notes and the bridge calls of the given ids.
    std::vector<std::string> traced(std::initializer_list<ScriptFunType> ids) const {
        std::vector<std::string> out;
        for (const std::string& line : d->trace()) {
            bool keep = line.rfind("bridge ", 0) != 0;
            for (ScriptFunType id : ids)
                keep = keep || line.rfind("bridge " + std::string(scriptFunTypeName(id)) + "(", 0) == 0;
            if (keep) out.push_back(line);
        }
        return out;
    }
    // The packets sent since the trace was last cleared.
    std::vector<std::string> sent() const {
        std::vector<std::string> out;
        for (const std::string& line : d->trace())
            if (line.rfind("send ", 0) == 0) out.push_back(line);
        return out;
    }
    void clearTrace() { d->clearTrace(); }
    size_t countLogged(const std::string& line) const {
        const auto& lines = engine::Log::captured();
        return static_cast<size_t>(std::count(lines.begin(), lines.end(), line));
    }
    // The native queue is not held and no request is left open.
    void expectQueueFree() {
        EXPECT_FALSE(game.messageQueue().isHeld());
        EXPECT_FALSE(game.messageQueue().hasOpenRequest());
    }
    engine::Vec2 centre() const {
        engine::Size w = director->getWinSize();
        return {w.width / 2, w.height / 2};
    }
};

} // namespace guidetest
