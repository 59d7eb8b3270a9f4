// Chinese window texts: the raid windows in Chinese; the ranking and help texts in English.
#include "lang/Language.h"

// Builds the Chinese sections once, on the first call, and hands out the same map afterwards. The
// long help text is copied from the English table, which is therefore built first; `at` throws
// when that key is missing there. Several keys of the English table have no entry here, such as
// "rank_title" and "highest_damage" in "gve" or "left_time" in "chargeRank". The lookup does not
// fall back to English: it gives the key itself, so "rank_title" reads as "rank_title".
const LangSections& Localization::chineseTable() {
    static const LangSections table = {
        {"gve",
         {
             {"windowTitle", "公会副本"},
             {"attack", "攻击"},
             {"refreshTime", "刷新剩余时间：{p1}"},
             {"reward", "奖励"},
             {"settleTime", "挑战倒计时：{p1}"},
             {"hasPass", "副本已通关"},
             {"open", "开启"},
             {"damageRanking", "伤害排行"},
             {"remainAttempt", "剩余次数：{p1}"},
             {"monsterRewardTip", "攻击后可获得{p1}公会荣誉，击败全部敌人后公会财富增加{p2}。"},
             {"buy_count", "是否消耗{p1}钻石购买一次公会副本挑战次数？"},
             {"select_error", "只有会长才能设置目标。"},
             {"require_guild_level", "需要公会等级{p1}。"},
             {"require_pass_preGve", "请先通关上一个副本。"},
             {"attack_tomorrow", "明日开战"},
             {"open_box_error", "通关全部战斗后才能获得宝箱。"},
             {"attack_error", "挑战次数不足。"},
             {"buy_count_error", "钻石不足"},
             {"box_close_time", "剩余时间：{p1}"},
             {"battle_rating", "推荐战力："},
             {"get_reward_error", "你已经领取过宝箱。"},
             {"select_map_tip", "会长可以选择进入任意战斗。公会成员将于次日{p1}起参加战斗。"},
             {"attack_tip", "攻击后可获得{p1}公会荣誉，击败全部敌人后公会财富增加{p2}。"},
             {"chest_title", "宝箱奖励"},
             {"get_chest_success", "领取宝箱成功！"},
             {"get_chest_fail", "领取宝箱失败！"},
             {"buy_count_success", "购买次数成功！"},
             {"attack_error1", "今日挑战已结束，请等待{p1}后开始新的挑战。"},
             {"to_the_shop", "前往商城"},
             {"no_ranking_info", "暂无排行信息"},
         }},
        {"chargeRank",
         {
             {"open_time", "Ranking time: {p1} - {p2}"},
             {"is_anonymous", "Anonymous"},
             {"anonymous", "Anonymous"},
             {"my_charge_number", "Current recharge: {p1}"},
             {"help_btn", "?Guide"},
             {"title", "SUPREME LIST"},
         }},
        {"help",
         {
             {"charge_rank", englishTable().at("help").at("charge_rank")},
             {"title", "Guide"},
             {"confirm", "Confirm"},
         }},
    };
    // The German table copies four "chargeRank" entries from this one, so renaming or removing
    // them makes its first construction throw.
    return table;
}
