// Guild raid panel: build, redraw, the one-second tick and the rules of its buttons.
#include "ui/gve/GVEPanel.h"

#include "AssetsMgr.h"
#include "ColorRenderer.h"
#include "UIHelper.h"
#include "dal/Character.h"
#include "dal/GVE.h"
#include "lang/Language.h"
#include "native/Bridge.h"
#include "shared/StringUtils.h"
#include "ui/Alert.h"
#include "ui/TipBox.h"
#include "ui/gve/ChestWindow.h"
#include "ui/gve/ListWindow.h"
#include "ui/gve/RaidUi.h"
#include "ui/gve/RankListWindow.h"
#include "ui/gve/RewardTip.h"

#include "engine/Action.h"
#include "engine/Animation.h"
#include "engine/Error.h"

#include <cmath>

namespace {
// Turns the raid records held by the GVE model into one screen and sends the player's taps back to
// that model as requests. The panel subscribes to the model's events, then asks for the window
// record; once record, progress and template are all held, updateUIAndProgress builds the controls
// a single time and from then on just refreshes them and replaces the boss cells. A tapped cell
// reports its id to the panel, which marks the matching cell, and that cell hands back its
// template for the tip text. The attack button later reads the marked cell. isInit tells whether
// the controls exist; the timer and the chest-list listener check it first.
std::string tr(const char* key) { return gLang["gve"][key]; }
} // namespace

// ---- boss cell ----

std::shared_ptr<GVEMonsterItem> GVEMonsterItem::create(const GveMonsterTemplate& monster, uint32_t progress,
                                                       std::function<void(int)> onSelect,
                                                       std::function<void(const GveMonsterTemplate&)> onSelected) {
    return createNode<GVEMonsterItem>(monster, progress, std::move(onSelect), std::move(onSelected));
}

// The two callbacks take different paths: onSelect moves into the tap listener and receives the
// boss id, while onSelected is kept for setSelected. monsterInfo is a copy, so the cell does not
// depend on the template entry staying alive.
bool GVEMonsterItem::init(const GveMonsterTemplate& monster, uint32_t progress, std::function<void(int)> onSelect,
                          std::function<void(const GveMonsterTemplate&)> onSelected) {
    if (!Node::init()) return false;
    monsterInfo = monster;
    onSelected_ = std::move(onSelected);
    bg_ = raidui::frameImage(BG_NORMAL);
    const engine::Size size = bg_->getContentSize();
    setContentSize(size);
    setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    bg_->setPosition(engine::Vec2(size.width / 2, size.height / 2));
    bg_->setTouchEnabled(true);
    const int id = monster.monsterId;
    bg_->addClickEventListener([onSelect = std::move(onSelect), id](engine::ui::Widget*) {
        if (onSelect) onSelect(id);
    });
    addChild(bg_);

    auto name = raidui::text(monster.name.value_or(""), 18, UIHelper::COLOR_2, engine::Vec2(0.5f, 0.5f));
    name->setPosition(engine::Vec2(size.width / 2, size.height - 16));
    addChild(name);

    // A boss without a frame in the cache gets an empty sprite, so the cell is still built and can
    // be tapped.
    boss_ = raidui::frameOrEmpty(StringUtils::format(BOSS_FRAME, monster.icon.value_or("")));
    boss_->setScale(BOSS_SCALE);
    boss_->setPosition(engine::Vec2(size.width / 2, size.height / 2 + 6));
    addChild(boss_);

    hp_ = ProgressBar::create(engine::Sprite::createWithSpriteFrameName("ui/gve/hp_inner.png"),
                              engine::Sprite::createWithSpriteFrameName("ui/gve/hp_outer.png"));
    hp_->setPercentage(raidui::barPercent(progress));
    hp_->setPosition(engine::Vec2(size.width / 2, 24));
    addChild(hp_);

    killer_ = raidui::text("", KILLER_FONT_SIZE, engine::Color3B{255, 90, 70}, engine::Vec2(0.5f, 0.5f));
    // Same spot as the hp bar: setKillOff hides the bar when it shows this label, so the two must
    // not be visible together.
    killer_->setPosition(engine::Vec2(size.width / 2, 24));
    killer_->setVisible(false);
    addChild(killer_);

    kill_ = engine::Sprite::createWithSpriteFrameName(KILL_FRAME);
    kill_->setPosition(engine::Vec2(size.width / 2, size.height / 2 + 6));
    kill_->setVisible(false);
    addChild(kill_);

    // Has to come last, because a cleared boss changes the background, the bar, the label and the
    // kill mark, and all four must exist by now.
    setKillOff();
    return true;
}

// Swaps the background both ways but runs the callback just for true. Selecting a cell that is
// already selected runs it again, which merely rewrites the same tip.
void GVEMonsterItem::setSelected(bool value) {
    selected = value;
    bg_->loadTexture(value ? BG_SELECTED : BG_NORMAL, engine::ui::TextureResType::PLIST);
    if (value && onSelected_) onSelected_(monsterInfo);
}

void GVEMonsterItem::setKillOff() {
    // With no progress held the cell keeps its living look. Otherwise the loop looks for the
    // cleared wave of this boss: monsterId 3 matches wave_id 2.
    if (!GVE::progressInfo) return;
    for (const auto& w : GVE::progressInfo->single_progress) {
        // The wave index counts from 0, the boss's position from 1.
        if (static_cast<int64_t>(w.wave_id) != static_cast<int64_t>(monsterInfo.monsterId) - 1 || !w.isclear) continue;
        killed_ = true;
        kill_->setVisible(true);
        // The name is measured with the label's own font size, so the two sizes must change
        // together. A cleared wave without a name leaves the label blank.
        killer_->setString(StringUtils::lineBreakByEllipsis(w.killName.value_or(""), KILLER_WIDTH,
                                                            UIHelper::getFontName(), KILLER_FONT_SIZE));
        killer_->setVisible(true);
        hp_->setVisible(false);
        ColorRenderer::changeToGray(bg_, false);
        // A killed boss can no longer be picked by a tap. Nothing turns the cell back; the panel
        // makes new cells on each full redraw.
        bg_->setTouchEnabled(false);
        return;
    }
}

// ---- panel ----

void GVEPanel::create(const engine::NodePtr& parent) {
    if (!parent) return;
    // The loader may answer after the guild window is gone: the observer says whether it still lives.
    engine::NodeObserverPtr alive = parent->getObserver();
    std::weak_ptr<engine::Node> weak = parent;
    // The callback holds the parent weakly, so a slow load does not keep a closed window in
    // memory. If the load fails no panel is made, and so no raid request is sent.
    AssetsMgr::loadAssets("uiGVE", [alive, weak](bool ok) {
        if (!ok || !alive->isExist()) return;
        if (auto p = weak.lock()) p->addChild(make());
    });
}

GVEPanelPtr GVEPanel::make() { return createNode<GVEPanel>(); }

// Listeners for the two raid records are attached before enterGVE, so a reply cannot arrive
// unheard. No control is built here: they wait for updateUIAndProgress, which runs on either event
// and does nothing until all its data is present.
bool GVEPanel::init() {
    if (!Layer::init()) return false;
    setContentSize(SIZE);
    setTag(TAG);
    GVE::evtProgressInfo.attach(this, [this](const gve::GVEProgressInfo&) { updateUIAndProgress(); });
    GVE::evtEnterGVE.attach(this, [this](const gve::GVEInfo&) { updateUIAndProgress(); });
    GVE::enterGVE();
    // A chest list that comes before the first build is ignored without loss, since
    // updateUIAndProgress ends by calling showBtnEffect itself.
    GVE::evtChestListResponse.attach(this, [this](const std::vector<gve::chestInfo>&) {
        if (isInit) showBtnEffect();
    });
    GVE::enterChestList();
    GVE::evtBuyCount.attach(this, [this](uint8_t result) { _onBuyReply(result); });
    // The callback captures a bare this, so the entry has to be kept and cancelled in onExit.
    schedulerEntry = schedule([this](float) { updateTime(); }, 1.0f);
    return true;
}

void GVEPanel::onExit() {
    unschedule(schedulerEntry);
    Layer::onExit();
}

void GVEPanel::_buildLeft() {
    auto bg = raidui::slice(INNER_BG, engine::Size(290, 540));
    bg->setAnchorPoint(engine::Vec2(0, 0));
    bg->setPosition(10, 10);
    addChild(bg);
    // Centre of the left column: it starts at 10 and is 290 wide, so 10 + 145 = 155.
    const float cx = 155;

    name_ = raidui::text("", 24, UIHelper::COLOR_2, engine::Vec2(0.5f, 0.5f));
    name_->setPosition(engine::Vec2(cx, 515));
    addChild(name_);
    raidBar_ = ProgressBar::create(engine::Sprite::createWithSpriteFrameName("ui/gve/progress_inner.png"),
                                   engine::Sprite::createWithSpriteFrameName("ui/gve/progress_outer.png"));
    raidBar_->setPosition(engine::Vec2(cx, 475));
    addChild(raidBar_);
    countdown_ = raidui::text("", 18, engine::Color3B{255, 236, 180}, engine::Vec2(0.5f, 0.5f));
    countdown_->setPosition(engine::Vec2(cx, 435));
    addChild(countdown_);

    auto reward = raidui::text(tr("reward"), 20, UIHelper::COLOR_2);
    reward->setPosition(engine::Vec2(30, 390));
    addChild(reward);
    rewardBox_ = raidui::frameImage("ui/gve/box.png");
    rewardBox_->setPosition(engine::Vec2(cx, 335));
    rewardBox_->setTouchEnabled(true);
    rewardBox_->setSwallowTouches(false);
    rewardBox_->addClickEventListener([this](engine::ui::Widget*) { showRewordsTip(); });
    addChild(rewardBox_);

    openBtn_ = UIHelper::createButton(tr("open"));
    openBtn_->setPosition(engine::Vec2(cx, 255));
    openBtn_->addClickEventListener([this](engine::ui::Widget*) { _onOpen(); });
    addChild(openBtn_);
    rankBtn_ = UIHelper::createButton(tr("damageRanking"));
    rankBtn_->setPosition(engine::Vec2(cx, 165));
    rankBtn_->addClickEventListener([](engine::ui::Widget*) { RankListWindow::open(); });
    addChild(rankBtn_);
    shopBtn_ = UIHelper::createButton(tr("to_the_shop"), 20, UIHelper::BUTTON_BLUE);
    shopBtn_->setPosition(engine::Vec2(cx, 80));
    shopBtn_->addClickEventListener([](engine::ui::Widget*) {
        g_CppFun(ScriptFunType::OPEN_GUILD_MALL_BY_TYPE, static_cast<int>(GuildMallTabType::HONOR));
    });
    addChild(shopBtn_);
}

void GVEPanel::_buildRight() {
    auto bg = raidui::slice(INNER_BG, engine::Size(570, 540));
    bg->setAnchorPoint(engine::Vec2(0, 0));
    // The right column starts after the left one and a gap, 10 + 290 + 10 = 310, and its centre is
    // 310 + 285 = 595, the x used below. With a last margin of 10 the total is the panel's width
    // of 890.
    bg->setPosition(310, 10);
    addChild(bg);

    mapBtn_ = raidui::frameButton("ui/gve/btmap_n.png", "ui/gve/btmap_p.png");
    mapBtn_->setPosition(engine::Vec2(365, 505));
    mapBtn_->addClickEventListener([](engine::ui::Widget*) { ListWindow::open(); });
    addChild(mapBtn_);
    attempts_ = raidui::text("", 20, engine::Color3B{255, 236, 180});
    attempts_->setPosition(engine::Vec2(430, 505));
    addChild(attempts_);
    addBtn_ = raidui::frameButton("ui/common/btn_add_n.png", "ui/common/btn_add_p.png");
    addBtn_->setPosition(engine::Vec2(700, 505));
    addBtn_->addClickEventListener([this](engine::ui::Widget*) { _onBuy(); });
    addChild(addBtn_);

    grid_ = GridLayout::create();
    grid_->setPosition(595, 295);
    addChild(grid_);

    attackTip_ = UIHelper::createText("", 16);
    attackTip_->setTextColor(engine::Color4B{240, 230, 200, 255});
    attackTip_->setPosition(engine::Vec2(595, 112));
    // The tip gets a fixed box instead of taking its size from the text, so its place stays the
    // same whichever boss is selected.
    attackTip_->ignoreContentAdaptWithSize(false);
    attackTip_->setContentSize(engine::Size(540, 44));
    addChild(attackTip_);
    attackBtn_ = UIHelper::createButton(tr("attack"));
    attackBtn_->setPosition(engine::Vec2(595, 52));
    attackBtn_->addClickEventListener([this](engine::ui::Widget*) { _onAttack(); });
    addChild(attackBtn_);
    hasPass_ = UIHelper::createBMFText(tr("hasPass"), UIHelper::BMF_UI);
    // Shares the attack button's position; updateUIAndProgress shows one of the two and hides the
    // other.
    hasPass_->setPosition(engine::Vec2(595, 52));
    hasPass_->setVisible(false);
    addChild(hasPass_);
}

GVEMonsterItemPtr GVEPanel::_createItem(const GveMonsterTemplate& monster, uint32_t progress) {
    // The panel owns the cells through the grid and monsterList, so their callbacks hold it
    // weakly; a strong pointer would form a cycle and neither side would be freed.
    std::weak_ptr<engine::Node> self = shared_from_this();
    return GVEMonsterItem::create(
        monster, progress,
        [self](int id) {
            if (auto p = self.lock()) std::static_pointer_cast<GVEPanel>(p)->_selectMonster(id);
        },
        [self](const GveMonsterTemplate& m) {
            auto p = self.lock();
            if (!p) return;
            std::static_pointer_cast<GVEPanel>(p)->attackTip_->setString(
                StringUtils::format(gLang["gve"]["attack_tip"], m.attackGuildHonor, m.killGuildDonate));
        });
}

void GVEPanel::updateUIAndProgress() {
    // The records come in separate replies, so the first calls may find one missing. Returning
    // here is harmless: the event for the missing one calls this method again.
    const auto tpl = GVE::getCurrentGVE();
    if (!GVE::GVEInfo || !GVE::progressInfo || !tpl) return;
    if (!isInit) {
        _buildLeft();
        _buildRight();
        // Set after both halves exist, as other methods take it as leave to use the controls.
        isInit = true;
    }
    const gve::GVEInfo& info = *GVE::GVEInfo;
    const gve::GVEProgressInfo& progress = *GVE::progressInfo;
    name_->setString(tpl->name.value_or(""));
    // The raid bar shows what is left: a total progress of 30 gives 70, a missing one gives 100,
    // and 120 gives -20, which barPercent raises to 0.
    raidBar_->setPercentage(raidui::barPercent(100 - static_cast<int64_t>(progress.totalProgress.value_or(0))));
    attempts_->setString(StringUtils::format(tr("remainAttempt"), info.now_count));

    // Grid and monsterList are emptied together so that they hold the same cells. This also drops
    // the player's selection, which the loop further down sets anew.
    grid_->removeAllChildren();
    monsterList.clear();
    for (const auto& monster : tpl->monsters) {
        // The progress entry by list position; the kill state goes by wave id.
        const auto wave = GVE::getProgressById(monster.monsterId);
        // A boss without a progress entry gets no cell and takes no place in the grid.
        if (!wave) continue;
        auto cell = _createItem(monster, wave->progress);
        grid_->addChild(cell);
        monsterList.push_back(cell);
    }
    grid_->doLayout(2, 3, 10, -8);

    // Selects the first uncleared wave in list order, for example wave 2 as boss 3. It must follow
    // the filling of monsterList, because _selectMonster works on those cells. If no uncleared
    // wave is found, the attack controls give way to the passed label.
    bool open = false;
    for (const auto& w : progress.single_progress) {
        if (w.isclear) continue;
        _selectMonster(static_cast<int>(std::min<int64_t>(static_cast<int64_t>(w.wave_id) + 1, INT32_MAX)));
        open = true;
        break;
    }
    attackBtn_->setVisible(open);
    attackTip_->setVisible(open);
    hasPass_->setVisible(!open);
    showBtnEffect();
}

void GVEPanel::updateTime() {
    if (!GVE::GVEInfo) return;
    const int64_t t = raidui::now();
    // A time that is missing or already past becomes 0, and a 0 in either value makes the tick ask
    // for the window record again instead of writing the label.
    const int64_t next = std::max<int64_t>(0, GVE::GVEInfo->nextTime.value_or(0) - t);
    const int64_t settle = std::max<int64_t>(0, GVE::GVEInfo->settleTime.value_or(0) - t);
    // Before the first build there is no label to write to, and init has already sent the request.
    if (!isInit) return;
    if (settle == 0 || next == 0) GVE::enterGVE();
    else if (settle < next) countdown_->setString(StringUtils::format(tr("settleTime"), raidui::clock(settle)));
    else countdown_->setString(StringUtils::format(tr("refreshTime"), raidui::clock(next)));
}

// Passes every cell through setSelected, so the former choice is cleared in the same pass. An id
// that matches no cell leaves nothing selected, and _onAttack then returns without a word.
void GVEPanel::_selectMonster(int monsterId) {
    for (const auto& cell : monsterList) cell->setSelected(cell->monsterInfo.monsterId == monsterId);
}

void GVEPanel::showRewordsTip() { RewardTip::open(0); }

void GVEPanel::_onAttack() {
    if (!GVE::GVEInfo) return;
    const gve::GVEInfo& info = *GVE::GVEInfo;
    const int64_t t = raidui::now();
    const int64_t settle = info.settleTime.value_or(0) - t;
    const int64_t next = info.nextTime.value_or(0) - t;
    // Both differences use the same t, so this compares the two end times. With 400 seconds to
    // settlement and 200 to the refresh, the attack is refused and the message shows the 200.
    if (settle > next) {
        Alert::message(StringUtils::format(tr("attack_error1"), raidui::clock(next)), TOAST_SECONDS);
        return;
    }
    GVEMonsterItemPtr chosen;
    for (const auto& cell : monsterList)
        if (cell->selected) {
            chosen = cell;
            break;
        }
    if (!chosen) return;
    if (info.now_count > 0) {
        // The request takes the wave index, which is one below the boss's position: boss 3 is sent
        // as 2.
        GVE::attack(static_cast<uint32_t>(chosen->monsterInfo.monsterId - 1));
        GVE::evtGameStart.attachOnce(this, [] { g_CppFun(ScriptFunType::CLOSE_GUILD_WINDOW); });
    } else {
        Alert::message(tr("attack_error"));
    }
}

void GVEPanel::_onBuy() {
    if (!GVE::GVEInfo) return;
    const native::BridgeValue answer =
        g_CppFun(ScriptFunType::GET_COST_BY_KEY, protocol::GVE_ATTEMPT_COST_KEY, GVE::GVEInfo->buy_count);
    // The price comes from the native side as an untyped value, so its kind is checked before it
    // is read; anything but a number stops the purchase with an error that carries the answer.
    if (!answer.isNumber())
        throw engine::TracedError("GVEPanel: the attempt price is not a number: " + native::toString({answer}));
    // A whole price stays whole in the text; a fractional one is rounded up for the diamond check.
    const int64_t price =
        answer.isInteger() ? *answer.asInteger() : static_cast<int64_t>(std::ceil(*answer.asNumber()));
    // The price is captured by value, so the amount the player confirms is the amount checked
    // against the diamonds. buyCount is called after the confirmation, and the outcome comes back
    // through _onBuyReply.
    TipBox::showByMessage(StringUtils::format(tr("buy_count"), price), [price] {
        if (!Character::isDiamondEnough(price))
            g_CppFun(ScriptFunType::TIP_RESOURCES_BY_TYPE, protocol::ResourceType::DIAMOND);
        else GVE::buyCount();
    });
}

// Zero means success. Just the attempts text is rewritten, from the record held at that moment;
// the grid and the player's selection stay as they are.
void GVEPanel::_onBuyReply(uint8_t result) {
    if (result == 0) {
        if (GVE::GVEInfo) attempts_->setString(StringUtils::format(tr("remainAttempt"), GVE::GVEInfo->now_count));
        Alert::message(tr("buy_count_success"), TOAST_SECONDS);
    } else {
        Alert::message(tr("buy_count_error"), TOAST_SECONDS);
    }
}

void GVEPanel::_onOpen() {
    if (GVE::progressInfo && GVE::progressInfo->IsAllClear) {
        // A one-time listener, attached before the request so that the reply opens the chest
        // window once. It is registered under the button, apart from the panel's lasting listener
        // for the same event.
        GVE::evtChestListResponse.attachOnce(openBtn_, [](const std::vector<gve::chestInfo>&) { ChestWindow::open(); });
        GVE::enterChestList();
    } else {
        Alert::message(tr("open_box_error"), TOAST_SECONDS);
    }
}

// Safe to call repeatedly: it brings the ring into line with the current state, creating it at
// most once and removing it when the raid is not all clear or hasRewardByUid is true for this
// player.
void GVEPanel::showBtnEffect() {
    if (!GVE::progressInfo || !openBtn_) return;
    if (GVE::progressInfo->IsAllClear && !GVE::hasRewardByUid(Character::info.uid)) {
        if (!btnEffect) {
            btnEffect = engine::Sprite::create();
            const engine::Size s = openBtn_->getContentSize();
            btnEffect->setPosition(engine::Vec2(s.width / 2 - 8, s.height / 2));
            openBtn_->addChild(btnEffect);
        }
        auto* cache = engine::AnimationCache::getInstance();
        cache->addAnimationsWithFile(RING_ANIMATION_FILE);
        // Without this, each redraw would put another endless animation on the same sprite.
        btnEffect->stopAllActions();
        auto anim = cache->getAnimation(RING_ANIMATION);
        if (anim && anim->getFrameCount() > 0) {
            const auto& first = anim->getFrames().front();
            // The untrimmed frame size is preferred, with the rect as fallback when its width is
            // 0. The ring is then stretched to the button on each axis: a 90 by 90 frame on a 180
            // by 60 button gets scales of 2 and about 0.67.
            const engine::Size frame = first->originalSize.width > 0 ? first->originalSize : first->rect.size;
            const engine::Size s = openBtn_->getContentSize();
            if (frame.width > 0 && frame.height > 0) {
                btnEffect->setScaleX(s.width / frame.width);
                btnEffect->setScaleY(s.height / frame.height);
            }
            btnEffect->runAction(engine::RepeatForever(engine::Animate(anim)));
        }
    } else if (btnEffect) {
        btnEffect->removeFromParent();
        // Cleared as well as removed, so that the next call that needs the ring builds a new one.
        btnEffect = nullptr;
    }
}
