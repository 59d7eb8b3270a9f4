// Item templates parsed again into the records of an earlier parse (as every start does) end exactly as a
// parse into empty records: whatever the ids, their order, repeats, and a fault part way.
#include "dal/TemplateParsers.h"

#include <gtest/gtest.h>

#include <sstream>

namespace {

// An item template with one equip and one prop per id; `faultAt` (an index) writes that prop without its icon.
std::string itemXml(const std::vector<int>& ids, const std::string& tag, int faultAt = -1) {
    std::string x = "<i><equips>";
    for (int id : ids) {
        x += "<equip tplid=\"" + std::to_string(id) + "\" icon=\"e" + tag + "\" name=\"" + tag +
             "\"><attrs><row attr=\"1\" value=\"" + std::to_string(id) + "\"/></attrs></equip>";
    }
    x += "</equips><props>";
    for (size_t i = 0; i < ids.size(); ++i) {
        const std::string icon = static_cast<int>(i) == faultAt ? "" : " icon=\"p" + tag + "\"";
        x += "<prop tplid=\"" + std::to_string(ids[i]) + "\" prop_type=\"2\" param1=\"" +
             std::string(tag == "new" ? "2" : "1") + "\"" + icon + "/>";
    }
    return x + "</props></i>";
}

std::string describe(const ItemTemplates& items) {
    std::ostringstream out;
    for (const auto& [id, e] : items.equips) {
        out << "E" << id << ":" << e->tplid << "," << e->icon << "," << e->name.value_or("-") << ",";
        for (const auto& a : e->attrs) out << a.attr << "=" << a.value << ";";
    }
    for (const auto& [id, p] : items.props) {
        out << " P" << id << ":" << p->tplid << "," << p->icon << "," << p->tokenType.value_or(-1);
    }
    return out.str();
}

// Parses and gives the error text ("" when it parses).
std::string parse(const std::string& xml, ItemTemplates& items) {
    try {
        TemplateParsers::parseItems(xml, items);
    } catch (const std::exception& e) {
        return e.what();
    }
    return "";
}

} // namespace

TEST(TemplateReparse, ItemsEndAsAFreshParse) {
    struct Case {
        std::vector<int> first, second;
        int faultAt = -1; // prop of `second` without an icon
    };
    const Case cases[] = {
        {{1, 2, 3}, {1, 2, 3}},    {{1, 2, 3}, {1, 2}},    {{1, 2}, {1, 2, 3}},
        {{1, 2, 3}, {1, 3}},       {{1, 2, 3}, {1, 5, 2}}, {{1, 2, 3}, {1, 1, 2}},
        {{1, 2, 3}, {2, 3}},       {{3, 1}, {1, 3}},       {{}, {4, 2}},
        {{1, 2, 3}, {}},           {{1, 2, 3}, {0, 1, 2}}, {{1, 2, 3}, {3, 2, 1}},
        {{1, 2, 3}, {1, 2, 3}, 1}, {{1, 2, 3}, {1, 5}, 1}, {{1, 2, 3}, {1, 2}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.first) + " then " + testing::PrintToString(c.second) + " fault at " +
                     std::to_string(c.faultAt));
        ItemTemplates fresh;
        const std::string freshError = parse(itemXml(c.second, "new", c.faultAt), fresh);

        ItemTemplates again;
        ASSERT_EQ(parse(itemXml(c.first, "old"), again), "");
        std::shared_ptr<const EquipTemplate> held = again.equips.empty() ? nullptr : again.equips.begin()->second;
        EXPECT_EQ(parse(itemXml(c.second, "new", c.faultAt), again), freshError);
        EXPECT_EQ(describe(again), describe(fresh));
        if (held) {
            EXPECT_EQ(held->name, "old"); // a held record keeps its values
        }
    }
}
