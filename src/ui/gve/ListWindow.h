// The raid target list: every raid template as a card, three to a page, the lock of each decided at
// opening (guild level, previous raid), and the tick box by which the guild chairman picks tomorrow's raid.
#pragma once

#include "ui/BaseWindow.h"
#include "ui/PageBar.h"

#include "engine/ui/CheckBox.h"
#include "engine/ui/PageView.h"

#include <memory>
#include <vector>

class ListWindow;
using ListWindowPtr = std::shared_ptr<ListWindow>;

class ListWindow : public BaseWindow {
public:
    static constexpr float WIDTH = 840, HEIGHT = 590;
    static constexpr int CARDS_PER_PAGE = 3;
    static constexpr float PAGE_THRESHOLD = 30;
    static constexpr float TOAST_SECONDS = 2;

    // Loads the raid's asset rule, then opens the list on the running scene.
    static void open();
    static ListWindowPtr create();
    bool init() override;

    // A raid's tick box: carries the raid's id.
    struct Box {
        int gveId = 0;
        engine::ui::CheckBoxPtr box;
        bool locked = false;
    };
    std::vector<Box> _boxList;

    const engine::ui::PageViewPtr& getPageView() const { return pages_; }
    const PageBarPtr& getPageBar() const { return pageBar_; }
    // The card of a raid, or null.
    engine::NodePtr getCard(int gveId) const;

protected:
    ListWindow() = default;
    friend class engine::Node;

    engine::NodePtr _createCard(const struct GveTemplate& raid, engine::ui::CheckBoxPtr& box, bool& locked);
    void _onTick(engine::ui::CheckBox* box, engine::ui::CheckBox::EventType type);
    // Ticks the box of tomorrow's raid as the window record holds it and unticks the others.
    void _tickTomorrow();

    engine::ui::PageViewPtr pages_;
    PageBarPtr pageBar_;
    std::vector<std::pair<int, engine::NodePtr>> cards_;
};
