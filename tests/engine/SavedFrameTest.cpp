// Saved frames are what the screen shows: opaque, every colour as drawn, though blending left the frame
// buffer's alpha below 255. A render target's file keeps its alpha.
#include "engine/Director.h"
#include "engine/Image.h"
#include "engine/LayerColor.h"
#include "engine/RenderTexture.h"
#include "engine/Renderer.h"
#include "engine/Scene.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <unistd.h>

using namespace engine;

namespace {
// The process id in the name keeps test runs going on at the same time from sharing a file. Only
// the path is built here, so the caller removes what it later writes.
std::string tempPng(const char* name) {
    return (std::filesystem::temp_directory_path() / (std::string(name) + std::to_string(::getpid()) + ".png"))
        .string();
}
} // namespace

TEST(SavedFrame, IsOpaqueWithTheColoursOfTheFrameAndRenderTargetsKeepAlpha) {
    auto* director = Director::getInstance();
    director->setWinSize(Size(64, 48));
    auto scene = Scene::create();
    scene->addChild(LayerColor::create(Color4B{255, 255, 255, 255}, 64, 48));
    auto veil = LayerColor::create(Color4B{0, 0, 0, 230}, 40, 30); // like the error overlay
    scene->addChild(veil);
    director->runWithScene(scene);

    const std::string frame = tempPng("saved_frame_");
    director->saveFrame(frame);
    const Image& fb = director->getRenderer().frameBuffer();
    // Without this check the loop below could pass on a buffer that was opaque anyway. Image rows
    // count from the top: row 40 of 48 lies about 8 units above the bottom, inside the
    // 30-unit-high veil.
    ASSERT_LT(fb.pixel(5, 40).a, 255) << "blending leaves the frame buffer's alpha below 255 under the veil";
    Image saved = Image::loadPNG(frame);
    // Removed before the size checks, because a failing ASSERT returns at once and would leave the
    // file behind.
    std::filesystem::remove(frame);
    ASSERT_EQ(saved.width(), fb.width());
    ASSERT_EQ(saved.height(), fb.height());
    for (int y = 0; y < fb.height(); ++y)
        for (int x = 0; x < fb.width(); ++x) {
            Color4B f = fb.pixel(x, y), s = saved.pixel(x, y);
            ASSERT_EQ(s, (Color4B{f.r, f.g, f.b, 255})) << x << "," << y;
        }

    auto target = RenderTexture::create(8, 8);
    target->clear(1, 0, 0, 0.5f);
    const std::string texture = tempPng("saved_target_");
    target->saveToFile(texture);
    Image back = Image::loadPNG(texture);
    std::filesystem::remove(texture);
    // Compared with the target's own pixel, since 0.5 * 255 is 127.5 and either rounding will do.
    EXPECT_EQ(back.pixel(3, 3), target->getImage().pixel(3, 3));
    EXPECT_LT(back.pixel(3, 3).a, 255);
}
