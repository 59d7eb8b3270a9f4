// German window texts: the raid windows in German; the four ranking texts as in the Chinese table; no help.
#include "lang/Language.h"

// Builds the German sections once, on the first call. The "gve" section has the same keys as the
// English one, while "chargeRank" holds just four entries copied from the Chinese table. Building
// this table therefore builds the Chinese one, and that in turn the English one. The calls must
// keep running in this one direction: a table that reached back to a caller would enter a static
// initialiser that is still running, which is undefined behaviour. The copies are separate
// strings, so `at` matters only during construction, where a missing key throws.
const LangSections& Localization::germanTable() {
    static const LangSections table = {
        {"gve",
         {
             {"windowTitle", "Gildenschlacht"},
             {"attack", "Angriff"},
             {"refreshTime", "Aktualisierung in: {p1}"},
             {"reward", "Rewards"},
             {"settleTime", "Herausforderung endet in: {p1}"},
             {"hasPass", "Schlacht abgeschlossen"},
             {"open", "Öffnen"},
             {"damageRanking", "Schadensrangliste"},
             {"remainAttempt", "Verbleibende Versuche: {p1}"},
             {"monsterRewardTip", "Nach deinem Angriff erhältst du {p1} Gildenehre. Der Gildenreichtum steigt um "
                                  "{p2}, wenn alle Gegner besiegt sind."},
             {"buy_count", "Möchtest du {p1} Kestri für einen weiteren Versuch der Gildenschlacht ausgeben?"},
             {"select_error", "Nur der Gildenmeister kann die Ziele festlegen. "},
             {"require_guild_level", "Gildenstufe {p1} erforderlich."},
             {"require_pass_preGve", "Schließe zuerst die letzte Schlacht ab."},
             {"attack_tomorrow", "Kampf morgen"},
             {"open_box_error", "Du musst die Kämpfe abschließen, um die Truhen zu erhalten."},
             {"attack_error", "Nicht genug Herausforderungsversuche."},
             {"buy_count_error", "Nicht genug Kestri"},
             {"box_close_time", "Verbleibende Zeit:{p1}"},
             {"battle_rating", "Kampfwertung:"},
             {"get_reward_error", "Du hast die Truhe bereits erhalten."},
             {"select_map_tip", "Der Gildenmeister kann jeden Kampf wählen. Die Gilde darf am nächsten Tag um {p1} "
                                "am Kampf teilnehmen."},
             {"attack_tip", "Nach deinem Angriff erhältst du {p1} Gildenehre. Der Gildenreichtum steigt um {p2}, "
                            "wenn alle Gegner besiegt sind."},
             {"chest_title", "Truhenbelohnung"},
             {"get_chest_success", "Truhe erhalten!"},
             {"get_chest_fail", "Truhe konnte nicht geöffnet werden! "},
             {"buy_count_success", "Versuch gekauft!"},
             {"attack_error1", "Die Herausforderung ist für heute beendet. Warte {p1} auf die nächste."},
             {"to_the_shop", "Zum Shop"},
             {"rank_title", "Schadensrangliste"},
             {"highest_damage", "Höchster Schaden:"},
             {"my_highest_damage", "Mein höchster Schaden:"},
             {"no_ranking_info", "Keine Ranglisteninfo"},
         }},
        {"chargeRank",
         {
             {"open_time", chineseTable().at("chargeRank").at("open_time")},
             {"is_anonymous", chineseTable().at("chargeRank").at("is_anonymous")},
             {"anonymous", chineseTable().at("chargeRank").at("anonymous")},
             {"my_charge_number", chineseTable().at("chargeRank").at("my_charge_number")},
         }},
    };
    // With no "help" section here, a lookup there finds no section and answers with the key:
    // "confirm" reads as "confirm". The same happens to "title" and "help_btn" in "chargeRank".
    return table;
}
