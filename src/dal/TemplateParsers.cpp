#include "dal/TemplateParsers.h"

#include "dal/TemplateProtocol.h"
#include "shared/StringUtils.h"

#include <engine/Error.h>

#include <tinyxml2.h>

using tinyxml2::XMLDocument;
using tinyxml2::XMLElement;

namespace {

[[noreturn]] void fail(const char* tpl, const std::string& what) {
    throw engine::TracedError(std::string("template ") + tpl + ": " + what);
}

std::optional<std::string> textAttr(const XMLElement* e, const char* name) {
    const char* v = e->Attribute(name);
    return v ? std::optional<std::string>(v) : std::nullopt;
}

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

std::vector<DropEntry> readDrops(const XMLElement* drops) {
    std::vector<DropEntry> list;
    for (const auto* it = drops->FirstChildElement("item"); it; it = it->NextSiblingElement("item")) {
        DropEntry d;
        d.tplid = it->IntAttribute("tplid");
        d.count = it->IntAttribute("count");
        d.need_profession = textAttr(it, "need_profession");
        list.push_back(std::move(d));
    }
    return list;
}

std::string requiredIcon(const XMLElement* e, const char* what, int tplid) {
    const char* icon = e->Attribute("icon");
    if (!icon) {
        fail("item", std::string(what) + " " + std::to_string(tplid) + " has no icon");
    }
    return std::string(icon) + ".png";
}

void readCommon(const XMLElement* e, ItemTemplate& t, const char* what) {
    t.tplid = e->IntAttribute("tplid");
    t.name = textAttr(e, "name");
    t.icon = requiredIcon(e, what, t.tplid);
    t.description = textAttr(e, "description");
    t.quality = e->IntAttribute("quality");
    t.recyclePrice = e->IntAttribute("recycle_price");
}

} // namespace

void TemplateParsers::parseGve(std::string_view xml, std::map<int, std::shared_ptr<const GveTemplate>>& gves) {
    XMLDocument doc;
    const XMLElement* root = parseRoot(doc, xml, "gve");
    for (const auto* copy = root->FirstChildElement("copy"); copy; copy = copy->NextSiblingElement("copy")) {
        auto gve = std::make_shared<GveTemplate>();
        gve->gveId = copy->IntAttribute("gve_id");
        gve->name = textAttr(copy, "name");
        gve->icon = textAttr(copy, "icon");
        gve->preGveId = copy->IntAttribute("pre_gve_id");
        gve->recommandScore = textAttr(copy, "recommand_score");
        gve->requireGuildLevel = copy->IntAttribute("require_guild_level");
        gve->rewarddropbox = copy->IntAttribute("reward_drop_id");
        gve->rewardhonor = copy->IntAttribute("reward_honor");
        const XMLElement* drops = copy->FirstChildElement("drops");
        if (!drops) {
            fail("gve", "copy " + std::to_string(gve->gveId) + " has no drops");
        }
        gve->drops = readDrops(drops);
        int position = 0;
        for (const auto* m = copy->FirstChildElement("monster"); m; m = m->NextSiblingElement("monster")) {
            GveMonsterTemplate monster;
            monster.monsterId = ++position;
            monster.name = textAttr(m, "name");
            monster.icon = textAttr(m, "icon");
            monster.totalHp = textAttr(m, "total_hp");
            monster.attackGuildHonor = m->IntAttribute("attack_guild_honor");
            monster.killGuildDonate = m->IntAttribute("kill_guild_donate");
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
        auto t = std::make_shared<EquipTemplate>();
        t->equip = true;
        t->type = templateItemTypeEquip();
        readCommon(e, *t, "equip");
        t->equipType = e->IntAttribute("equip_type");
        t->needLevel = e->IntAttribute("need_level");
        t->needProfession = e->IntAttribute("need_profession");
        t->maxStrengthLevel = e->IntAttribute("max_strength");
        t->maxGodcastLevel = e->IntAttribute("max_godcast_level");
        t->param1 = e->IntAttribute("param1");
        t->param2 = e->IntAttribute("param2");
        t->param3 = textAttr(e, "param3");
        t->suit = e->IntAttribute("suitid");
        if (const auto* attrs = e->FirstChildElement("attrs")) {
            for (const auto* row = attrs->FirstChildElement("row"); row; row = row->NextSiblingElement("row")) {
                t->attrs.push_back({row->IntAttribute("attr"), row->IntAttribute("value")});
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
        auto t = std::make_shared<PropTemplate>();
        t->propType = p->IntAttribute("prop_type");
        switch (templatePropKind(t->propType)) {
        case TemplatePropKind::BOX:
            t->needLevel = p->IntAttribute("param2");
            t->needVipLevel = p->IntAttribute("param3");
            break;
        case TemplatePropKind::TOKEN:
            t->tokenType = p->IntAttribute("param1");
            t->value = p->IntAttribute("param2");
            t->tokenLevel = p->IntAttribute("param3");
            break;
        case TemplatePropKind::GEMSTONE:
            t->gemstoneType = p->IntAttribute("param1");
            t->gemLevel = p->IntAttribute("param2");
            t->gemValue = p->IntAttribute("param3");
            break;
        case TemplatePropKind::CARD:
            t->cardType = p->IntAttribute("param1");
            t->needLevel = p->IntAttribute("param2");
            t->value = p->IntAttribute("param3");
            t->param4 = p->IntAttribute("param4");
            break;
        case TemplatePropKind::OTHER:
            break;
        }
        readCommon(p, *t, "prop");
        t->spiritSoul = p->IntAttribute("spirit_soul");
        t->maxStackCount = p->IntAttribute("max_stack");
        items.props[t->tplid] = std::move(t);
    }
}

void TemplateParsers::parseMisc(std::string_view xml, MiscRecord& misc) {
    XMLDocument doc;
    const XMLElement* root = parseRoot(doc, xml, "misc");

    misc.switchFlags.clear();
    for (const auto* s = root->FirstChildElement("switch"); s; s = s->NextSiblingElement("switch")) {
        if (const char* name = s->Attribute("name")) {
            misc.switchFlags[name] = s->IntAttribute("value");
        }
    }

    misc.configs.clear();
    for (const auto* c = root->FirstChildElement("configure"); c; c = c->NextSiblingElement("configure")) {
        const char* name = c->Attribute("name");
        const char* value = c->Attribute("value");
        if (!name || !value) {
            continue; // an entry without a name or a value stores nothing
        }
        misc.configs[name] = value;
        const std::string_view n(name);
        if (n == "scratch_tickets_config") {
            misc.scratchInfoList = StringUtils::split(value);
        } else if (n == "character.max_level") {
            misc.characterMaxLevel = c->IntAttribute("value");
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
        RankRewardBracket b;
        b.rankMin = r->IntAttribute("rank_min");
        b.rankMax = r->IntAttribute("rank_max");
        const XMLElement* outer = r->FirstChildElement();
        const XMLElement* inner = outer ? outer->FirstChildElement() : nullptr;
        if (!inner) {
            fail("gvereward", "bracket " + std::to_string(brackets.size() + 1) + " lacks its reward element");
        }
        b.count = inner->IntAttribute("count");
        brackets.push_back(b);
    }
}
