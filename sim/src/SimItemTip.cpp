// The native item tip: a small panel beside the tapped item with the item's caption and, for wearable items
// only, a put-on button. A touch anywhere outside the tip removes it (and goes on to whatever lies there).
#include "Art.h"
#include "NativeGameState.h"
#include "Skin.h"

#include "engine/Director.h"
#include "engine/EventDispatcher.h"
#include "engine/Label.h"
#include "engine/Scene.h"

#include <algorithm>

namespace sim {
namespace {

constexpr engine::Size kTipSize(220, 130);
constexpr float kGap = 8;

// Window rectangle of a node's content.
engine::Rect worldRect(const engine::NodePtr& node) {
    const engine::Size s = node->getContentSize();
    const engine::Vec2 a = node->convertToWorldSpace(engine::Vec2(0, 0));
    const engine::Vec2 b = node->convertToWorldSpace(engine::Vec2(s.width, s.height));
    return engine::Rect(std::min(a.x, b.x), std::min(a.y, b.y), std::abs(b.x - a.x), std::abs(b.y - a.y));
}

} // namespace

bool NativeGame::isWearable(int tplid) { return tplid >= 10000 && tplid < 20000; }

engine::NodePtr NativeGame::itemTip() const { return s_->itemTip && s_->itemTip->isRunning() ? s_->itemTip : nullptr; }

void NativeGame::closeItemTip() {
    if (s_->itemTip) s_->itemTip->removeFromParent();
    s_->itemTip = nullptr;
}

engine::NodePtr NativeGame::showItemTip(const engine::NodePtr& beside, int tplid) {
    std::function<void()> putOn;
    if (isWearable(tplid)) {
        putOn = [this, tplid] {
            s_->panels.push_back("put_on_" + std::to_string(tplid));
            closeItemTip();
        };
    }
    return buildItemTip(beside, "Item " + std::to_string(tplid), std::move(putOn));
}

engine::NodePtr NativeGame::buildItemTip(const engine::NodePtr& beside, const std::string& caption,
                                         std::function<void()> putOn) {
    closeItemTip();
    if (!s_->scene) return nullptr;
    auto tip = art::box(art::MENU, kTipSize, "");
    tip->setName("itemTip");
    skin::dress(tip, "ui/sim/tip.png", 20);
    auto label = engine::Label::createWithSystemFont(caption, "", 16);
    label->setAnchorPoint(engine::Vec2(0.5f, 1));
    label->setPosition(kTipSize.width / 2, kTipSize.height - 10);
    tip->addChild(label);
    if (putOn) {
        // Drawn around its origin, as the bag guide's centred rectangle expects.
        auto btn = makeOriginButton("item_tip_put_on", engine::Size(120, 44), "Put on", std::move(putOn), art::BUTTON);
        btn->setPosition(kTipSize.width / 2, 34);
        tip->addChild(btn);
        registerNoviceNode("NOVICE_BAG_ITEM_TIP_PUT_ON_BTN", btn);
    }

    // Right of the node when it fits, else left of it; level with its centre; kept inside the window.
    const engine::Size win = engine::Director::getInstance()->getWinSize();
    engine::Vec2 at(win.width / 2 - kTipSize.width / 2, win.height / 2 - kTipSize.height / 2);
    if (beside && beside->isRunning()) {
        const engine::Rect r = worldRect(beside);
        float x = r.getMaxX() + kGap;
        if (x + kTipSize.width > win.width) x = r.getMinX() - kGap - kTipSize.width;
        at.x = x;
        at.y = r.getMidY() - kTipSize.height / 2;
    }
    at.x = std::clamp(at.x, 0.f, std::max(0.f, win.width - kTipSize.width));
    at.y = std::clamp(at.y, 0.f, std::max(0.f, win.height - kTipSize.height));
    tip->setPosition(at);

    // The tip's body takes the touches on it; one outside removes the tip and is not taken.
    auto listener = engine::EventListenerTouchOneByOne::create();
    listener->setSwallowTouches(true);
    engine::Node* raw = tip.get();
    listener->onTouchBegan = [this, raw](engine::Touch* t) {
        if (!raw->isRunning()) return false;
        const engine::Vec2 p = raw->convertToNodeSpace(t->getLocation());
        const engine::Size s = raw->getContentSize();
        if (engine::Rect(0, 0, s.width, s.height).containsPoint(p)) return true;
        if (s_->itemTip.get() == raw) closeItemTip();
        return false;
    };
    engine::Director::getInstance()->getEventDispatcher().addEventListenerWithSceneGraphPriority(listener, raw);

    s_->scene->addChild(tip); // z 0, opened last: above what was open before
    s_->itemTip = tip;
    return tip;
}

} // namespace sim
