// Boss counts of the guild raids, read once from the raid templates that the client loads too
// (res/templates/gve.xml), so that the waves the server sends follow the bosses the client draws.
#include "server/ModelPackets.h"

#include <tinyxml2.h>

#include <stdexcept>
#include <string>

namespace server {

std::map<std::uint32_t, std::uint32_t> readGveBossCounts(const std::string& path) {
    tinyxml2::XMLDocument doc;
    if (doc.LoadFile(path.c_str()) != tinyxml2::XML_SUCCESS) {
        const char* err = doc.ErrorStr();
        throw std::runtime_error("raid templates " + path + ": " + (err ? err : "unreadable"));
    }
    const tinyxml2::XMLElement* root = doc.RootElement();
    if (!root) throw std::runtime_error("raid templates " + path + ": no root element");
    std::map<std::uint32_t, std::uint32_t> counts;
    for (const auto* copy = root->FirstChildElement("copy"); copy; copy = copy->NextSiblingElement("copy")) {
        std::uint32_t bosses = 0;
        for (const auto* m = copy->FirstChildElement("monster"); m; m = m->NextSiblingElement("monster")) ++bosses;
        counts.insert_or_assign(static_cast<std::uint32_t>(copy->IntAttribute("gve_id", 0)), bosses);
    }
    return counts;
}

std::string gveTemplatesPath() { return std::string(GL_RES_DIR) + "/templates/gve.xml"; }

std::uint32_t gveBossCount(std::uint32_t gveId) {
    // Read at the first use; a read that fails throws and is tried again at the next use.
    static const std::map<std::uint32_t, std::uint32_t> counts = readGveBossCounts(gveTemplatesPath());
    auto it = counts.find(gveId);
    return it == counts.end() ? kUnknownRaidBosses : it->second;
}

} // namespace server
