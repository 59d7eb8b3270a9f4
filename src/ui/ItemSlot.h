// An item cell: a slot background with a quality ring and the item's icon, which reports taps without
// swallowing them (a scroll view beneath still scrolls). Shows one item template at a time.
#pragma once

#include "dal/TemplateLoader.h"

#include "engine/Label.h"
#include "engine/Node.h"
#include "engine/Sprite.h"
#include "engine/ui/ImageView.h"

#include <functional>
#include <memory>

class ItemSlot;
using ItemSlotPtr = std::shared_ptr<ItemSlot>;

class ItemSlot : public engine::Node {
public:
    using ClickHandler = std::function<void(ItemSlot* slot)>;

    static constexpr const char* SHEET = "ui/bag.1.plist";
    static constexpr const char* EMPTY_FRAME = "ui/bag/slot_empty.png";
    static constexpr const char* MONEY_FRAME = "ui/bag/money.png";
    static constexpr const char* QUALITY_FRAME = "ui/commonSub/quality_{p1}.png";
    static constexpr const char* ICON_FOLDER = "items/";

    // An empty slot (background only).
    static ItemSlotPtr create();
    bool init() override;

    // Shows the template: icon "items/" + its icon file, and the ring of its quality when above 1. No
    // template (a lookup that found none) shows the empty slot: background only, template id 0.
    void displayItem(const std::shared_ptr<const ItemTemplate>& tpl);
    // Called with the slot when a tap on the icon ends on it; a later call replaces the handler.
    void setClickHandler(ClickHandler handler) { handler_ = std::move(handler); }
    void onClick();

    std::shared_ptr<const ItemTemplate> m_tpl;
    int m_tplid = 0;
    long long m_itemId = 0;

    const engine::ui::ImageViewPtr& getBackground() const { return background_; }
    const engine::ui::ImageViewPtr& getQualityRing() const { return ring_; }
    const engine::ui::ImageViewPtr& getIcon() const { return icon_; }
    const engine::LabelPtr& getCountLabel() const { return count_; }
    const engine::SpritePtr& getEffect() const { return effect_; }
    const engine::SpritePtr& getMoneyMarker() const { return money_; }

protected:
    ItemSlot() = default;
    friend class engine::Node;

    engine::ui::ImageViewPtr background_, ring_, icon_;
    engine::LabelPtr count_;
    engine::SpritePtr effect_, money_;
    ClickHandler handler_;
};
