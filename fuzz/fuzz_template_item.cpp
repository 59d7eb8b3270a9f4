// Template "item" parser: any text gives records or a clear error (engine::TracedError), never a crash.
#include "dal/TemplateParsers.h"

#include "engine/Error.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    try {
        ItemTemplates out;
        TemplateParsers::parseItems(text, out);
    } catch (const engine::TracedError&) {}
    return 0;
}
