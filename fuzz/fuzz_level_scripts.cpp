// Level-script data reader: any bytes give a table or one clear error (engine::TracedError), never a crash;
// a table that reads loads every one of its scripts.
#include "script/LevelScripts.h"

#include "engine/Error.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    try {
        LevelScripts::Table table = LevelScripts::parse(text);
        std::vector<std::string> names;
        for (const auto& s : table.scripts) names.push_back(s.name);
        LevelScripts::setTable(std::move(table));
        for (const auto& n : names) LevelScripts::loadLevelScript(n);
    } catch (const engine::TracedError&) {}
    return 0;
}
