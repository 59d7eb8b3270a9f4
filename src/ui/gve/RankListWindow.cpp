// Damage ranking window, its two list layers and its rows.
#include "ui/gve/RankListWindow.h"

#include "UIHelper.h"
#include "dal/LocalizedString.h"
#include "dal/TemplateLoader.h"
#include "lang/Language.h"
#include "ui/gve/RaidUi.h"

#include "engine/SpriteFrameCache.h"

#include <optional>

namespace {
// Shows held ranking data and redraws it on events, fetching nothing into the widgets directly.
// Choosing a tab calls GVE::updateRankInfo() for that kind and draws the footer at once from what
// GVE already holds. The list layers rebuild their rows whenever GVE::evtRank fires, and the
// footer redraws on GVE::evtMyRank. GVE owns the data; rows copy it into labels and keep no
// pointer to an entry. The window builds its labels and attaches its listener before it selects
// the first tab, because that handler writes to them.
std::string tr(const char* key) { return gLang["gve"][key]; }

constexpr engine::Color3B LIGHT{240, 230, 200};
constexpr engine::Color3B VALUE{255, 220, 90};
constexpr engine::Size LIST_SIZE{760, 330};
constexpr float INNER_Y = -12; // below the title, the tabs on its top edge

// Looked up at the first window, once the text table is loaded.
const std::vector<std::string>& tabTitles() {
    // The static is filled once, so the titles keep their first wording for the rest of the run.
    // Their order must match the tab numbers used in init() and onTabSelected().
    static const std::vector<std::string> titles = {LocalizedString("ranklist.tabs.guild.rank"),
                                                    LocalizedString("ranklist.tabs.server.rank")};
    return titles;
}

WindowParam rankParam() {
    WindowParam p = BaseWindow::PARAM_SMALL;
    p.width = RankListWindow::WIDTH;
    p.height = RankListWindow::HEIGHT;
    return p;
}

// Kept as wire values because updateRankInfo() takes them and evtMyRank delivers them in that
// form, so refresh() can compare without converting back.
constexpr uint8_t kGuild = protocol::toWire(protocol::GVERangeType::guild);
constexpr uint8_t kServer = protocol::toWire(protocol::GVERangeType::server);
} // namespace

// ---- row ----

std::shared_ptr<RankListItem> RankListItem::create(protocol::GVERangeType kind) {
    return createNode<RankListItem>(kind);
}

bool RankListItem::init(protocol::GVERangeType kind) {
    if (!Node::init()) return false;
    kind_ = kind;
    auto* frames = engine::SpriteFrameCache::getInstance();
    // The sheets go into the frame cache before the first lookup by name. The lookups in setInfo()
    // rely on this too: a frame that is not cached leaves its sprite unchanged.
    for (const char* sheet : {"ui/common.1.plist", "ui/common.2.plist", "ui/commonSub.1.plist"})
        frames->addSpriteFramesWithFile(sheet);
    setContentSize(SIZE);
    auto bg = raidui::slice("ui/common/item_cell_y.png", SIZE, 16);
    bg->setAnchorPoint(engine::Vec2(0, 0));
    addChild(bg);
    const float mid = SIZE.height / 2;

    // The badge and the number share the spot at x 50. Both start hidden, and setInfo() shows one
    // and hides the other.
    badge_ = engine::Sprite::create();
    badge_->setPosition(engine::Vec2(50, mid));
    badge_->setVisible(false);
    addChild(badge_);
    number_ = engine::Label::createWithCharMap(NUMBER_FONT, 21, 26, '0');
    number_->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    number_->setPosition(engine::Vec2(50, mid));
    number_->setVisible(false);
    addChild(number_);
    head_ = engine::Sprite::create();
    head_->setPosition(engine::Vec2(135, mid));
    addChild(head_);
    name_ = raidui::text("", 20, UIHelper::COLOR_2);
    name_->setPosition(engine::Vec2(185, mid + 14));
    addChild(name_);
    guild_ = raidui::text("", 16, LIGHT);
    guild_->setPosition(engine::Vec2(185, mid - 16));
    addChild(guild_);

    const float right = SIZE.width - 30;
    const bool server = kind == protocol::GVERangeType::server;
    auto damageTitle = raidui::text(tr("highest_damage"), 16, LIGHT, engine::Vec2(1, 0.5f));
    damage_ = raidui::text("", 18, VALUE, engine::Vec2(1, 0.5f));
    // A server row has two lines, a guild row one. With a height of 84, mid is 42, so server
    // damage sits at y 26 under the reward at 58, while guild damage stays centred at 42. Values
    // end at x 710 and grow leftwards; their titles end at 600.
    damage_->setPosition(engine::Vec2(right, server ? mid - 16 : mid));
    damageTitle->setPosition(engine::Vec2(right - 110, server ? mid - 16 : mid));
    addChild(damageTitle);
    addChild(damage_);
    if (server) {
        auto honor = raidui::frameOrEmpty(RankListWindow::HONOR_ICON);
        honor->setPosition(engine::Vec2(right - 14, mid + 16));
        addChild(honor);
        reward_ = raidui::text("", 18, VALUE, engine::Vec2(1, 0.5f));
        reward_->setPosition(engine::Vec2(right - 34, mid + 16));
        addChild(reward_);
        auto rewardTitle = raidui::text(LocalizedString("ranklist.label.reward"), 16, LIGHT, engine::Vec2(1, 0.5f));
        rewardTitle->setPosition(engine::Vec2(right - 110, mid + 16));
        addChild(rewardTitle);
    }
    return true;
}

void RankListItem::setInfo(const gve::rankEntry* entry) {
    if (!entry) return;
    const int64_t rank = entry->rank;
    // The first three ranks get a badge whose frame number is zero-based: rank 1 uses 0ST.png and
    // rank 3 uses 2ST.png. Other ranks, 0 included, are written as digits. Both branches set both
    // visibilities, so a row can be filled again with a different rank.
    if (rank >= 1 && rank <= 3) {
        raidui::setFrameIfPresent(badge_, "ui/guild/" + std::to_string(rank - 1) + "ST.png");
        badge_->setVisible(true);
        number_->setVisible(false);
    } else {
        number_->setString(std::to_string(rank));
        number_->setVisible(true);
        badge_->setVisible(false);
    }
    // Profession 2 with gender 1 gives head_2_1.png. Without such a frame the sprite stays as it
    // was, empty in a new row.
    raidui::setFrameIfPresent(head_, "ui/commonSub/head_" + std::to_string(entry->profession) + "_" +
                                         std::to_string(entry->gender) + ".png");
    name_->setString(entry->nickname);
    guild_->setString(entry->guildname);
    damage_->setString(std::to_string(entry->damage));
    // The label exists in server rows only, so this test also skips the template lookup for guild
    // rows. The rank is capped before it is narrowed to int: 3000000000 becomes 2147483647 instead
    // of wrapping to a negative number.
    if (reward_)
        reward_->setString(
            std::to_string(TemplateLoader::rankRewardCount(static_cast<int>(std::min<int64_t>(rank, INT32_MAX)))));
}

// ---- list layer ----

std::shared_ptr<RankList> RankList::create(protocol::GVERangeType kind, const engine::Size& size) {
    return createNode<RankList>(kind, size);
}

bool RankList::init(protocol::GVERangeType kind, const engine::Size& size) {
    if (!Node::init()) return false;
    kind_ = kind;
    setContentSize(size);
    list_ = engine::ui::ListView::create();
    list_->setDirection(engine::ui::ScrollView::Direction::VERTICAL);
    list_->setBounceEnabled(true);
    list_->setContentSize(size);
    addChild(list_);
    // Draws what is already held, so the layer need not wait for an event to have rows. The event
    // carries no kind, so both layers rebuild each time it fires, the hidden one too.
    refresh();
    GVE::evtRank.attach(this, [this] { refresh(); });
    return true;
}

void RankList::refresh() {
    list_->removeAllItems();
    const gve::GVERangeInfo& held = kind_ == protocol::GVERangeType::guild ? GVE::rankGuild : GVE::rankServer;
    std::vector<engine::NodePtr> rows;
    rows.reserve(held.rank_list.size());
    // Rows follow the order of rank_list; nothing is sorted here. An empty ranking leaves an empty
    // list. The entry's address is needed only during setInfo(), so the held list may be replaced
    // later.
    for (const auto& entry : held.rank_list) {
        auto row = RankListItem::create(kind_);
        row->setInfo(&entry);
        rows.push_back(row);
    }
    list_->pushBackCustomItems(rows);
}

// ---- window ----

void RankListWindow::open() {
    raidui::openOnRunningScene("uiGVE", [] { return create(); });
}

RankListWindowPtr RankListWindow::create() { return createNode<RankListWindow>(); }

bool RankListWindow::init() {
    if (!BaseWindow::init(rankParam())) return false;
    engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile(SHEET);
    auto title = engine::Label::createWithBMFont("fonts/bmf_title2.fnt", tr("rank_title"));
    title->setPosition(engine::Vec2(0, HEIGHT / 2 - 45));
    addChild(title);

    const engine::Size innerSize(LIST_SIZE.width + 20, LIST_SIZE.height + 20);
    auto inner = raidui::slice("ui/common/window_inner_back.png", innerSize);
    inner->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    inner->setPosition(engine::Vec2(0, INNER_Y));
    addChild(inner);

    // The window owns the tabs and the tabs own this callback, so a strong pointer here would form
    // a cycle and keep the window alive. shared_from_this() also requires that a shared_ptr
    // already owns the node when init() runs.
    std::weak_ptr<engine::Node> self = shared_from_this();
    tabs_ = Tabs::create("ui/commonSub/tab2_n.png", "ui/commonSub/tab2_p.png", tabTitles(), [self](int index) {
        if (auto w = self.lock()) std::static_pointer_cast<RankListWindow>(w)->onTabSelected(index);
    });
    tabs_->setPosition(engine::Vec2(-innerSize.width / 2 + 10, INNER_Y + innerSize.height / 2 + 24));
    addChild(tabs_);

    guildList_ = GuildRankList::create(LIST_SIZE);
    serverList_ = ServerRankList::create(LIST_SIZE);
    for (const auto& l : {guildList_, serverList_}) {
        // The panel is 20 larger than the list each way, 780 by 350 against 760 by 330, so an
        // offset of 10 leaves an even border.
        l->setPosition(engine::Vec2(10, 10));
        l->setVisible(false);
        inner->addChild(l);
    }
    // Tab numbers start at 1 and must agree with onTabSelected(), where 1 means guild.
    tabs_->associateToTab(guildList_, 1);
    tabs_->associateToTab(serverList_, 2);

    const float footer = -HEIGHT / 2 + 70;
    auto rankTitle = raidui::text(LocalizedString("ranklist.label.my.rank"), 18, LIGHT);
    rankTitle->setPosition(engine::Vec2(-innerSize.width / 2 + 10, footer));
    addChild(rankTitle);
    myRank_ = raidui::text("0", 18, VALUE);
    // Placed after the measured title, so a longer translation pushes the value along. A title 100
    // wide runs from -380 to -280 and the value starts at -270, a gap of 10.
    myRank_->setPosition(engine::Vec2(-innerSize.width / 2 + 20 + rankTitle->getContentSize().width, footer));
    addChild(myRank_);

    const float rx = innerSize.width / 2 - 20;
    auto damageTitle = raidui::text(tr("my_highest_damage"), 18, LIGHT, engine::Vec2(1, 0.5f));
    damageTitle->setPosition(engine::Vec2(rx - 120, footer + 12));
    addChild(damageTitle);
    myDamage_ = raidui::text("0", 18, VALUE, engine::Vec2(1, 0.5f));
    myDamage_->setPosition(engine::Vec2(rx, footer + 12));
    addChild(myDamage_);
    myRewardTitle_ = raidui::text(LocalizedString("ranklist.label.my.reward"), 18, LIGHT, engine::Vec2(1, 0.5f));
    myRewardTitle_->setPosition(engine::Vec2(rx - 120, footer - 16));
    addChild(myRewardTitle_);
    myReward_ = raidui::text("0", 18, VALUE, engine::Vec2(1, 0.5f));
    myReward_->setPosition(engine::Vec2(rx - 30, footer - 16));
    addChild(myReward_);
    honor_ = raidui::frameOrEmpty(HONOR_ICON);
    honor_->setPosition(engine::Vec2(rx - 12, footer - 16));
    addChild(honor_);

    GVE::evtMyRank.attach(this, [this](uint8_t kind) { refresh(kind); });
    // Stays last: onTabSelected() leads to refresh(), which uses the footer labels and the honor
    // icon without null checks.
    tabs_->selectTab(1);
    return true;
}

void RankListWindow::onTabSelected(int index) {
    const uint8_t kind = index == 1 ? kGuild : kServer;
    // The request goes out first, then the footer is drawn from the held data of the new kind, so
    // the other tab's figures do not stay on screen while the answer is pending.
    GVE::updateRankInfo(kind);
    refresh(kind);
}

void RankListWindow::refresh(uint8_t kind) {
    const bool server = kind == kServer;
    myRewardTitle_->setVisible(server);
    myReward_->setVisible(server);
    honor_->setVisible(server);
    const std::optional<gve::myRankInfo>& mine = server ? GVE::myServerRankInfo : GVE::myGuildRankInfo;
    // Nothing held for this kind yet reads as zeros. That differs from a held record whose rank is
    // kNoRank, which shows the no-ranking text below.
    if (!mine) {
        myRank_->setString("0");
        myDamage_->setString("0");
        myReward_->setString("0");
        return;
    }
    myRank_->setString(mine->rank == GVE::kNoRank ? tr("no_ranking_info") : std::to_string(mine->rank));
    myDamage_->setString(std::to_string(mine->damage));
    // Written for both kinds, though hidden for guild. The unsigned rank is capped at 2147483647
    // so that the cast to int cannot turn negative.
    myReward_->setString(
        std::to_string(TemplateLoader::rankRewardCount(static_cast<int>(std::min<uint32_t>(mine->rank, INT32_MAX)))));
}
