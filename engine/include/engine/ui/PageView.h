// Pages side by side, one in view at a time (pages take the page view's size). A horizontal drag moves
// them; on release a drag of at least the scroll threshold turns to the next or previous page, a shorter
// one springs back. TURNING fires when a scroll to a page has completed.
#pragma once

#include "engine/ui/CallbackList.h"
#include "engine/ui/DragContainer.h"

#include <vector>

namespace engine::ui {

class PageView;
using PageViewPtr = std::shared_ptr<PageView>;

class PageView : public DragContainer {
public:
    enum class EventType { TURNING };
    using PageViewCallback = std::function<void(Widget* sender, EventType type)>;

    static constexpr float kPageScrollSeconds = 0.3f;

    static PageViewPtr create();

    void addPage(const LayoutPtr& page);
    void insertPage(const LayoutPtr& page, size_t index);
    void removePage(const LayoutPtr& page);
    void removePageAtIndex(size_t index);
    void removeAllPages();
    const std::vector<LayoutPtr>& getPages() const { return pages_; }
    LayoutPtr getPage(size_t index) const { return index < pages_.size() ? pages_[index] : nullptr; }
    size_t getPageCount() const { return pages_.size(); }

    // Counted from 0; -1 without pages.
    int getCurrentPageIndex() const { return current_; }
    // Scrolls to the page (clamped into range); the index changes at once, TURNING fires at the end.
    void scrollToPage(size_t index);
    void scrollToPage(size_t index, float seconds);
    // Shows the page at once; TURNING fires when the index changed.
    void setCurrentPageIndex(size_t index);

    // Distance a drag must cover to turn the page; setting it switches the custom threshold on.
    // Without it the threshold is half the page width.
    void setCustomScrollThreshold(float threshold);
    float getCustomScrollThreshold() const { return customThreshold_; }
    void setUsingCustomScrollThreshold(bool use) { useCustomThreshold_ = use; }
    bool isUsingCustomScrollThreshold() const { return useCustomThreshold_; }
    float getEffectiveScrollThreshold() const;

    // Several listeners may hear the page turns (the owner and a page bar).
    ListenerId addEventListener(PageViewCallback callback) { return pageListeners_.add(std::move(callback)); }
    void removeEventListener(ListenerId id) { pageListeners_.remove(id); }

    void setContentSize(const Size& size) override;
    using Widget::setContentSize;

    std::string getDescription() const override { return "PageView"; }

protected:
    PageView() = default;
    friend class Node;

    bool exceedsDragThreshold(const Vec2& offset) const override;
    void onDragMoved(const Vec2& delta) override;
    void onDragReleased(bool dragged, const Vec2& offset) override;
    void onAutoScrollEnded() override;

    void placePages();
    Vec2 positionOfPage(size_t index) const;
    void fireTurning();

    std::vector<LayoutPtr> pages_;
    int current_ = -1;
    float customThreshold_ = 0.f;
    bool useCustomThreshold_ = false;
    bool turning_ = false;
    CallbackList<Widget*, EventType> pageListeners_;
};

} // namespace engine::ui
