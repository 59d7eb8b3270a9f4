// Raid target list: pages of cards, locks, and the chairman's tick.
#include "ui/gve/ListWindow.h"

#include "ColorRenderer.h"
#include "UIHelper.h"
#include "dal/Character.h"
#include "dal/GVE.h"
#include "dal/Guild.h"
#include "lang/Language.h"
#include "shared/StringUtils.h"
#include "ui/Alert.h"
#include "ui/gve/GVEPanel.h"
#include "ui/gve/RaidUi.h"

#include "engine/SpriteFrameCache.h"
#include "engine/ui/HBox.h"

namespace {
// Lists the raid templates as cards on pages and lets the guild's chairman choose tomorrow's raid.
// Init creates the cards, collecting each tick box with its raid id in _boxList, and then ticks
// the one named by the window record. A tap changes the boxes at once and sends the choice to the
// GVE model; if the model reports a refusal, _tickTomorrow restores the boxes from the record.
// That record, not the boxes, therefore remains the source of the choice.
std::string tr(const char* key) { return gLang["gve"][key]; }

constexpr const char* BOX_OFF = "ui/commonSub/checkbox_unselected_n.png";
constexpr const char* BOX_ON = "ui/commonSub/checkbox_selected_n.png";
constexpr engine::Size PAGE_SIZE{780, 380};

// Takes a copy of the small window's settings and changes just the size, leaving the shared preset
// untouched.
WindowParam listParam() {
    WindowParam p = BaseWindow::PARAM_SMALL;
    p.width = ListWindow::WIDTH;
    p.height = ListWindow::HEIGHT;
    return p;
}

// Only the guild's chairman may pick; a chairman not yet known, or a player without a uid, is no one.
bool isChairman() {
    const uint32_t uid = Character::info.uid;
    return uid != 0 && Guild::info.chairmanId && *Guild::info.chairmanId == uid;
}
} // namespace

void ListWindow::open() {
    raidui::openOnRunningScene("uiGVE", [] { return create(); });
}

ListWindowPtr ListWindow::create() { return createNode<ListWindow>(); }

engine::NodePtr ListWindow::getCard(int gveId) const {
    for (const auto& [id, card] : cards_)
        if (id == gveId) return card;
    return nullptr;
}

bool ListWindow::init() {
    if (!BaseWindow::init(listParam())) return false;
    auto title = UIHelper::createBMFText(tr("attack_tomorrow"), UIHelper::BMF_GAME_SPELL);
    title->setPosition(engine::Vec2(0, HEIGHT / 2 - 45));
    addChild(title);

    auto inner = raidui::slice(GVEPanel::INNER_BG, engine::Size(PAGE_SIZE.width + 20, PAGE_SIZE.height + 20));
    inner->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    inner->setPosition(engine::Vec2(0, 20));
    addChild(inner);

    pages_ = engine::ui::PageView::create();
    pages_->setContentSize(PAGE_SIZE);
    // The view is placed by its lower left corner: x = -390 and y = 20 - 190 = -170 put the centre
    // of the 780 by 380 area at (0, 20), the same centre as the background, which is 10 larger on
    // each side.
    pages_->setPosition(engine::Vec2(-PAGE_SIZE.width / 2, 20 - PAGE_SIZE.height / 2));
    pages_->setUsingCustomScrollThreshold(true);
    pages_->setCustomScrollThreshold(PAGE_THRESHOLD);
    addChild(pages_);

    auto tip = raidui::text(StringUtils::format(tr("select_map_tip"),
                                                [] {
                                                    const auto& c = TemplateLoader::misc().configs;
                                                    auto it = c.find("guild_gve.refresh_time");
                                                    // A missing setting gives an empty string, so the
                                                    // tip is still shown, without the time.
                                                    return it == c.end() ? std::string() : it->second;
                                                }()),
                            16, engine::Color3B{240, 230, 200}, engine::Vec2(0.5f, 0.5f));
    tip->ignoreContentAdaptWithSize(false);
    tip->setContentSize(engine::Size(PAGE_SIZE.width, 44));
    tip->setPosition(engine::Vec2(0, -HEIGHT / 2 + 75));
    addChild(tip);

    // Cards by ascending raid id: the template map's order.
    engine::ui::HBoxPtr page;
    int k = 0;
    for (const auto& [id, raid] : TemplateLoader::gves()) {
        // A page is made when its first card comes up, so none is left empty: seven raids give
        // pages of 3, 3 and 1.
        if (k % CARDS_PER_PAGE == 0) {
            page = engine::ui::HBox::create(PAGE_SIZE);
            pages_->addPage(page);
        }
        Box entry;
        entry.gveId = id;
        // The call fills in the box and the lock of the entry, so the entry may be copied into
        // _boxList only afterwards.
        auto card = _createCard(*raid, entry.box, entry.locked);
        page->addChild(card);
        cards_.push_back({id, card});
        _boxList.push_back(entry);
        ++k;
    }
    // Needs the full _boxList, hence after the loop.
    _tickTomorrow();
    // Placed now, not at the first draw: the cards take taps before anything is drawn.
    for (const auto& pg : pages_->getPages()) pg->doLayout();

    pageBar_ = PageBar::create(pages_);
    pageBar_->setPosition(engine::Vec2(0, -HEIGHT / 2 + 40));
    addChild(pageBar_);

    // A refused pick goes back to the raid the window record names.
    GVE::evtChangeTarget.attach(this, [this](bool ok) {
        // On success there is nothing to do, since _onTick has already set the boxes to the new
        // choice.
        if (!ok) _tickTomorrow();
    });
    return true;
}

// Returns the card and hands the box and lock back through the reference parameters. It calls
// shared_from_this during init, so the window must already be held by a shared pointer when init
// runs.
engine::NodePtr ListWindow::_createCard(const GveTemplate& raid, engine::ui::CheckBoxPtr& box, bool& locked) {
    auto card = engine::Sprite::createWithSpriteFrameName("ui/gve/gve_bg.png");
    const engine::Size s = card->getContentSize();
    auto name = raidui::text(raid.name.value_or(""), 22, UIHelper::COLOR_2, engine::Vec2(0.5f, 0.5f));
    name->setPosition(engine::Vec2(s.width / 2, s.height - 24));
    card->addChild(name);

    auto image = raidui::frameOrEmpty(StringUtils::format("ui/story/minimap/{p1}.png", raid.icon.value_or("")));
    image->setPosition(engine::Vec2(s.width / 2, s.height / 2 + 30));
    card->addChild(image);

    auto rating = raidui::text(tr("battle_rating"), 16, engine::Color3B{240, 230, 200}, engine::Vec2(0.5f, 0.5f));
    rating->setPosition(engine::Vec2(s.width / 2, 108));
    card->addChild(rating);
    auto score =
        raidui::text(raid.recommandScore.value_or(""), 18, engine::Color3B{255, 220, 90}, engine::Vec2(0.5f, 0.5f));
    score->setPosition(engine::Vec2(s.width / 2, 86));
    card->addChild(score);

    box = engine::ui::CheckBox::create(BOX_OFF, BOX_ON, engine::ui::TextureResType::PLIST);
    box->setPosition(engine::Vec2(40, 44));
    // The window owns the card and its box, so the listener holds the window weakly to avoid a
    // cycle.
    std::weak_ptr<engine::Node> self = shared_from_this();
    box->addEventListener([self](engine::ui::Widget* sender, engine::ui::CheckBox::EventType type) {
        if (auto w = self.lock())
            std::static_pointer_cast<ListWindow>(w)->_onTick(static_cast<engine::ui::CheckBox*>(sender), type);
    });
    card->addChild(box);
    auto label = raidui::text(tr("attack_tomorrow"), 18, engine::Color3B{240, 230, 200});
    label->setPosition(engine::Vec2(64, 44));
    label->setTouchEnabled(true); // takes taps, does nothing
    card->addChild(label);

    // Locks, decided once: the guild's level first (not held counts as 0), then the previous raid.
    const int level = Guild::info.level.value_or(0);
    std::string reason;
    // One reason is shown at most. At guild level 4 a raid that requires 5 gives the level text,
    // even if the previous raid is also unfinished.
    if (level < raid.requireGuildLevel) reason = StringUtils::format(tr("require_guild_level"), raid.requireGuildLevel);
    else if (!GVE::IsPassPre(raid.gveId)) reason = tr("require_pass_preGve");
    locked = !reason.empty();
    if (locked) {
        // The box is hidden but still created, so _boxList has no null boxes and its loops need no
        // check.
        box->setVisible(false);
        label->setVisible(false);
        ColorRenderer::changeToGray(card, false);
        ColorRenderer::changeToGray(image, true);
        auto why = raidui::text(reason, 18, engine::Color3B{255, 90, 70}, engine::Vec2(0.5f, 0.5f));
        why->setPosition(engine::Vec2(s.width / 2, 40));
        card->addChild(why);
    }
    return card;
}

void ListWindow::_tickTomorrow() {
    // Without a record or a choice the id is -1, and any box with another id is unticked.
    const int tomorrow = GVE::GVEInfo && GVE::GVEInfo->GVE_tomorrow_id ? int(*GVE::GVEInfo->GVE_tomorrow_id) : -1;
    for (auto& b : _boxList) b.box->setSelected(b.gveId == tomorrow);
}

void ListWindow::_onTick(engine::ui::CheckBox* box, engine::ui::CheckBox::EventType type) {
    using T = engine::ui::CheckBox::EventType;
    if (!isChairman()) {
        // The box has already changed when the event arrives, so a refusal puts back the opposite
        // state: a new tick is removed, a removed tick returns.
        box->setSelected(type != T::SELECTED);
        Alert::message(tr("select_error"), TOAST_SECONDS);
        return;
    }
    // The choice can be moved to another raid but not withdrawn, so unticking is undone and no
    // request is sent.
    if (type == T::UNSELECTED) {
        box->setSelected(true);
        return;
    }
    // With raid 2 chosen, a tick on raid 3 sends 3 and clears box 2 without waiting for the
    // answer. The tapped box is recognised by its pointer and keeps its tick.
    for (auto& b : _boxList) {
        if (b.box.get() == box) GVE::changeTaget(static_cast<uint32_t>(b.gveId));
        else b.box->setSelected(false);
    }
}
