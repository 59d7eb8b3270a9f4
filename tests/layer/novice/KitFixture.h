// Shared set-up of the guide overlay kit tests: the simulated game as the bridge's host (it makes the rich
// text), a running scene over a known background of four colour bands, frame pixels by window point, and
// PNG snapshots written under the build directory (guide-snapshots/).
#pragma once

#include "sim/NativeGame.h"

#include "engine/Director.h"
#include "engine/Image.h"
#include "engine/LayerColor.h"
#include "engine/Log.h"
#include "engine/Renderer.h"
#include "engine/Scene.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace kittest {

// Background bands, left to right, each a quarter of the window wide.
inline constexpr engine::Color4B BANDS[4] = {
    {200, 100, 50, 255}, {30, 160, 220, 255}, {250, 250, 250, 255}, {90, 60, 130, 255}};

inline std::filesystem::path snapshotDir() {
    const char* build = std::getenv("GL_BUILD_DIR");
    std::filesystem::path dir = std::filesystem::path(build ? build : ".") / "guide-snapshots";
    std::filesystem::create_directories(dir);
    return dir;
}

class KitFixture : public ::testing::Test {
protected:
    engine::Director* director = engine::Director::getInstance();
    sim::NativeGame game;
    std::shared_ptr<engine::Scene> scene;

    void SetUp() override {
        engine::Log::startCapture();
        director->setRenderEnabled(true);
        scene = engine::Scene::create();
        const engine::Size win = director->getWinSize();
        for (int i = 0; i < 4; ++i) {
            auto band = engine::LayerColor::create(BANDS[i], win.width / 4, win.height);
            band->setPosition(win.width / 4 * static_cast<float>(i), 0);
            scene->addChild(band, -10);
        }
        director->runWithScene(scene);
    }
    void TearDown() override {
        engine::Log::stopCapture();
        engine::Director::reset();
    }

    // The background colour under a window point.
    engine::Color4B background(engine::Vec2 p) const {
        const float quarter = director->getWinSize().width / 4;
        int band = static_cast<int>(p.x / quarter);
        return BANDS[std::min(3, std::max(0, band))];
    }
    // The frame pixel whose centre lies at or just above-right of a window point.
    engine::Color4B pixel(engine::Vec2 p) const {
        const engine::Image& fb = director->getRenderer().frameBuffer();
        const int h = fb.height();
        return fb.pixel(static_cast<int>(p.x), h - 1 - static_cast<int>(p.y));
    }
    bool logged(const std::string& line) const {
        for (const auto& l : engine::Log::captured())
            if (l == line) return true;
        return false;
    }
    void snapshot(const std::string& name) {
        const auto path = snapshotDir() / (name + ".png");
        director->saveFrame(path.string());
        ASSERT_TRUE(std::filesystem::exists(path)) << path;
    }
};

} // namespace kittest
