// The damage ranking window: a guild tab and a server tab, each a list of ranked players (a tab switch asks
// the server for that ranking), and a footer with the player's own rank, own highest damage and, for the
// server ranking, the reward that rank earns.
#pragma once

#include "dal/GVE.h"
#include "ui/BaseWindow.h"
#include "ui/Tabs.h"

#include "engine/Label.h"
#include "engine/Sprite.h"
#include "engine/ui/ListView.h"
#include "engine/ui/Text.h"

#include <memory>
#include <string>

// One ranked player.
class RankListItem : public engine::Node {
public:
    static constexpr engine::Size SIZE{740, 84};
    static constexpr const char* NUMBER_FONT = "ui/chars/range_cell_number_txt.png";

    static std::shared_ptr<RankListItem> create(protocol::GVERangeType kind);
    bool init(protocol::GVERangeType kind);
    // Fills the row; an absent entry changes nothing.
    void setInfo(const gve::rankEntry* entry);

    const engine::SpritePtr& getBadge() const { return badge_; }
    const engine::LabelPtr& getRankNumber() const { return number_; }
    const engine::SpritePtr& getHead() const { return head_; }
    const engine::ui::TextPtr& getNameLabel() const { return name_; }
    const engine::ui::TextPtr& getGuildLabel() const { return guild_; }
    const engine::ui::TextPtr& getDamageLabel() const { return damage_; }
    // Null in guild rows.
    const engine::ui::TextPtr& getRewardLabel() const { return reward_; }

protected:
    RankListItem() = default;
    friend class engine::Node;

    protocol::GVERangeType kind_ = protocol::GVERangeType::guild;
    engine::SpritePtr badge_, head_;
    engine::LabelPtr number_;
    engine::ui::TextPtr name_, guild_, damage_, reward_;
};
using RankListItemPtr = std::shared_ptr<RankListItem>;

// A list layer of one ranking kind; GuildRankList and ServerRankList differ only in the kind.
class RankList : public engine::Node {
public:
    static std::shared_ptr<RankList> create(protocol::GVERangeType kind, const engine::Size& size);
    bool init(protocol::GVERangeType kind, const engine::Size& size);
    // Removes every row and adds one per entry of the held ranking of the kind.
    void refresh();

    protocol::GVERangeType kind() const { return kind_; }
    const engine::ui::ListViewPtr& getListView() const { return list_; }

protected:
    RankList() = default;
    friend class engine::Node;

    protocol::GVERangeType kind_ = protocol::GVERangeType::guild;
    engine::ui::ListViewPtr list_;
};
using RankListPtr = std::shared_ptr<RankList>;

struct GuildRankList {
    static RankListPtr create(const engine::Size& size) {
        return RankList::create(protocol::GVERangeType::guild, size);
    }
};
struct ServerRankList {
    static RankListPtr create(const engine::Size& size) {
        return RankList::create(protocol::GVERangeType::server, size);
    }
};

class RankListWindow;
using RankListWindowPtr = std::shared_ptr<RankListWindow>;

class RankListWindow : public BaseWindow {
public:
    static constexpr float WIDTH = 840, HEIGHT = 590;
    static constexpr const char* SHEET = "ui/range.1.plist";
    static constexpr const char* HONOR_ICON = "ui/common/icon_guild_honor.png";

    // Loads the raid's asset rule, then opens the window on the running scene.
    static void open();
    static RankListWindowPtr create();
    bool init() override;

    // Tab 1 asks for the guild ranking, tab 2 for the server ranking; then the footer of that kind.
    void onTabSelected(int index);
    // Redraws the footer for a ranking kind (its wire value).
    void refresh(uint8_t kind);

    const TabsPtr& getTabs() const { return tabs_; }
    const RankListPtr& getGuildList() const { return guildList_; }
    const RankListPtr& getServerList() const { return serverList_; }
    const engine::ui::TextPtr& getMyRankLabel() const { return myRank_; }
    const engine::ui::TextPtr& getMyDamageLabel() const { return myDamage_; }
    const engine::ui::TextPtr& getMyRewardLabel() const { return myReward_; }
    const engine::ui::TextPtr& getMyRewardTitle() const { return myRewardTitle_; }
    const engine::SpritePtr& getHonorIcon() const { return honor_; }

protected:
    RankListWindow() = default;
    friend class engine::Node;

    TabsPtr tabs_;
    RankListPtr guildList_, serverList_;
    engine::ui::TextPtr myRank_, myDamage_, myReward_, myRewardTitle_;
    engine::SpritePtr honor_;
};
