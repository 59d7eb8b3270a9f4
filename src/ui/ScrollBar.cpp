// Scroll bar.
#include "ui/ScrollBar.h"

#include "engine/Error.h"
#include "engine/Log.h"

#include <cmath>
#include <cstdio>

using engine::ui::ScrollView;

// Turns the position of a scroll view's inner container into a percentage and places a thumb along
// a track by it. Scrolling events reach _update through a listener, and refresh takes the same
// path without an event. init itself computes nothing, so the percentage stays 0 and the thumb
// sits at the track's centre until one of the two happens.
ScrollBarPtr ScrollBar::create(const engine::NodePtr& view) { return createNode<ScrollBar>(view); }

bool ScrollBar::init(const engine::NodePtr& view) {
    if (!Node::init()) return false;
    view_ = std::dynamic_pointer_cast<ScrollView>(view);
    if (!view_) throw engine::TracedError("assertion failed: ScrollBar.create needs a ScrollView or ListView");
    // The direction is read once, here; it picks the frames now and the axis that _update measures
    // later.
    switch (view_->getDirection()) {
    case ScrollView::Direction::VERTICAL: vertical_ = true; break;
    case ScrollView::Direction::HORIZONTAL: vertical_ = false; break;
    default: throw engine::TracedError("unspported direction type");
    }
    track_ = engine::Scale9Sprite::createWithSpriteFrameName(vertical_ ? TRACK_FRAME : TRACK_H_FRAME, engine::Rect());
    thumb_ = engine::Scale9Sprite::createWithSpriteFrameName(vertical_ ? THUMB_FRAME : THUMB_H_FRAME, engine::Rect());
    for (const auto& part : {track_, thumb_}) {
        part->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
        part->setPosition(0, 0);
        addChild(part);
    }
    // A weak reference, because the bar holds the view and the view holds the callback; a strong
    // one would keep both alive for good.
    std::weak_ptr<engine::Node> self = shared_from_this();
    ScrollView::ScrollViewCallback onScroll = [self](engine::ui::Widget*, ScrollView::EventType type) {
        if (type != ScrollView::EventType::SCROLLING) return;
        if (auto node = self.lock()) std::static_pointer_cast<ScrollBar>(node)->_update();
    };
    listener_ = static_cast<ScrollView&>(*view_).addEventListener(std::move(onScroll));
    return true;
}

ScrollBar::~ScrollBar() {
    if (view_ && listener_) static_cast<ScrollView&>(*view_).removeEventListener(listener_);
}

// Scales the node, and the thumb with it: a track image of 10 x 200 asked to cover 10 x 300 gets a
// y scale of 1.5. Without a track, or with an empty image side, the scale concerned is left as it
// was.
void ScrollBar::setContentSize(const engine::Size& size) {
    const engine::Size image = track_ ? track_->getContentSize() : engine::Size();
    if (image.width > 0) setScaleX(size.width / image.width);
    if (image.height > 0) setScaleY(size.height / image.height);
}

void ScrollBar::refresh() { _update(); }

void ScrollBar::_update() {
    const engine::Size viewSize = view_->getContentSize();
    const engine::Size content = view_->getInnerContainerSize();
    const engine::Vec2 inner = view_->getInnerContainerPosition();
    const float pos = vertical_ ? inner.y : inner.x;
    // The container's position runs from min to 0. A view 200 high over content 500 high has min =
    // -300, so position -300 gives 0 percent, -150 gives 50 and 0 gives 100. The floor rounds
    // downwards, so -302 gives -1 rather than 0.
    const float min = vertical_ ? viewSize.height - content.height : viewSize.width - content.width;
    const float max = 0;
    // Content no longer than the view: nothing to scroll, so the bar reads 0 and stays put.
    if (max > min) percent_ = int(std::floor(double(pos - min) / double(max - min) * 100.0));
    else percent_ = 0;
    const engine::Size trackSize = track_->getContentSize();
    const engine::Size thumbSize = thumb_->getContentSize();
    // The thumb's farthest distance from the centre without leaving the track. A track of 200 and
    // a thumb of 40 give 80, so 0 percent lands at +80, 50 at 0 and 100 at -80.
    const float travel =
        vertical_ ? trackSize.height / 2 - thumbSize.height / 2 : trackSize.width / 2 - thumbSize.width / 2;
    const float place = travel - 2 * travel * float(percent_) / 100.f;
    if (vertical_) thumb_->setPosition(0, place);
    else thumb_->setPosition(place, 0);
    char line[160];
    std::snprintf(line, sizeof line, "scroll pos = %.1f, min = %.1f, max = %.1f, percent = %d", pos, min, max,
                  percent_);
    engine::Log::info(line);
}
