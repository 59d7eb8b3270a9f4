// Chest picker: cells in a scrolling grid of four columns, the claim rule and the refresh countdown.
#include "ui/gve/ChestWindow.h"

#include "UIHelper.h"
#include "dal/Character.h"
#include "lang/Language.h"
#include "native/Bridge.h"
#include "shared/StringUtils.h"
#include "ui/Alert.h"
#include "ui/GridLayout.h"
#include "ui/gve/GVEPanel.h"
#include "ui/gve/RaidUi.h"

#include <algorithm>

namespace {
std::string tr(const char* key) { return gLang["gve"][key]; }
} // namespace

std::shared_ptr<ChestItem> ChestItem::create(const gve::chestInfo& entry, int index,
                                             std::function<void(ChestItem&)> onClaim, std::function<int()> percent) {
    return createNode<ChestItem>(entry, index, std::move(onClaim), std::move(percent));
}

// Makes all parts once; later changes go through upBoxState. The box is added after the item slot
// at the same place, so it lies over it.
bool ChestItem::init(const gve::chestInfo& entry, int index, std::function<void(ChestItem&)> onClaim,
                     std::function<int()> percent) {
    if (!Node::init()) return false;
    boxInfo = entry;
    boxIdx = index;
    onClaim_ = std::move(onClaim);
    percent_ = std::move(percent);
    auto bg = engine::Sprite::createWithSpriteFrameName(BG_FRAME);
    const engine::Size size = bg->getContentSize();
    setContentSize(size);
    setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    bg->setPosition(engine::Vec2(size.width / 2, size.height / 2));
    addChild(bg);

    owner_ = raidui::text("", NAME_FONT_SIZE, engine::Color3B{255, 236, 180}, engine::Vec2(0.5f, 0.5f));
    owner_->setPosition(engine::Vec2(size.width / 2, size.height - 16));
    addChild(owner_);

    slot_ = ItemSlot::create();
    slot_->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    slot_->setScale(0.8f);
    slot_->setPosition(engine::Vec2(size.width / 2, size.height / 2));
    slot_->setVisible(false);
    // Reads the template id from the slot at the time of the click, so the tip matches the item
    // shown then.
    slot_->setClickHandler([](ItemSlot* s) { raidui::openItemTip(s->shared_from_this(), s->m_tplid); });
    addChild(slot_);

    box_ = raidui::frameImage(CLOSED_FRAME);
    box_->setPosition(engine::Vec2(size.width / 2, size.height / 2));
    // Lets the touch reach the scroll view too, so the grid can be dragged with a finger that
    // starts on a box.
    box_->setSwallowTouches(false);
    box_->addTouchEventListener([this](engine::ui::Widget*, engine::ui::Widget::TouchEventType type) {
        using T = engine::ui::Widget::TouchEventType;
        // Notes the scroll position at the start of the touch for comparison at its end: 40 and 40
        // counts as a tap, 40 and 43 as a scroll. Without a reader both count as 0, so each
        // completed touch is a tap.
        if (type == T::BEGAN) percentAtBegan_ = percent_ ? percent_() : 0;
        // A touch that scrolled the view claims nothing.
        if (type == T::ENDED && (percent_ ? percent_() : 0) == percentAtBegan_ && onClaim_) onClaim_(*this);
    });
    addChild(box_);

    // The font image holds cells of 14 by 18 starting at the character 0, which suits a text made
    // of digits.
    number_ = engine::Label::createWithCharMap(NUMBER_FONT, 14, 18, '0');
    number_->setString(std::to_string(index));
    number_->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    number_->setPosition(engine::Vec2(size.width / 2, 16));
    addChild(number_);

    // Comes last because it writes to the owner label, the slot and the box.
    upBoxState(entry);
    return true;
}

// Keeps the new entry as well as showing it, since a later claim takes the chest id from boxInfo.
void ChestItem::upBoxState(const gve::chestInfo& entry) {
    boxInfo = entry;
    // Measures with the label's own font size, so the shortened name fits the 120 allowed.
    owner_->setString(
        StringUtils::lineBreakByEllipsis(entry.nickname, NAME_WIDTH, UIHelper::getFontName(), NAME_FONT_SIZE));
    setOpened(entry.is_open, entry);
}

void ChestItem::setOpened(bool open, const gve::chestInfo& entry) {
    if (!open) {
        box_->loadTexture(CLOSED_FRAME, engine::ui::TextureResType::PLIST);
        box_->setTouchEnabled(true);
        box_->setSwallowTouches(false);
        return;
    }
    box_->loadTexture(OPEN_FRAME, engine::ui::TextureResType::PLIST);
    // An opened box can't be claimed again. As it lies over the slot, it must also stop taking
    // touches for the item beneath to be tapped.
    box_->setTouchEnabled(false);
    if (entry.dropsList.empty()) {
        // Intended: the picker shows this notice for an opened chest without drops.
        Alert::message("dropsList = 0", ChestWindow::TOAST_SECONDS);
        return;
    }
    // Shows just the first drop, however many the chest held. An item without a template hides the
    // slot but leaves the box open.
    auto tpl = TemplateLoader::findItemById(static_cast<int>(entry.dropsList.front().tplid));
    if (tpl) {
        slot_->displayItem(tpl);
        slot_->setVisible(true);
    } else {
        slot_->setVisible(false);
    }
}

void ChestWindow::open() {
    raidui::openOnRunningScene("uiGVE", [] { return create(); });
}

ChestWindowPtr ChestWindow::create() { return createNode<ChestWindow>(); }

// Builds the cells from the chest list held now, then sizes the scroll view to the grid they make.
// That order is needed because the view's size and position and the bar's place are worked out
// from the laid-out grid.
bool ChestWindow::init() {
    WindowParam param = BaseWindow::PARAM_LITE;
    param.title = tr("chest_title");
    if (!BaseWindow::init(param)) return false;
    const engine::Size size = getContentSize();
    auto inner = raidui::slice(GVEPanel::INNER_BG, engine::Size(size.width - 60, size.height - 130));
    inner->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    inner->setPosition(engine::Vec2(0, -35));
    addChild(inner);

    countdown_ = raidui::text("", 18, engine::Color3B{255, 236, 180});
    countdown_->setPosition(engine::Vec2(-size.width / 2 + 40, size.height / 2 - 100));
    addChild(countdown_);

    // The cells keep both functions below, and the window keeps the cells. A strong pointer here
    // would close the circle and the window would never be freed.
    std::weak_ptr<engine::Node> self = shared_from_this();
    auto claim = [self](ChestItem& cell) {
        if (auto w = self.lock()) std::static_pointer_cast<ChestWindow>(w)->_claim(cell);
    };
    auto percent = [self] {
        auto w = self.lock();
        // Looked up at each call because the bar is created after the cells; until then the
        // position reads as 0.
        auto bar = w ? std::static_pointer_cast<ChestWindow>(w)->svBar : nullptr;
        return bar ? bar->getPercent() : 0;
    };
    auto grid = GridLayout::create();
    int index = 0;
    // A list that has not arrived counts as empty, so the window still opens, with no cells.
    for (const auto& entry : GVE::chestInfoList.value_or(std::vector<gve::chestInfo>{})) {
        auto cell = ChestItem::create(entry, ++index, claim, percent);
        grid->addChild(cell);
        chestList.push_back(cell);
    }
    const int n = static_cast<int>(chestList.size());
    // Whole rows of four with at least two: 10 chests give 10 / 4 + 1 = 3 rows, and 3 chests give
    // 1, raised to 2.
    grid->doLayout(std::max(2, n / 4 + 1), 4, 5, 5);
    const engine::Size g = grid->getContentSize();

    scroll_ = engine::ui::ScrollView::create();
    scroll_->setDirection(engine::ui::ScrollView::Direction::VERTICAL);
    scroll_->setContentSize(engine::Size(g.width, VIEW_HEIGHT));
    scroll_->setInnerContainerSize(g);
    const engine::Size inside = scroll_->getInnerContainerSize();
    // Lines the grid's top up with the container's top. If the container is 280 high and the grid
    // 200, the centre goes to 180 and the spare space is left below. The size is therefore read
    // back from the view, not taken from the grid.
    grid->setPosition(inside.width / 2, inside.height - g.height / 2);
    scroll_->addChild(grid);
    // Placed by its lower left corner: -140 - 45 = -185, which puts the middle of the view at -45,
    // level with the scroll bar.
    scroll_->setPosition(engine::Vec2(-g.width / 2, -VIEW_HEIGHT / 2 - 45));
    addChild(scroll_);

    svBar = ScrollBar::create(scroll_);
    svBar->setContentSize(14, VIEW_HEIGHT);
    svBar->setPosition(engine::Vec2(g.width / 2 + 16, -45));
    addChild(svBar);
    // Runs once the view has its content and the bar its size, so the bar starts out matching
    // both.
    svBar->refresh();

    tick_ = schedule([this](float) { updateTime(); }, 1.0f);
    GVE::evtChestListResponse.attach(this, [this](const std::vector<gve::chestInfo>&) { upChest(); });
    // Carries the answer to a claim made in _claim. Success re-applies the held list so the box
    // can show as open; failure gives a notice and leaves the cells alone.
    GVE::evtSelectChest.attach(this, [this](bool ok) {
        if (ok) {
            Alert::message(tr("get_chest_success"), TOAST_SECONDS);
            upChest();
        } else {
            Alert::message(tr("get_chest_fail"), TOAST_SECONDS);
        }
    });
    return true;
}

// Stops the countdown as the window leaves the scene, because its callback uses this window.
void ChestWindow::onExit() {
    unschedule(tick_);
    BaseWindow::onExit();
}

void ChestWindow::upChest() {
    if (!GVE::chestInfoList) return;
    const auto& list = *GVE::chestInfoList;
    // Pairs cells and entries by position and stops at the shorter of the two. Cells are made in
    // init alone, so an extra entry gets no cell, and a list in another order would give the cells
    // other chests.
    for (size_t i = 0; i < chestList.size() && i < list.size(); ++i) chestList[i]->upBoxState(list[i]);
}

void ChestWindow::updateTime() {
    if (!GVE::GVEInfo) return;
    // Worked out afresh from the clock on each tick, so a late tick adds no drift and a changed
    // nextTime counts from the next second.
    const int64_t left = GVE::GVEInfo->nextTime.value_or(0) - raidui::now();
    countdown_->setString(StringUtils::format(tr("box_close_time"), raidui::clock(left)));
}

// Checks the held data for a reward of this player before asking, so a second claim gets a notice
// and sends nothing. Otherwise the box stays as it is here; the change comes with evtSelectChest.
void ChestWindow::_claim(ChestItem& cell) {
    if (GVE::hasRewardByUid(Character::info.uid)) {
        Alert::message(tr("get_reward_error"), TOAST_SECONDS);
        return;
    }
    GVE::selectChestId(cell.boxInfo.chest_id);
}
