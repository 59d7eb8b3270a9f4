// Area-list document: any bytes give groups or "not well-formed", never a crash; parsing the full handler path
// keeps the held list whole.
#include "dal/ServerListLoader.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    std::string name, error;
    const auto groups = ServerListLoader::parse(text, &name, &error);
    size_t addresses = 0;
    if (groups) {
        for (const auto& g : *groups)
            for (const auto& a : g.areas) addresses += a.fs.size();
    }
    ServerListLoader::parseAreaList(text);
    if (groups && ServerListLoader::groups.size() != groups->size()) __builtin_trap();
    return addresses > size ? 1 : 0;
}
