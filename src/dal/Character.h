// Character model: the player's character record and wallet as the server last sent them, the login and
// nickname requests, and the two diamond questions.
#pragma once

#include "protocol/PacketCodes.h"
#include "shared/Event.h"

#include "engine/Node.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

// Six amounts, in the order of CurrencyType.
struct Wallet {
    uint32_t gold = 0;
    uint32_t soul = 0;
    uint32_t crystal = 0;
    uint32_t diamond = 0;     // the premium currency
    uint32_t diamondBind = 0; // bound diamonds, counted with the diamonds in every price check
    uint32_t spiritSoul = 0;
};

// Only uid to level hold values before the first character update; the rest stay empty until it arrives.
struct CharacterInfo {
    uint32_t uid = 0;
    uint8_t profession = protocol::toWire(protocol::ProfessionType::ARCHER);
    uint8_t gender = protocol::toWire(protocol::GenderType::MALE);
    std::string nickname;
    uint16_t level = 0;
    std::optional<uint32_t> exp;
    std::optional<uint16_t> vipLevel;
    std::optional<uint32_t> vipExp;
    std::optional<uint16_t> rankLevel;
    std::optional<uint32_t> desId;
    std::optional<uint32_t> fame;
    std::optional<uint32_t> guildId;
    std::optional<std::string> guildName;
    std::optional<uint16_t> energy;
    std::optional<uint16_t> stamplel;
    std::optional<uint32_t> stampExp;
    // Created by the first character update (or an earlier wallet packet).
    std::optional<Wallet> wallet;
};

class Character {
public:
    using LoginCallback = std::function<void(uint8_t code)>;
    using NicknameCallback = std::function<void(uint8_t code)>;

    // Writes "character onInit" and registers the handlers of the character update, level-up, nickname
    // response and wallet update.
    static void onInit();

    // Sends the login request and calls callback(result code, 0 = success) on the login response that
    // answers it. Without a connection nothing is sent and no answer comes.
    static void login(const std::string& sdkType, const std::string& username, const std::string& token,
                      uint16_t areaId, LoginCallback callback);
    // Attaches cb once to evtSetNickname, bound to node, then sends the nickname request.
    static void setNickname(const std::string& nickname, engine::Node* node, NicknameCallback cb);
    static void setNickname(const std::string& nickname, const engine::NodePtr& node, NicknameCallback cb) {
        setNickname(nickname, node.get(), std::move(cb));
    }

    // diamond + diamondBind of the wallet (0 while no wallet is held), and whether it is at least num.
    static uint64_t getDiamondAll();
    static bool isDiamondEnough(int64_t num);

    static inline CharacterInfo info;

    static inline Event<CharacterInfo> evtUpdate;
    static inline Event<uint16_t> evtLevelUp;
    static inline Event<uint8_t> evtSetNickname; // 0 = success
};
