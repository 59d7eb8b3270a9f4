#include "dal/TemplateParsers.h"

#include "dal/TemplateProtocol.h"
#include "shared/StringUtils.h"

#include <engine/Error.h>

#include <tinyxml2.h>

#include <cstring>

using tinyxml2::XMLDocument;
using tinyxml2::XMLElement;

namespace {

[[noreturn]] void fail(const char* tpl, const std::string& what) {
    throw engine::TracedError(std::string("template ") + tpl + ": " + what);
}

// The attributes of one element, read once; lookups give the first attribute of a name, as TinyXML-2
// does, and integers read as TinyXML-2 reads them (a plain decimal is converted here, anything else by
// TinyXML-2 itself, so the results are the same).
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

    const tinyxml2::XMLAttribute* find(const char* name) const {
        for (size_t i = 0; i < count_; ++i) {
            if (names_[i][0] == name[0] && std::strcmp(names_[i], name) == 0) {
                return attrs_[i];
            }
        }
        return overflow_ ? element_->FindAttribute(name) : nullptr;
    }

    int i(const char* name) const {
        const tinyxml2::XMLAttribute* a = find(name);
        return a ? toInt(a) : 0;
    }

    std::optional<std::string> text(const char* name) const {
        const tinyxml2::XMLAttribute* a = find(name);
        return a ? std::optional<std::string>(a->Value()) : std::nullopt;
    }

private:
    static int toInt(const tinyxml2::XMLAttribute* a) {
        const char* v = a->Value();
        const char* p = v + (*v == '-' ? 1 : 0);
        int n = 0;
        int digits = 0;
        while (*p >= '0' && *p <= '9' && digits < 10) {
            n = n * 10 + (*p - '0');
            ++p;
            ++digits;
        }
        if (*p == '\0' && digits >= 1 && digits <= 9) {
            return *v == '-' ? -n : n;
        }
        int out = 0;
        a->QueryIntValue(&out);
        return out;
    }

    static constexpr size_t kMax = 24;
    const XMLElement* element_;
    const char* names_[kMax] = {};
    const tinyxml2::XMLAttribute* attrs_[kMax] = {};
    size_t count_ = 0;
    bool overflow_ = false;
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

std::vector<DropEntry> readDrops(const XMLElement* drops) {
    std::vector<DropEntry> list;
    list.reserve(countChildren(drops, "item"));
    for (const auto* it = drops->FirstChildElement("item"); it; it = it->NextSiblingElement("item")) {
        const Attrs A_it(it);
        DropEntry d;
        d.tplid = A_it.i("tplid");
        d.count = A_it.i("count");
        d.need_profession = A_it.text("need_profession");
        list.push_back(std::move(d));
    }
    return list;
}

std::string requiredIcon(const Attrs& attrs, const char* what, int tplid) {
    const tinyxml2::XMLAttribute* icon = attrs.find("icon");
    if (!icon) {
        fail("item", std::string(what) + " " + std::to_string(tplid) + " has no icon");
    }
    return std::string(icon->Value()) + ".png";
}

void readCommon(const Attrs& A_e, ItemTemplate& t, const char* what) {
    t.tplid = A_e.i("tplid");
    t.name = A_e.text("name");
    t.icon = requiredIcon(A_e, what, t.tplid);
    t.description = A_e.text("description");
    t.quality = A_e.i("quality");
    t.recyclePrice = A_e.i("recycle_price");
}

} // namespace

void TemplateParsers::parseGve(std::string_view xml, std::map<int, std::shared_ptr<const GveTemplate>>& gves) {
    XMLDocument doc;
    const XMLElement* root = parseRoot(doc, xml, "gve");
    for (const auto* copy = root->FirstChildElement("copy"); copy; copy = copy->NextSiblingElement("copy")) {
        const Attrs A_copy(copy);
        auto gve = std::make_shared<GveTemplate>();
        gve->gveId = A_copy.i("gve_id");
        gve->name = A_copy.text("name");
        gve->icon = A_copy.text("icon");
        gve->preGveId = A_copy.i("pre_gve_id");
        gve->recommandScore = A_copy.text("recommand_score");
        gve->requireGuildLevel = A_copy.i("require_guild_level");
        gve->rewarddropbox = A_copy.i("reward_drop_id");
        gve->rewardhonor = A_copy.i("reward_honor");
        const XMLElement* drops = copy->FirstChildElement("drops");
        if (!drops) {
            fail("gve", "copy " + std::to_string(gve->gveId) + " has no drops");
        }
        gve->drops = readDrops(drops);
        int position = 0;
        for (const auto* m = copy->FirstChildElement("monster"); m; m = m->NextSiblingElement("monster")) {
            const Attrs A_m(m);
            GveMonsterTemplate monster;
            monster.monsterId = ++position;
            monster.name = A_m.text("name");
            monster.icon = A_m.text("icon");
            monster.totalHp = A_m.text("total_hp");
            monster.attackGuildHonor = A_m.i("attack_guild_honor");
            monster.killGuildDonate = A_m.i("kill_guild_donate");
            const XMLElement* mdrops = m->FirstChildElement("drops");
            if (!mdrops) {
                fail("gve", "monster " + std::to_string(position) + " of copy " + std::to_string(gve->gveId) +
                                " has no drops");
            }
            monster.drops = readDrops(mdrops);
            gve->monsters.push_back(std::move(monster));
        }
        gves[gve->gveId] = std::move(gve);
    }
}

void TemplateParsers::parseItems(std::string_view xml, ItemTemplates& items) {
    XMLDocument doc;
    const XMLElement* root = parseRoot(doc, xml, "item");

    items.equips.clear();
    const XMLElement* equips = root->FirstChildElement("equips");
    if (!equips) {
        fail("item", "no equips element");
    }
    for (const auto* e = equips->FirstChildElement("equip"); e; e = e->NextSiblingElement("equip")) {
        const Attrs A_e(e);
        auto t = std::make_shared<EquipTemplate>();
        t->equip = true;
        t->type = templateItemTypeEquip();
        readCommon(A_e, *t, "equip");
        t->equipType = A_e.i("equip_type");
        t->needLevel = A_e.i("need_level");
        t->needProfession = A_e.i("need_profession");
        t->maxStrengthLevel = A_e.i("max_strength");
        t->maxGodcastLevel = A_e.i("max_godcast_level");
        t->param1 = A_e.i("param1");
        t->param2 = A_e.i("param2");
        t->param3 = A_e.text("param3");
        t->suit = A_e.i("suitid");
        if (const auto* attrs = e->FirstChildElement("attrs")) {
            t->attrs.reserve(countChildren(attrs, "row"));
            for (const auto* row = attrs->FirstChildElement("row"); row; row = row->NextSiblingElement("row")) {
                const Attrs A_row(row);
                t->attrs.push_back({A_row.i("attr"), A_row.i("value")});
            }
        }
        items.equips[t->tplid] = std::move(t);
    }

    items.props.clear();
    const XMLElement* props = root->FirstChildElement("props");
    if (!props) {
        fail("item", "no props element");
    }
    for (const auto* p = props->FirstChildElement("prop"); p; p = p->NextSiblingElement("prop")) {
        const Attrs A_p(p);
        auto t = std::make_shared<PropTemplate>();
        t->propType = A_p.i("prop_type");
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
        case TemplatePropKind::OTHER:
            break;
        }
        readCommon(A_p, *t, "prop");
        t->spiritSoul = A_p.i("spirit_soul");
        t->maxStackCount = A_p.i("max_stack");
        items.props[t->tplid] = std::move(t);
    }
}

void TemplateParsers::parseMisc(std::string_view xml, MiscRecord& misc) {
    XMLDocument doc;
    const XMLElement* root = parseRoot(doc, xml, "misc");

    misc.switchFlags.clear();
    for (const auto* s = root->FirstChildElement("switch"); s; s = s->NextSiblingElement("switch")) {
        const Attrs A_s(s);
        if (const tinyxml2::XMLAttribute* name = A_s.find("name")) {
            misc.switchFlags[name->Value()] = A_s.i("value");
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
        misc.configs[name] = value;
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
