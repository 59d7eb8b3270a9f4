// A row of page dots under a page view: one dot per page, the dot of the current page selected; a tap on a
// dot turns the view to its page, and the selected dot stays selected when tapped again.
#pragma once

#include "engine/Node.h"
#include "engine/ui/CallbackList.h"
#include "engine/ui/CheckBox.h"
#include "engine/ui/HBox.h"
#include "engine/ui/PageView.h"

#include <memory>

class PageBar;
using PageBarPtr = std::shared_ptr<PageBar>;

class PageBar : public engine::Node {
public:
    static constexpr const char* DOT_FRAME = "ui/commonSub/pagebar_0.png";
    static constexpr const char* DOT_SELECTED_FRAME = "ui/commonSub/pagebar_1.png";
    static constexpr float DOT_MARGIN = 5;

    // Bound to that page view; anything but a page view raises an assertion error.
    static PageBarPtr create(const engine::NodePtr& pageView);
    bool init(const engine::NodePtr& pageView);
    ~PageBar() override;

    // The dot row (nullptr before the first need) and the dot of a page counted from 1.
    const engine::ui::HBoxPtr& getDotRow() const { return row_; }
    engine::ui::CheckBoxPtr getDot(int page) const;
    size_t getDotCount() const;

protected:
    PageBar() = default;
    friend class engine::Node;

    void _onPageTurn();
    void _ensureDots();
    void _onDotEvent(engine::ui::CheckBox* dot, engine::ui::CheckBox::EventType type);

    std::shared_ptr<engine::ui::PageView> view_;
    engine::ui::HBoxPtr row_;
    engine::ui::ListenerId listener_ = 0;
};
