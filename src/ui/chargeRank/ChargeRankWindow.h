// The recharge ranking window: the event's top three (rank icon, name or "Anonymous", amount, rewards),
// the time left, the reward limit, the player's own amount and, for a player among the three, the tick box
// to appear anonymously. It asks again every five minutes and once when the event opens.
#pragma once

#include "dal/ChargeRank.h"
#include "ui/BaseWindow.h"
#include "ui/ItemSlot.h"

#include "engine/Label.h"
#include "engine/ui/CheckBox.h"
#include "engine/ui/ListView.h"
#include "engine/ui/Text.h"

#include <memory>
#include <vector>

// One rank position (1 to 3).
class ChargeRankItem : public engine::Node {
public:
    static constexpr engine::Size SIZE{600, 110};

    static std::shared_ptr<ChargeRankItem> createWithIndex(int index);
    bool init(int index);
    void setInfo(const chargeRank::chargeRankInfo& entry);

    std::vector<ItemSlotPtr> _rewardIcons;

    const engine::ui::TextPtr& getNameLabel() const { return name_; }
    const engine::ui::TextPtr& getAmountLabel() const { return amount_; }

protected:
    ChargeRankItem() = default;
    friend class engine::Node;

    engine::ui::TextPtr name_, amount_;
};
using ChargeRankItemPtr = std::shared_ptr<ChargeRankItem>;

class ChargeRankWindow;
using ChargeRankWindowPtr = std::shared_ptr<ChargeRankWindow>;

class ChargeRankWindow : public BaseWindow {
public:
    static constexpr float REFRESH_SECONDS = 300;
    static constexpr engine::Color3B GREEN{80, 220, 90};
    static constexpr engine::Color3B RED{235, 60, 50};

    // Sends the list request, then loads the window's asset rule and opens it on the running scene.
    static void open();
    static ChargeRankWindowPtr create();
    bool init() override;
    void onExit() override;

    // Own amount, tick box and rows from the held data; sends nothing.
    void refresh();

    std::vector<ChargeRankItemPtr> _items;
    engine::ui::CheckBoxPtr _cbIsAnonymous;
    engine::ui::TextPtr _lblMyChargeNum;
    engine::ui::TextPtr _lblCloseLeftTime;
    // Seconds left as the window counts them (apart from the model's own field).
    int64_t _closeLeftTime = 0;

    const engine::NodePtr& getHelpLink() const { return help_; }
    const engine::ui::TextPtr& getRemarkLabel() const { return remark_; }

protected:
    ChargeRankWindow() = default;
    friend class engine::Node;

    void _showLeftTime();
    void _stopTimers();

    engine::NodePtr help_;
    engine::ui::TextPtr remark_;
    engine::ScheduleId refreshTimer_ = 0, openTimer_ = 0, countdownTimer_ = 0;
};
