// Busy indicator and toast.
#include "ui/Alert.h"

#include "UIHelper.h"
#include "ui/SceneTop.h"

#include "engine/Action.h"
#include "engine/Animation.h"
#include "engine/Director.h"
#include "engine/Scene.h"
#include "engine/Error.h"
#include "engine/EventDispatcher.h"
#include "engine/LayerColor.h"
#include "engine/Sprite.h"
#include "engine/Touch.h"

namespace {

// The busy indicator is held through its lifetime observer, never by a strong or raw reference: when its
// scene goes away without a hide, the slot simply reads empty and the next showIndicators works.
engine::NodeObserverPtr g_indicator;
// The toast shown now; the toast empties the slot itself whenever it leaves the scene.
engine::NodeObserverPtr g_toast;

// Keeps one busy indicator and one toast on the running scene, each tracked by a global slot that
// observes the node without owning it. Showing builds the node, stores its observer and hands the
// node to SceneTop; from then on the scene graph keeps it alive. This helper turns a slot into a
// usable node only while that node exists and is running, so a slot left over from a departed
// scene reads as empty.
engine::NodePtr liveIn(const engine::NodeObserverPtr& slot) {
    if (!slot) return nullptr;
    engine::NodePtr node = slot->lock();
    if (!node || !node->isRunning()) return nullptr;
    return node;
}

} // namespace

engine::NodePtr Alert::indicator() { return liveIn(g_indicator); }
engine::NodePtr Alert::toast() { return liveIn(g_toast); }

void Alert::showIndicators(float delayCloseSeconds, engine::Color4B bgColor) {
    if (indicator()) return;
    g_indicator.reset();
    auto* director = engine::Director::getInstance();
    auto scene = director->getRunningScene();
    if (!scene) throw engine::TracedError("Alert.showIndicators: no running scene");

    auto layer = engine::LayerColor::create(bgColor);
    auto listener = engine::EventListenerTouchOneByOne::create();
    listener->setSwallowTouches(true);
    // Returning true claims the touch, and with swallowing on it goes no further to listeners
    // behind the layer.
    listener->onTouchBegan = [](engine::Touch*) { return true; };
    director->getEventDispatcher().addEventListenerWithSceneGraphPriority(listener, layer.get());

    // The timer is scheduled on the layer itself, and going through hideIndicators empties the
    // slot along with the removal. Zero or a negative delay leaves the indicator up until
    // hideIndicators is called.
    if (delayCloseSeconds > 0) layer->scheduleOnce([](float) { Alert::hideIndicators(); }, delayCloseSeconds);

    auto* animations = engine::AnimationCache::getInstance();
    animations->addAnimationsWithFile(INDICATOR_ANIMATION_FILE);
    auto animation = animations->getAnimation(INDICATOR_ANIMATION);
    // This throw comes before the slot is filled and the layer is added to the scene, so
    // indicator() still returns nullptr afterwards.
    if (!animation) throw engine::TracedError(std::string("Alert.showIndicators: no animation ") + INDICATOR_ANIMATION);
    auto spinner = engine::Sprite::create();
    engine::Size win = director->getWinSize();
    spinner->setPosition(win.width / 2, win.height / 2);
    spinner->runAction(engine::RepeatForever(engine::Animate(animation)));
    layer->addChild(spinner);

    g_indicator = layer->getObserver();
    SceneTop::add(*scene, layer);
}

void Alert::hideIndicators() {
    // The slot is emptied before the node is removed, so code that runs during the removal already
    // sees no indicator. The node is locked directly rather than through liveIn, which also
    // removes one that exists but is not running.
    engine::NodeObserverPtr slot = std::move(g_indicator);
    g_indicator.reset();
    if (!slot) return;
    if (engine::NodePtr node = slot->lock()) node->removeFromParentAndCleanup(true);
}

void Alert::message(const std::string& str, float delayCloseSeconds) {
    auto* director = engine::Director::getInstance();
    auto scene = director->getRunningScene();
    if (!scene) throw engine::TracedError("Alert.message: no running scene");
    // Locking directly also catches an old toast that is not running. Its exit callback may empty
    // g_toast during the removal; the reset below covers the case where that callback does not
    // run.
    if (g_toast)
        if (engine::NodePtr old = g_toast->lock()) old->removeFromParentAndCleanup(true); // empties the slot
    g_toast.reset();

    auto toast = engine::Node::create();
    toast->setCascadeOpacityEnabled(true);
    // The toast starts invisible so the fade in begins from nothing. Opacity cascades from the
    // root, which lets one set of fades drive both background and text.
    toast->setOpacity(0);
    auto bg = engine::Sprite::createWithSpriteFrameName(MESSAGE_BG_FRAME);
    bg->setCascadeOpacityEnabled(true);
    toast->addChild(bg);
    auto text = UIHelper::createText(str, MESSAGE_FONT_SIZE);
    text->setTextColor(MESSAGE_COLOR);
    text->setCascadeOpacityEnabled(true);
    toast->addChild(text);
    engine::Size win = director->getWinSize();
    toast->setPosition(win.width / 2, win.height / 2);

    engine::Node* raw = toast.get();
    // The callback is stored in the toast itself, so capturing a shared pointer would form a cycle
    // and keep the toast alive. The raw pointer is only compared, never dereferenced, and the
    // comparison stops an older toast from clearing a newer one's slot.
    toast->onExitCallback = [raw] {
        if (g_toast && g_toast->lock().get() == raw) g_toast.reset();
    };
    g_toast = toast->getObserver();
    SceneTop::add(*scene, toast);
    // With the default delay the toast lasts 0.6 + 1.8 + 0.6 = 3 seconds. RemoveSelf then takes it
    // out of the scene, which fires the exit callback.
    toast->runAction(engine::Sequence({engine::FadeIn(FADE_SECONDS), engine::DelayTime(delayCloseSeconds),
                                       engine::FadeOut(FADE_SECONDS), engine::RemoveSelf(true)}));
}
