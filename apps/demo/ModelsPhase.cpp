// Phase: the data models' state after the connect, printed and kept for the log, and the logged-in city.
#include "Demo.h"

#include "dal/Character.h"
#include "dal/ChargeRank.h"
#include "dal/GVE.h"
#include "dal/Guild.h"
#include "dal/Novice.h"
#include "dal/ServerTimer.h"

#include <optional>
#include <sstream>

namespace demo {

namespace {

// An empty optional prints as "-". A uint8_t would stream as a character, 65 as "A", hence the
// cast to int.
template <class T> std::string opt(const std::optional<T>& v) {
    if (!v) return "-";
    std::ostringstream s;
    if constexpr (std::is_same_v<T, uint8_t>) s << int(*v);
    else s << *v;
    return s.str();
}

// Reads the models' shared state as it stands and requests nothing. Parts that may not have
// arrived, such as the wallet or raid progress, are tested before use.
void printModels(std::ostream& os) {
    const auto& c = Character::info;
    os << "character: uid " << c.uid << ", nickname \"" << c.nickname << "\", level " << c.level << ", vip "
       << opt(c.vipLevel) << ", guild " << opt(c.guildName) << "\n";
    if (c.wallet) {
        const auto& w = *c.wallet;
        os << "wallet: gold " << w.gold << ", soul " << w.soul << ", crystal " << w.crystal << ", diamond " << w.diamond
           << ", bound diamond " << w.diamondBind << ", spirit soul " << w.spiritSoul << "\n";
    } else {
        os << "wallet: none yet\n";
    }
    // The step is an optional enum, so it is tested and then cast to print its number.
    os << "guide state: step " << (Novice::currStep ? std::to_string(static_cast<int>(*Novice::currStep)) : "-")
       << ", done flags held " << Novice::flags.size() << "\n";
    os << "guild: " << opt(Guild::info.name) << ", level " << opt(Guild::info.level) << ", chairman "
       << opt(Guild::info.chairmanNickName) << "\n";
    if (GVE::progressInfo)
        os << "guild raid: raid " << GVE::progressInfo->GVE_id << ", waves "
           << GVE::progressInfo->single_progress.size() << (GVE::progressInfo->IsAllClear ? ", all clear" : "") << "\n";
    else os << "guild raid: no progress received\n";
    os << "recharge ranking: " << ChargeRank::getChargeRankInfos().size() << " rows, closes in "
       << ChargeRank::_closeLeftTime << " s\n";
    os << "server clock: " << ServerTimer::getTimeStamp() << "\n";
}

} // namespace

// Nothing here waits or advances frames: the values and the picture show what the login phase's
// waits have already brought in. The text is built once so that the console and the summary get
// the same lines, even if a model changes later.
void showModels(Demo& demo) {
    std::ostringstream state;
    printModels(state);
    demo.out << state.str();
    demo.summary += state.str();
    demo.snapshot("04_main_city_logged_in.png");
}

} // namespace demo
