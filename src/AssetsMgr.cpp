// Asset rules and their loading through the native asset loader.
#include "AssetsMgr.h"

#include "native/AssetsLoader.h"

#include "engine/Log.h"
#include "engine/SpriteFrameCache.h"

#include <memory>
#include <utility>

namespace {

// Turns a rule name into packages and sprite sheets and gets them loaded in that order. The rule
// is looked up in a constant table, its dependencies are flattened into two lists, the native
// loader readies the packages, and only then are the sheets registered and the caller told.
std::string join(const std::vector<std::string>& items) {
    std::string out;
    for (size_t i = 0; i < items.size(); ++i) {
        if (i) out += ',';
        out += items[i];
    }
    return out;
}

void walk(const AssetsRule& rule, AssetsMgr::Lists& out) {
    out.packages.insert(out.packages.end(), rule.packages.begin(), rule.packages.end());
    out.sheets.insert(out.sheets.end(), rule.sheets.begin(), rule.sheets.end());
    // An unknown dependency is skipped silently. Visited rules are not remembered, so the table
    // must stay free of cycles or this recursion would not end. For uiSpell the packages come out
    // as ui_spell, ui_common.
    for (const auto& dep : rule.dependencies)
        if (const AssetsRule* r = AssetsMgr::findRule(dep)) walk(*r, out);
}

void finish(bool ok, const std::vector<std::string>& sheets, const std::function<void(bool)>& callback) {
    // Sheets are registered before the callback, so a window built inside it finds its frames.
    if (ok)
        for (const auto& sheet : sheets) engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile(sheet);
    if (callback) callback(ok);
}

} // namespace

const std::vector<AssetsRule>& AssetsMgr::rules() {
    // Built on the first call and never changed, which keeps the pointers from findRule valid.
    static const std::vector<AssetsRule> table = {
        {"uiCommon", {}, {"ui_common"}, {"ui/common.1.plist", "ui/common.2.plist", "ui/commonSub.1.plist"}},
        {"uiSpell", {"uiCommon"}, {"ui_spell"}, {"ui/spell.1.plist"}},
        {"uiGVE", {"uiCommon"}, {"ui_common"}, {"ui/story.1.plist", "ui/gve.1.plist", "scene/game.1.plist"}},
        {"help", {"uiCommon"}, {"ui_common"}, {"ui/help.1.plist"}},
        {"uiChargeRank", {"uiCommon"}, {"ui_common"}, {"ui/chargeRank.1.plist"}},
    };
    return table;
}

const AssetsRule* AssetsMgr::findRule(const std::string& name) {
    for (const auto& r : rules())
        if (r.name == name) return &r;
    return nullptr;
}

AssetsMgr::Lists AssetsMgr::collect(const AssetsRule& rule) {
    Lists out;
    walk(rule, out);
    return out;
}

void AssetsMgr::loadAssets(const std::string& ruleName, std::function<void(bool)> callback) {
    const AssetsRule* rule = findRule(ruleName);
    if (!rule) {
        if (callback) callback(true);
        return;
    }
    Lists lists = collect(*rule);
    engine::Log::tagged("AssetsMgr", "load assets = " + join(lists.packages) + ", sheets = " + join(lists.sheets));
    if (lists.packages.empty()) {
        finish(true, lists.sheets, callback);
        return;
    }
    // The loader promises one answer; a second one is ignored, so a window never builds itself twice.
    auto answered = std::make_shared<bool>(false);
    // The flag sits behind a shared pointer so that copies of this handler see the same value.
    native::assetsLoader::checkWithDownloadWindow(
        lists.packages, [answered, sheets = std::move(lists.sheets), callback = std::move(callback)](bool ok) {
            if (*answered) {
                engine::Log::tagged("AssetsMgr", "repeated loader answer ignored");
                return;
            }
            *answered = true;
            // The flag is already set, so an answer arriving during the callback is ignored too.
            finish(ok, sheets, callback);
        });
}
