// Dialogue file: reads "config/drama.xml" into dialogues and their lines.
#include "dal/DramaFile.h"

#include "engine/FileUtils.h"

#include <tinyxml2.h>

namespace {

// Built on first use and then kept for the life of the program. dramas() hands out a reference to
// this one object and setDramas() assigns into it, so a reference kept across a load shows the new
// list, while pointers to single dialogues or lines no longer hold.
std::vector<Drama>& current() {
    static std::vector<Drama> list;
    return list;
}

// A missing attribute gives nullopt and a present but empty one gives an empty string, so the two
// stay distinct. The text is copied because the pointer belongs to the XML document, which ends
// with parse().
std::optional<std::string> textAttr(const tinyxml2::XMLElement* e, const char* name) {
    const char* v = e->Attribute(name);
    return v ? std::optional<std::string>(v) : std::nullopt;
}

} // namespace

std::vector<Drama> DramaFile::parse(std::string_view xml) {
    std::vector<Drama> list;
    tinyxml2::XMLDocument doc;
    if (doc.Parse(xml.data(), xml.size()) != tinyxml2::XML_SUCCESS) {
        return list;
    }
    const tinyxml2::XMLElement* root = doc.RootElement();
    if (!root) {
        return list;
    }
    for (const auto* d = root->FirstChildElement(); d; d = d->NextSiblingElement("drama")) {
        Drama drama;
        // tinyxml2 answers 0 for a missing or non-numeric attribute, so such a dialogue stays in
        // the list with id 0.
        drama.dramaId = d->IntAttribute("dramaId");
        // The lines sit in the dialogue's first child element; a dialogue without one has no lines.
        if (const auto* holder = d->FirstChildElement()) {
            for (const auto* it = holder->FirstChildElement(); it; it = it->NextSiblingElement("item")) {
                DramaLine line;
                line.direction = it->IntAttribute("direction");
                line.icon = textAttr(it, "icon");
                line.reverse = it->BoolAttribute("reverse");
                line.roleName = textAttr(it, "roleName");
                line.txt = textAttr(it, "txt");
                drama.txt.push_back(std::move(line));
            }
        }
        list.push_back(std::move(drama));
    }
    return list;
}

void DramaFile::load() {
    const auto text = engine::FileUtils::getInstance()->getStringFromFile(kPath);
    setDramas(text ? parse(*text) : std::vector<Drama>{});
}

const std::vector<Drama>& DramaFile::dramas() { return current(); }

void DramaFile::setDramas(std::vector<Drama> list) { current() = std::move(list); }
