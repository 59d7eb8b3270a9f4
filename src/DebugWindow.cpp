// Error overlay shown by the global error handler.
#include "DebugWindow.h"

#include "engine/Director.h"
#include "engine/EventDispatcher.h"
#include "engine/Label.h"
#include "engine/LayerColor.h"
#include "engine/Log.h"
#include "engine/Scene.h"
#include "engine/Touch.h"

#include <vector>

namespace {
int g_overlaysShown = 0;

// The overlays on screen, oldest first. Past MAX_SHOWN an error opens none: the top one counts it instead.
struct Shown {
    std::weak_ptr<engine::LayerColor> layer;
    std::weak_ptr<engine::Label> label;
    std::string text;
    size_t notShown = 0;
};
std::vector<Shown> g_shown;

bool onScreen(const Shown& s) {
    auto layer = s.layer.lock();
    return layer && layer->getParent();
}

std::string withCount(const Shown& s) {
    return "(" + std::to_string(s.notShown) + (s.notShown == 1 ? " more error" : " more errors") +
           " not shown, see the log)\n" + s.text;
}
} // namespace

void showDebugWindow(const std::string& text) {
    engine::Director* director = engine::Director::getInstance();
    std::shared_ptr<engine::Scene> scene = director->getRunningScene();
    if (!scene) {
        engine::Log::error("no running scene: the error overlay is not shown and the game goes on");
        return;
    }

    director->pause();

    // Every error is in the log; the screen gains nothing from more panels than one tap removes anyway.
    std::erase_if(g_shown, [](const Shown& s) { return !onScreen(s); });
    if (g_shown.size() >= DebugWindow::MAX_SHOWN) {
        Shown& top = g_shown.back();
        ++top.notShown;
        if (auto label = top.label.lock()) label->setString(withCount(top));
        return;
    }

    engine::Size win = director->getWinSize();
    auto layer = engine::LayerColor::create(engine::Color4B{0, 0, 0, DebugWindow::ALPHA}, DebugWindow::WIDTH,
                                            DebugWindow::HEIGHT);
    layer->setName(DebugWindow::NODE_NAME);
    layer->setPosition(win.width / 2 - DebugWindow::WIDTH / 2, win.height / 2 - DebugWindow::HEIGHT / 2);

    // Fixed width, free height: the text wraps at 900 and may run below the panel.
    auto label =
        engine::Label::createWithSystemFont(text, "", DebugWindow::FONT_SIZE, engine::Size(DebugWindow::WIDTH, 0));
    label->setAnchorPoint(engine::Vec2(0, 1));
    label->setPosition(DebugWindow::TEXT_X, DebugWindow::TEXT_Y);
    layer->addChild(label);

    // An overlay that leaves without its touch (its scene was replaced meanwhile) cannot be touched any
    // more: when the last one shown goes, the loop resumes rather than stay paused for good.
    ++g_overlaysShown;
    layer->onExitCallback = [] {
        if (--g_overlaysShown == 0) engine::Director::getInstance()->resume();
    };

    // Any touch that begins resumes the loop and removes the overlay, and is left unclaimed so that it
    // reaches whatever lies beneath (another overlay, a control).
    auto listener = engine::EventListenerTouchOneByOne::create();
    std::weak_ptr<engine::LayerColor> weak = layer;
    listener->onTouchBegan = [weak](engine::Touch*) {
        engine::Director::getInstance()->resume();
        if (auto self = weak.lock()) self->removeFromParent();
        return false;
    };
    director->getEventDispatcher().addEventListenerWithSceneGraphPriority(listener, layer.get());

    layer->setGlobalZOrder(DebugWindow::GLOBAL_Z);
    label->setGlobalZOrder(DebugWindow::GLOBAL_Z);
    scene->addChild(layer);
    g_shown.push_back({layer, label, text, 0});
}
