// Dialogue file reader: any bytes give a list (empty when they do not parse), never a crash.
#include "dal/DramaFile.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const auto list = DramaFile::parse(std::string_view(reinterpret_cast<const char*>(data), size));
    size_t lines = 0;
    for (const auto& d : list) {
        lines += d.txt.size();
    }
    return lines > size ? 1 : 0;
}
