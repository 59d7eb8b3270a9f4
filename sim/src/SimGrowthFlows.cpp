// The player's growth in the simulated game as the later feature guides walk it: the VIP gift and the army
// (barracks and swordsman levels behind the upgrade questions, the trait level, the mercenary help), the
// workshop's items (put in, strengthened, inlaid with the gem, washed, each drawn so) and the campaign's sweep
// (started by the star sweep, sped up afterwards) with the requests a cleared stage posts.
#include "Art.h"
#include "NativeGameState.h"

#include "engine/Label.h"

namespace sim {
namespace {

constexpr engine::Color4B SELECTED_ITEM{230, 230, 120, 255};
constexpr engine::Color4B ITEM_IN{120, 200, 230, 255};
constexpr engine::Color4B ITEM_DONE{240, 150, 230, 255};

// Repaints an item drawn around its origin: its art's colour and caption.
void paintItem(const engine::NodePtr& item, const engine::Color4B& color, const std::string& caption) {
    if (!item || item->getChildren().empty()) return;
    auto art = std::dynamic_pointer_cast<engine::LayerColor>(item->getChildren().front());
    if (!art) return;
    // The box's colour, or the tint of the frame it is dressed in.
    art->setColor(engine::Color3B{color.r, color.g, color.b});
    for (const auto& c : art->getChildren()) {
        if (auto label = std::dynamic_pointer_cast<engine::Label>(c)) label->setString(caption);
        else c->setColor(engine::Color3B{color.r, color.g, color.b});
    }
}

// The workshop panel whose item a control works on, and the item's key.
struct WorkshopPart {
    const char* panel;
    const char* item;
};
std::optional<WorkshopPart> workshopPart(const std::string& key) {
    if (key == "strengthItem" || key == "strengthPutIn" || key == "strength")
        return WorkshopPart{"strength", "strengthItem"};
    if (key == "inlayItem" || key == "putIn" || key == "gem") return WorkshopPart{"inlay", "inlayItem"};
    if (key == "washItem" || key == "washPutIn" || key == "wash") return WorkshopPart{"wash", "washItem"};
    return std::nullopt;
}

} // namespace

void NativeGame::receiveVipGift() {
    s_->barrackTarget = buildingLevel(protocol::BuildingType::BARRACK) + 2;
    s_->panels.push_back("vip_gift");
    requestGuide(39, native::BridgeValue(std::string("gift:UPGRADE_ARMY_AND_BUILD")));
}

int NativeGame::swordsmanLevel() const { return s_->swordsmanLevel; }
int NativeGame::swordsmanCap() const { return buildingLevel(protocol::BuildingType::BARRACK) + 2; }
int NativeGame::sweepsStarted() const { return s_->sweepsStarted; }
int NativeGame::sweepsSpedUp() const { return s_->sweepsSpedUp; }

std::string NativeGame::workshopItemState(const std::string& panel) const {
    auto it = s_->workshopItem.find(panel);
    return it == s_->workshopItem.end() ? std::string() : it->second;
}

bool NativeGame::armyQuestion(NativeFlag f) const {
    if (auto it = s_->flags.find(f); it != s_->flags.end()) return it->second;
    switch (f) {
    case NativeFlag::BARRACK_CAN_UPGRADE_FURTHER:
        return s_->barrackTarget && buildingLevel(protocol::BuildingType::BARRACK) < *s_->barrackTarget;
    case NativeFlag::ARMY_CAN_UPGRADE:
    case NativeFlag::SWORDSMAN_CAN_UPGRADE_FURTHER: return s_->swordsmanLevel < swordsmanCap();
    default: return false;
    }
}

void NativeGame::upgradeBuildingOfMenu() {
    const int type = s_->menuBuilding;
    if (!type) return;
    // After the gift the barracks rises to the gift's target and no further.
    if (type == protocol::toWire(protocol::BuildingType::BARRACK) && s_->barrackTarget &&
        s_->buildingLevels[type] >= *s_->barrackTarget)
        return;
    ++s_->buildingLevels[type];
}

void NativeGame::showMercenaryHelp() {
    s_->panels.push_back("mercenary_help");
    WindowRecord* army = s_->findWindow(WindowsType::WINDOWS_ARMY);
    if (!army) return;
    // Drawn over the army window; its close button takes it away.
    auto help = art::box(art::NOTICE_BG, engine::Size(520, 300),
                         "Mercenaries: hire one for gold, it fights beside your army for a day.");
    help->setName("mercenaryHelp");
    help->setPosition(240, 160);
    std::weak_ptr<engine::Node> weak = help;
    auto close = makeButton(
        "mercenary_help_close", engine::Size(44, 44), "X", false,
        [weak] {
            if (auto h = weak.lock()) h->removeFromParent();
        },
        true);
    close->setPosition(520 - 54, 300 - 54);
    help->addChild(close);
    army->node->addChild(help);
}

bool NativeGame::growthControlTapped(WindowsType type, const std::string& key) {
    using W = WindowsType;
    State& s = *s_;
    if (type == W::WINDOWS_ARMY && traitTapped(key)) return true;
    if (type == W::WINDOWS_ARMY && key == "barrackUpgrade") {
        if (s.swordsmanLevel < swordsmanCap()) ++s.swordsmanLevel;
        if (s.swordsmanLevel >= SWORDSMAN_TRAIT_LEVEL) postUnlocks(UnlockMoment::SWORDSMAN_AT_TRAIT_LEVEL);
        return true;
    }
    if (type == W::WINDOWS_SWEEP) {
        if (key == "starSweep") {
            ++s.sweepsStarted;
            showPanel(type, "sweeping", false);
        } else if (key == "speedUp") {
            ++s.sweepsSpedUp;
            if (WindowRecord* rec = s.findWindow(type)) rec->panels["sweeping"]->removeFromParent();
        }
        return true;
    }
    if (type != W::WINDOWS_WORKSHOP) return false;
    auto part = workshopPart(key);
    if (!part) return false;
    engine::NodePtr item = s.control(type, part->item);
    std::string& state = s.workshopItem[part->panel];
    bool& selected = s.workshopSelected[part->panel];
    if (key == part->item) {
        selected = true;
        if (state.empty()) paintItem(item, SELECTED_ITEM, "chosen");
    } else if (key == "gem") {
        s.workshopSelected["gem"] = true;
        paintItem(s.control(type, "gem"), SELECTED_ITEM, "gem chosen");
    } else if (key == "putIn" && state == "in" && s.workshopSelected["gem"]) {
        // The chosen gem goes into the item.
        state = "gem";
        s.workshopSelected["gem"] = false;
        if (WindowRecord* rec = s.findWindow(type)) rec->panels["inlayGem"]->removeFromParent();
        paintItem(item, ITEM_DONE, "inlaid");
    } else if (key == "putIn" || key == "strengthPutIn" || key == "washPutIn") {
        if (!selected && state.empty()) return true;
        if (state.empty()) state = "in";
        paintItem(item, ITEM_IN, "in");
        // A gem to inlay shows once the item is in.
        if (key == "putIn") showPanel(type, "inlayGem", false);
    } else if (key == "strength" && !state.empty()) {
        int level = state[0] == '+' ? std::stoi(state.substr(1)) + 1 : 1;
        state = "+" + std::to_string(level);
        paintItem(item, ITEM_DONE, state);
    } else if (key == "wash" && !state.empty()) {
        state = "washed";
        paintItem(item, ITEM_DONE, "washed");
    }
    return true;
}

void NativeGame::stageCleared() { ++s_->stagesClearedPending; }

// The requests of cleared stages go out once the main city is on the screen again.
void NativeGame::cityEntered() {
    for (; s_->stagesClearedPending > 0; --s_->stagesClearedPending) postUnlocks(UnlockMoment::STAGE_CLEARED);
}

} // namespace sim
