// One area's button in the area picker: the server frames titled with the area's name; a tap selects the
// area (it becomes the most recent one and the area-selected event fires with it).
#pragma once

#include "dal/ServerListLoader.h"

#include "engine/ui/Button.h"
#include "engine/ui/Widget.h"

#include <memory>

class AreaItem;
using AreaItemPtr = std::shared_ptr<AreaItem>;

class AreaItem : public engine::ui::Widget {
public:
    static constexpr const char* NORMAL_FRAME = "scene/welcome/server_n.png";
    static constexpr const char* PRESSED_FRAME = "scene/welcome/server_p.png";
    static constexpr float TITLE_FONT_SIZE = 26;

    static AreaItemPtr create(const AreaInfo& area);
    bool init(const AreaInfo& area);

    AreaInfo areaInfo;

    const engine::ui::ButtonPtr& getButton() const { return button_; }
    std::string getDescription() const override { return "AreaItem"; }

protected:
    AreaItem() = default;
    friend class engine::Node;

    engine::ui::ButtonPtr button_;
};
