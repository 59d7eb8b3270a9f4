// Highlight mask: the veil with its clear rectangle drawn into a render target, corner marks and the touch rule.

#include "ui/novice/HighLightMask.h"

#include "engine/Director.h"
#include "engine/EventDispatcher.h"
#include "engine/LayerColor.h"
#include "engine/SpriteFrameCache.h"

#include <algorithm>
#include <cmath>

// Builds the whole mask once in init: a darkened render target, a hole erased from it, and
// optional marks at the hole's corners. The same stored rect_ places the hole and the marks and
// later decides each touch, so what is seen and what can be tapped agree. After creation only the
// touch callback can be changed through this class.
HighLightMaskPtr HighLightMask::create(const engine::Rect& rect, bool ifCorner) {
    return engine::Node::createNode<HighLightMask>(rect, ifCorner);
}

bool HighLightMask::init(const engine::Rect& rect, bool ifCorner) {
    if (!engine::Layer::init()) return false;
    // Clamping comes first because everything below reads rect_. A width of -20 becomes 0, so the
    // hole is skipped further down and the veil stays unbroken, while corner marks are still added
    // if asked for.
    rect_ = engine::Rect(rect.origin.x, rect.origin.y, std::max(0.f, rect.size.width), std::max(0.f, rect.size.height));
    engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile(SHEET);

    listener_ = engine::EventListenerTouchOneByOne::create();
    listener_->setSwallowTouches(true);
    listener_->onTouchBegan = [this](engine::Touch* t) { return _onTouchBegan(t); };
    engine::Director::getInstance()->getEventDispatcher().addEventListenerWithSceneGraphPriority(listener_, this);

    const engine::Size win = engine::Director::getInstance()->getWinSize();
    veil_ = engine::RenderTexture::create(static_cast<int>(std::lround(win.width)),
                                          static_cast<int>(std::lround(win.height)));
    veil_->clear(0, 0, 0, VEIL_ALPHA);
    veil_->getSprite()->setBlendFunc({engine::BlendFactor::SRC_ALPHA, engine::BlendFactor::ONE_MINUS_SRC_ALPHA});
    veil_->setPosition(win.width / 2, win.height / 2);
    addChild(veil_);

    // The cut-out: drawn into the veil once with ZERO / ONE_MINUS_SRC_ALPHA, which leaves it fully clear.
    auto hole = engine::LayerColor::create(engine::Color4B{255, 255, 255, 255}, rect_.size.width, rect_.size.height);
    // The result is the veil's own value times (1 - source alpha). The hole is opaque, so an alpha
    // of 0.3 becomes 0.3 * (1 - 1) = 0. This needs the veil cleared to its dark colour beforehand.
    hole->setBlendFunc({engine::BlendFactor::ZERO, engine::BlendFactor::ONE_MINUS_SRC_ALPHA});
    hole->setPosition(rect_.origin);
    if (rect_.size.width > 0 && rect_.size.height > 0) veil_->visitInto(hole);

    if (ifCorner) {
        // Top-right as drawn; the others mirrored towards their own corner.
        struct Corner {
            float x, y;
            bool flipX, flipY;
        };
        // For a rectangle at (100, 50) sized 200 by 80, the marks sit at (300, 130), (100, 130),
        // (300, 50) and (100, 50). getCorners returns them in this order.
        const Corner corners[] = {{rect_.getMaxX(), rect_.getMaxY(), false, false},
                                  {rect_.getMinX(), rect_.getMaxY(), true, false},
                                  {rect_.getMaxX(), rect_.getMinY(), false, true},
                                  {rect_.getMinX(), rect_.getMinY(), true, true}};
        for (const Corner& c : corners) {
            auto mark = engine::Sprite::createWithSpriteFrameName(CORNER_FRAME);
            mark->setFlippedX(c.flipX);
            mark->setFlippedY(c.flipY);
            mark->setPosition(c.x, c.y);
            addChild(mark);
            corners_.push_back(mark);
        }
    }
    return true;
}

void HighLightMask::setTouchCallback(std::function<void()> callback) { touchCallback_ = std::move(callback); }

bool HighLightMask::_onTouchBegan(engine::Touch* touch) {
    // rect_ is in the mask's own coordinates, so the touch is converted before the test.
    const engine::Vec2 p = convertToNodeSpace(touch->getLocation());
    if (!rect_.containsPoint(p)) return true;
    // The callback may remove this mask and its host: hold both until it returns.
    engine::NodePtr self = shared_from_this();
    // Called through a copy, so a callback that sets a new touch callback does not replace the
    // function while it is running.
    std::function<void()> callback = touchCallback_;
    if (callback) callback();
    return false;
}
