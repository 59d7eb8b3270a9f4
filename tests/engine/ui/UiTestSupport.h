// Shared set-up of the widget tests: a running scene, images made on the fly (files and sheet frames), a
// recorder of widget events, and touch helpers at window points.
#pragma once

#include "engine/Engine.h"
#include "engine/SpriteFrameCache.h"
#include "engine/Texture2D.h"
#include "engine/ui/UI.h"

#include <gtest/gtest.h>

#include <system_error>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

namespace uitest {

using namespace engine;
using namespace engine::ui;

inline std::string touchName(Widget::TouchEventType t) {
    switch (t) {
    case Widget::TouchEventType::BEGAN: return "began";
    case Widget::TouchEventType::MOVED: return "moved";
    case Widget::TouchEventType::ENDED: return "ended";
    case Widget::TouchEventType::CANCELED: return "canceled";
    }
    return "?";
}

class UiTest : public ::testing::Test {
protected:
    void SetUp() override {
        Director::getInstance()->setRenderEnabled(false);
        scene = Scene::create();
        Director::getInstance()->runWithScene(scene);
    }
    void TearDown() override { Director::reset(); }

    // A PNG of one colour in the test's temp dir; returns its absolute path.
    static std::string writePng(const std::string& name, int w, int h, Color4B c = {200, 0, 0, 255}) {
        // One folder per test process, removed when the process exits.
        static const struct Folder {
            std::string path = ::testing::TempDir() + "ui_widgets_" + std::to_string(::getpid());
            Folder() { std::filesystem::create_directories(path); }
            ~Folder() {
                std::error_code ec;
                std::filesystem::remove_all(path, ec);
            }
        } folder;
        const std::string& dir = folder.path;
        // The texture cache keeps images by path: a different image gets a different path.
        std::string path = dir + "/" + std::to_string(w) + "x" + std::to_string(h) + "_" + std::to_string(c.r) + "_" +
                           std::to_string(c.g) + "_" + std::to_string(c.b) + "_" + std::to_string(c.a) + "_" + name;
        Image(w, h, c).savePNG(path);
        return path;
    }
    // A frame of one colour in the sprite-frame cache.
    static void addFrame(const std::string& name, int w, int h, Color4B c = {0, 0, 200, 255}) {
        auto tex = std::make_shared<Texture2D>(Image(w, h, c), name);
        auto frame = SpriteFrame::create(tex, Rect(0, 0, float(w), float(h)));
        frame->name = name;
        SpriteFrameCache::getInstance()->addSpriteFrame(frame, name);
    }

    // Records "<name>.<event>" for the widget's touch and click callbacks.
    void record(const WidgetPtr& w, const std::string& name) {
        w->addTouchEventListener(
            [this, name](Widget*, Widget::TouchEventType t) { log.push_back(name + "." + touchName(t)); });
        w->addClickEventListener([this, name](Widget*) { log.push_back(name + ".click"); });
    }

    static Director* director() { return Director::getInstance(); }
    static EventDispatcher::Result began(Vec2 p) { return director()->touchBegan(p); }
    static EventDispatcher::Result moved(Vec2 p) { return director()->touchMoved(p); }
    static EventDispatcher::Result ended(Vec2 p) { return director()->touchEnded(p); }
    // Began at `from`, moves in `steps` equal steps to `to`, ended there.
    static void drag(Vec2 from, Vec2 to, int steps = 4) {
        began(from);
        for (int i = 1; i <= steps; ++i) moved(from + (to - from) * (float(i) / float(steps)));
        ended(to);
    }
    static bool claimedBy(const EventDispatcher::Result& r, const NodePtr& node) {
        for (const auto& l : r.claimedBy)
            if (l->getNode() == node) return true;
        return false;
    }

    ScenePtr scene;
    std::vector<std::string> log;
};

} // namespace uitest
