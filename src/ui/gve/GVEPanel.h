// The guild raid panel inside the native guild window: today's raid with its bar, the countdown, the
// attempts with a purchase, the boss grid, and the buttons that attack, open the chests, show the damage
// ranking, open the guild shop and pick tomorrow's raid. It keeps no raid data of its own: it redraws
// from the GVE model on every window reply and progress sync.
#pragma once

#include "dal/TemplateLoader.h"
#include "ui/GridLayout.h"
#include "ui/ProgressBar.h"

#include "engine/Label.h"
#include "engine/Layer.h"
#include "engine/Sprite.h"
#include "engine/ui/Button.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/Text.h"

#include <functional>
#include <memory>
#include <vector>

// The native guild shop's tabs.
enum class GuildMallTabType { CONTRIBUTION = 0, HONOR = 1 };

class GVEPanel;
using GVEPanelPtr = std::shared_ptr<GVEPanel>;

// One boss of the grid.
class GVEMonsterItem : public engine::Node {
public:
    static constexpr const char* BG_NORMAL = "ui/gve/monster_n.png";
    static constexpr const char* BG_SELECTED = "ui/gve/monster_s.png";
    static constexpr const char* KILL_FRAME = "ui/gve/kill_off.png";
    static constexpr const char* BOSS_FRAME = "scene/game/boss/{p1}.png";
    static constexpr float BOSS_SCALE = 0.57f;
    static constexpr float KILLER_WIDTH = 120;
    static constexpr float KILLER_FONT_SIZE = 20;

    // The boss's template entry and its progress entry; `onSelect` runs on a tap of the background and
    // `onSelected` each time the cell becomes selected.
    static std::shared_ptr<GVEMonsterItem> create(const GveMonsterTemplate& monster, uint32_t progress,
                                                  std::function<void(int monsterId)> onSelect,
                                                  std::function<void(const GveMonsterTemplate&)> onSelected);
    bool init(const GveMonsterTemplate& monster, uint32_t progress, std::function<void(int)> onSelect,
              std::function<void(const GveMonsterTemplate&)> onSelected);

    void setSelected(bool selected);
    // Shows the kill state when the wave of this boss is cleared in the held progress.
    void setKillOff();

    GveMonsterTemplate monsterInfo;
    bool selected = false;

    const engine::ui::ImageViewPtr& getBackground() const { return bg_; }
    const engine::SpritePtr& getBoss() const { return boss_; }
    const ProgressBarPtr& getHpBar() const { return hp_; }
    const engine::SpritePtr& getKillMark() const { return kill_; }
    const engine::ui::TextPtr& getKillerLabel() const { return killer_; }
    bool isKilled() const { return killed_; }

protected:
    GVEMonsterItem() = default;
    friend class engine::Node;

    engine::ui::ImageViewPtr bg_;
    engine::SpritePtr boss_, kill_;
    ProgressBarPtr hp_;
    engine::ui::TextPtr killer_;
    std::function<void(const GveMonsterTemplate&)> onSelected_;
    bool killed_ = false;
};
using GVEMonsterItemPtr = std::shared_ptr<GVEMonsterItem>;

class GVEPanel : public engine::Layer {
public:
    static constexpr int TAG = 638;
    static constexpr const char* INNER_BG = "ui/common/window_inner_bg.png";
    static constexpr const char* RING_ANIMATION_FILE = "effect/guide/around2.animate.plist";
    static constexpr const char* RING_ANIMATION = "effect/guide/around2";
    static constexpr float TOAST_SECONDS = 2;
    static constexpr engine::Size SIZE{890, 560};

    // The native guild window's entry: loads the raid's asset rule, then adds a new panel to `parent` if
    // the parent still exists by then.
    static void create(const engine::NodePtr& parent);
    static GVEPanelPtr make();
    bool init() override;
    void onExit() override;

    void updateUIAndProgress();
    void updateTime();
    void showBtnEffect();
    void _selectMonster(int monsterId);
    void showRewordsTip();

    bool isInit = false;
    std::vector<GVEMonsterItemPtr> monsterList;
    engine::SpritePtr btnEffect;
    engine::ScheduleId schedulerEntry = 0;

    // Controls, for the guild window's guides and for tests (null before the first build).
    const engine::ui::TextPtr& getNameLabel() const { return name_; }
    const ProgressBarPtr& getRaidBar() const { return raidBar_; }
    const engine::ui::TextPtr& getCountdownLabel() const { return countdown_; }
    const engine::ui::TextPtr& getAttemptsLabel() const { return attempts_; }
    const engine::ui::TextPtr& getAttackTipLabel() const { return attackTip_; }
    const engine::LabelPtr& getHasPassLabel() const { return hasPass_; }
    const engine::ui::ImageViewPtr& getRewardBox() const { return rewardBox_; }
    const engine::ui::ButtonPtr& getOpenButton() const { return openBtn_; }
    const engine::ui::ButtonPtr& getRankButton() const { return rankBtn_; }
    const engine::ui::ButtonPtr& getShopButton() const { return shopBtn_; }
    const engine::ui::ButtonPtr& getMapButton() const { return mapBtn_; }
    const engine::ui::ButtonPtr& getAddButton() const { return addBtn_; }
    const engine::ui::ButtonPtr& getAttackButton() const { return attackBtn_; }
    const GridLayoutPtr& getGrid() const { return grid_; }

protected:
    GVEPanel() = default;
    friend class engine::Node;

    void _buildLeft();
    void _buildRight();
    GVEMonsterItemPtr _createItem(const GveMonsterTemplate& monster, uint32_t progress);
    void _onAttack();
    void _onBuy();
    void _onBuyReply(uint8_t result);
    void _onOpen();

    engine::ui::TextPtr name_, countdown_, attempts_, attackTip_;
    engine::LabelPtr hasPass_;
    ProgressBarPtr raidBar_;
    engine::ui::ImageViewPtr rewardBox_;
    engine::ui::ButtonPtr openBtn_, rankBtn_, shopBtn_, mapBtn_, addBtn_, attackBtn_;
    GridLayoutPtr grid_;
};
