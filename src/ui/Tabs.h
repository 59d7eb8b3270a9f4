// A row of tabs that switches panels: one TabItem button per title, left to right; selecting a tab calls the
// selection handler, gives the tab its selected look (a selected tab takes no taps) and shows only the
// panel associated with it.
#pragma once

#include "engine/Label.h"
#include "engine/Node.h"
#include "engine/ui/Button.h"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

class TabItem;
using TabItemPtr = std::shared_ptr<TabItem>;

class TabItem : public engine::Node {
public:
    static constexpr float WIDTH = 200;
    static constexpr float FONT_SIZE = 20;
    static constexpr engine::Color3B SELECTED_COLOR{255, 238, 160};
    static constexpr engine::Color3B UNSELECTED_COLOR{255, 158, 39};

    // One tab with three frames of the sprite-frame cache; a tap that ends on it calls callback(tag).
    static TabItemPtr create(const std::string& title, const std::string& normalFrame, const std::string& pressedFrame,
                             const std::string& disabledFrame, std::function<void(int)> callback);
    bool init(const std::string& title, const std::string& normalFrame, const std::string& pressedFrame,
              const std::string& disabledFrame, std::function<void(int)> callback);

    // Selected: the disabled look, taking no touches, title (255, 238, 160). Unselected: the normal look,
    // taking touches, title (255, 158, 39).
    void setSelected(bool selected);
    bool isSelected() const { return selected_; }

    const engine::ui::ButtonPtr& getButton() const { return button_; }
    const engine::LabelPtr& getTitleLabel() const { return title_; }

protected:
    TabItem() = default;
    friend class engine::Node;

    engine::ui::ButtonPtr button_;
    engine::LabelPtr title_;
    std::function<void(int)> callback_;
    bool selected_ = false;
};

class Tabs;
using TabsPtr = std::shared_ptr<Tabs>;

class Tabs : public engine::Node {
public:
    using SelectHandler = std::function<void(int index)>;

    // One tab per title, tagged 1, 2, ... from the left, none selected yet.
    static TabsPtr create(const std::string& normalFrame, const std::string& selectedFrame,
                          const std::vector<std::string>& titles, SelectHandler handler);
    bool init(const std::string& normalFrame, const std::string& selectedFrame, const std::vector<std::string>& titles,
              SelectHandler handler);

    void selectTab(int index) { onTabSelect(index); }
    // For the tab at that position: the handler, then its selected look, then the panels switched (each
    // associated panel visible exactly when its position is index, walking 1, 2, ... up to the first
    // position without a panel). Every other tab is unselected.
    void onTabSelect(int index);
    // The panel shown with the tab at that position, replacing an earlier one there. The owner adds it to
    // the window; the tabs only switch its visibility.
    void associateToTab(const engine::NodePtr& panel, int index);

    const std::vector<TabItemPtr>& getItems() const { return items_; }
    engine::NodePtr getPanel(int index) const;

protected:
    Tabs() = default;
    friend class engine::Node;

    std::vector<TabItemPtr> items_;
    std::map<int, engine::NodePtr> panels_;
    SelectHandler handler_;
};
