// Parsers of the four database templates (XML texts of the `luaCode` column). Each throws
// engine::TracedError naming the template and the fault; none executes anything it reads.
#pragma once

#include "dal/TemplateLoader.h"

#include <string_view>

namespace TemplateParsers {

// "gve": each root child "copy" becomes a raid template stored by id (replacing, never removing).
void parseGve(std::string_view xml, std::map<int, std::shared_ptr<const GveTemplate>>& gves);
// "item": rebuilds equips (root child "equips") and props (root child "props").
void parseItems(std::string_view xml, ItemTemplates& items);
// "misc": rebuilds switches and configs; derived values change only when their config is present.
void parseMisc(std::string_view xml, MiscRecord& misc);
// "gvereward": rebuilds the bracket list from the first root child "reward" and every sibling after it.
void parseGveServerRankReward(std::string_view xml, std::vector<RankRewardBracket>& brackets);

// Parses one of the four templates above into scratch records and throws when it does not parse; other
// names are not checked. Used before a template text is stored.
void checkParses(std::string_view name, std::string_view xml);

} // namespace TemplateParsers
