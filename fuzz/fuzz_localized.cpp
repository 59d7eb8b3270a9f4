// Text table lines: any bytes parse; every stored key and text comes from one accepted line.
#include "dal/TextTable.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    TextTableMap table;
    TextTable::parseInto(table, text);
    for (const auto& [key, value] : table) {
        if (key.find('\n') != std::string::npos || value.find('\n') != std::string::npos ||
            key.find(" = ") != std::string::npos || key.size() + value.size() + 4 > size) {
            std::abort();
        }
    }
    return 0;
}
