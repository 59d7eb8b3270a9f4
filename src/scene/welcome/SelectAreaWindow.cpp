// Area picker: background right of the window's centre, close button at its top-right corner, group panel at
// its left edge, the area pane and the recent row on it.
#include "scene/welcome/SelectAreaWindow.h"

#include "scene/welcome/AreaItem.h"
#include "scene/welcome/WelcomeScene.h"

#include "engine/Director.h"
#include "engine/SpriteFrameCache.h"
#include "engine/ui/Layout.h"

namespace {

// Placement on the background, in its points (origin bottom-left).
constexpr float kPad = 14;
constexpr float kGroupPanelWidth = 136;
constexpr float kHeaderHeight = 56; // the title band drawn at the background's top
constexpr float kRecentHeight = 56; // the recent row above the area pane
// Size before scaling. At GROUP_BUTTON_SCALE 0.85 a button covers 127.5 by 47.6 points, which just
// fits the group list's width of 136 - 8 = 128.
const engine::Size kGroupButtonSize{150, 56};

// A row of the area pane: as wide as twice its left item and as high as it.
engine::NodePtr makeRow(const AreaInfo& left, const AreaInfo* right) {
    auto row = engine::ui::Layout::create();
    auto first = AreaItem::create(left);
    const engine::Size item = first->getContentSize();
    // The width covers two items even when right is null, so a lone last area stays in the left
    // column. For a 200x56 item the row is 400 wide, with item centres at x = 100 and x = 300.
    row->setContentSize(engine::Size(item.width * 2, item.height));
    first->setPosition(item.width / 2, item.height / 2);
    row->addChild(first);
    if (right) {
        auto second = AreaItem::create(*right);
        second->setPosition(item.width * 1.5f, item.height / 2);
        row->addChild(second);
    }
    return row;
}

} // namespace

SelectAreaWindowPtr SelectAreaWindow::create() { return createNode<SelectAreaWindow>(); }

bool SelectAreaWindow::init() {
    if (!engine::Layer::init()) return false;
    // The background, buttons and panel below are created by frame name, so the sheets have to be
    // loaded first.
    WelcomeScene::loadSheets();
    // A copy, so the group buttons and their titles stay as built even if the loader's list
    // changes while the picker is open.
    groups_ = ServerListLoader::groups;
    // The selected area itself is ignored: a selection made anywhere closes this picker, not just
    // one made through its own items.
    ServerListLoader::evtSelectArea.attach(this, [this](const AreaInfo&) { _removeSelf(); });

    const engine::Size win = engine::Director::getInstance()->getWinSize();
    bg_ = engine::Sprite::createWithSpriteFrameName(BG_FRAME);
    // With the anchor on the left edge, the 20 points below are the gap between the window's
    // centre and the background's edge. In a window 1136 wide the background starts at x = 588.
    bg_->setAnchorPoint({0, 0.5f});
    bg_->setPosition(win.width / 2 + 20, win.height / 2);
    addChild(bg_);
    const engine::Size bg = bg_->getContentSize();

    closeBtn_ =
        engine::ui::Button::create(CLOSE_NORMAL_FRAME, CLOSE_PRESSED_FRAME, "", engine::ui::TextureResType::PLIST);
    closeBtn_->setPosition(bg.width, bg.height);
    closeBtn_->addClickEventListener([this](engine::ui::Widget*) { _removeSelf(); });
    bg_->addChild(closeBtn_);

    _initGroups();

    // The pane starts at 14 + 136 + 14 = 164. For a background 600 high its height is 600 - 56 -
    // 56 - 28 = 460, which leaves the header band and the recent row free above it.
    const float paneLeft = kPad + kGroupPanelWidth + kPad;
    const float paneWidth = bg.width - paneLeft - kPad;
    const float paneHeight = bg.height - kHeaderHeight - kRecentHeight - 2 * kPad;
    // The pane stays empty until a group button is released, as init selects no group.
    areaPane_ = engine::ui::ListView::create();
    areaPane_->setDirection(engine::ui::ScrollView::Direction::VERTICAL);
    areaPane_->setBounceEnabled(true);
    areaPane_->setItemsMargin(ROW_MARGIN);
    areaPane_->setContentSize(engine::Size(paneWidth, paneHeight));
    areaPane_->setPosition(paneLeft, kPad);
    bg_->addChild(areaPane_);

    _initRecent();
    // _initRecent creates the row, so it can be placed only now. With a pane 460 high it sits at y
    // = 14 + 460 + 7 = 481.
    recentRow_->setPosition(paneLeft, kPad + paneHeight + kPad / 2);
    return true;
}

void SelectAreaWindow::_initGroups() {
    const engine::Size bg = bg_->getContentSize();
    const float height = bg.height - kHeaderHeight - 2 * kPad;
    groupPanel_ = engine::Scale9Sprite::createWithSpriteFrameName(GROUP_PANEL_FRAME);
    groupPanel_->setInsets(16, 16, 16, 16);
    groupPanel_->setAnchorPoint({0, 0});
    groupPanel_->setPreferredSize(engine::Size(kGroupPanelWidth, height));
    groupPanel_->setPosition(kPad, kPad);
    bg_->addChild(groupPanel_);

    groupList_ = engine::ui::ListView::create();
    groupList_->setDirection(engine::ui::ScrollView::Direction::VERTICAL);
    groupList_->setBounceEnabled(true);
    groupList_->setItemsMargin(GROUP_MARGIN);
    groupList_->setGravity(engine::ui::ListView::Gravity::CENTER_HORIZONTAL);
    groupList_->setContentSize(engine::Size(kGroupPanelWidth - 8, height - 12));
    groupList_->setPosition(4, 6);
    groupPanel_->addChild(groupList_);

    for (size_t i = 0; i < groups_.size(); ++i) {
        auto button =
            engine::ui::Button::create(GROUP_NORMAL_FRAME, GROUP_PRESSED_FRAME, "", engine::ui::TextureResType::PLIST);
        button->setScale9Enabled(true);
        button->setContentSize(kGroupButtonSize);
        button->setTitleFontSize(GROUP_FONT_SIZE);
        button->setTitleText(groups_[i].name.value_or(""));
        button->setScale(GROUP_BUTTON_SCALE);
        // The listener captures the index, which matches the button's place in groupButtons_
        // because the buttons are pushed in loop order. Capturing the button's shared pointer
        // instead would make the button own itself through its listener.
        button->addTouchEventListener([this, i](engine::ui::Widget*, engine::ui::Widget::TouchEventType type) {
            using Type = engine::ui::Widget::TouchEventType;
            if (type == Type::BEGAN) {
                // Touching one button takes the mark off the others at once, so at most one group
                // is marked when the release comes.
                for (size_t j = 0; j < groupButtons_.size(); ++j)
                    if (j != i)
                        groupButtons_[j]->loadTextureNormal(GROUP_NORMAL_FRAME, engine::ui::TextureResType::PLIST);
            } else if (type == Type::ENDED) {
                // The chosen group keeps the pressed frame as its normal one, so it stays marked.
                groupButtons_[i]->loadTextureNormal(GROUP_PRESSED_FRAME, engine::ui::TextureResType::PLIST);
                // The loop counts from 0 and selectAreaGroup from 1.
                selectAreaGroup(i + 1);
            }
        });
        groupList_->pushBackCustomItem(button);
        groupButtons_.push_back(button);
    }
}

void SelectAreaWindow::_initRecent() {
    recentRow_ = engine::ui::ListView::create();
    recentRow_->setDirection(engine::ui::ScrollView::Direction::HORIZONTAL);
    const std::vector<AreaInfo> recent = ServerListLoader::getRecentAreas();
    engine::Size size;
    // Stops at two items, since the row is sized for two.
    for (size_t i = 0; i < recent.size() && i < 2; ++i) {
        auto item = AreaItem::create(recent[i]);
        // The first item fixes the row's size, two items wide even if there is just one. With no
        // recent areas the size stays default-constructed.
        if (i == 0) size = engine::Size(item->getContentSize().width * 2, item->getContentSize().height);
        recentRow_->pushBackCustomItem(item);
    }
    recentRow_->setContentSize(size);
    bg_->addChild(recentRow_);
}

void SelectAreaWindow::selectAreaGroup(size_t index) {
    areaPane_->removeAllItems();
    // The check runs against the loader's live list, not the copy in groups_, because the list may
    // have become shorter since the buttons were made. Testing for at least 1 also keeps index - 1
    // from wrapping around for 0.
    if (index >= 1 && index <= ServerListLoader::groups.size()) {
        // A local copy, so the element pointers passed to makeRow stay valid throughout the loop.
        const std::vector<AreaInfo> areas = ServerListLoader::groups[index - 1].areas;
        // Five areas give rows at i = 0, 2 and 4; the last has no right-hand neighbour and passes
        // null.
        for (size_t i = 0; i < areas.size(); i += 2)
            areaPane_->pushBackCustomItem(makeRow(areas[i], i + 1 < areas.size() ? &areas[i + 1] : nullptr));
    }
    areaPane_->refreshView();
    areaPane_->jumpToTop();
}

void SelectAreaWindow::_removeSelf() {
    // Removal may drop the last owner of this window while a listener belonging to it is still
    // running. The extra reference keeps the window alive until this method returns, so callers
    // must not touch members afterwards. shared_from_this also requires that the window is already
    // owned by a shared pointer, as one made by create() is.
    engine::NodePtr hold = shared_from_this();
    removeFromParentAndCleanup(true);
}
