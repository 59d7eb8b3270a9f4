// Window titles by window type.
#include "WindowTitles.h"

#include <cctype>

namespace sim {

// Supplies the text shown in a window. A switch maps a window type to its fixed title, a second
// function wraps a title in a label placed near the window's top edge, and a third turns a
// control's key into readable words. They share no state and do not call one another, so a caller
// carries the title from the first to the second.
std::string windowTitle(WindowsType type) {
    using W = WindowsType;
    switch (type) {
    case W::WINDOWS_NOTICE: return "Notice";
    case W::WINDOWS_ARENA: return "Arena";
    case W::WINDOWS_ARENA_SHOP: return "Arena Shop";
    case W::WINDOWS_ARMY: return "Army";
    case W::WINDOWS_BAG: return "Bag";
    case W::WINDOWS_CDLIST: return "Cooldowns";
    case W::WINDOWS_FRIEND: return "Friends";
    case W::WINDOWS_FUNCTION: return "Helper";
    case W::WINDOWS_CHARGE: return "Recharge";
    case W::WINDOWS_VIP: return "VIP";
    case W::WINDOWS_SCORE_ADVANCE: return "Rank Rewards";
    case W::WINDOWS_GUILD: return "Guild";
    case W::WINDOWS_GUILD_STORY: return "Guild Story";
    case W::WINDOWS_GUILD_WAREHOUSE: return "Guild Warehouse";
    case W::WINDOWS_HOROSCOPE: return "Horoscope";
    case W::WINDWOS_FORTUNE: return "Star Bag";
    case W::WINDOWS_IMPOSE: return "Levy";
    case W::WINDOWS_MAIL: return "Mail";
    case W::WINDOWS_MARKET: return "Market";
    case W::WINDOWS_MARKET_GOLD: return "Gold Market";
    case W::WINDOWS_MARKET_SOUL: return "Soul Market";
    case W::WINDOWS_MAZE: return "Maze";
    case W::WINDOWS_MAZE_SHOP: return "Maze Shop";
    case W::WINDOWS_QUEST: return "Quests";
    case W::WINDOWS_RANGE: return "Rankings";
    case W::WINDOWS_SIGN: return "Daily Sign-in";
    case W::WINDOWS_SPELL: return "Skills";
    case W::WINDOWS_STORY: return "Campaign";
    case W::WINDOWS_SWEEP: return "Sweep";
    case W::WINDOWS_SUBJECT: return "Demon Tower";
    case W::WINDOWS_TECH: return "Institute";
    case W::WINDOWS_TECH_UPGRADE: return "Research";
    case W::WINDOWS_UPGRADE: return "Upgrade";
    case W::WINDOWS_WORKSHOP: return "Workshop";
    case W::WINDOWS_HELP: return "Help";
    case W::WINDOWS_REWARD_QUEST: return "Reward Quests";
    case W::WINDOWS_SLAVE: return "Servants";
    case W::WINDOWS_MYSTERYSHOP: return "Mystery Shop";
    case W::WINDOWS_GODDESS: return "Goddess Temple";
    case W::WINDOWS_GODDESS_PILLAGE: return "Pillage";
    case W::WINDOWS_FASHION_FUSION: return "Fashion Fusion";
    case W::WINDOWS_FIRST_SUBJECT: return "First Recharge";
    case W::WINDOWS_DIAMOND_POCKET: return "Diamond Pocket";
    case W::WINDOWS_SPRITE: return "Sprites";
    // Both give an empty title. Naming them, with no default label, lets a compiler that checks
    // enum switches report an enumerator left out.
    case W::WINDOWS_UNKOWN:
    case W::Y: return "";
    }
    // Reached when the value matches no case, such as an integer cast to the enum; running off the
    // end would be undefined.
    return "";
}

engine::LabelPtr titleLabel(const std::string& title, const engine::Size& windowSize) {
    constexpr float kBandMiddle = 29; // below the window's top edge, in the window frame's title band
    auto label = engine::Label::createWithSystemFont(title, "", 18);
    // With the anchor in the middle, the position below sets the label's centre whatever the
    // text's length. Y grows upward, so a window 600 high puts the centre at 571.
    label->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    label->setPosition(windowSize.width / 2, windowSize.height - kBandMiddle);
    return label;
}

std::string controlCaption(const std::string& key) {
    std::string words;
    size_t from = 0;
    // The prefix goes only when a capital follows it: "tabArmy" starts at index 3, while "table"
    // stays whole and reads "Table".
    if (key.rfind("tab", 0) == 0 && key.size() > 3 && std::isupper(static_cast<unsigned char>(key[3]))) from = 3;
    for (size_t i = from; i < key.size(); ++i) {
        const auto c = static_cast<unsigned char>(key[i]);
        const auto prev = i > from ? static_cast<unsigned char>(key[i - 1]) : 0;
        // A digit starts a word only after a non-digit, so "item12" reads "Item 12", but each
        // capital starts one. The test on from prevents a leading space.
        const bool wordStart = i > from && (std::isupper(c) || (std::isdigit(c) && !std::isdigit(prev)));
        if (wordStart) words += ' ';
        // Only the first character finds words empty and is raised; later capitals are lowered.
        words += static_cast<char>(words.empty() ? std::toupper(c) : std::tolower(c));
    }
    return words;
}

} // namespace sim
