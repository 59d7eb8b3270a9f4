// Guild model: the guild record as last sent, and the running total of the guild honour gained.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

// Every field is empty until the first guild info.
struct GuildInfo {
    std::optional<uint32_t> guildid;
    std::optional<std::string> name;
    std::optional<uint32_t> chairmanId; // only the chairman may pick the next guild raid
    std::optional<std::string> chairmanNickName;
    std::optional<std::string> placard;
    std::optional<uint32_t> donate;
    std::optional<uint32_t> honor;
    std::optional<uint8_t> level; // each guild raid names a minimum guild level
    std::optional<uint8_t> shopLevel;
    std::optional<uint8_t> storeLevel;
    std::optional<uint8_t> altarLevel;
    std::optional<uint8_t> spellLevel;
    std::optional<uint64_t> deductTime;
    std::optional<uint64_t> codeTime;
    std::optional<uint32_t> owe;
};

class Guild {
public:
    // Registers the permanent handlers of the guild info and the honour gain.
    static void onInit();

    static inline GuildInfo info;
    // Honour gained, summed over the honour packets; apart from the record's own honor.
    static inline uint64_t honor = 0;
};
