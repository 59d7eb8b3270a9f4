// Area list: the HTTP fetch from the hub site, the XML reader and the two recent areas.
#include "dal/ServerListLoader.h"

#include "native/Configure.h"

#include "engine/HttpClient.h"
#include "engine/Log.h"
#include "engine/UserDefault.h"

#include <tinyxml2.h>

namespace {

std::optional<std::string> textAttr(const tinyxml2::XMLElement* e, const char* name) {
    const char* v = e->Attribute(name);
    return v ? std::optional<std::string>(v) : std::nullopt;
}

AreaInfo readArea(const tinyxml2::XMLElement* a) {
    AreaInfo area;
    area.id = a->IntAttribute("id");
    area.name = textAttr(a, "n");
    area.flag = textAttr(a, "flag");
    if (const auto* fs = a->FirstChildElement("fs")) {
        for (const auto* s = fs->FirstChildElement("s"); s; s = s->NextSiblingElement("s")) {
            FrontServerAddress addr;
            addr.ip = textAttr(s, "ip");
            addr.port = s->IntAttribute("port");
            area.fs.push_back(std::move(addr));
        }
    }
    return area;
}

} // namespace

std::optional<size_t> ServerListLoader::chooseHub() {
    const auto& hub = native::Configure().hub;
    std::optional<size_t> best;
    for (size_t i = 0; i < hub.size(); ++i) {
        if (!best || hub[i].priority < hub[*best].priority) best = i;
    }
    return best;
}

void ServerListLoader::reload() {
    const auto index = chooseHub();
    if (!index) {
        engine::Log::error("arealist: no hub site configured");
        return;
    }
    const std::string url = native::Configure().hub[*index].site + kPath;
    engine::HttpClient::getInstance()->get(
        url, [](int readyState, int status, const std::string& body, const std::string& error) {
            if (readyState != engine::HttpClient::READY_STATE_DONE) return;
            // A transfer that failed (cut short, timed out, too large) is an HTTP failure whatever its status.
            if (!error.empty()) return;
            if (status < 200 || status > 206) return;
            parseAreaList(body);
        });
}

std::optional<std::vector<AreaGroup>> ServerListLoader::parse(std::string_view text, std::string* errorName,
                                                              std::string* errorText) {
    tinyxml2::XMLDocument doc;
    if (doc.Parse(text.data(), text.size()) != tinyxml2::XML_SUCCESS) {
        if (errorName) *errorName = doc.ErrorName() ? doc.ErrorName() : "";
        if (errorText) *errorText = doc.ErrorStr() ? doc.ErrorStr() : "";
        return std::nullopt;
    }
    std::vector<AreaGroup> list;
    const auto* root = doc.RootElement();
    if (!root) return list;
    // The root's first child is a group whatever its name; later children count only when named "group".
    for (const auto* g = root->FirstChildElement(); g; g = g->NextSiblingElement("group")) {
        AreaGroup group;
        group.id = g->IntAttribute("id");
        group.name = textAttr(g, "name");
        group.sort = g->IntAttribute("sort");
        for (const auto* a = g->FirstChildElement("area"); a; a = a->NextSiblingElement("area")) {
            group.areas.push_back(readArea(a));
        }
        list.push_back(std::move(group));
    }
    return list;
}

void ServerListLoader::parseAreaList(std::string_view text) {
    std::string errorName, errorText;
    auto parsed = parse(text, &errorName, &errorText);
    if (!parsed) {
        // The parser's texts are arguments of the line, never its format.
        engine::Log::error("parse arealist xml fail: " + errorName + ", " + errorText);
        return;
    }
    groups = std::move(*parsed);
    evtUpdate.trigger(groups);
    engine::Log::info("load arealist success");
}

void ServerListLoader::selectArea(const AreaInfo& area) {
    selectAreaId = area.id;
    auto* ud = engine::UserDefault::getInstance();
    const int recent1 = ud->getIntegerForKey(kRecentArea1);
    if (recent1 != area.id) ud->setIntegerForKey(kRecentArea2, recent1);
    ud->setIntegerForKey(kRecentArea1, area.id);
    // A save that cannot be written does not stop the selection: the values stay held for the next save and
    // the file keeps what it had.
    try {
        ud->flush();
    } catch (const std::exception& e) {
        engine::Log::error(std::string("arealist: recent areas not saved: ") + e.what());
    }
    evtSelectArea.trigger(area);
}

std::vector<AreaInfo> ServerListLoader::getRecentAreas() {
    auto* ud = engine::UserDefault::getInstance();
    std::vector<AreaInfo> out;
    for (const char* key : {kRecentArea1, kRecentArea2}) {
        if (auto area = getAreaInfoById(ud->getIntegerForKey(key))) out.push_back(std::move(*area));
    }
    return out;
}

std::optional<AreaInfo> ServerListLoader::getAreaInfoById(int id) {
    for (const auto& g : groups) {
        for (const auto& a : g.areas) {
            if (a.id == id) return a;
        }
    }
    return std::nullopt;
}
