// Shared set-up of the forced tutorial's scenario tests: the guide framework's fixture (the layer inside the
// simulated game, packets traced, none sent anywhere) with the dialogue file loaded, a world at a held step
// (every goal before it met, as after a restart), and look-ups of what the runners and guides put on screen.
#pragma once

#include "layer/weaknovice/GuideFixture.h"

#include "dal/DramaFile.h"
#include "ui/novice/ForcedSteps.h"

#include "engine/Scene.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace forcedtest {

using Step = protocol::ForceNoviceType;
using F = ScriptFunType;
using native::BridgeArgs;
using native::BridgeValue;

inline int wire(Step s) { return static_cast<int>(s); }
inline int held() { return Novice::currStep ? static_cast<int>(*Novice::currStep) : 0; }

// The nodes of a kind under a node that are on the screen (running), in tree order.
template <class T> void collectRunning(const engine::NodePtr& node, std::vector<std::shared_ptr<T>>& out) {
    if (!node || !node->isRunning()) return;
    if (auto t = std::dynamic_pointer_cast<T>(node)) out.push_back(t);
    for (const auto& c : node->getChildren()) collectRunning(c, out);
}
template <class T> std::vector<std::shared_ptr<T>> running() {
    std::vector<std::shared_ptr<T>> out;
    collectRunning(engine::Director::getInstance()->getRunningScene(), out);
    return out;
}
template <class T> std::shared_ptr<T> first() {
    auto all = running<T>();
    return all.empty() ? nullptr : all.front();
}

class ForcedFixture : public guidetest::GuideFixture {
protected:
    std::vector<std::string> marks; // "who step: what", in drawing order

    void SetUp() override {
        GuideFixture::SetUp();
        DramaFile::load();
        forced::setMarkObserver([this](const std::string& who, const std::string& step, const std::string& what) {
            marks.push_back(who + " " + step + ": " + what);
        });
    }
    void TearDown() override {
        forced::setMarkObserver({});
        GuideFixture::TearDown();
    }

    // The guide state and the world at a held step, as after a login at that step.
    void holdStep(Step s) {
        Novice::currStep = s;
        game.applyHeldStep(wire(s));
    }

public:
    sim::NativeGame& nativeGame() { return game; }
    // The native answer of an id for names, with one name answered by none.
    void withoutNode(const std::string& name) {
        game.overrideAnswer(F::FIND_NODE_BY_NAME, [this, name](const BridgeArgs& a) {
            return a[0].asText() == name ? BridgeValue() : game.nativeAnswer(F::FIND_NODE_BY_NAME, a);
        });
    }

protected:
    // The packets and the lines of the ids given, from the trace.
    std::vector<std::string> stepsSent() const {
        std::vector<std::string> out;
        for (const std::string& line : d->trace())
            if (line.rfind("send CS_GUIDE_SET_STEP", 0) == 0) out.push_back(line);
        return out;
    }
    size_t callsOf(ScriptFunType id) const { return game.callsOf(id).size(); }
    // A check of the map and main-city runners that no step asked for (an unrelated resume).
    void extraCheck() {
        Novice::resume();
        d->step();
    }
};

} // namespace forcedtest
