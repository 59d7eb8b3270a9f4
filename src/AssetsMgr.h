// Asset rules: for each family of windows, the asset packages that must be on the device and the sprite
// sheets whose frames those windows draw. A window loads its rule before it builds itself.
#pragma once

#include <functional>
#include <string>
#include <vector>

struct AssetsRule {
    std::string name;
    std::vector<std::string> dependencies; // other rules, walked after the rule's own lists
    std::vector<std::string> packages;     // as the native asset loader knows them
    std::vector<std::string> sheets;       // property-list sheets for the sprite-frame cache
};

class AssetsMgr {
public:
    // The rules, fixed at build time: uiCommon, uiSpell, uiGVE, help, uiChargeRank.
    static const std::vector<AssetsRule>& rules();
    // The rule of that name, or nullptr.
    static const AssetsRule* findRule(const std::string& name);

    // The packages and sheets of a rule and its dependencies, depth first, the rule's own first. Nothing is
    // merged: an entry named by several rules of the walk is listed once for each.
    struct Lists {
        std::vector<std::string> packages;
        std::vector<std::string> sheets;
    };
    static Lists collect(const AssetsRule& rule);

    // Has the native asset loader make the rule's packages ready, then adds its sheets to the sprite-frame
    // cache and calls callback(true); callback(false) and no sheet when the packages cannot be had. The
    // callback runs exactly once: before loadAssets returns when no rule has that name (success, nothing
    // loaded) or the rule names no package, otherwise when the loader reports.
    static void loadAssets(const std::string& ruleName, std::function<void(bool)> callback);
};
