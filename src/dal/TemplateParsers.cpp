// Parsers of the four database templates into their records.
#include "dal/TemplateParsers.h"

#include "dal/TemplateProtocol.h"
#include "shared/StringUtils.h"

#include "engine/Error.h"

#include <tinyxml2.h>

#include <cstring>

using tinyxml2::XMLDocument;
using tinyxml2::XMLElement;

namespace {

[[noreturn]] void fail(const char* tpl, const std::string& what) {
    throw engine::TracedError(std::string("template ") + tpl + ": " + what);
}

// The attributes of one element, read once; lookups give the attribute of a name as TinyXML-2 does (it
// rejects a document with two attributes of one name), and integers read as TinyXML-2 reads them (a plain
// decimal is converted here, anything else by TinyXML-2 itself, so the results are the same).
class Attrs {
public:
    explicit Attrs(const XMLElement* e) : element_(e) {
        for (const tinyxml2::XMLAttribute* a = e->FirstAttribute(); a && count_ < kMax; a = a->Next()) {
            names_[count_] = a->Name();
            attrs_[count_] = a;
            ++count_;
        }
        overflow_ = count_ == kMax;
    }

    // Attributes are mostly read in the order they are written: the search starts after the last match.
    const tinyxml2::XMLAttribute* find(const char* name) const {
        size_t i = next_;
        for (size_t k = 0; k < count_; ++k, ++i) {
            if (i == count_) {
                i = 0;
            }
            if (same(names_[i], name)) {
                next_ = i + 1;
                return attrs_[i];
            }
        }
        return overflow_ ? element_->FindAttribute(name) : nullptr;
    }

    int i(const char* name) const {
        const tinyxml2::XMLAttribute* a = find(name);
        return a ? toInt(a) : 0;
    }

    // Sets `field` to the attribute's text; leaves it absent when the attribute is missing.
    void text(const char* name, std::optional<std::string>& field) const {
        if (const tinyxml2::XMLAttribute* a = find(name)) {
            field.emplace(a->Value());
        }
    }

private:
    // The first byte settles most misses inline; the library's compare takes the rest a word at a time.
    static bool same(const char* a, const char* b) { return *a == *b && std::strcmp(a, b) == 0; }

    static int toInt(const tinyxml2::XMLAttribute* a) {
        const char* v = a->Value();
        const char* p = v + (*v == '-' ? 1 : 0);
        int n = 0;
        int digits = 0;
        while (*p >= '0' && *p <= '9' && digits < 9) { // nine digits always fit an int
            n = n * 10 + (*p - '0');
            ++p;
            ++digits;
        }
        if (*p == '\0' && digits >= 1) {
            return *v == '-' ? -n : n;
        }
        int out = 0;
        a->QueryIntValue(&out);
        return out;
    }

    static constexpr size_t kMax = 24;
    const XMLElement* element_;
    const char* names_[kMax]; // the first count_ are set
    const tinyxml2::XMLAttribute* attrs_[kMax];
    size_t count_ = 0;
    mutable size_t next_ = 0;
    bool overflow_ = false;
};

// Records of one parse made in blocks: one allocation holds many records, and each record is shared through
// a pointer that keeps its block alive.
template <class T> class Blocks {
public:
    std::shared_ptr<T> make() {
        if (used_ == kBlock) {
            block_ = std::make_shared<T[]>(kBlock);
            used_ = 0;
        }
        return std::shared_ptr<T>(block_, &block_[used_++]);
    }

private:
    static constexpr size_t kBlock = 64;
    std::shared_ptr<T[]> block_;
    size_t used_ = kBlock;
};

// Parses and gives the root element; a document that does not parse (or has no root) throws.
const XMLElement* parseRoot(XMLDocument& doc, std::string_view xml, const char* tpl) {
    if (doc.Parse(xml.data(), xml.size()) != tinyxml2::XML_SUCCESS) {
        const char* err = doc.ErrorStr();
        fail(tpl, std::string("parse fail: ") + (err ? err : "unknown error"));
    }
    const XMLElement* root = doc.RootElement();
    if (!root) {
        fail(tpl, "no root element");
    }
    return root;
}

// Number of children named `name` (to size a list before filling it).
size_t countChildren(const XMLElement* parent, const char* name) {
    size_t n = 0;
    for (const auto* c = parent->FirstChildElement(name); c; c = c->NextSiblingElement(name)) {
        ++n;
    }
    return n;
}

// The drop list of a "drops" element. The entries are read into `scratch` (kept by the caller between lists),
// so the children are walked once and the list is made in one allocation of its exact size.
std::vector<DropEntry> readDrops(const XMLElement* drops, std::vector<DropEntry>& scratch) {
    scratch.clear();
    for (const auto* it = drops->FirstChildElement("item"); it; it = it->NextSiblingElement("item")) {
        const Attrs A_it(it);
        DropEntry& d = scratch.emplace_back();
        d.tplid = A_it.i("tplid");
        d.count = A_it.i("count");
        A_it.text("need_profession", d.need_profession);
    }
    return {std::make_move_iterator(scratch.begin()), std::make_move_iterator(scratch.end())};
}

void readIcon(const Attrs& attrs, std::string& icon, const char* what, int tplid) {
    const tinyxml2::XMLAttribute* a = attrs.find("icon");
    if (!a) {
        fail("item", std::string(what) + " " + std::to_string(tplid) + " has no icon");
    }
    const char* v = a->Value();
    const size_t n = std::strlen(v);
    icon.reserve(n + 4);
    icon.assign(v, n);
    icon.append(".png", 4);
}

// The fields shared by equips and props, in the order the attributes are usually written.
void readCommon(const Attrs& A_e, ItemTemplate& t, const char* what) {
    t.tplid = A_e.i("tplid");
    A_e.text("name", t.name);
    readIcon(A_e, t.icon, what, t.tplid);
    A_e.text("description", t.description);
    t.quality = A_e.i("quality");
    t.recyclePrice = A_e.i("recycle_price");
}

// Rebuilds a map as clear() followed by insert_or_assign() of each entry in turn would. While the keys come in
// the order the map already holds them (the same template read again at the next start), each entry replaces
// the value in place, so no node is freed and made again; at the first other key the entries not yet replaced
// are dropped and the rest are inserted (the end is tried first, as keys mostly ascend). Entries not reached
// are dropped when the refill ends, also by an exception.
template <class Map> class Refill {
public:
    explicit Refill(Map& map) : map_(map), next_(map.begin()) {}
    Refill(const Refill&) = delete;
    Refill& operator=(const Refill&) = delete;
    ~Refill() { map_.erase(next_, map_.end()); }

    template <class K, class V> void store(K&& key, V&& value) {
        if (next_ != map_.end()) {
            if (next_->first == key) {
                next_->second = std::forward<V>(value);
                ++next_;
                return;
            }
            map_.erase(next_, map_.end());
            next_ = map_.end();
        }
        map_.insert_or_assign(map_.end(), std::forward<K>(key), std::forward<V>(value));
    }

private:
    Map& map_;
    typename Map::iterator next_; // first entry not yet replaced
};

} // namespace

void TemplateParsers::parseGve(std::string_view xml, std::map<int, std::shared_ptr<const GveTemplate>>& gves) {
    XMLDocument doc;
    const XMLElement* root = parseRoot(doc, xml, "gve");
    std::vector<DropEntry> scratch;
    for (const auto* copy = root->FirstChildElement("copy"); copy; copy = copy->NextSiblingElement("copy")) {
        const Attrs A_copy(copy);
        auto gve = std::make_shared<GveTemplate>();
        gve->gveId = A_copy.i("gve_id");
        A_copy.text("name", gve->name);
        A_copy.text("icon", gve->icon);
        gve->preGveId = A_copy.i("pre_gve_id");
        A_copy.text("recommand_score", gve->recommandScore);
        gve->requireGuildLevel = A_copy.i("require_guild_level");
        gve->rewarddropbox = A_copy.i("reward_drop_id");
        gve->rewardhonor = A_copy.i("reward_honor");
        const XMLElement* drops = copy->FirstChildElement("drops");
        if (!drops) {
            fail("gve", "copy " + std::to_string(gve->gveId) + " has no drops");
        }
        gve->drops = readDrops(drops, scratch);
        gve->monsters.reserve(countChildren(copy, "monster"));
        int position = 0;
        for (const auto* m = copy->FirstChildElement("monster"); m; m = m->NextSiblingElement("monster")) {
            const Attrs A_m(m);
            ++position;
            const XMLElement* mdrops = m->FirstChildElement("drops");
            if (!mdrops) {
                fail("gve", "monster " + std::to_string(position) + " of copy " + std::to_string(gve->gveId) +
                                " has no drops");
            }
            GveMonsterTemplate& monster = gve->monsters.emplace_back();
            monster.monsterId = position;
            A_m.text("name", monster.name);
            A_m.text("icon", monster.icon);
            A_m.text("total_hp", monster.totalHp);
            monster.attackGuildHonor = A_m.i("attack_guild_honor");
            monster.killGuildDonate = A_m.i("kill_guild_donate");
            monster.drops = readDrops(mdrops, scratch);
        }
        const int id = gve->gveId;
        gves.insert_or_assign(id, std::move(gve));
    }
}

namespace {

void readEquips(const XMLElement* root, std::map<int, std::shared_ptr<const EquipTemplate>>& map) {
    Refill refill(map);
    const XMLElement* equips = root->FirstChildElement("equips");
    if (!equips) {
        fail("item", "no equips element");
    }
    Blocks<EquipTemplate> blocks;
    std::vector<EquipAttr> scratch;
    const int equipType = templateItemTypeEquip();
    for (const auto* e = equips->FirstChildElement("equip"); e; e = e->NextSiblingElement("equip")) {
        const Attrs A_e(e);
        std::shared_ptr<EquipTemplate> t = blocks.make();
        t->equip = true;
        t->type = equipType;
        readCommon(A_e, *t, "equip");
        t->equipType = A_e.i("equip_type");
        t->needLevel = A_e.i("need_level");
        t->needProfession = A_e.i("need_profession");
        t->maxStrengthLevel = A_e.i("max_strength");
        t->maxGodcastLevel = A_e.i("max_godcast_level");
        t->param1 = A_e.i("param1");
        t->param2 = A_e.i("param2");
        A_e.text("param3", t->param3);
        t->suit = A_e.i("suitid");
        if (const auto* attrs = e->FirstChildElement("attrs")) {
            // Read into the scratch list first, so the rows are walked once and the list made at its size.
            scratch.clear();
            for (const auto* row = attrs->FirstChildElement("row"); row; row = row->NextSiblingElement("row")) {
                const Attrs A_row(row);
                const int attr = A_row.i("attr");
                scratch.push_back({attr, A_row.i("value")});
            }
            t->attrs.assign(scratch.begin(), scratch.end());
        }
        const int id = t->tplid;
        refill.store(id, std::move(t));
    }
}

void readProps(const XMLElement* root, std::map<int, std::shared_ptr<const PropTemplate>>& map) {
    Refill refill(map);
    const XMLElement* props = root->FirstChildElement("props");
    if (!props) {
        fail("item", "no props element");
    }
    Blocks<PropTemplate> blocks;
    for (const auto* p = props->FirstChildElement("prop"); p; p = p->NextSiblingElement("prop")) {
        const Attrs A_p(p);
        std::shared_ptr<PropTemplate> t = blocks.make();
        t->propType = A_p.i("prop_type");
        readCommon(A_p, *t, "prop");
        t->spiritSoul = A_p.i("spirit_soul");
        t->maxStackCount = A_p.i("max_stack");
        switch (templatePropKind(t->propType)) {
        case TemplatePropKind::BOX:
            t->needLevel = A_p.i("param2");
            t->needVipLevel = A_p.i("param3");
            break;
        case TemplatePropKind::TOKEN:
            t->tokenType = A_p.i("param1");
            t->value = A_p.i("param2");
            t->tokenLevel = A_p.i("param3");
            break;
        case TemplatePropKind::GEMSTONE:
            t->gemstoneType = A_p.i("param1");
            t->gemLevel = A_p.i("param2");
            t->gemValue = A_p.i("param3");
            break;
        case TemplatePropKind::CARD:
            t->cardType = A_p.i("param1");
            t->needLevel = A_p.i("param2");
            t->value = A_p.i("param3");
            t->param4 = A_p.i("param4");
            break;
        case TemplatePropKind::OTHER: break;
        }
        const int id = t->tplid;
        refill.store(id, std::move(t));
    }
}

} // namespace

void TemplateParsers::parseItems(std::string_view xml, ItemTemplates& items) {
    XMLDocument doc;
    const XMLElement* root = parseRoot(doc, xml, "item");
    readEquips(root, items.equips);
    readProps(root, items.props);
}

void TemplateParsers::parseMisc(std::string_view xml, MiscRecord& misc) {
    XMLDocument doc;
    const XMLElement* root = parseRoot(doc, xml, "misc");

    misc.switchFlags.clear();
    for (const auto* s = root->FirstChildElement("switch"); s; s = s->NextSiblingElement("switch")) {
        const Attrs A_s(s);
        if (const tinyxml2::XMLAttribute* name = A_s.find("name")) {
            const int value = A_s.i("value");
            misc.switchFlags.insert_or_assign(misc.switchFlags.end(), std::string(name->Value()), value);
        }
    }

    misc.configs.clear();
    for (const auto* c = root->FirstChildElement("configure"); c; c = c->NextSiblingElement("configure")) {
        const Attrs A_c(c);
        const tinyxml2::XMLAttribute* nameAttr = A_c.find("name");
        const tinyxml2::XMLAttribute* valueAttr = A_c.find("value");
        const char* name = nameAttr ? nameAttr->Value() : nullptr;
        const char* value = valueAttr ? valueAttr->Value() : nullptr;
        if (!name || !value) {
            continue; // an entry without a name or a value stores nothing
        }
        misc.configs.insert_or_assign(misc.configs.end(), std::string(name), value);
        const std::string_view n(name);
        if (n == "scratch_tickets_config") {
            misc.scratchInfoList = StringUtils::split(value);
        } else if (n == "character.max_level") {
            misc.characterMaxLevel = A_c.i("value");
        } else if (n == "sprite.upgrade_misc") {
            misc.spriteAdvanceList = StringUtils::split(value);
        }
    }
}

void TemplateParsers::parseGveServerRankReward(std::string_view xml, std::vector<RankRewardBracket>& brackets) {
    XMLDocument doc;
    const XMLElement* root = parseRoot(doc, xml, "gvereward");
    brackets.clear();
    for (const auto* r = root->FirstChildElement("reward"); r; r = r->NextSiblingElement()) {
        const Attrs A_r(r);
        RankRewardBracket b;
        b.rankMin = A_r.i("rank_min");
        b.rankMax = A_r.i("rank_max");
        const XMLElement* outer = r->FirstChildElement();
        const XMLElement* inner = outer ? outer->FirstChildElement() : nullptr;
        if (!inner) {
            fail("gvereward", "bracket " + std::to_string(brackets.size() + 1) + " lacks its reward element");
        }
        b.count = Attrs(inner).i("count");
        brackets.push_back(b);
    }
}

void TemplateParsers::checkParses(std::string_view name, std::string_view xml) {
    if (name == "gve") {
        std::map<int, std::shared_ptr<const GveTemplate>> gves;
        parseGve(xml, gves);
    } else if (name == "item") {
        ItemTemplates items;
        parseItems(xml, items);
    } else if (name == "misc") {
        MiscRecord misc;
        parseMisc(xml, misc);
    } else if (name == "gvereward") {
        std::vector<RankRewardBracket> brackets;
        parseGveServerRankReward(xml, brackets);
    }
}
