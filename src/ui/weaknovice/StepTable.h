// The declarative step table of a feature guide: one row per step with the columns a guide's description
// uses (step, delay before it, target and how it is found, placement and highlight rectangle, ring, arrow,
// bubble, z action, tap rule, what a missing target does) and the step method's name for the step log.
// StepMachine (StepMachine.h) runs a table; a guide class is its table plus a static create().
//
//   {.number = 2, .method = "pointEnterBtn", .delay = 0.5f, .target = steps::node("NOVICE_CITYBUILD_MENU_ENTER_BTN"),
//    .missing = Missing::ENDS_WHEN_HIDDEN, .ring = Ring::AROUND0, .arrow = steps::leftOfMenuButton(),
//    .bubble = {Bubble::RIGHT_DOWN, "weaknovice_tech_upgrade2"}, .z = Z::RAISE_999}
//
// The tap rule of a row is that of the advancing tap that ends the row's step.
#pragma once

#include "dal/Novice.h"
#include "shared/Event.h"
#include "ui/novice/NoviceArrow.h"
#include "ui/novice/NoviceCircle.h"
#include "ui/novice/NoviceGuider.h"

#include "native/BridgeValue.h"
#include "native/ScriptFunType.h"

#include "engine/Node.h"
#include "engine/Types.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

class StepMachine;

namespace steps {

using Ring = NoviceCircle::CircleType;
using Bubble = NoviceGuider::DIRECTION;
using ArrowDir = NoviceArrow::DIRECTION;

// How a guide is shown: on the running scene after the native finished check; under the main menu layer (or
// the parent given) with its own sheets, currStep 0 and a move to top from step 2 on; or by the
// building-open base, which pans to the building and calls step 1.
enum class Form { RUNNING_SCENE, MENU_LAYER, BUILDING_OPEN };
// Order in which a step adds its marks (the highlight mask always first).
enum class MarkOrder { RING_THEN_ARROW, ARROW_THEN_RING };
// The native finished check of the running-scene form, with the flag it passes.
enum class Check { NONE, FLAG_TRUE, FLAG_FALSE };
// RAISE_AND_GLOBAL_99999: local and global z-order 99999, so the guide's listener sees every touch first.
enum class Z { NONE, RAISE_999, RAISE_99999, MOVE_TO_TOP, GLOBAL_99999, RAISE_AND_GLOBAL_99999 };
// PASSED: the advancing tap goes on to the control beneath. CONSUMED: it is claimed. EVENT: the step ends on
// an event; taps inside its rectangle (or anywhere, without one) go on to the native game and never advance.
enum class Tap { PASSED, CONSUMED, EVENT };
// What a step does when its target is missing: the guide ends (absent; absent or hidden); the step draws
// nothing and takes the next tap anywhere as its advancing tap; or the step has no target to miss.
enum class Missing { ENDS, ENDS_WHEN_HIDDEN, WAITS_FOR_ANY_TAP, CANNOT };
// What the event of an event step does: the next step, or the guide's end (its marks removed first).
enum class OnEvent { NEXT_STEP, FINISH };

// A step's target and how the guide finds it.
struct Target {
    enum class Kind { NONE, MENU_BUTTON, NODE_NAME, QUERY, WINDOW, BUILDING };
    Kind kind = Kind::NONE;
    ScriptFunType id{};        // QUERY
    native::BridgeArgs args{}; // QUERY
    int value = 0;             // MENU_BUTTON: FunctionOpenType; WINDOW: WindowsType
    std::string name{};        // NODE_NAME
    // MENU_BUTTON: the button is looked up only when the main menu layer is there (bridge id 28).
    bool viaMenuLayer = false;
    std::string describe() const;
};
Target none();
Target menuButton(FunctionOpenType type);
// The main-menu button, asked only once the main menu layer has answered.
Target menuButtonInMenuLayer(FunctionOpenType type);
Target node(std::string noviceName);
Target query(ScriptFunType id, native::BridgeArgs args = {});
Target window(WindowsType type);
Target building();

// A target's measure, in the guide's own space: the world origin (x, y) and content size (w, h) of the
// target, the window size (W, H), the window scale s of a scaled placement, and the node for points of its
// own (pointAt).
struct Geo {
    float x = 0, y = 0, w = 0, h = 0;
    float W = 0, H = 0;
    float s = 1;
    std::function<engine::Vec2(float fx, float fy)> pointAt{}; // world point of the local (fx*w, fy*h)
};

// The highlight rectangle: corner (x, y, w, h), centred (x - w/2, y - h/2, w, h), scaled (x, y, w*s, h*s)
// with s from the window scale of `window` asked before the target, a rectangle of its own, or none.
struct Placement {
    enum class Kind { NONE, CORNER, CENTRED, SCALED, CUSTOM };
    Kind kind = Kind::NONE;
    WindowsType window{};
    std::function<engine::Rect(const Geo&)> rect{}; // CUSTOM
};
Placement noMask();
Placement corner();
Placement centred();
Placement scaled(WindowsType window);
Placement custom(std::function<engine::Rect(const Geo&)> rect);

struct Arrow {
    std::optional<ArrowDir> dir{}; // none: no arrow
    std::function<engine::Vec2(const Geo&)> at{};
};
// The recurring arrow positions.
Arrow noArrow();
Arrow aboveMenuButton();  // DOWN at (x + w/2, y + 2h)
Arrow leftOfMenuButton(); // RIGHT at (x - w, y + h/2)
Arrow belowTab();         // TOP at (x + w/2, y - h - 80)
Arrow aboveButton();      // DOWN at (x + w/2, y + h + 80)
Arrow aboveAt(float dy);  // DOWN at (x + w/2, y + dy)
Arrow leftAtDistance();   // RIGHT at (x - 50, y + 40)
Arrow rightOf();          // LEFT at (x + 2w, y + h/2)
Arrow arrowAt(ArrowDir dir, std::function<engine::Vec2(const Geo&)> at);

struct BubbleSpec {
    std::optional<Bubble> layout{}; // none: no bubble
    const char* key = "";
    // The bubble's text as given (loaded as it comes) instead of the key's localized text.
    std::string (*text)() = nullptr;
};

struct Step {
    int number = 0;
    const char* method = "";
    float delay = 0; // seconds before the step is drawn; 0 draws it at once
    Target target{};
    Missing missing = Missing::ENDS;
    Placement place = corner();
    std::optional<Ring> ring{}; // none: no ring (NONE_EFFECT is a ring that shows nothing)
    Arrow arrow{};
    BubbleSpec bubble{};
    Z z = Z::NONE;
    Tap tap = Tap::PASSED;
    // Event steps: the event listened to from the moment the step is drawn, once, bound to the guide.
    Event<>* event = nullptr;
    OnEvent onEvent = OnEvent::NEXT_STEP;
    // The target is made visible before it is measured.
    bool revealTarget = false;
    // Missing policy of a main-menu button looked up through the menu layer, when the layer is absent.
    Missing noMenuLayer = Missing::WAITS_FOR_ANY_TAP;
    // Where the ring stands, instead of the placement's centre.
    std::function<engine::Vec2(const Geo&)> ringAt{};
    // Asked once the target is found, before anything is drawn: false ends the guide, or moves on at once
    // drawing nothing with afterLookupFalseMovesOn.
    bool (*afterLookup)() = nullptr;
    bool afterLookupFalseMovesOn = false;
    // Run by the step's entry at once, before its delay (it may end the guide).
    void (*onEnter)(StepMachine&) = nullptr;
    // A step method of its own, drawing through the machine (replaces the generic draw).
    std::function<void(StepMachine&)> draw{};
};

// The end after the last step: `first` runs at the tap that ends the last step, then finish() after the
// delay (0: at once, inside that tap).
struct End {
    float delay = 0;
    std::function<void()> first{};
};

struct Table {
    const char* guide = "";
    Form form = Form::RUNNING_SCENE;
    MarkOrder order = MarkOrder::RING_THEN_ARROW;
    Check check = Check::NONE;
    // Menu-layer form: the guide lies under the parent its caller gives instead of the main menu layer.
    bool parentGiven = false;
    std::vector<Step> steps{};
    End end{};
};

// A wait step: draws nothing and moves on `delay` seconds after the previous step's tap.
Step waitStep(int number, float delay);

// One drawn step, for the step log.
struct StepRecord {
    std::string guide;
    int step = 0;
    std::string method;
    std::string target;
    std::optional<engine::Rect> rect; // the highlight rectangle, when drawn
    float delay = 0;
};

} // namespace steps
