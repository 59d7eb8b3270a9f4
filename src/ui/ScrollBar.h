// A scroll indicator beside a scroll view or list view: a track and a thumb whose place along the track
// follows the view's scroll position as a whole percentage (0 at the top or right end, 100 at the bottom
// or left end; beyond while the view bounces past an end).
#pragma once

#include "engine/Node.h"
#include "engine/Scale9Sprite.h"
#include "engine/ui/CallbackList.h"
#include "engine/ui/ScrollView.h"

#include <memory>

class ScrollBar;
using ScrollBarPtr = std::shared_ptr<ScrollBar>;

class ScrollBar : public engine::Node {
public:
    static constexpr const char* TRACK_FRAME = "ui/commonSub/scroll_bar_bg.png";
    static constexpr const char* THUMB_FRAME = "ui/commonSub/scroll_bar.png";
    static constexpr const char* TRACK_H_FRAME = "ui/commonSub/scroll_bar_h_bg.png";
    static constexpr const char* THUMB_H_FRAME = "ui/commonSub/scroll_bar_h.png";

    // Bound to a scroll view or list view (anything else raises an assertion error) that scrolls only
    // vertically or only horizontally (otherwise "unspported direction type").
    static ScrollBarPtr create(const engine::NodePtr& view);
    bool init(const engine::NodePtr& view);
    ~ScrollBar() override;

    // The percentage computed last (0 before the first update).
    int getPercent() const { return percent_; }
    // Scales the whole bar so that the track's image covers width x height; the node's own size stays.
    void setContentSize(const engine::Size& size) override;
    void setContentSize(float width, float height) { setContentSize(engine::Size(width, height)); }
    // Updates the percentage and the thumb as if the view had just scrolled.
    void refresh();

    const engine::Scale9SpritePtr& getTrack() const { return track_; }
    const engine::Scale9SpritePtr& getThumb() const { return thumb_; }

protected:
    ScrollBar() = default;
    friend class engine::Node;

    void _update();

    std::shared_ptr<engine::ui::ScrollView> view_;
    bool vertical_ = true;
    engine::Scale9SpritePtr track_, thumb_;
    int percent_ = 0;
    engine::ui::ListenerId listener_ = 0;
};
