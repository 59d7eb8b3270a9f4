// Guide bubble: the portrait and speech box placed by direction, and the native rich-text content.

#include "ui/novice/NoviceGuider.h"

#include "native/Bridge.h"

#include "engine/Director.h"
#include "engine/Error.h"
#include "engine/SpriteFrameCache.h"

namespace {
// The portrait lies below the speech box, which overlaps it in the UP layouts.
constexpr int PORTRAIT_Z = -1;
} // namespace

// Builds a bubble from a portrait, a speech box and a native text node, and arranges them from one
// direction value. init creates the parts and setDirection positions them; setGuiderIcon swaps the
// portrait and runs the same layout again, because the box's place depends on the portrait's size.
// loadContent only passes text on to the native node.
NoviceGuiderPtr NoviceGuider::create(DIRECTION direction) { return create(static_cast<int>(direction)); }

NoviceGuiderPtr NoviceGuider::create(int direction) { return engine::Node::createNode<NoviceGuider>(direction); }

bool NoviceGuider::init(int direction) {
    if (!engine::Node::init()) return false;
    auto* frames = engine::SpriteFrameCache::getInstance();
    frames->addSpriteFramesWithFile(SHEET);
    frames->addSpriteFramesWithFile(PORTRAIT_SHEET);
    auto portrait = engine::Sprite::createWithSpriteFrameName(PORTRAIT_FRAME);
    addChild(portrait, PORTRAIT_Z);
    guider_ = portrait;
    bg_ = engine::Sprite::createWithSpriteFrameName(BOX_FRAME);
    addChild(bg_);
    const engine::Size box = bg_->getContentSize();
    // The text area is 20 narrower than the box, and its x of 10 in setDirection leaves 10 free on
    // both sides.
    richTxt_ = g_CppFun(ScriptFunType::CREATE_RICH_TXT, box.width - 20, box.height - 30).asNode();
    if (richTxt_) {
        richTxt_->setAnchorPoint(engine::Vec2(0, 0));
        bg_->addChild(richTxt_);
    }
    // Must come after the box is created, because setDirection uses bg_ without a null check.
    setDirection(direction);
    return true;
}

void NoviceGuider::setDirection(int direction) {
    direction_ = direction;
    // One row per layout; the anchors also tell the code below which side and height apply.
    struct Layout {
        bool portraitFlipped;
        engine::Vec2 portraitAnchor;
        bool boxFlipX, boxFlipY;
        engine::Vec2 boxAnchor;
        float textY;
    };
    Layout l{};
    switch (static_cast<DIRECTION>(direction)) {
    case DIRECTION::LEFT_UP: l = {true, {0, 0}, false, false, {0, 1}, 20}; break;
    case DIRECTION::RIGHT_UP: l = {false, {1, 0}, true, false, {1, 1}, 20}; break;
    case DIRECTION::LEFT_DOWN: l = {true, {0, 0}, false, true, {0, 0}, 0}; break;
    case DIRECTION::RIGHT_DOWN: l = {false, {1, 0}, true, true, {1, 0}, 0}; break;
    // The new value is already stored, but no part is moved, so a portrait set later under such a
    // value stays unplaced too.
    default: return;
    }
    const float W = engine::Director::getInstance()->getWinSize().width;
    const engine::Size p = guider_ ? guider_->getContentSize() : engine::Size();
    // Portrait anchor x 0 means the left corner, and box anchor y 1 means the box hangs from its
    // top edge, above the portrait.
    const bool left = l.portraitAnchor.x == 0;
    const bool up = l.boxAnchor.y == 1;
    if (guider_) {
        // A replacement icon that is not a sprite is still anchored and placed, just not mirrored.
        if (auto sprite = std::dynamic_pointer_cast<engine::Sprite>(guider_)) sprite->setFlippedX(l.portraitFlipped);
        guider_->setAnchorPoint(l.portraitAnchor);
        guider_->setPosition(left ? 0 : W, 0);
    }
    bg_->setFlippedX(l.boxFlipX);
    bg_->setFlippedY(l.boxFlipY);
    bg_->setAnchorPoint(l.boxAnchor);
    // With a window 1136 wide and a portrait of 300 x 400, the box's anchor goes to (175, 450) on
    // the left or (961, 450) on the right; beside the portrait it goes to x 300 or 836, at y 20.
    if (up) bg_->setPosition(left ? p.width - 125 : W - p.width + 125, p.height + 50);
    else bg_->setPosition(left ? p.width : W - p.width, 20);
    if (richTxt_) richTxt_->setPosition(10, l.textY);
}

void NoviceGuider::setGuiderIcon(const engine::NodePtr& icon) {
    if (!icon) throw engine::TracedError("NoviceGuider: setGuiderIcon without an icon");
    if (guider_) guider_->removeFromParent();
    guider_ = icon;
    addChild(icon, PORTRAIT_Z);
    setDirection(direction_);
}

void NoviceGuider::loadContent(const std::string& text) {
    if (richTxt_) g_CppFun(ScriptFunType::RICH_TXT_LOAD_TXT, richTxt_, text);
}
