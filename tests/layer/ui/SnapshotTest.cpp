// PNG snapshots of a base window of each preset with a tip box and a toast, written to the build dir
// (ui-snapshots/window_<preset>.png), with a few probes of what must show: the window's own art around the
// tip box, its red close button at the top right, the yellow toast text at the centre.
#include "../apps/UiSnapshotScene.h"

#include "sim/NativeGame.h"

#include "engine/Director.h"
#include "engine/Renderer.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

namespace {

using engine::Color4B;

std::filesystem::path snapshotDir() {
    // Under ctest the working directory is the build's tests directory.
    const char* build = std::getenv("GL_BUILD_DIR");
    std::filesystem::path dir = std::filesystem::path(build ? build : ".") / "ui-snapshots";
    std::filesystem::create_directories(dir);
    return dir;
}

class SnapshotTest : public ::testing::TestWithParam<ui_snapshot::Preset> {
protected:
    void TearDown() override { engine::Director::reset(); }
};

TEST_P(SnapshotTest, WindowWithTipBoxAndToast) {
    sim::NativeGame game;
    auto* director = engine::Director::getInstance();
    director->setRenderEnabled(true);
    auto scene = ui_snapshot::show(GetParam());
    const auto path = snapshotDir() / (std::string("window_") + ui_snapshot::presetName(GetParam()) + ".png");
    director->saveFrame(path.string());
    ASSERT_TRUE(std::filesystem::exists(path));

    const engine::Image& fb = director->getRenderer().frameBuffer();
    const engine::Size win = director->getWinSize();
    auto window = std::dynamic_pointer_cast<BaseWindow>(scene->getChildren()[scene->getChildrenCount() - 3]);
    ASSERT_NE(window, nullptr);
    const engine::Size size = window->getContentSize();
    // Frame pixel of a window point (y counted from the top).
    auto px = [&](engine::Vec2 p) { return fb.pixel(int(p.x), int(win.height - p.y)); };

    // Close button: red body left of and below its centre's rim.
    engine::Vec2 close = window->getCloseButton()->convertToWorldSpace({30, 20});
    Color4B c = px(close);
    EXPECT_GT(c.r, c.g + 60) << int(c.r) << "," << int(c.g) << "," << int(c.b);

    // The window's art, 30 pixels inside its left edge at mid height, is not the game screen beneath.
    engine::Vec2 inside(win.width / 2 - size.width / 2 + 30, win.height / 2);
    Color4B w = px(inside);
    EXPECT_NE(w, (Color4B{70, 96, 58, 255}));

    // Toast text: yellow (255, 221, 0) glyph pixels around the centre.
    int yellow = 0;
    for (int y = int(win.height / 2) - 16; y < int(win.height / 2) + 16; ++y)
        for (int x = int(win.width / 2) - 200; x < int(win.width / 2) + 200; ++x) {
            Color4B p = fb.pixel(x, y);
            if (p.r > 200 && p.g > 170 && p.b < 80) ++yellow;
        }
    EXPECT_GT(yellow, 200);
}

INSTANTIATE_TEST_SUITE_P(Presets, SnapshotTest,
                         ::testing::Values(ui_snapshot::Preset::LITE, ui_snapshot::Preset::SMALL,
                                           ui_snapshot::Preset::BIG),
                         [](const auto& info) { return std::string(ui_snapshot::presetName(info.param)); });

} // namespace
