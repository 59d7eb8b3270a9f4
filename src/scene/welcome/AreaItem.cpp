// Area item: a widget of its button's size; the button's release selects the area.
#include "scene/welcome/AreaItem.h"

AreaItemPtr AreaItem::create(const AreaInfo& area) { return createNode<AreaItem>(area); }

bool AreaItem::init(const AreaInfo& area) {
    if (!engine::ui::Widget::init()) return false;
    areaInfo = area;
    button_ = engine::ui::Button::create(NORMAL_FRAME, PRESSED_FRAME, "", engine::ui::TextureResType::PLIST);
    button_->setTitleFontSize(TITLE_FONT_SIZE);
    button_->setTitleText(area.name.value_or(""));
    const engine::Size size = button_->getContentSize();
    setContentSize(size);
    button_->setPosition(size.width / 2, size.height / 2);
    addChild(button_);
    button_->addClickEventListener([this](engine::ui::Widget*) {
        // The selection closes the picker that holds this item: select a copy, not the member.
        const AreaInfo area = areaInfo;
        ServerListLoader::selectArea(area);
    });
    return true;
}
