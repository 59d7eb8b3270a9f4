// English window texts (every key any window reads).
#include "lang/Language.h"

// Builds the English sections once, on the first call, without calling another table. That
// independence matters, because the Chinese table copies its help text from here and the German
// one copies entries from the Chinese. Every key used in those two tables also exists here, so
// this is the widest set: a key added to another table belongs here as well. Nothing merges the
// tables at lookup, however, so an entry here does not fill a gap in the language in use.
const LangSections& Localization::englishTable() {
    static const LangSections table = {
        {"gve",
         {
             {"windowTitle", "Guild Raid"},
             {"attack", "Attack"},
             {"refreshTime", "Refresh Time Left: {p1}"},
             {"reward", "Rewards"},
             {"settleTime", "Challenge Countdown: {p1}"},
             {"hasPass", "Raid Completed"},
             {"open", "Open"},
             {"damageRanking", "Damage Ranking"},
             {"remainAttempt", "Remaining Attempts: {p1}"},
             {"monsterRewardTip", "You can win {p1} Guild Honor after you attack. Your Guild Wealth will be "
                                  "increased by {p2} after you defeat all enemies."},
             {"buy_count", "Do you want to consume {p1} Kestri to purchase one Guild raid attempt?"},
             {"select_error", "Only the Guild Master is able to set the targets. "},
             {"require_guild_level", "Guild Lvl {p1} required."},
             {"require_pass_preGve", "Clear the last raid first."},
             {"attack_tomorrow", "Battle tomorrow"},
             {"open_box_error", "You need to clear the battles to obtain the Chests."},
             {"attack_error", "There aren't enough challenge attempts."},
             {"buy_count_error", "Not enough Kestri"},
             {"box_close_time", "Remaining Time:{p1}"},
             {"battle_rating", "Battle Rating:"},
             {"get_reward_error", "You have claimed the Chest."},
             {"select_map_tip", "The Guild Master can choose to enter in any battle. The Guild will be allowed to "
                                "join the battle next day at {p1}."},
             {"attack_tip", "You can win {p1} Guild Honor after you attack. Your Guild Wealth will be increased by "
                            "{p2} after you defeat all enemies."},
             {"chest_title", "Chest Reward"},
             {"get_chest_success", "You calimed the Chest!"},
             {"get_chest_fail", "Failed to claim the Chest! "},
             {"buy_count_success", "Attempt purchased!"},
             {"attack_error1", "The challenge has ended today. Wait {p1} to start a new challenge."},
             {"to_the_shop", "To the Shop"},
             {"rank_title", "Damage Ranking"},
             {"highest_damage", "Highest Damage:"},
             {"my_highest_damage", "My Highest Damage:"},
             {"no_ranking_info", "No Ranking Info"},
         }},
        {"chargeRank",
         {
             {"open_time", "Ranking time: {p1} - {p2}"},
             {"is_anonymous", "Anonymous"},
             {"anonymous", "Anonymous"},
             {"my_charge_number", "Current recharge: {p1}"},
             {"help_btn", "?Guide"},
             {"title", "SUPREME LIST"},
             {"left_time", "Left Time: "},
             {"reward_limit_remark", "No rewards with recharge less than {p1} kestri"},
         }},
        {"help",
         {
             {"charge_rank",
              "{text[fc:255,255,255][fs:18]}    "
              "1. The three players who recharge the most Kestri during the event will be in the Recharge "
              "Rankings.\n"
              "2. The TOP 3 players listed in the Recharge Rankings will receive awesome rewards after the event! "
              "The rewards will be sent by mail.\n"
              "3. The Recharge Ranking is updated every 5 minutes. The final Rankings will be the ones at the end "
              "of the event. If your connection is unstable, there could be a delay in the update."
              "{/text}"},
             {"title", "Guide"},
             {"confirm", "Confirm"},
         }},
    };
    // Keep the numbered placeholders when changing a text: "open_time" has {p1} and {p2}, and the
    // other languages carry the same ones under the same keys. Neighbouring string literals are
    // joined without a space, so each piece that breaks between words needs its own blank at the
    // end. The help text is a single string whose opening {text[...]} tag is closed by {/text} in
    // the last piece.
    return table;
}
