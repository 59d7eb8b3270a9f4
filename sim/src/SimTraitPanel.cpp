// The troop trait change of the army window: when the game comes to the trait change's request in its queue
// with the army window open, it shows the window's trait panel in place of the tab's panel and then asks the
// layer for the guide. Each of the panel's traits becomes the swordsman's trait and brings the tab's panel back.
#include "NativeGameState.h"

namespace sim {

namespace {

bool isTrait(const std::string& key) { return key == "guard" || key == "charge" || key == "rally"; }

} // namespace

std::string NativeGame::swordsmanTrait() const { return s_->swordsmanTrait; }

// The trait panel takes the place of the tab's panel (the formation or the mercenaries) until a trait is chosen.
void NativeGame::openTraitChange() {
    WindowRecord* rec = s_->findWindow(WindowsType::WINDOWS_ARMY);
    if (!rec) return;
    s_->panelsUnderTrait.clear();
    for (const auto& [name, node] : rec->panels)
        if (name != "trait" && node->getParent()) s_->panelsUnderTrait.push_back(name);
    showPanel(WindowsType::WINDOWS_ARMY, "trait", true);
}

bool NativeGame::traitTapped(const std::string& key) {
    if (!isTrait(key)) return false;
    s_->swordsmanTrait = key;
    if (s_->findWindow(WindowsType::WINDOWS_ARMY)) {
        for (const std::string& panel : s_->panelsUnderTrait) showPanel(WindowsType::WINDOWS_ARMY, panel, false);
        s_->findWindow(WindowsType::WINDOWS_ARMY)->panels["trait"]->removeFromParent();
    }
    s_->panelsUnderTrait.clear();
    return true;
}

} // namespace sim
