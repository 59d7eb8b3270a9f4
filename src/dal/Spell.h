// Spell model: three values of the player's skill setup, and the skill-bar assignment request.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

// Placeholder records: no packet fills them and nothing reads them.
struct SpellTpl {
    std::string name;
    std::string icon;
};
struct SpellInfo {
    int level = 0;
    int point = 10;
    std::optional<SpellTpl> tpl;
};

class Spell {
public:
    // Registers the permanent handlers of the skill update and the skill-bar update.
    static void onInit();
    // Assigns a skill to a skill-bar slot.
    static void setBar(uint8_t barIdx, uint16_t spellId);

    static inline bool m_enabledDouble = false;
    static inline uint8_t m_spellTreeNo = 1;
    static inline uint16_t m_spellPoint = 0;
};
