// Property-list parser on arbitrary bytes: it may throw EngineError, nothing else.
#include "engine/Error.h"
#include "engine/PlistParser.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    try {
        engine::PlistValue v = engine::PlistParser::parse(reinterpret_cast<const char*>(data), size, "fuzz");
        for (const auto& [k, child] : v.asDict()) (void)child.asString(k);
        for (const auto& child : v.asArray()) (void)child.asInt();
    } catch (const engine::EngineError&) {}
    return 0;
}
