// Shared set-up of the guide framework's scenario tests: the layer started inside the simulated game, the
// server link bound to a connection that records every packet, and one ordered trace of the bridge calls
// and packets that crossed the boundary (packets placed among the calls in the order they happened).
#pragma once

#include "../dal/ModelScenario.h"
#include "Main.h"
#include "dal/FrontServer.h"
#include "dal/Novice.h"
#include "dal/TextTable.h"
#include "ui/weaknovice/GuideSeams.h"

#include "native/Bridge.h"
#include "native/Net.h"
#include "sim/NativeGame.h"

#include "engine/Director.h"
#include "engine/Error.h"
#include "engine/Log.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace guidetest {

struct SentPacket {
    size_t afterCalls; // bridge calls made before it
    std::string text;
};

// Never connected: packets are noted, none go anywhere and none come back.
class RecordingConnection : public native::Connection {
public:
    RecordingConnection(const sim::NativeGame& game, std::vector<SentPacket>& sent) : game_(game), sent_(sent) {}
    void send(protocol::PacketCode code, const protocol::Body& body) override {
        sent_.push_back({game_.calls().size(), "send " + scenario::describe(code, body)});
    }
    bool isConnected() const override { return false; }
    void close() override {}

private:
    const sim::NativeGame& game_;
    std::vector<SentPacket>& sent_;
};

class GuideFixture : public ::testing::Test {
protected:
    engine::Director* director = engine::Director::getInstance();
    sim::NativeGame game;
    std::vector<SentPacket> sent;
    std::vector<std::string> errors;

    void SetUp() override {
        engine::Log::startCapture();
        director->setRenderEnabled(false);
        ASSERT_TRUE(game.launch(&Main::startup));
        engine::setErrorHandler([this](const std::string& m, const std::string&) { errors.push_back(m); });
        TextTable::load();
        native::setConnectionModules({nullptr, [this](native::ConnectionCallbacks) {
                                          return std::make_shared<RecordingConnection>(game, sent);
                                      }});
        FrontServer::bindToExist();
        Novice::currStep = protocol::ForceNoviceType::END;
    }
    void TearDown() override {
        engine::setErrorHandler({});
        engine::Log::stopCapture();
        engine::Director::reset();
    }

    // The bridge calls of the given ids and every packet, in the order they happened.
    std::vector<std::string> trace(const std::set<ScriptFunType>& ids) const {
        std::vector<std::string> out;
        size_t p = 0;
        const auto& calls = game.calls();
        for (size_t i = 0; i <= calls.size(); ++i) {
            while (p < sent.size() && sent[p].afterCalls == i) out.push_back(sent[p++].text);
            if (i < calls.size() && ids.count(calls[i].id)) out.push_back(calls[i].toString());
        }
        return out;
    }
    void clearTrace() {
        game.clearCalls();
        sent.clear();
    }
    size_t countLogged(const std::string& line) const {
        const auto& lines = engine::Log::captured();
        return static_cast<size_t>(std::count(lines.begin(), lines.end(), line));
    }
    // The native queue is not held and no request is left open.
    void expectQueueFree() {
        EXPECT_FALSE(game.messageQueue().isHeld());
        EXPECT_FALSE(game.messageQueue().hasOpenRequest());
    }
    // Taps the window point and lets the frame run.
    void tapAt(engine::Vec2 p) {
        director->tap(p);
        director->stepFrame();
    }
    engine::Vec2 centre() const {
        engine::Size w = director->getWinSize();
        return {w.width / 2, w.height / 2};
    }
};

} // namespace guidetest
