// The native side of every bridge id, answered from the simulated game's state.
#include "Art.h"
#include "Skin.h"
#include "NativeGameState.h"
#include "RichText.h"

#include "engine/Action.h"
#include "engine/Director.h"
#include "engine/Error.h"
#include "engine/Label.h"

#include <algorithm>
#include <cmath>

namespace sim {
namespace {

using native::BridgeArgs;
using native::BridgeValue;

// Answers calls from the script by function id: nativeAnswer reads the arguments, then reads or
// changes the shared game state and returns a value, a node or none. The arg helpers check
// presence and type, and go through badArg, which throws with the function name and the argument's
// position counted from 1. Getters pass their node through shown, so a node that is not running is
// answered as none. View and finger movements are handed to engine actions that go on after the
// call returns. Cases read their arguments before changing state where a bad argument must leave
// it untouched.
[[noreturn]] void badArg(ScriptFunType id, size_t index, const char* want, const BridgeArgs& args) {
    throw engine::TracedError("g_CppFun " + std::string(scriptFunTypeName(id)) + ": argument " +
                              std::to_string(index + 1) + " must be " + want + ", got (" + native::toString(args) +
                              ")");
}

// Throws for an absent or non-numeric argument; badArg does not return, so the dereference is
// reached only for a number.
int64_t argInt(ScriptFunType id, const BridgeArgs& args, size_t i) {
    if (i >= args.size() || !args[i].isNumber()) badArg(id, i, "a number", args);
    return *args[i].asInteger();
}
double argNumber(ScriptFunType id, const BridgeArgs& args, size_t i) {
    if (i >= args.size() || !args[i].isNumber()) badArg(id, i, "a number", args);
    return *args[i].asNumber();
}
// Checks presence only; what counts as true for each kind of value is left to asFlag.
bool argFlag(ScriptFunType id, const BridgeArgs& args, size_t i) {
    if (i >= args.size()) badArg(id, i, "a flag", args);
    return args[i].asFlag();
}
std::string argText(ScriptFunType id, const BridgeArgs& args, size_t i) {
    if (i >= args.size() || !args[i].isText()) badArg(id, i, "a text", args);
    return *args[i].asText();
}
engine::NodePtr argNode(ScriptFunType id, const BridgeArgs& args, size_t i) {
    if (i >= args.size() || !args[i].isNode()) badArg(id, i, "a node", args);
    return args[i].asNode();
}
// A node argument that may be none.
engine::NodePtr argNodeOrNone(ScriptFunType id, const BridgeArgs& args, size_t i) {
    // None has to be passed explicitly: a missing argument is an error here, as in the other
    // readers.
    if (i < args.size() && (args[i].isNone() || args[i].isNode())) return args[i].asNode();
    badArg(id, i, "a node or none", args);
}

// Getter answers: the node when it exists and is on screen, none otherwise.
BridgeValue shown(const engine::NodePtr& n) { return n && n->isRunning() ? BridgeValue(n) : BridgeValue(); }

// True when the node stands on a scene that waits to be shown (entered anew, it replaces the running one on
// the next frame).
bool onSceneToCome(const engine::NodePtr& n, const std::shared_ptr<engine::Scene>& scene) {
    // A scene that is already running gives false, since shown can then judge the node by itself.
    if (!n || !scene || scene->isRunning()) return false;
    // Walks up the parents, so a node at any depth below the waiting scene is found.
    for (const engine::Node* p = n.get(); p; p = p->getParent())
        if (p == scene.get()) return true;
    return false;
}

// View pans and the hero's walk take time; a newer one replaces the one under way.
constexpr int MOVE_TAG = 4711;
// A walk of 600 units thus takes 2 s.
constexpr float HERO_SPEED = 300.f; // map units a second, as the hero walks
// One round of the drag demonstration: the move, a rest at the target, a pause back at the source.
constexpr float DRAG_MOVE_SECONDS = 1.f, DRAG_REST_SECONDS = 0.4f, DRAG_PAUSE_SECONDS = 0.2f;
// 1 + 0.4 + 0.2 gives 1.6 s. The self-removal timer of the three-round drag is computed from this,
// so it must match the actions in the round.
constexpr float DRAG_ROUND_SECONDS = DRAG_MOVE_SECONDS + DRAG_REST_SECONDS + DRAG_PAUSE_SECONDS;

// Starts a tagged move to the target. The earlier move is stopped first even for an instant jump;
// otherwise it would go on pulling the node away from the place just set.
void moveOver(const engine::NodePtr& node, engine::Vec2 target, float seconds) {
    node->stopActionByTag(MOVE_TAG);
    if (seconds <= 0) {
        node->setPosition(target);
        return;
    }
    engine::FiniteActionPtr move = engine::MoveTo(seconds, target);
    move->setTag(MOVE_TAG);
    node->runAction(move);
}

// The position of a full-screen map or city layer that puts the point p at the window's centre.
engine::Vec2 viewOffset(engine::Vec2 p) {
    // The layer moves opposite to the point: in a window of 1000 by 600, the point (700, 400)
    // needs the layer at (-200, -100).
    engine::Size win = engine::Director::getInstance()->getWinSize();
    return engine::Vec2(win.width / 2 - p.x, win.height / 2 - p.y);
}

// The city scrolls only as far as its ground reaches: a point near its edge comes as close to the window's
// centre as the ground lets it while it still covers the whole window.
engine::Vec2 coveringOffset(engine::Vec2 offset, const engine::Rect& ground) {
    engine::Size win = engine::Director::getInstance()->getWinSize();
    // The lower bound wins when the bounds cross, which happens if the ground is smaller than the
    // window. std::clamp requires ordered bounds, so it cannot simply replace this.
    auto clamp = [](float v, float lo, float hi) { return std::max(lo, std::min(hi, v)); };
    // For ground from x 0 to 1500 and a window 1000 wide, the offset may run from -500 to 0, so a
    // wanted -600 becomes -500. Ground only 800 wide gives the bounds 200 and 0, and the result is
    // 200, with the right edges aligned.
    return engine::Vec2(clamp(offset.x, win.width - ground.getMaxX(), -ground.getMinX()),
                        clamp(offset.y, win.height - ground.getMaxY(), -ground.getMinY()));
}

} // namespace

// Dispatches on the function id. An empty return is the none value; it serves both commands
// without a result and getters that find nothing. Wrong arguments and unknown ids raise
// TracedError instead.
BridgeValue NativeGame::nativeAnswer(ScriptFunType id, const BridgeArgs& args) {
    using F = ScriptFunType;
    State& s = *s_;
    // The screen flags are taken once, before the switch, so they describe the state at the start
    // of the call and do not follow a screen change made by a case.
    const bool onMap = s.screen == Screen::MAP;
    const bool inBattle = s.screen == Screen::BATTLE;
    const bool inCity = s.screen == Screen::MAIN_CITY;

    switch (id) {
    // Campaign map.
    // A monster of a map entered anew is on that map before its screen is shown: only a beaten one is absent.
    case F::MAP_FIND_MONSTER: {
        engine::NodePtr m = monster(static_cast<int>(argInt(id, args, 0)));
        // A node on the waiting scene is not running yet, so shown alone would answer none for a
        // monster that is already placed.
        return onSceneToCome(m, s.scene) ? BridgeValue(m) : shown(m);
    }
    case F::MAP_SET_VIEW_POINT: {
        engine::Vec2 p(static_cast<float>(argNumber(id, args, 0)), static_cast<float>(argNumber(id, args, 1)));
        float seconds = static_cast<float>(argNumber(id, args, 2));
        // The wanted point is kept even when the map is not on screen; only the pan needs the
        // layer.
        s.mapView = p;
        if (onMap && s.mapLayer) moveOver(s.mapLayer, viewOffset(p), seconds);
        return {};
    }
    case F::MAP_SET_ALL_MONSTER_ACTIVE_STATE: s.monstersActive = argFlag(id, args, 0); return {};
    case F::MAP_SET_CLICK_ENABLED: s.mapClick = argFlag(id, args, 0); return {};
    case F::MAP_SET_FOLLOW: s.mapFollow = argFlag(id, args, 0); return {};
    case F::MAP_HERO_MOVE_TO: {
        engine::Vec2 p(static_cast<float>(argNumber(id, args, 0)), static_cast<float>(argNumber(id, args, 1)));
        if (onMap && s.hero) {
            // Read before walkHeroTo, so the distance is measured from where the walk begins.
            // Going 300 across and 400 up is 500 units, about 1.67 s.
            engine::Vec2 from = s.hero->getPosition();
            float seconds = std::hypot(p.x - from.x, p.y - from.y) / HERO_SPEED;
            // A walk that reaches an active monster attacks it on arrival.
            walkHeroTo(p);
            // A following view walks along with the hero.
            if (s.mapFollow && s.mapLayer) {
                s.mapView = p;
                // Uses the walk's duration, so the view and the hero are meant to arrive together.
                moveOver(s.mapLayer, viewOffset(p), seconds);
            }
        }
        return {};
    }
    case F::MAP_GET_HERO: {
        engine::NodePtr scene = argNodeOrNone(id, args, 0);
        // The caller must name the current scene; a stale one gets none, even when a hero is on
        // the map.
        if (!onMap || scene != s.scene) return {};
        return shown(s.hero);
    }
    case F::MAP_PICK_WEAPON_EFFECT: {
        // The effect plays over the prop, which goes; the weapon lands in bag grid 20.
        int item = static_cast<int>(argInt(id, args, 0));
        s.panels.push_back("weapon_effect");
        // Plays before pickUpWeapon because it needs the position of the prop, which the pick-up
        // takes away. The pick-up itself goes ahead even when there is no prop to play over.
        if (onMap && s.weaponProp) playPickUpEffect(s.weaponProp->getPosition());
        pickUpWeapon(item);
        return {};
    }
    case F::MAP_MENU_CHANGE_STATE: s.mapMenuState = static_cast<int>(argInt(id, args, 0)); return {};
    case F::MAP_MENU_ENABLE: s.mapMenuEnabled = argFlag(id, args, 0); return {};
    case F::MAP_CHECK_HAS_PROP: return BridgeValue(s.weaponOnMap);
    case F::MAP_EXIT:
    case F::SCENE_MANAGER_TO_MAIN: {
        // Leaving for the main city happens on the next frame, as a scene switch asked for by game code does.
        bool was = s.deferSwitch;
        // Set only around buildMainCity and then put back to its former value, so a deferral
        // already in force outside this call survives.
        s.deferSwitch = true;
        buildMainCity();
        s.deferSwitch = was;
        return {};
    }

    // Battle.
    case F::GAME_PAUSE: s.battlePaused = true; return {};
    // Only the flag changes here; updateBattle acts on it and shows or hides the pause sign.
    case F::GAME_RESUME: s.battlePaused = false; return {};
    case F::GAME_SKILL_MENU_FIND_BY_INDEX: {
        engine::NodePtr scene = argNodeOrNone(id, args, 0);
        int64_t index = argInt(id, args, 1);
        // The range is checked on the signed 64-bit value, before the cast, so a negative index
        // cannot turn into a huge unsigned one.
        if (!inBattle || scene != s.scene || index < 0 || index >= static_cast<int64_t>(s.skillButtons.size()))
            return {};
        return shown(s.skillButtons[static_cast<size_t>(index)]);
    }
    case F::GAME_GET_GAME_TYPE:
        if (!inBattle) return {};
        return BridgeValue(protocol::toWire(s.gameType));
    case F::GAME_SET_SKILL_TOMENU:
        argNodeOrNone(id, args, 0);
        argInt(id, args, 1);
        // The new entry is the next number in sequence: with two skills in the bar, 3 is added.
        // The two arguments are checked for type, but their values are not used.
        if (inBattle) s.skillBar.push_back(static_cast<int>(s.skillBar.size()) + 1);
        return {};
    // False outside battle, even if the last battle offered it.
    case F::GAME_CHECK_AUTO_FIGHT: return BridgeValue(inBattle && s.autoFightOffered);
    case F::GAME_GET_AUTO_FIGHT_BTN: {
        engine::NodePtr scene = argNodeOrNone(id, args, 0);
        if (!inBattle || scene != s.scene) return {};
        return shown(s.autoFightButton);
    }
    case F::GAME_GET_DEFAULT_FONT: return BridgeValue(engine::Label::DEFAULT_FONT_PATH);
    case F::GAME_GET_SKILL_INFO:
        return BridgeValue::two(std::string("Whirlwind: hits all foes ahead"), std::string("spell/icon_whirlwind.png"));

    // Layer-made nodes.
    case F::CREATE_RICH_TXT:
        return BridgeValue(
            RichText::create(static_cast<float>(argNumber(id, args, 0)), static_cast<float>(argNumber(id, args, 1))));
    case F::RICH_TXT_LOAD_TXT: {
        // argNode accepts any node, so the cast is what rejects one that is not rich text; the
        // error then names the first argument.
        auto rich = std::dynamic_pointer_cast<RichText>(argNode(id, args, 0));
        if (!rich) badArg(id, 0, "a rich-text node", args);
        // Malformed markup raises its own error from here.
        rich->loadText(argText(id, args, 1));
        return {};
    }
    case F::ARMY_CREATE_NOVICE_DRAG: {
        auto drag = engine::Node::create();
        drag->setName("noviceDrag");
        auto finger = art::box(engine::Color4B{255, 255, 255, 200}, engine::Size(30, 30), "");
        // ARMY_PLAY_NOVICE_DRAG finds the finger by this name and does nothing if the child is
        // missing.
        finger->setName("finger");
        if (skin::dress(finger, "ui/sim/finger.png")) skin::hideCaption(finger);
        drag->addChild(finger);
        return BridgeValue(drag);
    }
    case F::ARMY_PLAY_NOVICE_DRAG: {
        engine::NodePtr drag = argNode(id, args, 0);
        engine::Vec2 from(static_cast<float>(argNumber(id, args, 1)), static_cast<float>(argNumber(id, args, 2)));
        engine::Vec2 to(static_cast<float>(argNumber(id, args, 3)), static_cast<float>(argNumber(id, args, 4)));
        const bool threeRounds = argFlag(id, args, 5);
        // Checked to be a number, but the value has no effect on the drag.
        argInt(id, args, 6);
        engine::NodePtr finger = drag->getChildByName("finger");
        if (!finger) return {};
        // The finger drags from the first point to the second in 1 s, rests, and starts again: with the flag
        // three rounds, after which the node removes itself; without it until the caller removes the node.
        engine::Vec2 start = drag->convertToNodeSpace(from), end = drag->convertToNodeSpace(to);
        // Both nodes must be cleared: the finger holds the old rounds, and the drag node may hold
        // a removal timer from an earlier three-round call, which would end the new demonstration
        // too soon.
        finger->stopAllActions();
        drag->stopAllActions();
        finger->setPosition(start);
        // The callback is stored in an action that the finger runs. A shared pointer in it would
        // make the finger hold itself; the weak one does not keep it alive.
        std::weak_ptr<engine::Node> weak = finger;
        // One round glides to the end, rests, jumps back without gliding and pauses. The jump is
        // needed because MoveTo sets out from wherever the finger is, so the next round would
        // otherwise have no distance to cover.
        auto round = [&] {
            return engine::Sequence({engine::MoveTo(DRAG_MOVE_SECONDS, end), engine::DelayTime(DRAG_REST_SECONDS),
                                     engine::CallFunc([weak, start] {
                                         if (auto f = weak.lock()) f->setPosition(start);
                                     }),
                                     engine::DelayTime(DRAG_PAUSE_SECONDS)});
        };
        if (threeRounds) {
            finger->runAction(engine::Repeat(round(), 3));
            // Three rounds of 1.6 s make 4.8 s. The timer runs on the drag node itself, so the
            // removal takes the finger along with it.
            drag->runAction(engine::Sequence({engine::DelayTime(3 * DRAG_ROUND_SECONDS), engine::RemoveSelf()}));
        } else {
            finger->runAction(engine::RepeatForever(round()));
        }
        return {};
    }
    case F::COMM_CREATE_GAME_LABLE: {
        // Both numbers are required, but the label comes out the same for any values.
        argInt(id, args, 0);
        argInt(id, args, 1);
        auto label = engine::Label::createWithSystemFont("", "", 22);
        label->enableOutline(engine::Color4B{60, 30, 0, 255}, 2);
        return BridgeValue(label);
    }

    // Main city and its windows.
    case F::MAIN_CLOSE_ALL_BASE_WINDOW: closeAllWindows(); return {};
    case F::MAIN_CLOSE_ALL_TIP_INFO: closeItemTip(); return {};
    case F::MAIN_GET_BUILDING_BY_TYPE: return shown(building(static_cast<protocol::BuildingType>(argInt(id, args, 0))));
    case F::MAIN_SET_VIEW_POINT: {
        engine::Vec2 p(static_cast<float>(argNumber(id, args, 0)), static_cast<float>(argNumber(id, args, 1)));
        float seconds = static_cast<float>(argNumber(id, args, 2));
        // Keeps the point as asked for, not the clamped one; coveringOffset limits only where the
        // layer goes.
        s.cityView = p;
        if (inCity && s.cityMap) moveOver(s.cityMap, coveringOffset(viewOffset(p), s.cityGround), seconds);
        return {};
    }
    case F::MAIN_GET_BUILDING_MENU_UPGRADE_BTN: {
        engine::NodePtr mainNode = argNodeOrNone(id, args, 0);
        // Needs both the right main layer and an open building menu, since the button is looked up
        // as a child of that menu.
        if (!inCity || mainNode != s.mainLayer || !s.buildingMenu) return {};
        return shown(s.buildingMenu->getChildByName("building_menu_upgrade"));
    }
    case F::MAIN_GET_BUILDING_UPGRADE_BTN: return shown(s.control(WindowsType::WINDOWS_UPGRADE, "upgrade"));
    case F::MAIN_GET_BUILDING_UPGRADE_CLOSE_BTN: return shown(s.control(WindowsType::WINDOWS_UPGRADE, "close"));
    case F::MAIN_GET_MENU_BTN_BY_TYPE: return shown(menuButton(static_cast<FunctionOpenType>(argInt(id, args, 0))));
    case F::MAIN_SET_TOOL_BAR_STATE: s.toolBarState = static_cast<int>(argInt(id, args, 0)); return {};
    case F::MAIN_MESSAGE_QUEUE_PAUSE: s.queue.hold(); return {};
    case F::MAIN_MESSAGE_QUEUE_RESUME: s.queue.release(); return {};
    case F::MAIN_GET_MENU_LAYER: {
        engine::NodePtr n = argNodeOrNone(id, args, 0);
        // The explicit test for none matters when there is no main layer: two empty pointers would
        // otherwise compare equal and pass.
        if (!inCity || !n || n != s.mainLayer) return {};
        return shown(s.mainMenuLayer);
    }
    case F::MAIN_MENU_ENABLE:
        argNodeOrNone(id, args, 0);
        s.mainMenuEnabled = argFlag(id, args, 1);
        return {};
    case F::MAIN_MENU_GETITEM: {
        engine::NodePtr n = argNodeOrNone(id, args, 0);
        int64_t item = argInt(id, args, 1);
        // Item 1, the campaign entry, is the only one answered; other numbers give none.
        if (!inCity || n != s.mainLayer || item != 1) return {};
        return shown(s.campaignEntry);
    }
    case F::MAIN_GETWINDOW_BY_TYPE: return shown(window(static_cast<WindowsType>(argInt(id, args, 0))));
    case F::MAIN_GETWINDOW_SCALE_BY_TYPE: {
        auto type = static_cast<WindowsType>(argInt(id, args, 0));
        // The bag is held in its own field and not looked up through findWindow, so it is handled
        // first: scale 1 while it exists, none otherwise.
        if (type == WindowsType::WINDOWS_BAG) return s.bag ? BridgeValue(1.0) : BridgeValue();
        const WindowRecord* w = s.findWindow(type);
        return w ? BridgeValue(static_cast<double>(w->scale)) : BridgeValue();
    }
    case F::MAIN_GETFIRSTNORMALSTORY: {
        engine::NodePtr storyWindow = argNodeOrNone(id, args, 0);
        // None is refused before the comparison; without that, none would match a story window
        // that is not open.
        if (!storyWindow || storyWindow != window(WindowsType::WINDOWS_STORY)) return {};
        return shown(s.control(WindowsType::WINDOWS_STORY, "firstNormalStory"));
    }
    case F::MAIN_GET_SPELL_TABS_ITEM_POS: {
        argInt(id, args, 0);
        engine::NodePtr tab = s.control(WindowsType::WINDOWS_SPELL, "tab0");
        if (!tab || !tab->isRunning()) return {};
        const engine::Size& size = tab->getContentSize();
        // Gives the tab's centre in world space, not a node. For a tab of 100 by 40 the local
        // point (50, 20) is converted. The index argument is only checked, and the answer comes
        // from tab0 each time.
        engine::Vec2 c = tab->convertToWorldSpace(engine::Vec2(size.width / 2, size.height / 2));
        return BridgeValue::two(c.x, c.y);
    }
    case F::MAIN_GET_SPELLTABS_CLOSE_BTN: return shown(s.control(WindowsType::WINDOWS_SPELL, "close"));
    case F::MAIN_FORMATION_GET_CLOSE_BTN: return shown(s.control(WindowsType::WINDOWS_ARMY, "close"));
    case F::FIND_NODE_BY_NAME: return shown(findNoviceNode(argText(id, args, 0)));
    case F::MAIN_SHOW_MERCENARY_HELP: showMercenaryHelp(); return {};
    case F::OPEN_VIP_WINDOW:
        if (s.scene) openWindow(WindowsType::WINDOWS_VIP); // no screen, no window
        return {};
    case F::CLOSE_GUILD_WINDOW: closeWindow(WindowsType::WINDOWS_GUILD); return {};
    // Only notes the request in the panel list, with the type as a suffix: type 2 adds
    // "guild_mall_2".
    case F::OPEN_GUILD_MALL_BY_TYPE: s.panels.push_back("guild_mall_" + std::to_string(argInt(id, args, 0))); return {};

    // Window items found through getters.
    case F::ARENA_GET_CHALLENGE: return shown(s.control(WindowsType::WINDOWS_ARENA, "challenge"));
    case F::GODDNESS_GET_CAN_PILLAGE_ITEM: return shown(s.control(WindowsType::WINDOWS_GODDESS, "pillageItem"));
    case F::GODDNESS_PILLAGE_FIRST_PILLAGE_BTN:
        return shown(s.control(WindowsType::WINDOWS_GODDESS_PILLAGE, "firstPillage"));
    case F::MAZINGERTOWER_ITEMSPANLE_GET_MELT_ITEM: return shown(s.control(WindowsType::WINDOWS_SUBJECT, "meltItem"));
    case F::MAZING_TWOR_GET_MELT_UNACTIVE_BALL: return shown(s.control(WindowsType::WINDOWS_SUBJECT, "unactiveBall"));
    case F::INLAY_GEM_ITEM: return shown(s.control(WindowsType::WINDOWS_WORKSHOP, "gem"));
    case F::STRENGTH_WEAPON_ITEM: return shown(s.control(WindowsType::WINDOWS_WORKSHOP, "strengthItem"));
    // The argument must be a number, but the same item is returned whatever it is.
    case F::INLAY_WEAPON_ITEM: argInt(id, args, 0); return shown(s.control(WindowsType::WINDOWS_WORKSHOP, "inlayItem"));
    case F::WASH_WEAPON_ITEM: argInt(id, args, 0); return shown(s.control(WindowsType::WINDOWS_WORKSHOP, "washItem"));
    case F::WORKSHOP_MAKESTONE_MENUBTN: {
        int64_t index = argInt(id, args, 0);
        // Only these three indexes have an answer; 2 and any others give none. Index 3 looks up
        // the control "make3".
        if (index != 0 && index != 1 && index != 3) return {};
        return shown(s.control(WindowsType::WINDOWS_WORKSHOP, "make" + std::to_string(index)));
    }

    // Bag.
    case F::BAG_CHECK_EQUIP_AT_EQUIP_POSITION:
        // Only the weapon position can be true; other positions are answered false, not none.
        return BridgeValue(argInt(id, args, 0) == protocol::toWire(protocol::EquipPositionType::WEAPON) &&
                           s.weaponWorn);
    case F::BAG_CHECK_ITEM_BY_GRID: return BridgeValue(gridHasItem(static_cast<int>(argInt(id, args, 0))));
    case F::BAG_FIND_SLOT: {
        engine::NodePtr bag = argNodeOrNone(id, args, 0);
        int64_t index = argInt(id, args, 1);
        // An open bag is required first, so passing none cannot match a bag that does not exist.
        // The index is checked while still signed.
        if (!s.bag || bag != s.bag || index < 0 || index >= static_cast<int64_t>(s.bagSlots.size())) return {};
        return shown(s.bagSlots[static_cast<size_t>(index)]);
    }
    case F::BAG_GET_CLOSE_BTN: {
        engine::NodePtr bag = argNodeOrNone(id, args, 0);
        if (!s.bag || bag != s.bag) return {};
        return shown(s.bagClose);
    }

    // Quests, guides and the tutorial.
    case F::QUEST_CHECK_FINISH: return BridgeValue(s.questsFinished.count(static_cast<int>(argInt(id, args, 0))) > 0);
    case F::QUEST_CHECK_EXIST: return BridgeValue(questHeld(static_cast<int>(argInt(id, args, 0))));
    case F::NICK_NAME: {
        s.nicknameDialog = true;
        // The request is remembered above even without a scene. A dialog already on screen is
        // kept, so repeated calls do not stack a second one; one that is no longer running is
        // replaced.
        if (!s.scene || (s.nicknameDialogNode && s.nicknameDialogNode->isRunning())) return {};
        // A dialog above the screen; its OK button sets a name as the player would.
        engine::Size win = engine::Director::getInstance()->getWinSize();
        engine::Size size(360, 180);
        auto dialog = art::box(art::WINDOW_BG, size, "");
        dialog->setName("NicknameDialog");
        skin::dress(dialog, "ui/sim/window.png", 64);
        dialog->setPosition(win.width / 2 - size.width / 2, win.height / 2 - size.height / 2);
        auto caption = engine::Label::createWithSystemFont("Choose your name", "", 18);
        caption->setAnchorPoint(engine::Vec2(0, 1));
        caption->setPosition(16, size.height - 10);
        dialog->addChild(caption);
        // Pressing the button confirms the fixed name "Hero"; there is no text entry.
        auto ok = makeButton("nickname_ok", engine::Size(120, 48), "OK", false, [this] { confirmNickname("Hero"); });
        ok->setPosition(size.width / 2 - 60, 20);
        dialog->addChild(ok);
        s.scene->addChild(dialog);
        // Kept so that the next request can tell whether the dialog is still on screen.
        s.nicknameDialogNode = dialog;
        // Registered by name so that the button can be looked up through the novice-node table.
        registerNoviceNode("SIM_NICKNAME_OK", ok);
        return {};
    }
    case F::NOVICE_GET_C_PAUSE_STATE: return BridgeValue(flag(NativeFlag::TUTORIAL_PAUSE_STATE));
    case F::NOVICE_SET_C_PAUSE_STATE: setFlag(NativeFlag::TUTORIAL_PAUSE_STATE, argFlag(id, args, 0)); return {};
    case F::NOVICE_SET_C_NVOICE_STEP:
        s.stepMirror = static_cast<int>(argInt(id, args, 0));
        // Runs after the step is stored, so the goals are checked against the new step.
        checkQuestGoals();
        return {};
    case F::COMPLETE_LAST_FORCE_NOVICE: s.lastForcedDone = true; return {};
    case F::CHECK_IF_NOVICE_MAZING_SKILL: return BridgeValue(flag(NativeFlag::MAZING_SKILL_GUIDE_NEEDED));
    case F::CHECK_FINISH_NOVICE: {
        int type = static_cast<int>(argInt(id, args, 0));
        // Checks the second argument without using it.
        argFlag(id, args, 1);
        // Shown once its finish report came back (or when a test says so); a guide that gets no report counts
        // as shown from its second request on.
        size_t delivered = 0;
        // Counts shown requests of this type that expect no finish report. After one such request
        // the count is 1 and the guide is not yet done; after the second it is 2 and the answer
        // becomes true.
        for (const auto& m : s.queue.shown())
            delivered +=
                m.kind == native::MessageQueue::Message::Kind::GUIDE_REQUEST && m.guideType == type && !m.awaitsFinish;
        // Any one of three signs is enough: the type is in guidesShown, a report for it came back,
        // or it was shown more than once without needing a report.
        return BridgeValue(s.guidesShown.count(type) > 0 || s.guidesReported.count(type) > 0 || delivered > 1);
    }
    case F::UPGRADEARMY_CHECK_CAN_UPGRADE: return BridgeValue(armyQuestion(NativeFlag::ARMY_CAN_UPGRADE));
    case F::HAS_CONTINUE_UPGRADE_ARMY_BUILD: return BridgeValue(armyQuestion(NativeFlag::BARRACK_CAN_UPGRADE_FURTHER));
    case F::HAS_CONTINUE_UPGRADE_ARMY_SWORDSMAN:
        return BridgeValue(armyQuestion(NativeFlag::SWORDSMAN_CAN_UPGRADE_FURTHER));
    case F::WEAKNOVICE_MESSAGE_FINISH:
        if (args.empty()) badArg(id, 0, "the guide request's message", args);
        // The script hands back the message it was given; comparing payloads finds which guide it
        // belongs to. A message that matches no request records nothing.
        for (const auto& m : s.queue.shown())
            if (m.kind == native::MessageQueue::Message::Kind::GUIDE_REQUEST && m.payload == args[0])
                s.guidesReported.insert(m.guideType);
        // Called after the loop, so the list of shown messages has been read before the queue acts
        // on the finish.
        s.queue.finish(args[0]);
        return {};
    case F::WEAKNOVICE_MESSAGE_DRESS_EQUIP: s.weaponWorn = true; return {};

    // Texts, prices and native pop-ups.
    case F::COMM_LOADSTRING: return BridgeValue("native text of " + argText(id, args, 0));
    case F::COMM_GET_FORMAT_STRING: {
        // The native text table's formats, filled in; a key it has no format for comes back with the number.
        const std::string key = argText(id, args, 0);
        if (key == "weaknovice_mercenary_extend_1") {
            const int level = s.playerLevel;
            // Each comparison adds 0 or 1: level 29 has 1 slot, level 30 has 2 and level 50 has 3.
            const int slots = 1 + (level >= 30) + (level >= 50);
            // Written as two closed runs, the form RichText::loadText takes, with the number in
            // its own colour.
            return BridgeValue("{text[fc:255,255,255][fs:18]}Your mercenary slots: {/text}{text[fc:255,220,0][fs:18]}" +
                               std::to_string(slots) + "{/text}");
        }
        // The number here is fixed at 3, whatever the key.
        return BridgeValue("{text[fc:255,255,255][fs:18]}" + key + "{/text}{text[fc:255,220,0][fs:18]} 3{/text}");
    }
    case F::GET_COST_BY_KEY: {
        int64_t key = argInt(id, args, 0);
        int64_t count = argInt(id, args, 1);
        // A negative count is priced as 0. The upper limit of 1000 below is applied before the
        // cast to 32 bits, so a huge count cannot wrap round to a small one.
        if (count < 0) count = 0;
        // One more guild-raid attempt: the server's own price rule.
        if (key == protocol::GVE_ATTEMPT_COST_KEY)
            return BridgeValue(
                int64_t{protocol::gveAttemptCost(static_cast<std::uint32_t>(std::min<int64_t>(count, 1000)))});
        // Every other key costs 10, whatever the count.
        return BridgeValue(int64_t{10});
    }
    case F::CREATE_TIP_INFO_BYNODE: s.panels.push_back("tip_info"); return {};
    case F::CREATE_ITEM_TIP: {
        engine::NodePtr beside = argNodeOrNone(id, args, 0);
        const int tplid = static_cast<int>(argInt(id, args, 1));
        s.panels.push_back("item_tip_" + std::to_string(tplid));
        // The node to place the tip beside may be none; showItemTip receives it as it is.
        showItemTip(beside, tplid);
        return {};
    }
    case F::TIP_RESOURCES_BY_TYPE:
        s.panels.push_back("resource_short_" + std::to_string(argInt(id, args, 0)));
        return {};
    }
    // Reached only for an id without a case, because each case above returns or throws. A new case
    // must do the same, or it would fall into its neighbour or end up here.
    throw engine::TracedError("g_CppFun: unknown function id " + std::to_string(static_cast<int>(id)));
}

} // namespace sim
