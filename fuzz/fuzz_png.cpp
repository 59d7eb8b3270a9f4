// PNG decoder on arbitrary bytes: it may throw EngineError, nothing else.
#include "engine/Error.h"
#include "engine/Image.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    try {
        engine::Image img = engine::Image::decodePNG(data, size, "fuzz");
        (void)img.pixel(img.width() - 1, img.height() - 1);
    } catch (const engine::EngineError&) {}
    return 0;
}
