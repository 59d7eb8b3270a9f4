// Error overlay shown by the global error handler.
#include "DebugWindow.h"

#include "engine/Director.h"
#include "engine/EventDispatcher.h"
#include "engine/Label.h"
#include "engine/LayerColor.h"
#include "engine/Log.h"
#include "engine/Scene.h"
#include "engine/Touch.h"

namespace {
int g_overlaysShown = 0;
} // namespace

void showDebugWindow(const std::string& text) {
    engine::Director* director = engine::Director::getInstance();
    std::shared_ptr<engine::Scene> scene = director->getRunningScene();
    if (!scene) {
        engine::Log::error("no running scene: the error overlay is not shown and the game goes on");
        return;
    }

    director->pause();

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

    scene->addChild(layer);
}
