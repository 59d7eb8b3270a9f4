// ".pvr.ccz" image container on arbitrary bytes: it may throw EngineError, nothing else; a decoded image has
// every pixel its header promised.
#include "engine/Error.h"
#include "engine/PvrCcz.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    try {
        engine::Image img = engine::pvrccz::decode(data, size, "fuzz.pvr.ccz");
        if (img.byteSize() != size_t(img.width()) * size_t(img.height()) * 4) std::abort();
        (void)img.pixel(img.width() - 1, img.height() - 1);
    } catch (const engine::EngineError&) {}
    return 0;
}
