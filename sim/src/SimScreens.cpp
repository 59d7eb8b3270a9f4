// Screens of the simulated game: campaign map, battle, main city, bag window and the native windows. Screens,
// HUD, menus, pop-ups and windows all stand at local z-order 0 in opening order: the one opened last lies on
// top and gets touches first, so a guide layer the layer adds after them lies above them all.
#include "Art.h"
#include "Campaign.h"
#include "NativeGameState.h"
#include "Skin.h"
#include "WindowTitles.h"

#include "native/Hooks.h"

#include "engine/Director.h"
#include "engine/Error.h"
#include "engine/Label.h"
#include "engine/Layer.h"

#include <array>

namespace sim {
namespace {

using protocol::BuildingType;

struct ControlDef {
    const char* key;
    const char* novice; // guide node name, or "" for a control found through a getter id only
    bool centred;
};

// Controls of each native window (beyond its close button), with their guide node names.
const std::vector<ControlDef>& controlsOf(WindowsType type) {
    static const std::map<WindowsType, std::vector<ControlDef>> table = {
        // The army, story, spell and upgrade windows are laid out in sim/src/SimWindowFlows.cpp.
        {WindowsType::WINDOWS_FUNCTION,
         {{"scratch", "NOVICE_HELPER_WINDOW_SCRATCH_BTN", false},
          {"gold", "NOVICE_HELP_GOLD_BTN", false},
          {"soul", "NOVICE_HELP_SOUL_BTN", false}}},
        {WindowsType::WINDOWS_MARKET_GOLD, {{"start", "NOVICE_START_GOLD_BTN", false}}},
        {WindowsType::WINDOWS_MARKET_SOUL, {{"start", "NOVICE_START_SOUL_BTN", false}}},
        {WindowsType::WINDOWS_HOROSCOPE,
         {{"item0", "NOVICE_HOROSCOPE_ITEM0", false},
          {"pick", "NOVICE_HOROSCOPE_PICK", false},
          {"starFortune", "NOVICE_HOROSCOPE_STAR_FORTUNE", false}}},
        {WindowsType::WINDWOS_FORTUNE,
         {{"star00", "NOVICE_HOROSCOPE_STAR_ITEM_0_0", false},
          {"star1010", "NOVICE_HOROSCOPE_STAR_ITEM_10_10", false}}},
        {WindowsType::WINDOWS_FRIEND,
         {{"tabAdd", "NOVICE_FRIEND_WINDOW_ADD_TABSITEM", false},
          {"allAdd", "NOVICE_FRIEND_ADD_PANEL_ALLADD_BTN", false}}},
        {WindowsType::WINDOWS_WORKSHOP,
         {{"tabMake", "NOVICE_WORKSHOP_TABS_ITEM_MAKE", false},
          {"product", "NOVICE_WORKSHOP_PRODUCT_PRODUCT_BTN", false},
          {"tabInlay", "NOVICE_WORKSHOP_TABS_ITEM_INLAY", false},
          {"putIn", "NOVICE_WORKITEM_PUON_BTN", true},
          {"strength", "NOVICE_STRENGTH_PANEL_STRENGTH_BTN", false},
          {"tabWash", "NOVICE_WORKSHOP_TABS_ITEM_WASH", false},
          {"gem", "", false},
          {"strengthItem", "", false},
          {"inlayItem", "", false},
          {"washItem", "", false},
          {"make0", "", false},
          {"make1", "", false},
          {"make3", "", false}}},
        {WindowsType::WINDOWS_TECH, {{"goldItem", "NOVICE_TECHWINDOW_GOLD_ITEM", true}}},
        {WindowsType::WINDOWS_TECH_UPGRADE, {{"upgrade", "NOVICE_TECH_UPGRADEBOX_UPGRADE_BTN", false}}},
        {WindowsType::WINDOWS_ARENA, {{"info", "NOVICE_ARENA_INFOBG", false}, {"challenge", "", false}}},
        {WindowsType::WINDOWS_MAZE, {{"start", "NOVICE_MAZE_WINDOW_STRAT_BTN", false}}},
        // The demon tower window.
        {WindowsType::WINDOWS_SUBJECT,
         {{"melt", "NOVICE_MAZINGERTOWER_MELT_BTN", false},
          {"itemsMelt", "NOVICE_ITEMS_PANEL_MELT_BTN", true},
          {"meltItem", "", false},
          {"unactiveBall", "", false}}},
        {WindowsType::WINDOWS_GODDESS, {{"pillageItem", "", false}}},
        {WindowsType::WINDOWS_GODDESS_PILLAGE, {{"firstPillage", "", false}}},
    };
    static const std::vector<ControlDef> none;
    auto it = table.find(type);
    return it == table.end() ? none : it->second;
}

// The window a building's menu enters, and the one a main-menu button opens.
std::optional<WindowsType> windowOfBuilding(int type) {
    switch (static_cast<BuildingType>(type)) {
    case BuildingType::BARRACK: return WindowsType::WINDOWS_ARMY;
    case BuildingType::INSTITUTE: return WindowsType::WINDOWS_TECH;
    case BuildingType::ARENA: return WindowsType::WINDOWS_ARENA;
    case BuildingType::MAZE: return WindowsType::WINDOWS_MAZE;
    case BuildingType::GODDESS: return WindowsType::WINDOWS_GODDESS;
    case BuildingType::MAZINGER_TOWER: return WindowsType::WINDOWS_SUBJECT;
    case BuildingType::REWARD_HALL: return WindowsType::WINDOWS_REWARD_QUEST;
    case BuildingType::WAREHOUSE: return WindowsType::WINDOWS_GUILD_WAREHOUSE;
    default: return std::nullopt;
    }
}

std::optional<WindowsType> windowOfMenu(FunctionOpenType type) {
    switch (type) {
    case FunctionOpenType::HOROSCOPE: return WindowsType::WINDOWS_HOROSCOPE;
    case FunctionOpenType::WORKSHOP: return WindowsType::WINDOWS_WORKSHOP;
    case FunctionOpenType::GUILD: return WindowsType::WINDOWS_GUILD;
    case FunctionOpenType::GOLD: return WindowsType::WINDOWS_FUNCTION;
    case FunctionOpenType::SOUL: return WindowsType::WINDOWS_MARKET_SOUL;
    case FunctionOpenType::FRIEND: return WindowsType::WINDOWS_FRIEND;
    case FunctionOpenType::ARMY: return WindowsType::WINDOWS_ARMY;
    case FunctionOpenType::SPELL: return WindowsType::WINDOWS_SPELL;
    case FunctionOpenType::STAMP: return WindowsType::WINDOWS_IMPOSE;
    case FunctionOpenType::TUTORIAL: return WindowsType::WINDOWS_HELP;
    case FunctionOpenType::SCRATH: return WindowsType::WINDOWS_FUNCTION;
    case FunctionOpenType::MERCENARY: return WindowsType::WINDOWS_ARMY;
    case FunctionOpenType::FUNCTION_TYPE_QUESTION: return WindowsType::WINDOWS_QUEST;
    case FunctionOpenType::FUNCTION_TYPE_STORY: return WindowsType::WINDOWS_STORY;
    default: return std::nullopt;
    }
}

struct BuildingDef {
    BuildingType type;
    const char* name;
    float x, y;
};
// Buildings are placed by their centre; each is 320 by 260.
constexpr float BUILDING_W = 320, BUILDING_H = 260;
constexpr std::array<BuildingDef, 11> kBuildings{{
    {BuildingType::COUNCIL, "council", 1050, 530},
    {BuildingType::BARRACK, "barrack", 650, 530},
    {BuildingType::FARM, "farm", 250, 860},
    {BuildingType::WAREHOUSE, "warehouse", 1450, 200},
    {BuildingType::INSTITUTE, "institute", 1050, 860},
    {BuildingType::ARENA, "arena", 1450, 530},
    {BuildingType::MAZE, "maze", 250, 200},
    {BuildingType::GODDESS, "goddess", 1450, 860},
    {BuildingType::MAZINGER_TOWER, "mazinger_tower", 650, 200},
    {BuildingType::NEST, "nest", 650, 860},
    {BuildingType::REWARD_HALL, "reward_hall", 1050, 200},
}};

// What a tap on a building opens: its pop-up menu, or straight its window.
std::optional<WindowsType> windowOnBuildingTap(BuildingType type) {
    switch (type) {
    case BuildingType::ARENA: return WindowsType::WINDOWS_ARENA;
    case BuildingType::GODDESS: return WindowsType::WINDOWS_GODDESS;
    case BuildingType::MAZE: return WindowsType::WINDOWS_MAZE;
    case BuildingType::MAZINGER_TOWER: return WindowsType::WINDOWS_SUBJECT;
    case BuildingType::REWARD_HALL: return WindowsType::WINDOWS_REWARD_QUEST;
    case BuildingType::WAREHOUSE: return WindowsType::WINDOWS_UPGRADE;
    default: return std::nullopt;
    }
}

constexpr int kWoundedCaptain = 1008; // lies at the rescue site, a creature of the map like the monsters

} // namespace

engine::NodePtr NativeGame::makeButton(const std::string& name, const engine::Size& size, const std::string& caption,
                                       bool centred, std::function<void()> onTap, bool closeStyle) {
    auto node = art::button(name, closeStyle ? art::CLOSE_BUTTON : art::BUTTON, size, caption, centred,
                            recordTap(name, std::move(onTap)));
    if (closeStyle && skin::dress(node, "ui/sim/close.png")) skin::hideCaption(node);
    else if (!closeStyle) skin::dress(node, "ui/sim/button.png", 14);
    return node;
}

std::function<void()> NativeGame::recordTap(const std::string& name, std::function<void()> onTap) {
    return [this, name, onTap = std::move(onTap)] {
        s_->taps.push_back(name);
        // A screen change asked for by a tap happens on the next frame.
        bool was = s_->deferSwitch;
        s_->deferSwitch = true;
        if (onTap) onTap();
        s_->deferSwitch = was;
    };
}

std::function<void(engine::Vec2)> NativeGame::recordTapAt(const std::string& name,
                                                          std::function<void(engine::Vec2)> onDrop) {
    return [this, name, onDrop = std::move(onDrop)](engine::Vec2 at) { recordTap(name, [&] { onDrop(at); })(); };
}

std::vector<std::string> NativeGame::tappedControls() const { return s_->taps; }

// Campaign map.
void NativeGame::enterMap(int mapId) {
    s_->mapId = mapId;
    buildMap();
}

// Taps on monsters, NPCs and the weapon are ignored while map clicks are off (id 6), taps on the bag button
// while the map menu is disabled (id 103).
void NativeGame::buildMap() {
    rememberMapPlace();
    engine::Size win = engine::Director::getInstance()->getWinSize();
    auto scene = engine::Scene::create();
    scene->setName("MapScene");
    auto map = art::box(art::MAP_GROUND, engine::Size(2000, 1500), "");
    map->setName("map");
    // The tutorial map's own picture; each campaign map, laid out to fit the window, stands on its own ground.
    if (s_->mapId == TUTORIAL_MAP) skin::dressWithImage(map, "scene/sim/map.png");
    else skin::underlay(map, "scene/sim/campaign/" + std::to_string(s_->mapId) + ".png");
    scene->addChild(map);

    const campaign::MapDef def = campaign::mapDef(s_->mapId);
    s_->monsters.clear();
    s_->monsterHomes.clear();
    s_->wanderClock = 0;
    s_->heldAttack.reset();
    for (const auto& m : def.monsters) {
        if (s_->dead().count(m.id)) continue;
        int id = m.id;
        // Taps on monsters and NPCs are ignored while a dialogue is up. A monster is drawn around its origin,
        // where the guides' marks go; a tap walks the hero to it, and reaching it attacks.
        auto node = makeOriginButton(
            "monster_" + std::to_string(id), engine::Size(60, 70), std::to_string(id),
            [this, id] {
                if (!s_->mapClick || s_->drama) return;
                if (auto m = monster(id)) walkHeroTo(m->getPosition());
            },
            id == kWoundedCaptain ? art::NPC : art::MONSTER);
        const char* look = id == kWoundedCaptain ? "scene/sim/captain.png"
                           : id == 4002          ? "scene/sim/goblin_chief.png"
                                                 : "scene/sim/goblin.png";
        if (skin::dress(skin::faceOf(node), look)) skin::hideCaption(skin::faceOf(node));
        node->setPosition(m.home);
        map->addChild(node, 2);
        s_->monsters[id] = node;
        s_->monsterHomes[id] = m.home;
    }
    s_->npcs.clear();
    for (const auto& n : def.npcs) {
        if (s_->removed().count(n.id)) continue;
        int id = n.id;
        auto node = makeButton("npc_" + std::to_string(id), engine::Size(40, 60), std::to_string(id), true, [this, id] {
            if (s_->mapClick && !s_->drama) talkToNpc(id);
        });
        static_cast<engine::LayerColor*>(node.get())->setColor(engine::Color3B{art::NPC.r, art::NPC.g, art::NPC.b});
        if (skin::dress(node, "scene/sim/elder.png")) skin::hideCaption(node);
        node->setPosition(n.home);
        map->addChild(node, 1);
        s_->npcs[id] = node;
    }
    s_->weaponProp = nullptr;
    if (s_->weaponOnMap && def.weaponProp) {
        auto prop = makeButton("weapon_prop", engine::Size(30, 30), "W", true, [this] {
            if (s_->mapClick) pickUpWeapon();
        });
        if (skin::dress(prop, "scene/sim/weapon.png")) skin::hideCaption(prop);
        prop->setPosition(942, 462);
        map->addChild(prop, 1);
        s_->weaponProp = prop;
    }
    auto hero = art::box(art::HERO, engine::Size(40, 60), "hero");
    hero->setName("hero");
    if (skin::dress(hero, skin::heroFrame(s_->heroWeapon, false))) skin::hideCaption(hero);
    hero->setIgnoreAnchorPointForPosition(false);
    hero->setAnchorPoint(engine::Vec2(0.5f, 0.f));
    const bool tutorial = s_->mapId == TUTORIAL_MAP;
    hero->setPosition(tutorial && s_->heroAt ? *s_->heroAt : def.heroStart);
    map->addChild(hero, 3);
    if (tutorial && s_->mapLayerAt) map->setPosition(*s_->mapLayerAt);
    // Followers stand behind the hero on entry.
    float behind = 0;
    for (int id : s_->following()) {
        auto it = s_->npcs.find(id);
        if (it != s_->npcs.end()) it->second->setPosition(def.heroStart + engine::Vec2(-60.f - behind, 30));
        behind += 50;
    }

    // Map menu with the bag button, fixed on the screen.
    auto menu = engine::Node::create();
    menu->setName("mapMenu");
    auto bagBtn = makeButton("map_menu_bag", engine::Size(80, 60), "Bag", false, [this] {
        if (s_->mapMenuEnabled) openBagWindow();
    });
    bagBtn->setPosition(win.width - 100, 20);
    menu->addChild(bagBtn);
    scene->addChild(menu);
    registerNoviceNode("NOVICE_MENU_BAG", bagBtn);
    // The way to the main city, outside the map menu: it works whatever state the menu is in.
    auto travel = makeButton("map_travel_city", engine::Size(110, 50), "To city", false, [this] { travelToCity(); });
    travel->setPosition(win.width - 230, 20);
    scene->addChild(travel);
    registerNoviceNode("SIM_TRAVEL_CITY", travel);

    s_->mapLayer = map;
    s_->hero = hero;
    s_->mapMenu = menu;
    if (!(tutorial && s_->mapLayerAt)) s_->mapView = engine::Vec2(win.width / 2, win.height / 2);
    s_->mapMenuEnabled = true;
    s_->monstersActive = true;
    s_->screen = Screen::MAP;
    std::string script = campaign::mapScriptName(s_->mapId, s_->mapBattlesWon.count(s_->mapId) > 0);
    scene->onEnterCallback = [this, scene = scene.get(), script] {
        native::layerHooks().onMapSceneEnter(scene->shared_from_this());
        s_->levelCalls.push_back("loadLevelScript(" + script + ")");
        native::layerHooks().loadLevelScript(script);
        native::layerHooks().map_onEnter();
    };
    engine::Director::getInstance()->getScheduler().schedule([this](float dt) { updateMap(dt); }, scene.get(), 0.f);
    s_->windows.clear();
    s_->bag = nullptr;
    showScene(scene);
    checkQuestGoals();
}

// Battle.
void NativeGame::enterBattle(protocol::GameType kind, bool autoFightOffered) {
    s_->battleFrom = Screen::MAP;
    s_->gameType = kind;
    s_->autoFightOffered = autoFightOffered;
    s_->battlePaused = false;
    s_->battleMonster = 0;
    s_->creatures.clear();
    buildBattle();
}

void NativeGame::buildBattle() {
    rememberMapPlace();
    engine::Size win = engine::Director::getInstance()->getWinSize();
    auto scene = engine::Scene::create();
    scene->setName("GameScene");
    auto ground = art::box(art::BATTLE_GROUND, win, "");
    ground->setName("battle");
    skin::dressWithImage(ground, "scene/sim/battle.png");
    scene->addChild(ground);

    auto skillMenu = engine::Node::create();
    skillMenu->setName("skillMenu");
    s_->skillButtons.clear();
    // Skill buttons are drawn around their origin; a slot without a skill (slot 1 until id 21) shows empty.
    for (int i = 0; i < 3; ++i) {
        bool has = static_cast<size_t>(i) < s_->skillBar.size();
        auto btn = makeOriginButton(
            "skill_" + std::to_string(i), engine::Size(70, 70), has ? "Skill " + std::to_string(i) : "",
            [this, i] { useSkill(i); }, has ? art::BUTTON : art::SLOT);
        const std::string look =
            has ? "scene/sim/skill_" + std::to_string(i % 3) + ".png" : "scene/sim/skill_empty.png";
        if (skin::dress(skin::faceOf(btn), look)) skin::hideCaption(skin::faceOf(btn));
        btn->setPosition(75 + 90.f * static_cast<float>(i), 55);
        skillMenu->addChild(btn);
        s_->skillButtons.push_back(btn);
    }
    scene->addChild(skillMenu);
    auto autoBtn = makeButton("auto_fight", engine::Size(90, 50), "Auto", false, [this] { s_->autoFighting = true; });
    if (skin::dress(autoBtn, "scene/sim/auto.png")) skin::hideCaption(autoBtn);
    autoBtn->setPosition(win.width - 110, win.height - 70);
    autoBtn->setVisible(s_->autoFightOffered);
    scene->addChild(autoBtn);
    s_->autoFightButton = autoBtn;
    s_->battleLayer = ground;
    s_->screen = Screen::BATTLE;
    std::string script = s_->battleMonster ? campaign::battleScriptName(s_->mapId, s_->battleMonster) : std::string();
    scene->onEnterCallback = [this, scene = scene.get(), script] {
        native::layerHooks().onGameSceneEnter(scene->shared_from_this());
        if (script.empty()) return;
        s_->levelCalls.push_back("loadLevelScript(" + script + ")");
        native::layerHooks().loadLevelScript(script);
    };
    s_->battleClock = 0;
    s_->autoFighting = false;
    engine::Director::getInstance()->getScheduler().schedule([this](float dt) { updateBattle(dt); }, scene.get(), 0.f);
    s_->windows.clear();
    s_->bag = nullptr;
    showScene(scene);
}

// Main city.
void NativeGame::enterMainCity() { buildMainCity(); }

void NativeGame::buildMainCity() {
    rememberMapPlace();
    engine::Size win = engine::Director::getInstance()->getWinSize();
    auto scene = engine::Scene::create();
    scene->setName("MainScene");
    auto layer = engine::Layer::create();
    layer->setName("MainSceneLayer");
    scene->addChild(layer, 0, MAIN_SCENE_LAYER_TAG);

    auto city = art::box(art::CITY_GROUND, engine::Size(1700, 1060), "");
    city->setName("city");
    // The ground reaches past the city's box, 400 to the left and right and 200 below and above, so that a
    // view centred on any building stands on it; the view never shows past it.
    s_->cityGround = engine::Rect(-400, -200, 1700 + 800, 1060 + 400);
    // The image covers the box, whose colour then adds nothing.
    if (skin::underlay(city, "scene/sim/city.png", s_->cityGround.origin))
        city->setBlendFunc({engine::BlendFactor::ZERO, engine::BlendFactor::ONE});
    layer->addChild(city);
    s_->buildings.clear();
    for (const auto& b : kBuildings) {
        int type = protocol::toWire(b.type);
        s_->buildingLevels.try_emplace(type, 1);
        auto node = makeButton(std::string("building_") + b.name, engine::Size(BUILDING_W, BUILDING_H), b.name, true,
                               [this, t = b.type] { tapBuilding(t); });
        static_cast<engine::LayerColor*>(node.get())
            ->setColor(engine::Color3B{art::BUILDING.r, art::BUILDING.g, art::BUILDING.b});
        if (skin::dress(node, skin::buildingFrame(b.name))) skin::captionAtFoot(node);
        node->setPosition(b.x, b.y);
        city->addChild(node);
        s_->buildings[type] = node;
    }

    // Main menu: a button per function (the auto-fight card has none), the campaign entry, the quest entry.
    // The function buttons and the campaign entry ignore taps while the main menu is disabled (id 105).
    auto menu = engine::Node::create();
    menu->setName("MainMenuLayer");
    s_->menuButtons.clear();
    int slot = 0;
    for (int f = FUNCTION_OPEN_TYPE_MIN; f <= FUNCTION_OPEN_TYPE_MAX; ++f) {
        auto type = static_cast<FunctionOpenType>(f);
        if (type == FunctionOpenType::AUTO_FIGHT) continue;
        std::string fname(functionOpenTypeName(type));
        auto btn = makeButton("menu_" + fname, engine::Size(52, 50), std::to_string(f), false, [this, type] {
            if (!s_->mainMenuEnabled) return;
            if (auto w = windowOfMenu(type)) openWindow(*w);
        });
        if (skin::dress(btn, skin::menuFrame(f))) skin::hideCaption(btn);
        // A row between the guide portraits of the bottom corners, left of the campaign entry: no button lies
        // under another control or under a guide bubble.
        btn->setPosition(250 + 56.f * static_cast<float>(slot++), 10);
        menu->addChild(btn);
        s_->menuButtons[f] = btn;
    }
    auto campaign = makeButton("menu_campaign_entry", engine::Size(90, 70), "Campaign", false, [this] {
        if (s_->mainMenuEnabled) openWindow(WindowsType::WINDOWS_STORY);
    });
    skin::dress(campaign, "ui/sim/campaign.png");
    campaign->setPosition(win.width - 100, 10);
    menu->addChild(campaign);
    // The quest entry is drawn around its origin, where the sweep guide centres its marks.
    auto quest = makeOriginButton(
        "main_quest_entry", engine::Size(160, 40), "Quest",
        [this] {
            // The stage's drop window, with its sweep button.
            openWindow(WindowsType::WINDOWS_STORY);
            showPanel(WindowsType::WINDOWS_STORY, "stage", false);
        },
        art::BUTTON);
    if (skin::dress(skin::faceOf(quest), "ui/sim/quest.png", 18)) skin::inkCaption(skin::faceOf(quest));
    // Low enough for the sweep guide's arrow, 130 above its lower edge, to stand on the screen.
    quest->setPosition(100, win.height - 240);
    menu->addChild(quest);
    registerNoviceNode("NOVICE_STORY_SWEEP_QUEST", quest);
    layer->addChild(menu);

    auto toolBar = art::box(art::MENU, engine::Size(win.width, 50), "");
    toolBar->setName("ToolBar");
    skin::dress(toolBar, "ui/sim/toolbar.png");
    toolBar->setPosition(0, win.height - 50);
    layer->addChild(toolBar);

    s_->mainLayer = layer;
    s_->cityMap = city;
    s_->mainMenuLayer = menu;
    s_->campaignEntry = campaign;
    s_->questEntry = quest;
    s_->toolBar = toolBar;
    s_->buildingMenu = nullptr;
    s_->menuBuilding = 0;
    s_->cityView = engine::Vec2(win.width / 2, win.height / 2);
    s_->mainMenuEnabled = true;
    s_->screen = Screen::MAIN_CITY;
    scene->onEnterCallback = [this, layer = layer.get()] {
        native::layerHooks().onMainSceneEnter(layer->shared_from_this());
        cityEntered();
    };
    s_->windows.clear();
    s_->bag = nullptr;
    showScene(scene);
    checkQuestGoals();
}

void NativeGame::tapBuilding(protocol::BuildingType type) {
    if (!building(type)) return;
    if (auto w = windowOnBuildingTap(type)) {
        if (s_->buildingMenu) s_->buildingMenu->removeFromParent();
        s_->buildingMenu = nullptr;
        s_->menuBuilding = protocol::toWire(type);
        openWindow(*w);
    } else {
        openBuildingMenu(type);
    }
    if (type == protocol::BuildingType::BARRACK) native::layerHooks().evtClickBuildingBarrack();
}

void NativeGame::openBuildingMenu(protocol::BuildingType type) {
    if (s_->buildingMenu) s_->buildingMenu->removeFromParent();
    engine::NodePtr b = building(type);
    auto menu = art::box(art::MENU, engine::Size(200, 70), "");
    menu->setName("buildingMenu");
    skin::dress(menu, "ui/sim/tip.png", 20);
    // Above the building's middle; a tap on either button closes the pop-up.
    const engine::Size& bs = b->getContentSize();
    engine::Vec2 world = b->convertToWorldSpace(engine::Vec2(bs.width / 2 - 100, bs.height * 0.7f));
    // On the city map, above the buildings and below what the layer attaches to the main scene node.
    menu->setPosition(s_->cityMap->convertToNodeSpace(world));
    int t = protocol::toWire(type);
    auto closeMenu = [this] {
        if (s_->buildingMenu) s_->buildingMenu->removeFromParent();
        s_->buildingMenu = nullptr;
    };
    auto upgrade = makeButton("building_menu_upgrade", engine::Size(90, 50), "Upgrade", false, [this, closeMenu] {
        closeMenu();
        openWindow(WindowsType::WINDOWS_UPGRADE);
    });
    upgrade->setPosition(5, 10);
    menu->addChild(upgrade);
    auto enter = makeButton("building_menu_enter", engine::Size(90, 50), "Enter", false, [this, t, closeMenu] {
        closeMenu();
        if (auto w = windowOfBuilding(t)) openWindow(*w);
    });
    enter->setPosition(105, 10);
    menu->addChild(enter);
    s_->cityMap->addChild(menu);
    s_->buildingMenu = menu;
    s_->menuBuilding = t;
    registerNoviceNode("NOVICE_MAIN_CITY_BUIDING_UPGRADE", upgrade);
    registerNoviceNode("NOVICE_CITYBUILD_MENU_ENTER_BTN", enter);
}

// Native windows.
engine::NodePtr NativeGame::openWindow(WindowsType type, std::optional<float> scale) {
    if (type == WindowsType::WINDOWS_BAG) return openBagWindow();
    if (WindowRecord* open = s_->findWindow(type)) return open->node;
    return buildWindow(type, scale.value_or(windowScale(type)));
}

void NativeGame::setWindowScale(WindowsType type, float scale) { s_->windowScales[type] = scale; }
float NativeGame::windowScale(WindowsType type) const {
    auto it = s_->windowScales.find(type);
    return it == s_->windowScales.end() ? 1.f : it->second;
}

engine::NodePtr NativeGame::buildWindow(WindowsType type, float scale) {
    if (!s_->scene) throw engine::TracedError("native: no screen to open a window on");
    engine::Size win = engine::Director::getInstance()->getWinSize();
    // The guild window fills the screen: the layer's raid panel sits inside it, the close button outside that.
    engine::Size size = type == WindowsType::WINDOWS_GUILD ? win : flowWindowSize(type);
    auto art = art::box(art::WINDOW_BG, size, "");
    skin::dress(art, "ui/sim/window.png", 64);
    // The army window holds the touches on its own area (the unit description right of the unit list), so a
    // tap there does not reach the city beneath.
    if (type == WindowsType::WINDOWS_ARMY) art::blockTouches(art);
    std::string title(windowsTypeName(type));
    engine::NodePtr node = art;
    if (type == WindowsType::WINDOWS_REWARD_QUEST) {
        // This window's origin lies inside its art, below the middle: the guides place its areas from there.
        node = engine::Node::create();
        node->setContentSize(size);
        art->setPosition(-size.width / 2, -310);
        node->addChild(art);
        node->setPosition(win.width / 2, 330);
    } else {
        node->setIgnoreAnchorPointForPosition(false);
        node->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
        node->setPosition(win.width / 2, win.height / 2);
    }
    node->setName(title);
    node->setScale(scale);
    // The title band shows the window's name, centred clear of tabs on its left and the close button; the node
    // keeps its type name, by which it is found.
    art->addChild(titleLabel(windowTitle(type), size));

    WindowRecord rec;
    rec.type = type;
    rec.node = node;
    rec.scale = scale;
    auto close = makeButton(
        title + "_close", engine::Size(44, 44), "X", false, [this, type] { closeWindow(type); }, true);
    close->setPosition(size.width - 54, size.height - 54);
    art->addChild(close);
    rec.controls["close"] = close;

    int index = 0;
    bool flow = populateFlowWindow(rec, size);
    for (const ControlDef& c : flow ? std::vector<ControlDef>{} : controlsOf(type)) {
        std::string key = c.key;
        auto btn = makeButton(title + "_" + key, engine::Size(130, 48), controlCaption(key), c.centred, nullptr);
        float x = 20 + 150.f * static_cast<float>(index % 4);
        float y = size.height - 130 - 70.f * static_cast<float>(index / 4);
        if (c.centred) btn->setPosition(x + 65, y + 24);
        else btn->setPosition(x, y);
        node->addChild(btn);
        rec.controls[key] = btn;
        if (*c.novice) registerNoviceNode(c.novice, btn);
        ++index;
    }
    registerNoviceNode("NOVICE_BASEWINDOW_CLOSE_BTN", close);
    if (type == WindowsType::WINDOWS_ARMY) registerNoviceNode("NOVICE_ARMY_WINDOW_CLOSE_BTN", close);
    if (type == WindowsType::WINDOWS_VIP) registerNoviceNode("NOVICE_WINDOW_VIP", node);

    if (rec.keptOnCloseAll && s_->mainMenuLayer && s_->screen == Screen::MAIN_CITY) s_->mainMenuLayer->addChild(node);
    else s_->scene->addChild(node);
    s_->windows.push_back(std::move(rec));
    return node;
}

void NativeGame::closeWindow(WindowsType type) {
    if (type == WindowsType::WINDOWS_BAG) {
        closeBagWindow();
        return;
    }
    for (auto it = s_->windows.begin(); it != s_->windows.end(); ++it) {
        if (it->type != type) continue;
        engine::NodePtr node = it->node;
        s_->windows.erase(it);
        node->removeFromParent();
        return;
    }
}

void NativeGame::closeAllWindows() {
    std::vector<WindowRecord> open = std::move(s_->windows);
    s_->windows.clear();
    for (auto& w : open) {
        if (w.keptOnCloseAll) s_->windows.push_back(std::move(w));
        else w.node->removeFromParent();
    }
    // A building's pop-up goes with the windows.
    if (s_->buildingMenu) s_->buildingMenu->removeFromParent();
    s_->buildingMenu = nullptr;
    closeBagWindow();
}

bool NativeGame::isWindowOpen(WindowsType type) const { return window(type) != nullptr; }

engine::NodePtr NativeGame::window(WindowsType type) const {
    if (type == WindowsType::WINDOWS_BAG) return bagWindow();
    const WindowRecord* w = s_->findWindow(type);
    return w ? w->node : nullptr;
}

engine::NodePtr NativeGame::windowControl(WindowsType type, const std::string& key) const {
    return s_->control(type, key);
}

// Bag window.
engine::NodePtr NativeGame::openBagWindow() {
    if (s_->bag) return s_->bag;
    if (!s_->scene) throw engine::TracedError("native: no screen to open the bag on");
    engine::Size win = engine::Director::getInstance()->getWinSize();
    engine::Size size(600, 460);
    auto bag = art::box(art::WINDOW_BG, size, "");
    bag->setName("BagWindow");
    skin::dress(bag, "ui/sim/window.png", 64);
    bag->setPosition(win.width / 2 - size.width / 2, win.height / 2 - size.height / 2);
    bag->addChild(titleLabel(windowTitle(WindowsType::WINDOWS_BAG), size));

    s_->bagSlots.clear();
    // Slot i shows grid 20 + i; slots are drawn around their origin.
    for (int i = 0; i < 25; ++i) {
        const int grid = kFirstBagGrid + i;
        auto slot = makeOriginButton(
            "bag_slot_" + std::to_string(i), engine::Size(70, 70), "", [this, grid] { openItemTip(grid); }, art::SLOT);
        slot->setPosition(65 + 80.f * static_cast<float>(i % 5), size.height - 95 - 80.f * static_cast<float>(i / 5));
        if (auto itemId = gridItem(grid)) {
            auto item = art::box(art::ITEM, engine::Size(56, 56), std::to_string(*itemId), 12);
            item->setName("item");
            if (skin::dress(item, skin::itemFrame(*itemId))) skin::hideCaption(item);
            item->setPosition(-28, -28);
            slot->addChild(item);
        }
        bag->addChild(slot);
        s_->bagSlots.push_back(slot);
    }
    auto close = makeButton(
        "bag_close", engine::Size(44, 44), "X", false, [this] { closeBagWindow(); }, true);
    close->setPosition(size.width - 54, size.height - 54);
    bag->addChild(close);
    s_->bagClose = close;
    s_->bag = bag;
    s_->scene->addChild(bag);
    native::layerHooks().onBagWindowEnter(bag);
    return bag;
}

void NativeGame::closeBagWindow() {
    if (!s_->bag) return;
    engine::NodePtr bag = s_->bag;
    s_->bag = nullptr;
    s_->bagClose = nullptr;
    closeItemTip();
    s_->bagSlots.clear();
    bag->removeFromParent();
}

engine::NodePtr NativeGame::bagWindow() const { return s_->bag; }

// The item tip beside the tapped slot; a wearable gets the put-on button, which wears it.
void NativeGame::openItemTip(int grid) {
    if (!s_->bag || !gridHasItem(grid)) return;
    const int slot = grid - kFirstBagGrid;
    engine::NodePtr slotNode = slot >= 0 && static_cast<size_t>(slot) < s_->bagSlots.size()
                                   ? s_->bagSlots[static_cast<size_t>(slot)]
                                   : nullptr;
    // Placed beside the slot's drawn square (its first child), not its content box.
    if (slotNode && !slotNode->getChildren().empty()) slotNode = slotNode->getChildren().front();
    const int itemId = *gridItem(grid);
    std::function<void()> putOn;
    if (isWearable(itemId)) putOn = [this, grid] { equipWeaponFromGrid(grid); };
    buildItemTip(slotNode, "Item " + std::to_string(itemId), std::move(putOn));
}

engine::NodePtr NativeGame::makeOriginButton(const std::string& name, const engine::Size& size,
                                             const std::string& caption, std::function<void()> onTap,
                                             const engine::Color4B& color) {
    auto node = art::aroundOrigin(name, color, size, caption, recordTap(name, std::move(onTap)));
    // Buttons and slots get their frames here; figures and skills are dressed where they are made.
    if (color == art::BUTTON) skin::dress(skin::faceOf(node), "ui/sim/button.png", 14);
    else if (color == art::SLOT) skin::dress(skin::faceOf(node), "ui/sim/slot.png");
    return node;
}

} // namespace sim
