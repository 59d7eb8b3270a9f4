// Recharge ranking window: set-up, timers and redraw; its rows.
#include "ui/chargeRank/ChargeRankWindow.h"

#include "UIHelper.h"
#include "dal/Character.h"
#include "lang/Language.h"
#include "native/Bridge.h"
#include "shared/StringUtils.h"
#include "ui/LinkLabel.h"
#include "ui/gve/RaidUi.h"
#include "ui/help/HelpWindow.h"

namespace {
std::string tr(const char* key) { return gLang["chargeRank"][key]; }
constexpr engine::Color3B LIGHT{240, 230, 200};
} // namespace

// ---- row ----

std::shared_ptr<ChargeRankItem> ChargeRankItem::createWithIndex(int index) { return createNode<ChargeRankItem>(index); }

// The index goes into the icon's frame name as it stands, so it must match an existing frame: row
// 1 loads rank_icon_1.png. Name and amount start as empty texts, so setInfo must run before the
// row says anything.
bool ChargeRankItem::init(int index) {
    if (!Node::init()) return false;
    setContentSize(SIZE);
    auto bg = engine::Scale9Sprite::create("ui/common/tipinfo.png", engine::Rect(40, 40, 320, 420));
    bg->setPreferredSize(SIZE);
    bg->setAnchorPoint(engine::Vec2(0, 0));
    addChild(bg);
    auto icon = engine::Sprite::createWithSpriteFrameName("ui/chargeRank/rank_icon_" + std::to_string(index) + ".png");
    icon->setPosition(engine::Vec2(60, SIZE.height / 2 + 14));
    addChild(icon);
    auto numberBg = engine::Sprite::createWithSpriteFrameName("ui/chargeRank/number_bg.png");
    numberBg->setPosition(engine::Vec2(60, 20));
    addChild(numberBg);
    amount_ = raidui::text("", 16, engine::Color3B{255, 220, 90}, engine::Vec2(0.5f, 0.5f));
    amount_->setPosition(engine::Vec2(60, 20));
    addChild(amount_);
    name_ = raidui::text("", 20, UIHelper::COLOR_2, engine::Vec2(0.5f, 0.5f));
    name_->setPosition(engine::Vec2(SIZE.width / 2, SIZE.height - 20));
    addChild(name_);
    return true;
}

// Runs again on the same row at each refresh, so it replaces what an earlier call left: both texts
// are overwritten and the old reward slots are taken off before new ones are made.
void ChargeRankItem::setInfo(const chargeRank::chargeRankInfo& entry) {
    // The anonymous wording needs a real user as well as the flag; an entry with userId 0 shows
    // its userName whatever the flag says.
    name_->setString(entry.isAnonymous && entry.userId != 0 ? tr("is_anonymous") : entry.userName);
    amount_->setString(std::to_string(entry.chargeNum));
    for (const auto& slot : _rewardIcons) slot->removeFromParent();
    // Clearing must come before the loop, because the vector's size also gives each new slot's
    // position.
    _rewardIcons.clear();
    for (const auto& drop : entry.dropItems) {
        auto tpl = TemplateLoader::findItemById(static_cast<int>(drop.tplId));
        // A drop whose template can't be found is passed over, and the slots after it close up.
        if (!tpl) continue;
        auto slot = ItemSlot::create();
        slot->displayItem(tpl);
        slot->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
        // Counts the slots placed so far, not the drops read. With a row width of 600 the slots
        // stand at x 260, 375 and 490; if the second drop has no template, the third takes 375.
        const float k = static_cast<float>(_rewardIcons.size());
        slot->setPosition(engine::Vec2(SIZE.width / 2 - 40 + k * 115, 45));
        // Copied out so that the click handler holds its own number; entry is a reference that the
        // handler must not rely on after this call.
        const int tplid = static_cast<int>(drop.tplId);
        slot->setClickHandler([tplid](ItemSlot* s) { raidui::openItemTip(s->shared_from_this(), tplid); });
        addChild(slot);
        _rewardIcons.push_back(slot);
    }
}

// ---- window ----

void ChargeRankWindow::open() {
    ChargeRank::refreshChargeRankInfos();
    raidui::openOnRunningScene("uiChargeRank", [] { return create(); });
}

ChargeRankWindowPtr ChargeRankWindow::create() { return createNode<ChargeRankWindow>(); }

// Builds the widgets first, then fills them through refresh, then hooks up the update event and
// the timers. Positions are measured from the window's centre, which is why left is negative and
// top is half the height.
bool ChargeRankWindow::init() {
    WindowParam param = BaseWindow::PARAM_LITE;
    param.background = "ui/common/window_bg_3.png";
    if (!BaseWindow::init(param)) return false;
    const engine::Size size = getContentSize();
    const float left = -size.width / 2 + 40, top = size.height / 2;

    auto inner = raidui::slice("ui/common/window_inner_bg.png", engine::Size(size.width - 50, size.height - 110));
    inner->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    inner->setPosition(engine::Vec2(0, -30));
    addChild(inner);
    auto titleBg = engine::Sprite::createWithSpriteFrameName("ui/commonSub/title_bg_n.png");
    titleBg->setPosition(engine::Vec2(0, top - 40));
    addChild(titleBg);
    auto title = engine::Label::createWithBMFont("fonts/bmf_title1.fnt", tr("title"));
    title->setPosition(engine::Vec2(0, top - 40));
    addChild(title);

    // Time left: computed once, then counted down by ticks.
    auto leftTitle = raidui::text(tr("left_time"), 18, LIGHT);
    leftTitle->setPosition(engine::Vec2(left, top - 95));
    addChild(leftTitle);
    _lblCloseLeftTime = raidui::text("", 18, GREEN);
    // Placed after the measured width of the caption, so a longer translation pushes the time to
    // the right instead of running under it.
    _lblCloseLeftTime->setPosition(engine::Vec2(left + leftTitle->getContentSize().width + 6, top - 95));
    addChild(_lblCloseLeftTime);
    // A closing time already past gives 0 rather than a negative count: 20 seconds too late still
    // starts at 0, and the text is red from the first draw.
    _closeLeftTime = std::max<int64_t>(0, ChargeRank::_closeTime - raidui::now());
    _showLeftTime();
    // The id is kept in a member because the callback needs it to stop its own timer. A count of 2
    // shows 1, then 0, and stops on that second tick; a count that starts at 0 stops on the first.
    countdownTimer_ = schedule(
        [this](float) {
            _closeLeftTime = std::max<int64_t>(0, _closeLeftTime - 1);
            _showLeftTime();
            if (_closeLeftTime == 0) unschedule(countdownTimer_);
        },
        1.0f);

    // Anchored at its right edge, so a longer translation or a larger limit grows towards the
    // middle and keeps its 40 margin.
    remark_ = raidui::text(StringUtils::format(tr("reward_limit_remark"), ChargeRank::_rewardLimit), 16, LIGHT,
                           engine::Vec2(1, 0.5f));
    remark_->setPosition(engine::Vec2(size.width / 2 - 40, top - 95));
    addChild(remark_);

    const float bottom = -size.height / 2 + 45;
    _cbIsAnonymous =
        engine::ui::CheckBox::create("ui/commonSub/checkbox_unselected_n.png", "ui/commonSub/checkbox_selected_n.png",
                                     engine::ui::TextureResType::PLIST);
    _cbIsAnonymous->setPosition(engine::Vec2(left + 10, bottom));
    // Starts hidden; refresh shows it on finding the player's own uid in an entry that has a row.
    _cbIsAnonymous->setVisible(false);
    // The choice is sent before the list is asked for again, so the order of the two calls
    // matters. The handler captures nothing and does not touch the window; the rows change through
    // the update event.
    _cbIsAnonymous->addEventListener([](engine::ui::Widget*, engine::ui::CheckBox::EventType type) {
        ChargeRank::setIsAnonymous(type == engine::ui::CheckBox::EventType::SELECTED);
        ChargeRank::refreshChargeRankInfos();
    });
    addChild(_cbIsAnonymous);
    auto anonymous = raidui::text(tr("is_anonymous"), 18, LIGHT);
    anonymous->setPosition(engine::Vec2(left + 34, bottom));
    addChild(anonymous);
    _lblMyChargeNum = raidui::text("", 18, LIGHT);
    _lblMyChargeNum->setPosition(engine::Vec2(left + 200, bottom));
    addChild(_lblMyChargeNum);

    auto list = engine::ui::ListView::create();
    list->setDirection(engine::ui::ScrollView::Direction::VERTICAL);
    list->setBounceEnabled(false);
    // Tall enough for the three rows without scrolling: 3 * 110 plus two gaps of 6 makes 342.
    // Changing the row count or the margin means changing the 12 as well.
    list->setContentSize(engine::Size(ChargeRankItem::SIZE.width, 3 * ChargeRankItem::SIZE.height + 12));
    list->setItemsMargin(6);
    list->setPosition(engine::Vec2(-ChargeRankItem::SIZE.width / 2, bottom + 30));
    // Counts from 1 because the icon frames do, while _items counts from 0: _items[0] is the row
    // for rank 1.
    for (int i = 1; i <= 3; ++i) {
        auto row = ChargeRankItem::createWithIndex(i);
        list->pushBackCustomItem(row);
        _items.push_back(row);
    }
    addChild(list);

    // Must come after the amount label, the tick box and the rows exist, since refresh uses all of
    // them without checking.
    refresh();
    ChargeRank::evtChargeRankInfosUpdate.attach(this, [this] { refresh(); });
    // Sends the request and leaves the drawing to the event handler above.
    refreshTimer_ = schedule([](float) { ChargeRank::refreshChargeRankInfos(); }, REFRESH_SECONDS);
    // A second request for the moment the event opens, so the player need not wait for the next
    // five-minute round. A negative _openLeftTime is raised to 0, and the request then goes out
    // without a wait.
    openTimer_ = scheduleOnce(
        [this](float) {
            unschedule(openTimer_);
            ChargeRank::refreshChargeRankInfos();
        },
        static_cast<float>(std::max<int64_t>(0, ChargeRank::_openLeftTime)));

    auto link = LinkLabel::create("", [] { HelpWindow::open(); });
    link->setPosition(engine::Vec2(size.width / 2 - 80, bottom));
    addChild(link);
    help_ = link;
    return true;
}

// Shared by init and the countdown, so text and colour stay in step: green while seconds remain,
// red at 0. The text colour takes four parts, hence the added alpha of 255.
void ChargeRankWindow::_showLeftTime() {
    _lblCloseLeftTime->setString(raidui::clock(_closeLeftTime));
    const engine::Color3B c = _closeLeftTime > 0 ? GREEN : RED;
    _lblCloseLeftTime->setTextColor(engine::Color4B{c.r, c.g, c.b, 255});
}

void ChargeRankWindow::_stopTimers() {
    unschedule(refreshTimer_);
    unschedule(openTimer_);
    unschedule(countdownTimer_);
}

// Stops the timers as the window leaves the scene, so it sends no more periodic requests and no
// callback runs on a closed window. They are started in init, so entering a scene again would not
// bring them back.
void ChargeRankWindow::onExit() {
    BaseWindow::onExit();
    _stopTimers();
}

void ChargeRankWindow::refresh() {
    _lblMyChargeNum->setString(StringUtils::format(tr("my_charge_number"), ChargeRank::_chargeNum));
    const auto& list = ChargeRank::getChargeRankInfos();
    // Entries and rows are paired by position, so the list's order decides the rank shown. Both
    // bounds are needed: a fourth entry has no row, and with two entries the third row is left as
    // it is.
    for (size_t i = 0; i < list.size() && i < _items.size(); ++i) {
        const auto& entry = list[i];
        if (entry.userId == Character::info.uid) {
            _cbIsAnonymous->setVisible(true);
            // Sets the tick from the received entry, so the box follows the held data and not just
            // the last tap.
            _cbIsAnonymous->setSelected(entry.isAnonymous);
        }
        _items[i]->setInfo(entry);
    }
}
