// Native windows whose controls the feature guides walk through: the building windows (tech, arena, goddess
// temple, maze, demon tower, reward quests), the horoscope and its star bag, the helper panel with the gold
// and soul markets, the friend window and the workshop. Each control is a row: where it lies, how it is
// drawn (corner up from its origin, or around it), which panel holds it, and its guide node name.
#include "Art.h"
#include "Skin.h"
#include "NativeGameState.h"
#include "WindowTitles.h"

#include "engine/Director.h"
#include "engine/Label.h"

namespace sim {
namespace {

enum class Place { CORNER, AROUND_ORIGIN };
// INFO: a card that shows, takes no tap; FRAME: an inset holding other controls of its panel, its caption
// along its top edge, taking the touches between them.
enum class Kind { BUTTON, DRAGGABLE, SLOT, INFO, FRAME };

struct FlowControl {
    const char* key;
    const char* novice; // guide node name, "" for controls found through a getter id
    Place place;
    const char* panel; // "" for the window itself
    float x, y, w, h;  // local position (corner: lower-left; around origin: middle) and size
    Kind kind = Kind::BUTTON;
};

struct FlowWindow {
    engine::Size size;
    std::vector<const char*> panelsShown; // panels on the screen when the window opens
    std::vector<FlowControl> controls;
    bool keptOnCloseAll = false;
};

constexpr Place C = Place::CORNER, O = Place::AROUND_ORIGIN;

const FlowWindow* flowWindow(WindowsType type) {
    using W = WindowsType;
    static const std::map<WindowsType, FlowWindow> table = {
        // The army window, 1000 by 620 around the screen's centre, with the formation guide's fixed areas: the
        // description 450 left of the centre and 298 below it (900 by 110), the formation 61 right of the
        // centre and 160 below it (270 by 230); the drag source lies left of the formation.
        // The army tab's panel holds the formation slots; the mercenary tab puts the mercenary panel in its
        // place. The unit list (the swordsman item), the unit's description card right of it and the upgrade
        // button stay on the window; the space above the swordsman is clear for the guides' arrows.
        // The trait panel, in place of the tab's panel while the trait change is open, fills the area the trait guide
        // frames: from the window point (470, 220), W/2 - 155 by H/2 - 155 at scale 1, its three traits in a
        // row across its middle.
        {W::WINDOWS_ARMY,
         {{1000, 620},
          {"army"},
          {{"tabArmy", "NOVICE_ARMY_WINDOW_TABS_ITEM_ARMY", C, "", 40, 540, 130, 48},
           {"tabMercenary", "NOVICE_ARMY_WINDOW_TABS_ITEM_MERCENARY", C, "", 180, 540, 130, 48},
           {"description", "", C, "", 50, 12, 900, 110},
           {"formationArea", "", C, "army", 561, 150, 270, 230},
           {"formation0", "NOVICE_ARMY_FORMATION_0", C, "army", 90, 250, 90, 90, Kind::SLOT},
           {"formation1", "NOVICE_ARMY_WINDOW_FORMATION_ITEM_1", C, "army", 200, 250, 90, 90, Kind::SLOT},
           {"mercenaryList", "", C, "mercenary", 60, 150, 560, 240},
           {"hireMercenary", "", C, "mercenary", 660, 150, 160, 50},
           {"swordsman", "NOVICE_BARRACK_PANEL_ARMYITEM_SWORDSMAN", O, "", 400, 420, 110, 60},
           {"swordsmanInfo", "", O, "", 640, 420, 110, 60, Kind::INFO},
           {"barrackUpgrade", "NOVICE_ARMY_WINDOW_BARRACKUP_GRADE_BTN", C, "", 760, 430, 150, 48},
           {"swordsmanTraits", "", C, "trait", 330, 130, 485, 245, Kind::FRAME},
           {"guard", "", C, "trait", 342.5f, 222.5f, 140, 60},
           {"charge", "", C, "trait", 502.5f, 222.5f, 140, 60},
           {"rally", "", C, "trait", 662.5f, 222.5f, 140, 60}}}},
        // The story window: its first normal stage at the centre opens the stage window, whose attack button
        // starts the stage's story battle.
        {W::WINDOWS_STORY,
         {{800, 500},
          {},
          {{"firstNormalStory", "", O, "", 400, 250, 120, 120},
           {"tabActivity", "NOVICE_STORYNEW_WINDOW_TABITEM_ACTIVITY", C, "", 40, 420, 130, 48},
           {"activeItem", "NOVICE_STORYNEW_WINDOW_ACTIVE_ITEM", O, "activity", 640, 120, 120, 60},
           {"stageWindow", "", C, "stage", 210, 120, 380, 260},
           {"attack", "NOVICE_STORY_DROP_ATTACK_BUTTON", O, "stage", 315, 190, 150, 60},
           {"sweep", "NOVICE_STORY_DROP_SWEEP_BUTTON", O, "stage", 500, 190, 130, 60}}}},
        // The sweep window: the star sweep starts a sweep, which shows the speed-up button.
        {W::WINDOWS_SWEEP,
         {{640, 420},
          {},
          {{"starSweep", "NOVICE_STORY_SWEEP_STAR_SWEEP", O, "", 320, 260, 160, 60},
           {"speedUp", "NOVICE_SWEEP_SPEEDUP_BTN", O, "sweeping", 500, 260, 160, 60}}}},
        // The building upgrade window: its upgrade button in the middle, low enough below the title band for
        // the guides' arrow (130 over the button's lower edge) and high enough for its highlight's corners to
        // stay clear of the guides' bubbles beside and below it; the window stays open after the upgrade, its
        // close button being the guides' next target.
        {W::WINDOWS_UPGRADE,
         {{640, 480}, {}, {{"upgrade", "NOVICE_UPGRADE_WINDOW_UPGRADE_BTN", C, "", 255, 240, 130, 48}}}},
        // The quest window: its go button, drawn around its origin, right of the quest guide's bubble.
        {W::WINDOWS_QUEST, {{640, 420}, {}, {{"go", "NOVICE_QUEST_GO_BUTTON", O, "", 480, 250, 130, 48}}}},
        // The spell window: its first tab item opens the spell tip with the upgrade button.
        {W::WINDOWS_SPELL,
         {{800, 500},
          {},
          {{"tab0", "", C, "", 40, 380, 160, 60},
           {"spellTip", "", C, "tip", 260, 150, 300, 200},
           {"upgradeItem", "NOVICE_SPELLTIP_UPGRADEITEM_BUTTON", O, "tip", 410, 200, 140, 50}}}},
        {W::WINDOWS_TECH, {{640, 420}, {}, {{"goldItem", "NOVICE_TECHWINDOW_GOLD_ITEM", O, "", 200, 220, 120, 60}}}},
        {W::WINDOWS_TECH_UPGRADE,
         {{640, 420}, {}, {{"upgrade", "NOVICE_TECH_UPGRADEBOX_UPGRADE_BTN", C, "", 250, 60, 140, 50}}}},
        {W::WINDOWS_ARENA,
         {{640, 420},
          {},
          {{"info", "NOVICE_ARENA_INFOBG", C, "", 30, 180, 380, 150}, {"challenge", "", C, "", 460, 40, 140, 50}}}},
        {W::WINDOWS_GODDESS, {{640, 420}, {}, {{"pillageItem", "", O, "", 240, 220, 100, 100}}}},
        {W::WINDOWS_GODDESS_PILLAGE, {{640, 420}, {}, {{"firstPillage", "", O, "", 320, 150, 140, 50}}}},
        {W::WINDOWS_MAZE, {{900, 480}, {}, {{"start", "NOVICE_MAZE_WINDOW_STRAT_BTN", C, "", 700, 30, 140, 50}}}},
        // The demon tower: its melt button opens the items panel; the item to melt asks for a confirmation,
        // whose button tells the layer (the melt hook) and lights up the inactive ball.
        {W::WINDOWS_SUBJECT,
         {{640, 420},
          {},
          {{"melt", "NOVICE_MAZINGERTOWER_MELT_BTN", C, "", 40, 40, 140, 50},
           {"itemsMelt", "NOVICE_ITEMS_PANEL_MELT_BTN", O, "items", 420, 300, 140, 50},
           {"meltItem", "", O, "items", 420, 180, 90, 90},
           {"confirmMelt", "", C, "confirm", 380, 30, 180, 50},
           {"unactiveBall", "", C, "ball", 40, 260, 80, 80}}}},
        {W::WINDOWS_REWARD_QUEST, {{920, 500}, {}, {}}},
        {W::WINDOWS_HOROSCOPE,
         {{640, 420},
          {},
          {{"item0", "NOVICE_HOROSCOPE_ITEM0", C, "", 40, 220, 120, 80},
           {"pick", "NOVICE_HOROSCOPE_PICK", C, "", 220, 60, 140, 50},
           {"starFortune", "NOVICE_HOROSCOPE_STAR_FORTUNE", C, "", 420, 60, 160, 50}}}},
        // The star bag: the second star dragged onto the first changes the bag.
        {W::WINDWOS_FORTUNE,
         {{640, 420},
          {},
          {{"star00", "NOVICE_HOROSCOPE_STAR_ITEM_0_0", C, "", 60, 180, 70, 70},
           {"star1010", "NOVICE_HOROSCOPE_STAR_ITEM_10_10", C, "", 360, 180, 70, 70, Kind::DRAGGABLE}}}},
        // The helper: a panel of the main menu, left open when the native windows are closed.
        {W::WINDOWS_FUNCTION,
         {{600, 220},
          {},
          {{"gold", "NOVICE_HELP_GOLD_BTN", C, "", 40, 60, 140, 50},
           {"soul", "NOVICE_HELP_SOUL_BTN", C, "", 220, 60, 140, 50},
           {"scratch", "NOVICE_HELPER_WINDOW_SCRATCH_BTN", C, "", 400, 60, 140, 50}},
          true}},
        {W::WINDOWS_MARKET_GOLD, {{640, 420}, {}, {{"start", "NOVICE_START_GOLD_BTN", C, "", 250, 60, 140, 50}}}},
        {W::WINDOWS_MARKET_SOUL, {{640, 420}, {}, {{"start", "NOVICE_START_SOUL_BTN", C, "", 250, 60, 140, 50}}}},
        {W::WINDOWS_FRIEND,
         {{640, 420},
          {"list"},
          {{"tabAdd", "NOVICE_FRIEND_WINDOW_ADD_TABSITEM", C, "", 40, 330, 120, 44},
           {"allAdd", "NOVICE_FRIEND_ADD_PANEL_ALLADD_BTN", C, "add", 250, 60, 160, 50}}}},
        // The workshop: three tabs, each replacing the panel below them. The making menu's entries
        // (make0..make3) are made per level by rebuildMakeMenu.
        {W::WINDOWS_WORKSHOP,
         {{640, 420},
          {"strength"},
          {{"tabMake", "NOVICE_WORKSHOP_TABS_ITEM_MAKE", C, "", 20, 350, 110, 44},
           {"tabInlay", "NOVICE_WORKSHOP_TABS_ITEM_INLAY", C, "", 140, 350, 110, 44},
           {"tabWash", "NOVICE_WORKSHOP_TABS_ITEM_WASH", C, "", 260, 350, 110, 44},
           // Items, put-in, strengthen and wash buttons lie clear of the guides' bubbles: none in the
           // lower corners, the put-in buttons above the right-hand bubbles, the action buttons left of them.
           // Items and the gem lie low enough that the arrows above them end short of the tabs.
           {"strengthItem", "", O, "strength", 120, 120, 90, 90},
           {"strength", "NOVICE_STRENGTH_PANEL_STRENGTH_BTN", C, "strength", 220, 150, 160, 50},
           {"strengthPutIn", "NOVICE_WORKITEM_PUON_BTN", O, "strength", 480, 250, 140, 50},
           {"product", "NOVICE_WORKSHOP_PRODUCT_PRODUCT_BTN", C, "make", 420, 40, 160, 50},
           {"inlayItem", "", O, "inlay", 120, 120, 90, 90},
           {"gem", "", O, "inlayGem", 300, 120, 80, 80},
           {"putIn", "NOVICE_WORKITEM_PUON_BTN", O, "inlay", 480, 250, 140, 50},
           {"washItem", "", O, "wash", 120, 120, 90, 90},
           {"washPutIn", "NOVICE_WORKITEM_PUON_BTN", O, "wash", 480, 250, 140, 50},
           {"wash", "NOVICE_STRENGTH_PANEL_STRENGTH_BTN", C, "wash", 220, 150, 160, 50}}}},
    };
    auto it = table.find(type);
    return it == table.end() ? nullptr : &it->second;
}

// Panels a tab shows in place of the others.
std::optional<std::string> panelOfTab(WindowsType type, const std::string& key) {
    if (type == WindowsType::WINDOWS_FRIEND && key == "tabAdd") return "add";
    if (type == WindowsType::WINDOWS_STORY && key == "tabActivity") return "activity";
    if (type == WindowsType::WINDOWS_ARMY && key == "tabArmy") return "army";
    if (type == WindowsType::WINDOWS_ARMY && key == "tabMercenary") return "mercenary";
    if (type != WindowsType::WINDOWS_WORKSHOP) return std::nullopt;
    if (key == "tabMake") return "make";
    if (key == "tabInlay") return "inlay";
    if (key == "tabWash") return "wash";
    return std::nullopt;
}

// A formation slot: its frame over the box, and the hero's portrait in the first slot (the hero leads the
// formation); the others show their empty socket.
void dressFormationSlot(const engine::NodePtr& slot, bool holdsHero, int heroWeapon) {
    if (!skin::dress(slot, "ui/sim/formation_slot.png")) return;
    skin::hideCaption(slot);
    if (holdsHero) skin::occupy(slot, skin::portraitFrame(heroWeapon), 10);
}

} // namespace

engine::Size NativeGame::flowWindowSize(WindowsType type) const {
    const FlowWindow* f = flowWindow(type);
    return f ? f->size : engine::Size(640, 420);
}

bool NativeGame::populateFlowWindow(WindowRecord& rec, const engine::Size& size) {
    const FlowWindow* def = flowWindow(rec.type);
    if (!def) return false;
    // Controls hang on the window's art, whose lower-left corner is the local origin of the layout.
    engine::NodePtr art = rec.node->getChildren().empty() || rec.type != WindowsType::WINDOWS_REWARD_QUEST
                              ? rec.node
                              : rec.node->getChildren().front();
    rec.keptOnCloseAll = def->keptOnCloseAll;
    std::string title(windowsTypeName(rec.type));
    for (const FlowControl& c : def->controls) {
        engine::NodePtr parent = art;
        if (*c.panel) {
            auto& panel = rec.panels[c.panel];
            if (!panel) {
                panel = engine::Node::create();
                panel->setName(std::string("panel_") + c.panel);
                panel->setContentSize(size);
            }
            parent = panel;
        }
        std::string name = title + "_" + c.key;
        WindowsType type = rec.type;
        std::string key = c.key;
        engine::NodePtr btn;
        if (c.kind == Kind::INFO) {
            btn = art::box(art::WINDOW_BG, engine::Size(c.w, c.h), controlCaption(key));
            btn->setName(name);
            skin::dress(btn, "ui/sim/inset.png", 12);
            skin::inkCaption(btn);
            btn->setPosition(c.x - c.w / 2, c.y - c.h / 2);
            parent->addChild(btn);
            rec.controls[c.key] = btn;
            continue;
        }
        if (c.kind == Kind::FRAME) {
            btn = art::box(art::WINDOW_BG, engine::Size(c.w, c.h), controlCaption(key), 18.f);
            btn->setName(name);
            skin::dress(btn, "ui/sim/inset.png", 20);
            skin::inkCaption(btn);
            for (const auto& child : btn->getChildren())
                if (dynamic_cast<engine::Label*>(child.get())) child->setPosition(c.w / 2, c.h - 28);
            art::blockTouches(btn);
            btn->setPosition(c.x, c.y);
            parent->addChild(btn);
            rec.controls[c.key] = btn;
            continue;
        }
        if (c.kind == Kind::DRAGGABLE) {
            btn = art::draggable(
                name, art::ITEM, engine::Size(c.w, c.h), controlCaption(key),
                recordTapAt(name, [this, type, key](engine::Vec2 at) { controlDropped(type, key, at); }));
        } else if (c.place == Place::AROUND_ORIGIN) {
            btn = art::aroundOrigin(name, art::BUTTON, engine::Size(c.w, c.h), controlCaption(key),
                                    recordTap(name, [this, type, key] { controlTapped(type, key); }));
        } else {
            btn = art::button(name, art::BUTTON, engine::Size(c.w, c.h), controlCaption(key), false,
                              recordTap(name, [this, type, key] { controlTapped(type, key); }));
        }
        // Large areas (lists, descriptions, the stage panel) are insets of the window; the rest are buttons.
        const bool area = c.w >= 250 && c.h >= 100;
        if (c.kind == Kind::DRAGGABLE) skin::dress(btn, "ui/sim/item.png");
        else if (c.kind == Kind::SLOT) dressFormationSlot(btn, c.key == std::string("formation0"), s_->heroWeapon);
        else if (skin::dress(skin::faceOf(btn), area ? "ui/sim/inset.png" : "ui/sim/button.png", area ? 20 : 14) &&
                 area)
            skin::inkCaption(skin::faceOf(btn));
        btn->setPosition(c.x, c.y);
        parent->addChild(btn);
        rec.controls[c.key] = btn;
        if (*c.novice) registerNoviceNode(c.novice, btn);
    }
    for (const char* p : def->panelsShown) {
        auto& panel = rec.panels[p];
        if (!panel) {
            panel = engine::Node::create();
            panel->setName(std::string("panel_") + p);
        }
        art->addChild(panel);
    }
    if (rec.type == WindowsType::WINDOWS_WORKSHOP) {
        auto menu = engine::Node::create();
        menu->setName("makeMenu");
        rec.panels["make"]->addChild(menu);
        rebuildMakeMenu(rec);
    }
    if (rec.type == WindowsType::WINDOWS_FUNCTION) {
        // Opening the helper is a moment of the unlock table (the scratch card).
        engine::Director::getInstance()->getScheduler().scheduleOnce(
            [this](float) { postUnlocks(UnlockMoment::HELPER_PANEL_OPEN); }, nullptr, 0.f);
    }
    return true;
}

// The making menu as it stands: four entries of the current level; a tapped entry gives way to the next
// level's entries, which are new controls.
void NativeGame::rebuildMakeMenu(WindowRecord& rec) {
    engine::NodePtr menu = rec.panels["make"]->getChildByName("makeMenu");
    menu->removeAllChildren();
    std::string title(windowsTypeName(rec.type));
    for (int i = 0; i < 4; ++i) {
        std::string key = "make" + std::to_string(i);
        std::string name = title + "_" + key + "_level" + std::to_string(rec.makeLevel);
        std::string caption = "level " + std::to_string(rec.makeLevel + 1) + " #" + std::to_string(i);
        WindowsType type = rec.type;
        auto btn = art::button(name, art::BUTTON, engine::Size(180, 48), caption, false,
                               recordTap(name, [this, type, key] { controlTapped(type, key); }));
        skin::dress(btn, "ui/sim/button.png", 14);
        btn->setPosition(30, 260 - 60.f * static_cast<float>(i));
        menu->addChild(btn);
        rec.controls[key] = btn;
    }
}

void NativeGame::showPanel(WindowsType type, const std::string& panel, bool replaceOthers) {
    WindowRecord* rec = s_->findWindow(type);
    if (!rec) return;
    auto it = rec->panels.find(panel);
    if (it == rec->panels.end()) return;
    if (replaceOthers)
        for (auto& [name, node] : rec->panels)
            if (name != panel && node->getParent()) node->removeFromParent();
    if (!it->second->getParent()) rec->node->addChild(it->second);
}

void NativeGame::controlTapped(WindowsType type, const std::string& key) {
    using W = WindowsType;
    if (auto panel = panelOfTab(type, key)) {
        showPanel(type, *panel, true);
        return;
    }
    if (growthControlTapped(type, key)) return;
    switch (type) {
    case W::WINDOWS_STORY:
        if (key == "firstNormalStory") showPanel(type, "stage", false);
        else if (key == "attack") startStoryBattle();
        else if (key == "sweep") openWindow(W::WINDOWS_SWEEP);
        return;
    case W::WINDOWS_SPELL:
        if (key == "tab0") {
            showPanel(type, "tip", false);
        } else if (key == "upgradeItem") {
            ++s_->spellLevel;
            if (WindowRecord* rec = s_->findWindow(type)) rec->panels["tip"]->removeFromParent();
        }
        return;
    case W::WINDOWS_TECH:
        if (key == "goldItem") openWindow(W::WINDOWS_TECH_UPGRADE);
        return;
    case W::WINDOWS_UPGRADE:
        if (key == "upgrade") upgradeBuildingOfMenu();
        return;
    case W::WINDOWS_TECH_UPGRADE:
        if (key == "upgrade") ++s_->buildingLevels[protocol::toWire(protocol::BuildingType::INSTITUTE)];
        return;
    case W::WINDOWS_GODDESS:
        if (key == "pillageItem") openWindow(W::WINDOWS_GODDESS_PILLAGE);
        return;
    case W::WINDOWS_SUBJECT:
        if (key == "melt") showPanel(type, "items", false);
        else if (key == "meltItem") showPanel(type, "confirm", false);
        else if (key == "confirmMelt") {
            showPanel(type, "ball", false);
            if (WindowRecord* rec = s_->findWindow(type)) rec->panels["confirm"]->removeFromParent();
            confirmMelt();
        }
        return;
    case W::WINDOWS_HOROSCOPE:
        if (key == "starFortune") openWindow(W::WINDWOS_FORTUNE);
        return;
    case W::WINDOWS_FUNCTION:
        if (key == "gold") openWindow(W::WINDOWS_MARKET_GOLD);
        else if (key == "soul") openWindow(W::WINDOWS_MARKET_SOUL);
        else if (key == "scratch") s_->panels.push_back("scratch_card");
        return;
    case W::WINDOWS_WORKSHOP:
        if (key.rfind("make", 0) == 0) {
            if (WindowRecord* rec = s_->findWindow(type)) {
                ++rec->makeLevel;
                rebuildMakeMenu(*rec);
            }
        } else if (key == "product") {
            ++s_->madeItems;
        }
        return;
    default: return;
    }
}

void NativeGame::controlDropped(WindowsType type, const std::string& key, engine::Vec2 at) {
    if (type != WindowsType::WINDWOS_FORTUNE || key != "star1010") return;
    engine::NodePtr target = s_->control(type, "star00");
    if (!target || !target->isRunning()) return;
    engine::Vec2 p = target->convertToNodeSpace(at);
    const engine::Size& size = target->getContentSize();
    if (p.x < 0 || p.y < 0 || p.x > size.width || p.y > size.height) return;
    fireHoroscopeBagUpdate();
}

int NativeGame::madeItems() const { return s_->madeItems; }

} // namespace sim
