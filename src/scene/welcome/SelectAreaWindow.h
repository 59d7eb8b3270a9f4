// The area picker: a group panel with one button per group of the area list (as it stood when the picker was
// made), an area pane filled with the chosen group's areas in rows of two, a row of the recent areas and a
// close button. It removes itself when any area is selected, and it blocks no touch outside its controls.
#pragma once

#include "dal/ServerListLoader.h"

#include "engine/Layer.h"
#include "engine/Scale9Sprite.h"
#include "engine/Sprite.h"
#include "engine/ui/Button.h"
#include "engine/ui/ListView.h"

#include <memory>
#include <vector>

class SelectAreaWindow;
using SelectAreaWindowPtr = std::shared_ptr<SelectAreaWindow>;

class SelectAreaWindow : public engine::Layer {
public:
    static constexpr const char* BG_FRAME = "scene/welcome/bg_arealist.png";
    static constexpr const char* CLOSE_NORMAL_FRAME = "scene/welcome/close_n.png";
    static constexpr const char* CLOSE_PRESSED_FRAME = "scene/welcome/close_p.png";
    static constexpr const char* GROUP_PANEL_FRAME = "scene/welcome/areagroup_bg.png";
    static constexpr const char* GROUP_NORMAL_FRAME = "scene/welcome/server_n.png";
    static constexpr const char* GROUP_PRESSED_FRAME = "scene/welcome/server_p.png";
    static constexpr float GROUP_FONT_SIZE = 28;
    static constexpr float GROUP_BUTTON_SCALE = 0.85f;
    static constexpr float GROUP_MARGIN = 2;
    static constexpr float ROW_MARGIN = 4;

    static SelectAreaWindowPtr create();
    bool init() override;

    // Fills the area pane with the areas of group `index` (from 1) of the current group list, two to a row,
    // then scrolls the pane to its top. An index outside the list leaves the pane empty.
    void selectAreaGroup(size_t index);

    const engine::SpritePtr& getBackground() const { return bg_; }
    const engine::ui::ButtonPtr& getCloseButton() const { return closeBtn_; }
    const std::vector<engine::ui::ButtonPtr>& getGroupButtons() const { return groupButtons_; }
    const engine::ui::ListViewPtr& getGroupList() const { return groupList_; }
    const engine::ui::ListViewPtr& getAreaPane() const { return areaPane_; }
    const engine::ui::ListViewPtr& getRecentRow() const { return recentRow_; }

protected:
    SelectAreaWindow() = default;
    friend class engine::Node;

    void _initGroups();
    void _initRecent();
    void _removeSelf();

    std::vector<AreaGroup> groups_;
    engine::SpritePtr bg_;
    engine::ui::ButtonPtr closeBtn_;
    engine::Scale9SpritePtr groupPanel_;
    engine::ui::ListViewPtr groupList_;
    std::vector<engine::ui::ButtonPtr> groupButtons_;
    engine::ui::ListViewPtr areaPane_;
    engine::ui::ListViewPtr recentRow_;
};
