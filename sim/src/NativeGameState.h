// Inner state of the simulated native game, shared by its source files.
#pragma once

#include "sim/NativeGame.h"

#include "engine/Scheduler.h"

#include <deque>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace sim {

// The bag's first slot shows this grid; slot i shows grid kFirstBagGrid + i.
inline constexpr int kFirstBagGrid = 20;
// The item a grid holds when a test fills it without naming one.
inline constexpr int kPlainItem = 30001;

struct WindowRecord {
    WindowsType type{};
    engine::NodePtr node;
    float scale = 1.f;
    std::map<std::string, engine::NodePtr> controls;
    // Panels of the window by name (a tab shows its own and takes the others off the screen); a control on a
    // panel that is not shown is not on the screen.
    std::map<std::string, engine::NodePtr> panels;
    int makeLevel = 0;           // the workshop's making menu: levels tapped through so far
    bool keptOnCloseAll = false; // a main-menu panel that closing all windows leaves open
};

struct NativeGame::State {
    bool launched = false;
    bool startupOk = false;
    std::string startupError;

    Screen screen = Screen::NONE;
    // Set while the layer asks for a scene switch: the switch then happens on the next frame.
    bool deferSwitch = false;
    std::shared_ptr<engine::Scene> scene;

    // Campaign map. Beaten monsters, removed NPCs and followers are kept per map.
    int mapId = NativeGame::TUTORIAL_MAP;
    engine::NodePtr mapLayer, hero, weaponProp, mapMenu;
    std::map<int, engine::NodePtr> monsters, npcs;
    std::map<int, engine::Vec2> monsterHomes;
    std::map<int, std::set<int>> deadMonsters, removedNpcs, followers;
    std::set<int> mapBattlesWon; // maps whose battle monster was beaten (98: its second script)
    bool weaponOnMap = true;
    bool monstersActive = true, mapClick = true, mapFollow = true, mapMenuEnabled = true;
    int mapMenuState = 1;
    engine::Vec2 mapView;
    // Where the hero stands and the view rests on the tutorial map, kept across its entries.
    std::optional<engine::Vec2> heroAt, mapLayerAt;
    double wanderClock = 0;
    std::optional<int> heldAttack;
    uint64_t heldAttackDrama = 0;

    std::set<int>& dead() { return deadMonsters[mapId]; }
    std::set<int>& removed() { return removedNpcs[mapId]; }
    std::set<int>& following() { return followers[mapId]; }

    // Battle.
    engine::NodePtr battleLayer, autoFightButton;
    std::vector<engine::NodePtr> skillButtons;
    protocol::GameType gameType = protocol::GameType::NOVICE;
    bool autoFightOffered = false, battlePaused = false;
    std::vector<int> skillBar{1};
    int spellLevel = 1;
    // Where the battle returns when won; a story battle's stage counts as won then.
    Screen battleFrom = Screen::MAP;
    bool storyBattle = false, firstStageWon = false, autoFighting = false;
    int battleMonster = 0;
    std::vector<BattleCreature> creatures;
    float battleStepSeconds = 0.5f;
    double battleClock = 0;

    // Main city.
    engine::NodePtr mainLayer, cityMap, mainMenuLayer, toolBar, buildingMenu, campaignEntry, questEntry;
    std::map<int, engine::NodePtr> buildings, menuButtons;
    std::map<int, int> buildingLevels;
    int toolBarState = 1;
    bool mainMenuEnabled = true;
    engine::Vec2 cityView;
    int menuBuilding = 0;

    // Native windows, in opening order (the last lies on top).
    std::vector<WindowRecord> windows;

    // Bag.
    engine::NodePtr bag, bagClose, itemTip;
    std::vector<engine::NodePtr> bagSlots;
    std::map<int, int> gridItems; // grid -> item id; grid 20 fills when the weapon is picked up
    bool weaponWorn = false;
    int heroWeapon = 0; // the weapon picked up, which shows the hero's class

    // Guide node names.
    std::map<std::string, std::vector<std::weak_ptr<engine::Node>>> registry;

    std::set<int> questsHeld{1001, 1002, 1003, 1004, 1005, 1006};
    std::set<int> questsFinished;
    std::set<int> noticesQueued; // quests whose hand-in notice waits or shows
    std::map<int, engine::NodePtr> noticeNodes;
    NativeGame::ServerSender sender;
    std::string pendingNickname;
    // Answers set by setFlag; the army questions answer from the growth below unless set here.
    std::map<NativeFlag, bool> flags;
    // Army growth: the barracks' target once the VIP gift came, the swordsman's level.
    std::optional<int> barrackTarget;
    int swordsmanLevel = 1;
    engine::Rect cityGround;                   // in the city layer's coordinates
    std::string swordsmanTrait;                // "" until one is chosen on the trait panel
    std::vector<std::string> panelsUnderTrait; // the army window's panels the open trait panel took the place of
    // Stages cleared whose unlock requests wait for the main city to be entered.
    int stagesClearedPending = 0;
    int sweepsStarted = 0, sweepsSpedUp = 0;
    // Workshop items per panel: selected (tapped), and what was done ("in", "+1".., "gem", "washed").
    std::map<std::string, bool> workshopSelected;
    std::map<std::string, std::string> workshopItem;
    std::set<int> guidesShown;
    std::set<int> guidesReported; // guide types whose finish report came back
    std::map<WindowsType, float> windowScales;
    int playerLevel = 1;
    std::set<size_t> unlocksPosted;
    int madeItems = 0;

    std::optional<int> stepMirror;
    bool lastForcedDone = false;
    bool nicknameDialog = false;
    engine::NodePtr nicknameDialogNode;
    std::string nickname;
    std::vector<std::string> panels;
    std::vector<std::string> taps;

    native::MessageQueue queue;

    // Dialogue player: the dialogue up (with the number its playDrama call got) and those waiting.
    struct DramaCall {
        int id = 0;
        std::function<void(int)> callback;
        uint64_t seq = 0;
    };
    std::optional<int> drama;
    std::function<void(int)> dramaCallback;
    uint64_t dramaSeq = 0, lastDramaSeq = 0;
    std::deque<DramaCall> dramaQueue;
    engine::NodePtr dramaLayer, dramaBox; // the touch catcher over the scene, and the panel in it
    float dramaSeconds = 2.f;
    engine::ScheduleId dramaTimer = 0;
    std::vector<int> dramas;

    std::set<std::string> missingPackages, unavailablePackages;
    std::vector<std::vector<std::string>> assetRequests;

    std::vector<std::string> levelCalls;

    std::map<ScriptFunType, Answer> overrides;
    std::vector<BridgeCall> calls;
    NativeGame::CallObserver callObserver;

    void dropNodesOfOtherScreens() {
        if (screen != Screen::MAP) {
            mapLayer = hero = weaponProp = mapMenu = nullptr;
            monsters.clear();
            npcs.clear();
        }
        if (screen != Screen::BATTLE) {
            battleLayer = autoFightButton = nullptr;
            skillButtons.clear();
        }
        if (screen != Screen::MAIN_CITY) {
            mainLayer = cityMap = mainMenuLayer = toolBar = buildingMenu = campaignEntry = questEntry = nullptr;
            buildings.clear();
            menuButtons.clear();
        }
    }

    WindowRecord* findWindow(WindowsType type) {
        for (auto it = windows.rbegin(); it != windows.rend(); ++it)
            if (it->type == type) return &*it;
        return nullptr;
    }
    const WindowRecord* findWindow(WindowsType type) const { return const_cast<State*>(this)->findWindow(type); }
    engine::NodePtr control(WindowsType type, const std::string& key) const {
        const WindowRecord* w = findWindow(type);
        if (!w) return nullptr;
        auto it = w->controls.find(key);
        return it == w->controls.end() ? nullptr : it->second;
    }
};

// The battle's creatures on its ground, each with its health bar, and the pause label (sim/src/SimBattle.cpp).
void drawBattleCreatures(const engine::NodePtr& ground, const std::vector<BattleCreature>& creatures, int heroWeapon);

} // namespace sim
