// Item slot.
#include "ui/ItemSlot.h"

#include "UIHelper.h"
#include "shared/StringUtils.h"

#include "engine/Action.h"
#include "engine/SpriteFrameCache.h"

using engine::ui::ImageView;
using engine::ui::TextureResType;

// Shows one item as a stack of layers: background, quality ring, icon, count, effect and a
// swinging money mark. The child nodes are built once in init and then reused, with displayItem
// swapping textures and visibility for each new template. Clicks on the icon are passed through
// onClick to an optional handler.
ItemSlotPtr ItemSlot::create() { return createNode<ItemSlot>(); }

bool ItemSlot::init() {
    if (!Node::init()) return false;
    // The sheet is loaded before the images below are created from frame names.
    engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile(SHEET);

    background_ = ImageView::create(EMPTY_FRAME, TextureResType::PLIST);
    addChild(background_);
    // The slot is placed by its bottom left corner; its images stay centred on its origin.
    setContentSize(background_->getContentSize());
    setAnchorPoint(engine::Vec2(0, 0));

    ring_ = ImageView::create();
    addChild(ring_);
    icon_ = ImageView::create();
    icon_->setTouchEnabled(true);
    // Touches on the icon also reach listeners behind it.
    icon_->setSwallowTouches(false);
    // The slot owns the icon and the icon owns the callback, so a weak pointer avoids a cycle that
    // would keep both alive.
    std::weak_ptr<engine::Node> self = shared_from_this();
    icon_->addClickEventListener([self](engine::ui::Widget*) {
        if (auto node = self.lock()) std::static_pointer_cast<ItemSlot>(node)->onClick();
    });
    addChild(icon_);

    count_ = engine::Label::createWithSystemFont("", UIHelper::getFontName(), 18);
    count_->setPosition(17, -18);
    addChild(count_);

    effect_ = engine::Sprite::create();
    effect_->setVisible(false);
    addChild(effect_);

    money_ = engine::Sprite::createWithSpriteFrameName(MONEY_FRAME);
    money_->setPosition(-22, 18);
    money_->setVisible(false);
    // The swing starts while the mark is hidden and repeats endlessly, so showing the mark needs
    // only a visibility change.
    money_->runAction(
        engine::RepeatForever(engine::Sequence({engine::RotateTo(0.2f, -25.f), engine::RotateTo(0.2f, 25.f)})));
    addChild(money_);
    return true;
}

void ItemSlot::displayItem(const std::shared_ptr<const ItemTemplate>& tpl) {
    // Item id, effect and count are cleared for every call, with or without a template, so a
    // reused slot shows nothing of its previous item. Anything that sets them must therefore run
    // after displayItem.
    m_itemId = 0;
    effect_->setVisible(false);
    count_->setString("");
    if (!tpl) {
        m_tpl = nullptr;
        m_tplid = 0;
        ring_->setVisible(false);
        icon_->loadTexture("");
        icon_->setVisible(false);
        background_->setVisible(true);
        return;
    }
    m_tpl = tpl;
    m_tplid = tpl->tplid;
    background_->setVisible(true);
    icon_->setVisible(true);
    // Quality 1 and below show no ring. Above that, the number fills "{p1}" in the frame name.
    if (tpl->quality > 1) {
        ring_->loadTexture(StringUtils::format(QUALITY_FRAME, tpl->quality), TextureResType::PLIST);
        ring_->setVisible(true);
    } else {
        ring_->setVisible(false);
    }
    icon_->loadTexture(ICON_FOLDER + tpl->icon, TextureResType::LOCAL);
}

void ItemSlot::onClick() {
    if (handler_) handler_(this);
}
