// Bitmap-font description parser on arbitrary bytes: it may throw EngineError, nothing else.
#include "engine/BMFont.h"
#include "engine/Error.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    try {
        engine::BMFontData font = engine::BMFont::parse(std::string(reinterpret_cast<const char*>(data), size), "fuzz");
        (void)font.kerning('A', 'B');
    } catch (const engine::EngineError&) {}
    return 0;
}
