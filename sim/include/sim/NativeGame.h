// The simulated native game: hosts the layer the way the real game does. It runs the layer's start-up, shows
// its screens (campaign map, battle, main city, bag window, native windows) drawn with simple art of its own,
// calls the layer's hooks when a screen is entered, and answers every bridge id from its own state. Tests
// can override any id's answer and read the log of every bridge call.
#pragma once

#include "native/BridgeValue.h"
#include "native/MessageQueue.h"
#include "native/NativeHost.h"
#include "native/ScriptFunType.h"

#include "protocol/PacketCodes.h"
#include "protocol/Wire.h"

#include "engine/Node.h"
#include "engine/Scene.h"
#include "engine/Types.h"

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace sim {

struct BridgeCall {
    ScriptFunType id;
    native::BridgeArgs args;
    native::BridgeValue result;
    std::string toString() const; // "MAP_FIND_MONSTER(4000) -> node<monster_4000>"
};

enum class Screen { NONE, MAP, BATTLE, MAIN_CITY };

// A fighter of a battle with its health in percent of its maximum. Monsters are kind 1 on team 2, the hero
// is kind 2 on team 1.
struct BattleCreature {
    int kind = 0;
    int id = 0;
    int team = 0;
    double percent = 100;
};

// When the native game posts a guide request of its unlock table: on reaching a level, or at a moment of its
// own once that level is reached (the helper opened; the swordsman raised to its trait level while the army
// window is open; a campaign stage cleared, posted again at every clear).
enum class UnlockMoment { LEVEL, HELPER_PANEL_OPEN, SWORDSMAN_AT_TRAIT_LEVEL, STAGE_CLEARED };

struct UnlockRow {
    int level;
    UnlockMoment moment;
    int guideType;
    const char* message; // the request's own message, handed back in its finish report
};

// Named yes/no answers of the native game (ids 33, 45, 49, 121 aside, 124, 126, 127).
enum class NativeFlag {
    TUTORIAL_PAUSE_STATE,         // 33 / 34
    MAZING_SKILL_GUIDE_NEEDED,    // 49
    ARMY_CAN_UPGRADE,             // 124
    BARRACK_CAN_UPGRADE_FURTHER,  // 126
    SWORDSMAN_CAN_UPGRADE_FURTHER // 127
};

class NativeGame : public native::NativeHost {
public:
    // The game's window size, set on the director when the game is made.
    static constexpr engine::Size WINDOW_SIZE{1280, 800};

    // Installs itself as the native host and sets the window size; the destructor uninstalls it.
    NativeGame();
    ~NativeGame() override;
    NativeGame(const NativeGame&) = delete;
    NativeGame& operator=(const NativeGame&) = delete;

    // Runs the layer's start-up once, as the game does at launch. False when the start-up failed; the
    // message is then kept in startupError(). A second launch does nothing and returns the first result.
    bool launch(const std::function<void()>& startup);
    bool launched() const;
    const std::string& startupError() const;

    // The tutorial map: monsters 4000, 4001, 4002 and 1008, NPC 1001 and the weapon. Maps 96-140 are the
    // campaign; each holds the monsters and NPCs its level scripts name plus monster 7000 + id and NPC
    // 3000 + id, which no trigger names. Any other id is an empty field.
    static constexpr int TUTORIAL_MAP = 901;
    // The campaign's map ids in play order, without the tutorial map.
    static const std::vector<int>& campaignMapIds();

    // Screens. Each builds its scene, makes it the running scene (stepping one frame when another scene was
    // running, so that the switch is done on return) and calls the layer's hook on entry. Entering a map
    // then loads its level script ("novice" on the tutorial map, "map_98_1" on map 98 once the battle
    // against 5004 is won, "map_<id>" otherwise) and calls map_onEnter.
    void enterMap(int mapId = TUTORIAL_MAP);
    // A battle against no map monster: no creatures, no level script; it ends with winBattle().
    void enterBattle(protocol::GameType kind = protocol::GameType::NOVICE, bool autoFightOffered = false);
    void enterMainCity();
    Screen screen() const;
    std::shared_ptr<engine::Scene> scene() const;
    // The main city's layer tagged MAIN_SCENE_LAYER_TAG (the node given to the main-city hook), or null.
    engine::NodePtr mainSceneLayer() const;

    // Native windows, by kind; a window lies above the screen and above earlier windows. A window opens at the
    // scale given, else at the scale set for its kind (1 unless set).
    engine::NodePtr openWindow(WindowsType type, std::optional<float> scale = std::nullopt);
    void setWindowScale(WindowsType type, float scale);
    // Puts a panel of an open window on the screen, as the control that shows it would: a tab's panel replaces
    // the others ("make", "inlay", "wash" of the workshop; "add" of the friend window), a tower panel
    // ("items", "confirm", "ball") joins them.
    void showPanel(WindowsType type, const std::string& panel, bool replaceOthers);
    float windowScale(WindowsType type) const;
    void closeWindow(WindowsType type);
    void closeAllWindows();
    bool isWindowOpen(WindowsType type) const;
    engine::NodePtr window(WindowsType type) const;
    // A control of an open window by its key ("close", "upgrade", ...), or null.
    engine::NodePtr windowControl(WindowsType type, const std::string& key) const;

    // The bag window (also reported as WINDOWS_BAG); the bag hook is called when it opens.
    engine::NodePtr openBagWindow();
    void closeBagWindow();
    engine::NodePtr bagWindow() const;

    // "NOVICE_" registry of guide node names (id 30). The newest living registration of a name wins.
    void registerNoviceNode(const std::string& name, const engine::NodePtr& node);
    engine::NodePtr findNoviceNode(const std::string& name) const;

    // Campaign map. Monsters wander about their places while active and hold still while paused; NPCs
    // made to follow trail the hero; a removed NPC or a beaten monster stays gone from its map.
    int mapId() const;
    engine::NodePtr hero() const;
    engine::NodePtr monster(int creatureId) const;
    engine::NodePtr npc(int npcId) const;
    // The living monsters and the NPCs still on the current map, by id.
    std::vector<int> mapMonsters() const;
    std::vector<int> mapNpcs() const;
    void killMonster(int creatureId);
    // Asks the level script first (map_onBeforeAttack). When it takes over, the attack is held and the
    // battle starts once the dialogue that call started has ended (at once when it started none); when it
    // does not, the battle starts. The battle is NOVICE on the tutorial map and STORY elsewhere, loads
    // "game_<map>_<monster>" ("map_98_5004" against 5004) and is fought by the monster (with 4100 beside
    // 5004) and the hero. The switch happens on the next frame.
    void attackMonster(int creatureId);
    // The monster whose attack waits for its dialogue's end, if any.
    std::optional<int> heldAttack() const;
    void talkToNpc(int npcId);
    // The hero walks to a map point; reaching an active monster attacks it.
    void walkHeroTo(engine::Vec2 point);
    bool hasWeaponProp() const;
    // The prop goes, its weapon (the archer's unless named) into bag grid 20, with the bag event.
    void pickUpWeapon();
    void pickUpWeapon(int itemId);
    bool monstersActive() const;
    bool mapClickEnabled() const;
    bool mapFollowsHero() const;
    bool mapMenuEnabled() const;
    int mapMenuState() const;
    engine::Vec2 mapViewPoint() const;
    std::set<int> followingNpcs() const;

    // Battle. While not paused, every battleStepSeconds each creature with health loses some (monsters 10
    // points, the hero 4, never below 10); each change calls game_onCreatureHpChange(kind, id, percent,
    // team). The battle is won when every monster is at 0.
    bool battlePaused() const;
    std::vector<int> skillBar() const;
    protocol::GameType battleType() const;
    // The monster the battle is fought against (0 for a battle against none).
    int battleMonster() const;
    std::vector<BattleCreature> battleCreatures() const;
    // Sets a creature's health (and reports the change, and wins the battle at 0 for the last monster).
    void setCreatureHealth(int kind, int id, double percent);
    void setBattleStepSeconds(float seconds);
    // Ends the battle won: back where it began, to the map without the monster that started it, or to the main
    // city (a story battle from a stage window, the stage then won).
    void winBattle();
    // A skill on the bar strikes every monster; an empty slot (slot 1 until id 21) does nothing. Auto-fight
    // doubles the pace of the blows.
    void useSkill(int index);
    bool autoFighting() const;

    // Main city.
    engine::NodePtr building(protocol::BuildingType type) const;
    // Taps a building: its pop-up menu opens (the barracks also fires the guide state's barracks event).
    void tapBuilding(protocol::BuildingType type);
    engine::NodePtr menuButton(FunctionOpenType type) const;
    engine::NodePtr mainMenuLayer() const;
    int toolBarState() const;
    bool mainMenuEnabled() const;
    engine::Vec2 cityViewPoint() const;
    int buildingLevel(protocol::BuildingType type) const;

    // Quests held by the hero (1001-1006 at the start).
    void setQuestHeld(int questId, bool held);
    bool questHeld(int questId) const;
    void setQuestFinished(int questId, bool finished);

    // Bag: grid items and the worn weapon. Every change of the bag fires the guide state's bag event.
    void setGridItem(int grid, bool hasItem);
    bool gridHasItem(int grid) const;
    // Moves the item of the grid onto the hero and fires the guide state's bag event.
    void equipWeaponFromGrid(int grid = 20);
    bool weaponWorn() const;

    // The native item tip (id 133, and a tap on a bag item): beside the node, with a put-on button for
    // wearable items only; a touch outside it removes it. One tip at a time; null when none is shown.
    engine::NodePtr showItemTip(const engine::NodePtr& beside, int tplid);
    engine::NodePtr itemTip() const;
    void closeItemTip();
    // Wearable items: the equipment templates' id range.
    static bool isWearable(int tplid);

    // Answers of the yes/no questions.
    void setFlag(NativeFlag flag, bool value);
    bool flag(NativeFlag flag) const;
    // Guides the native game counts as shown (id 121 answers true for them).
    void setGuideShown(int guideType, bool shown);

    // What the layer told the native game.
    std::optional<int> forcedStepMirror() const;         // id 35
    bool lastForcedStepCompleted() const;                // id 50
    bool nicknameDialogOpen() const;                     // id 12
    std::vector<std::string> openedNativePanels() const; // VIP, mercenary help, item tips, guild mall, ...
    // Names of the native controls tapped so far, in order.
    std::vector<std::string> tappedControls() const;

    // Native-fired events and calls.
    void setNickName(const std::string& name); // closes the nickname dialog and fires the event
    void fireBagUpdate();
    void fireHoroscopeBagUpdate();
    void confirmMelt();
    void clickMainMenuItem(const std::string& name);
    // Entry points the native game calls directly: the guild raid panel inside the guild window (opened if
    // needed; returns it), the recharge ranking window, and binding the server link to the game's connection.
    engine::NodePtr openGuildRaidPanel();
    void openChargeRankWindow();
    void bindServerLink();

    // The player's level as the native game knows it; reaching a level posts the unlock table's requests of
    // that level and below that were not posted yet, in table order.
    void setPlayerLevel(int level);
    int playerLevel() const;
    static const std::vector<UnlockRow>& unlockTable();
    // Items made in the workshop so far.
    int madeItems() const;

    // Army growth (sim/src/SimArmyFlows.cpp). The VIP gift lets the barracks rise two levels past its level now
    // and posts the gift's guide request. The upgrade window raises the barracks (after a gift only up to the
    // gift's target), the army window's upgrade button the swordsman up to the barracks level + 2; ids 124 and
    // 127 say whether the swordsman can rise, 126 whether the barracks is below the target (setFlag overrides).
    void receiveVipGift();
    int swordsmanLevel() const;
    int swordsmanCap() const;
    static constexpr int SWORDSMAN_TRAIT_LEVEL = 6;
    static constexpr int TRAIT_CHANGE_GUIDE = 13;
    // The trait change (sim/src/SimTraitPanel.cpp): when the game comes to its request with the army window
    // open, it shows the window's trait panel in place of the tab's panel; each of its three traits becomes the
    // swordsman's trait and brings the tab's panel back.
    std::string swordsmanTrait() const;
    // Sweeps started from the sweep window, and those sped up.
    int sweepsStarted() const;
    int sweepsSpedUp() const;
    // What the workshop did to its item of the panel ("strength", "inlay", "wash"): "" untouched, else e.g.
    // "in", "+2", "gem", "washed".
    std::string workshopItemState(const std::string& panel) const;

    // The forced tutorial's world. applyHeldStep makes every goal before the step met (monsters beaten,
    // quests handed in, weapon picked up then worn, skill on slot 1, council and barracks at level 2, the first
    // stage won); enterFirstScreen shows the tutorial map up to THIRD_BATTLE and the main city from there on.
    void applyHeldStep(int step);
    void enterFirstScreen(int step);
    // Enters the screen shown now again (a reconnect, a quest handed in).
    void reloadScreen();
    // The item id a bag grid holds, or none.
    std::optional<int> gridItem(int grid) const;
    // Leaves the campaign map for the main city (the travel control beside the map menu).
    void travelToCity();

    // Requests the native game sends on its own connection (the nickname); unset, the dialog's OK sets the
    // name at once. The answer comes back through nicknameAnswered.
    using ServerSender = std::function<void(protocol::PacketCode, const protocol::Body&)>;
    void setServerSender(ServerSender sender);
    void nicknameAnswered(bool ok);
    // A name was sent and its answer has not come (the dialog stays up until it does).
    bool nicknameAwaitingAnswer() const;

    // Quest notices: once the step the native game was told is a quest's hand-in step and its goal is met, a
    // notice waits in the message queue; its OK hands the quest in and enters the screen again.
    void checkQuestGoals();
    engine::NodePtr questNotice() const;

    // Native message queue; guide requests go to the layer's guide-request hook when the queue lets them.
    native::MessageQueue& messageQueue();
    // The queue waits for a request's finish report, except for the guide types that never get one.
    void requestGuide(int guideType, const native::BridgeValue& message);

    // Native dialogue player: one dialogue at a time, shown as a box over the running scene. A tap on the box
    // ends it (as do endDrama() and the end after dramaSeconds), calling its callback with -1 once. While one
    // is up, every other tap is swallowed (monsters and NPCs ignore theirs), and a further playDrama waits
    // for it to end.
    std::optional<int> playingDrama() const;
    // The box of the dialogue that is up (null when none is).
    engine::NodePtr dramaBox() const;
    std::vector<int> waitingDramas() const;
    void endDrama();
    void setDramaSeconds(float seconds);
    std::vector<int> playedDramas() const;

    // Asset packages: present ones are ready at once; missing ones are fetched on the next frame unless
    // marked unavailable (then the loader answers false).
    void setPackagePresent(const std::string& name, bool present);
    void setPackageUnavailable(const std::string& name, bool unavailable);
    std::vector<std::vector<std::string>> assetRequests() const;

    // The level-script boundary in order: each script load ("loadLevelScript(map_99)") and the native
    // functions the layer called ("playDrama(14)", "map_pauseAllMonster", "map_removeNpc(5)").
    std::vector<std::string> levelScriptCalls() const;
    void clearLevelScriptCalls();

    // Test control: override an id's answer (the native state is then not touched), read the call log.
    using Answer = std::function<native::BridgeValue(const native::BridgeArgs&)>;
    void overrideAnswer(ScriptFunType id, Answer answer);
    void overrideAnswer(ScriptFunType id, native::BridgeValue value);
    void clearOverride(ScriptFunType id);
    const std::vector<BridgeCall>& calls() const;
    // Told of every bridge call twice: when it starts (no result yet, done false) and when it has its answer.
    using CallObserver = std::function<void(const BridgeCall& call, bool done)>;
    void setCallObserver(CallObserver observer);
    std::vector<BridgeCall> callsOf(ScriptFunType id) const;
    void clearCalls();

    // The native game's own server connection (handed out by native::dal) is installed through
    // native::setConnectionModules by the simulated connection, sim/src/SimConnection*.

    // NativeHost
    native::BridgeValue callBridge(ScriptFunType id, const native::BridgeArgs& args) override;
    void checkWithDownloadWindow(const std::vector<std::string>& packages, std::function<void(bool)> done) override;
    void playDrama(int dramaId, std::function<void(int)> callback) override;
    void map_pauseAllMonster() override;
    void map_resumeAllMonster() override;
    void map_removeNpc(int npcId) override;
    void map_setNpcFollow(int npcId) override;
    void game_pause() override;
    void game_resume() override;

    // The native side of an id, without override or log.
    native::BridgeValue nativeAnswer(ScriptFunType id, const native::BridgeArgs& args);

    struct State;

private:
    void showScene(const std::shared_ptr<engine::Scene>& scene);
    void buildMap();
    void updateMap(float dt);
    void buildBattle();
    void startBattle(int monsterId);
    void updateBattle(float dt);
    void reportHealth(const BattleCreature& c);
    void checkBattleWon();
    void startDrama(int dramaId, std::function<void(int)> callback, uint64_t seq);
    void showDramaBox();
    void buildMainCity();
    engine::NodePtr buildWindow(WindowsType type, float scale);
    // The windows whose controls follow the guides' flows (sim/src/SimWindowFlows.cpp): fills the window and
    // returns true, or returns false for a window built from the plain control table.
    bool populateFlowWindow(struct WindowRecord& rec, const engine::Size& size);
    engine::Size flowWindowSize(WindowsType type) const;
    void controlTapped(WindowsType type, const std::string& key);
    // The army, workshop and sweep controls whose taps change the game's growth; false for any other control.
    bool growthControlTapped(WindowsType type, const std::string& key);
    bool armyQuestion(NativeFlag flag) const;
    void upgradeBuildingOfMenu();
    void showMercenaryHelp();
    void openTraitChange();
    bool traitTapped(const std::string& key);
    void stageCleared();
    void cityEntered();
    void rebuildMakeMenu(struct WindowRecord& rec);
    void postUnlocks(UnlockMoment moment);
    std::function<void()> recordTap(const std::string& name, std::function<void()> onTap);
    std::function<void(engine::Vec2)> recordTapAt(const std::string& name, std::function<void(engine::Vec2)> onDrop);
    void controlDropped(WindowsType type, const std::string& key, engine::Vec2 at);
    void openBuildingMenu(protocol::BuildingType type);
    void openItemTip(int grid);
    void showQuestNotice(int questId);
    void handInQuest(int questId);
    void confirmNickname(const std::string& name);
    void playPickUpEffect(engine::Vec2 mapPoint);
    void startStoryBattle();
    // A control drawn around its origin (art::aroundOrigin), its taps logged like makeButton's.
    engine::NodePtr makeOriginButton(const std::string& name, const engine::Size& size, const std::string& caption,
                                     std::function<void()> onTap, const engine::Color4B& color);
    void rememberMapPlace();
    engine::NodePtr buildItemTip(const engine::NodePtr& beside, const std::string& caption,
                                 std::function<void()> putOn);
    engine::NodePtr makeButton(const std::string& name, const engine::Size& size, const std::string& caption,
                               bool centred, std::function<void()> onTap, bool closeStyle = false);

    std::unique_ptr<State> s_;
};

} // namespace sim
