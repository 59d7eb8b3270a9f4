// The troop trait change of the army window: when the game comes to the trait change's request in its queue
// with the army window open, it puts the window's trait panel over the tab's panel and then asks the layer
// for the guide. Each of the panel's traits becomes the swordsman's trait and takes the panel away.
#include "NativeGameState.h"

namespace sim {

namespace {

bool isTrait(const std::string& key) { return key == "guard" || key == "charge" || key == "rally"; }

} // namespace

std::string NativeGame::swordsmanTrait() const { return s_->swordsmanTrait; }

void NativeGame::openTraitChange() {
    if (!isWindowOpen(WindowsType::WINDOWS_ARMY)) return;
    showPanel(WindowsType::WINDOWS_ARMY, "trait", false);
}

bool NativeGame::traitTapped(const std::string& key) {
    if (!isTrait(key)) return false;
    s_->swordsmanTrait = key;
    if (WindowRecord* rec = s_->findWindow(WindowsType::WINDOWS_ARMY))
        if (auto it = rec->panels.find("trait"); it != rec->panels.end()) it->second->removeFromParent();
    return true;
}

} // namespace sim
