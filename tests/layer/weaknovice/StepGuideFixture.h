// Shared set-up of the single-guide tests: the guide fixture in the main city with the step log observed, and
// what those tests read: the last step drawn, finish reports and done flags sent, the guide shown on the
// running scene, and a frame's pixel with a highlight mask drawn and without it.
#pragma once

#include "GuideFixture.h"

#include "ui/novice/HighLightMask.h"
#include "ui/weaknovice/StepMachine.h"

#include "driver/GuideWalk.h"

#include "engine/Image.h"
#include "engine/Renderer.h"

namespace guidetest {

template <class N> std::shared_ptr<N> findShown(const engine::NodePtr& node) {
    if (!node) return nullptr;
    if (auto n = std::dynamic_pointer_cast<N>(node); n && n->isRunning()) return n;
    for (const auto& c : node->getChildren())
        if (auto n = findShown<N>(c)) return n;
    return nullptr;
}

class StepGuideFixture : public GuideFixture {
protected:
    std::vector<steps::StepRecord> records;
    void SetUp() override {
        GuideFixture::SetUp();
        StepMachine::setStepObserver([this](const steps::StepRecord& r) { records.push_back(r); });
        game.enterMainCity();
        d->step(2);
        clearTrace();
    }
    void TearDown() override {
        StepMachine::setStepObserver({});
        g_isTestMode = false;
        GuideFixture::TearDown();
    }
    int lastStep() const { return records.empty() ? 0 : records.back().step; }
    // Plays the request until its step n is drawn.
    void playUntilStep(int type, const std::string& message, int n) {
        game.requestGuide(type, message);
        driver::walkGuideRequest(*d, {}, [&] { return lastStep() == n; });
        ASSERT_EQ(lastStep(), n);
    }
    size_t reports() { return game.messageQueue().finishReports().size(); }
    size_t flags(int type) {
        size_t n = 0;
        for (const auto& l : sent()) n += l == "send CS_GUIDE_SET_FLAG(" + std::to_string(type) + ")";
        return n;
    }
    engine::Color4B pixel(engine::Vec2 p) const {
        const engine::Image& fb = director->getRenderer().frameBuffer();
        return fb.pixel(static_cast<int>(p.x), fb.height() - 1 - static_cast<int>(p.y));
    }
    // The frame's pixel at p with the mask drawn and without it.
    std::pair<engine::Color4B, engine::Color4B> withAndWithout(const HighLightMaskPtr& mask, engine::Vec2 p) {
        director->setRenderEnabled(true);
        director->renderFrame();
        engine::Color4B with = pixel(p);
        mask->setVisible(false);
        director->renderFrame();
        engine::Color4B without = pixel(p);
        mask->setVisible(true);
        director->setRenderEnabled(false);
        return {with, without};
    }
};

} // namespace guidetest
