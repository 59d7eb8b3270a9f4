// Step machine: showing a guide in its form, the touch rule, drawing each row, the step delays and the end.

#include "ui/weaknovice/StepMachine.h"

#include "dal/LocalizedString.h"

#include "native/Bridge.h"

#include "engine/Animation.h"
#include "engine/Director.h"
#include "engine/Error.h"
#include "engine/Log.h"
#include "engine/Scene.h"
#include "engine/Scheduler.h"
#include "engine/SpriteFrameCache.h"

#include <cmath>

using namespace steps;

namespace {

// Carries a guide from its showing to its end by walking the rows of a table. A show method
// attaches the guide and starts step 1; advance() then cleans the marks, counts up and draws the
// next row at once or after its delay, and running past the last row leads to _end(). Touches and
// events call back into advance(). Each step change raises a generation number, and delays and
// event handlers remember the number they were made under, so those of an earlier step do nothing.
// The step number, touch flag and marks live in the guide and are shared through StepFields.
StepMachine::StepObserver& observer() {
    static StepMachine::StepObserver o;
    return o;
}

std::string rectText(const engine::Rect& r) {
    // Rounded for the log only: 12.5 is shown as 13, while the mask keeps the exact value.
    auto n = [](float v) { return std::to_string(static_cast<int>(std::lround(v))); };
    return "(" + n(r.origin.x) + ", " + n(r.origin.y) + ", " + n(r.size.width) + ", " + n(r.size.height) + ")";
}

constexpr const char* MENU_SHEETS[] = {"ui/common.1.plist", "ui/common.2.plist", "ui/commonSub.1.plist"};
constexpr const char* MENU_ANIMATIONS[] = {"effect/guide/around0.animate.plist", "effect/guide/around2.animate.plist",
                                           "effect/guide/around4.animate.plist", "effect/guide/arrow.animate.plist"};

} // namespace

void StepMachine::setStepObserver(StepObserver o) { observer() = std::move(o); }

StepMachine::StepMachine(WeakNoviceBase& guide, const Table& table, StepFields fields)
    : guide_(guide), table_(table), f_(fields) {}

const Step* StepMachine::current() const {
    // Steps count from 1 and the vector from 0. Step 0, before the menu-layer form starts, and
    // size + 1, after the last row, both give nullptr; advance() takes the latter as the end of
    // the table.
    int n = f_.currStep;
    if (n < 1 || n > static_cast<int>(table_.steps.size())) return nullptr;
    return &table_.steps[static_cast<size_t>(n - 1)];
}

void StepMachine::showRunningScene() {
    if (table_.check != Check::NONE && guide_.noviceType) {
        bool done = g_CppFun(ScriptFunType::CHECK_FINISH_NOVICE, static_cast<int>(*guide_.noviceType),
                             table_.check == Check::FLAG_TRUE)
                        .asFlag();
        // Ends before the guide is attached or marked as shown, so a finished guide never appears.
        // Test mode shows it regardless.
        if (done && !g_isTestMode) {
            finish();
            return;
        }
    }
    // The qualified call skips virtual dispatch: StepGuide::show is what called this method, and
    // an unqualified call would recurse.
    guide_.WeakNoviceBase::show(nullptr);
    shown_ = true;
    f_.currStep = 1;
    // Step 1 is drawn directly, so a delay or onEnter in its row has no effect in this form. The
    // menu-layer form goes through advance() and honours both.
    _draw();
}

void StepMachine::showMenuLayer(const engine::NodePtr& given) {
    engine::NodePtr parent = given;
    if (!table_.parentGiven) {
        engine::NodePtr scene = engine::Director::getInstance()->getRunningScene();
        engine::NodePtr mainLayer = scene ? scene->getChildByTag(MAIN_SCENE_LAYER_TAG) : nullptr;
        parent =
            find(Target{.kind = Target::Kind::QUERY, .id = ScriptFunType::MAIN_GET_MENU_LAYER, .args = {mainLayer}});
    }
    guide_.WeakNoviceBase::show(parent);
    shown_ = true;
    // Loaded before the first step is drawn, since advance() below may draw it in the same call.
    for (const char* sheet : MENU_SHEETS) engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile(sheet);
    for (const char* file : MENU_ANIMATIONS) engine::AnimationCache::getInstance()->addAnimationsWithFile(file);
    // Starting from 0 lets advance() count up to 1 and treat the first step like the others.
    f_.currStep = 0;
    advance();
}

void StepMachine::drawFirstStep() {
    f_.currStep = 1;
    _draw();
}

void StepMachine::pointBuilding(std::function<engine::NodePtr()> building) {
    // Stored before drawing, because a BUILDING target is looked up through this callback.
    building_ = std::move(building);
    f_.currStep = 1;
    _draw();
}

bool StepMachine::touchBegan() {
    // While a delay runs the touch is claimed and dropped, so an impatient tap neither skips a
    // step nor reaches the controls beneath.
    if (!f_.touchEnable) return true;
    const Step* s = current();
    if (s && s->tap == Tap::EVENT) return false;
    // Decided before nextStep(), after which current() is already another row or none.
    bool consume = consumesAdvancingTap();
    if (consume && f_.currStep == static_cast<int>(table_.steps.size())) {
        // A guide that left the scene inside the touch would let it go on beneath: it ends at the release.
        f_.touchEnable = false;
        endOnRelease_ = true;
        return true;
    }
    nextStep();
    return consume;
}

void StepMachine::touchEnded() {
    if (!endOnRelease_) return;
    // Cleared first, so one release ends the guide once. StepGuide sends cancelled touches here
    // too, so a cancelled tap still ends it.
    endOnRelease_ = false;
    advance();
}

bool StepMachine::consumesAdvancingTap() const {
    const Step* s = current();
    return s && s->tap == Tap::CONSUMED;
}

void StepMachine::nextStep() {
    const Step* s = current();
    // Such a step moves on only by its event; a direct call merely enables touches again, which
    // touchBegan then lets through.
    if (s && s->tap == Tap::EVENT) {
        f_.touchEnable = true;
        return;
    }
    advance();
}

void StepMachine::advance() {
    // Nothing may move once the guide has ended or its timed end is running.
    if (ended() || endPending_) return;
    f_.touchEnable = false;
    clean();
    ++f_.currStep;
    // From here on, delays and event handlers created for the previous step are void.
    ++generation_;
    const Step* s = current();
    if (!s) {
        _end();
        return;
    }
    if (s->onEnter) {
        s->onEnter(*this);
        // onEnter may have ended the guide, as a failed lookup does; drawing it afterwards would
        // put marks on a finished guide.
        if (ended()) return;
    }
    if (s->delay <= 0) _draw();
    else _schedule(s->delay, [this] { _draw(); });
}

void StepMachine::_schedule(float delay, std::function<void()> fn) {
    // Held weakly, so a waiting delay does not keep a removed guide alive.
    std::weak_ptr<engine::Node> weak = guide_.shared_from_this();
    std::uint64_t gen = generation_;
    engine::Director::getInstance()->getScheduler().scheduleOnce(
        [this, weak, gen, fn = std::move(fn)](float) {
            // The lock has to be tested first: the other conditions read through this, which may
            // be gone together with the guide. If the guide is off the screen at that moment the
            // step is dropped, not tried again later.
            engine::NodePtr alive = weak.lock();
            // Gone, ended, moved on, or off the screen: the delay does nothing.
            if (!alive || ended() || gen != generation_ || !guide_.isRunning()) return;
            fn();
        },
        nullptr, delay);
}

void StepMachine::clean() {
    // The list holds its own references while the marks are detached. Marks that were not drawn
    // are null and skipped, so calling this twice does no harm.
    for (engine::NodePtr mark :
         {engine::NodePtr(f_.mask), engine::NodePtr(f_.circle), engine::NodePtr(f_.arrow), engine::NodePtr(f_.guider)})
        if (mark) mark->removeFromParent();
    f_.mask = nullptr;
    f_.circle = nullptr;
    f_.arrow = nullptr;
    f_.guider = nullptr;
}

void StepMachine::moveToTop() {
    engine::NodePtr scene = engine::Director::getInstance()->getRunningScene();
    if (!scene) return;
    engine::NodePtr self = guide_.shared_from_this(); // held while detached
    int z = guide_.getLocalZOrder();
    // Cleanup is off because this is a move, not a removal: onCleanup would take it for the scene
    // going away and schedule the guide's end.
    if (guide_.getParent()) guide_.removeFromParentAndCleanup(false);
    scene->addChild(self, z);
}

void StepMachine::_applyZ(Z z) {
    switch (z) {
    case Z::NONE: return;
    case Z::RAISE_999: guide_.setLocalZOrder(999); return;
    case Z::RAISE_99999: guide_.setLocalZOrder(99999); return;
    // _drawRow gets here with this value only outside the menu-layer form; in that form it has
    // moved the guide before measuring.
    case Z::MOVE_TO_TOP: moveToTop(); return;
    case Z::GLOBAL_99999: guide_.setGlobalZOrder(99999); return;
    case Z::RAISE_AND_GLOBAL_99999:
        guide_.setLocalZOrder(99999);
        guide_.setGlobalZOrder(99999);
        return;
    }
}

void StepMachine::onCleanup() {
    if (!shown_ || ended()) return;
    // Cleaned up without having ended (its scene went away): end once on the next frame, held meanwhile.
    engine::NodePtr self = guide_.shared_from_this();
    // Voids waiting delays and event handlers, so no step is drawn during the frame before the
    // end.
    ++generation_;
    engine::Director::getInstance()->getScheduler().scheduleOnce(
        [this, self](float) {
            if (!ended()) finish();
        },
        nullptr, 0.f);
}

void StepMachine::finish() {
    ++generation_;
    guide_.finish();
}

void StepMachine::_end() {
    const End& e = table_.end;
    if (e.first) e.first();
    if (e.delay <= 0) {
        finish();
        return;
    }
    // The timed end keeps the guide alive and ends it once, on the screen or not.
    endPending_ = true;
    // Held strongly, unlike in _schedule, because this end must happen. It checks ended() but no
    // generation, since onCleanup may raise the number or finish the guide first. With a 3.0 s
    // delay, touches stay disabled for those 3 s, as advance() switched them off.
    engine::NodePtr self = guide_.shared_from_this();
    engine::Director::getInstance()->getScheduler().scheduleOnce(
        [this, self](float) {
            if (!ended()) finish();
        },
        nullptr, e.delay);
}

void StepMachine::_reportWrongKind(const std::string& call, const native::BridgeValue& answer, const char* want) {
    std::string message = std::string(table_.guide) + " step " + std::to_string(f_.currStep) + ": " + call +
                          " answered " + answer.toString() + ", not " + want;
    // Thrown inside engine::guard, so that the error is raised there while the callers go on with
    // a fallback: find with nullptr, windowScale with 1.
    engine::guard([&] { throw engine::TracedError(message); });
}

engine::NodePtr StepMachine::find(const Target& t) {
    using K = Target::Kind;
    ScriptFunType id{};
    native::BridgeArgs args;
    switch (t.kind) {
    case K::NONE: return nullptr;
    case K::BUILDING: return building_ ? building_() : nullptr;
    case K::MENU_BUTTON: id = ScriptFunType::MAIN_GET_MENU_BTN_BY_TYPE, args = {t.value}; break;
    case K::NODE_NAME: id = ScriptFunType::FIND_NODE_BY_NAME, args = {t.name}; break;
    case K::WINDOW: id = ScriptFunType::MAIN_GETWINDOW_BY_TYPE, args = {t.value}; break;
    case K::QUERY: id = t.id, args = t.args; break;
    }
    native::BridgeValue answer = native::callBridge(id, args);
    // An empty answer is an ordinary "not there" and gives nullptr quietly. An answer of another
    // kind is reported first, and the caller then treats it as missing too.
    if (answer.isNone() || answer.isNode()) return answer.asNode();
    _reportWrongKind(std::string(scriptFunTypeName(id)) + "(" + native::toString(args) + ")", answer, "a node");
    return nullptr;
}

float StepMachine::windowScale(WindowsType window) {
    native::BridgeValue answer = g_CppFun(ScriptFunType::MAIN_GETWINDOW_SCALE_BY_TYPE, window);
    if (answer.isNone()) return 1.f;
    std::optional<double> s = answer.asNumber();
    // Zero, negative, infinite and non-numeric answers are reported and replaced by 1, so the mask
    // cannot collapse or flip.
    if (s && std::isfinite(*s) && *s > 0) return static_cast<float>(*s);
    _reportWrongKind("MAIN_GETWINDOW_SCALE_BY_TYPE(" + std::to_string(static_cast<int>(window)) + ")", answer,
                     "a scale above 0");
    return 1.f;
}

engine::Vec2 StepMachine::toGuide(engine::Vec2 world) const { return guide_.convertToNodeSpace(world); }

HighLightMaskPtr StepMachine::addMask(const engine::Rect& rect) {
    // The field keeps only the latest mask, and clean() removes only what the fields hold, so a
    // step should add no more than one.
    f_.mask = HighLightMask::create(rect, true);
    guide_.addChild(f_.mask);
    return f_.mask;
}

void StepMachine::addBubble(const BubbleSpec& b) {
    if (!b.layout) return;
    f_.guider = NoviceGuider::create(*b.layout);
    guide_.addChild(f_.guider);
    // A text function wins over the key and is called at drawing time, so it can use values that
    // did not exist when the table was built.
    f_.guider->loadContent(b.text ? b.text() : LocalizedString(b.key));
}

void StepMachine::listen(Event<>& event, OnEvent action) {
    std::uint64_t gen = generation_;
    event.attachOnce(guide_.shared_from_this(), [this, gen, action] {
        // The event may fire after the step was left by another way; the handler then does
        // nothing.
        if (ended() || gen != generation_) return;
        if (action == OnEvent::NEXT_STEP) {
            // Calls advance() and not nextStep(), which on an event step would only enable
            // touches.
            advance();
        } else {
            clean();
            // Ends directly, without the table's end action or delay.
            finish();
        }
    });
}

void StepMachine::record(const std::string& target, std::optional<engine::Rect> rect) {
    // Takes the number, method and delay from the current row, so a custom draw has to record
    // before it advances.
    const Step* s = current();
    StepRecord r{table_.guide, f_.currStep, s ? s->method : "", target, rect, s ? s->delay : 0.f};
    engine::Log::tagged("WeakNovice", std::string(table_.guide) + " step " + std::to_string(r.step) + " " + r.method +
                                          " target " + target + (rect ? " rect " + rectText(*rect) : ""));
    if (observer()) observer()(r);
}

void StepMachine::_draw() {
    const Step* s = current();
    if (!s || ended()) return;
    try {
        // A custom draw replaces the whole row: lookup, marks, z-order and the enabling of touches
        // are then its own work.
        if (s->draw) s->draw(*this);
        else _drawRow(*s);
    } catch (...) {
        // The error reaches the handler once; the guide ends, leaving no veil or swallowing layer behind.
        engine::reportCurrentException();
        clean();
        finish();
    }
}

void StepMachine::_missing(const Step& s, Missing policy, const std::string& what) {
    if (policy == Missing::WAITS_FOR_ANY_TAP) {
        // The next tap goes through touchBegan like that of a drawn step, so the guide moves on
        // although it shows nothing.
        f_.touchEnable = true;
        record(what + " missing: waits for a tap anywhere", std::nullopt);
        return;
    }
    (void)s;
    record(what + " missing: ends", std::nullopt);
    finish();
}

void StepMachine::_drawRow(const Step& s) {
    using PK = Placement::Kind;
    // Moved before measuring, because the coordinates are converted into the guide's space and a
    // new parent can change that space.
    if (table_.form == Form::MENU_LAYER && s.z == Z::MOVE_TO_TOP) moveToTop();
    // The window scale is asked before the target is looked up.
    float scale = s.place.kind == PK::SCALED ? windowScale(s.place.window) : 1.f;
    engine::NodePtr target;
    if (s.target.kind != Target::Kind::NONE) {
        if (s.target.viaMenuLayer) {
            engine::NodePtr scene = engine::Director::getInstance()->getRunningScene();
            engine::NodePtr mainLayer = scene ? scene->getChildByTag(MAIN_SCENE_LAYER_TAG) : nullptr;
            // Only the layer's presence is tested; the target itself comes from its own lookup
            // below.
            if (!find(Target{
                    .kind = Target::Kind::QUERY, .id = ScriptFunType::MAIN_GET_MENU_LAYER, .args = {mainLayer}})) {
                _missing(s, s.noMenuLayer, "main menu layer");
                return;
            }
        }
        target = find(s.target);
        // Shown before the visibility test, so a target hidden until now does not count as
        // missing.
        if (target && s.revealTarget) target->setVisible(true);
        if (!target || (s.missing == Missing::ENDS_WHEN_HIDDEN && !target->isVisible())) {
            _missing(s, s.missing, s.target.describe());
            return;
        }
        if (s.afterLookup && !s.afterLookup()) {
            if (s.afterLookupFalseMovesOn) {
                advance();
                return;
            }
            record(s.target.describe() + " found, but the native game says no: ends", std::nullopt);
            finish();
            return;
        }
    }

    // x and y are the target's own origin in guide space, and w and h its content size without any
    // scale. pointAt takes fractions of that size, so (0.5, 0.5) is the target's centre, and it
    // goes through the target's transform.
    Geo g;
    engine::Size win = engine::Director::getInstance()->getWinSize();
    g.W = win.width;
    g.H = win.height;
    g.s = scale;
    if (target) {
        engine::Vec2 o = toGuide(target->convertToWorldSpace(engine::Vec2(0, 0)));
        engine::Size size = target->getContentSize();
        g.x = o.x, g.y = o.y, g.w = size.width, g.h = size.height;
        g.pointAt = [this, target, size](float fx, float fy) {
            return toGuide(target->convertToWorldSpace(engine::Vec2(fx * size.width, fy * size.height)));
        };
    }

    std::optional<engine::Rect> rect;
    // For a target at (100, 50) of 80 x 40, CORNER gives that rectangle with the ring at (140,
    // 70). CENTRED gives (60, 30, 80, 40) with the ring at (100, 50), and SCALED at 0.5 gives
    // (100, 50, 40, 20) with the ring at (120, 60). CUSTOM keeps the CORNER ring position unless
    // the row has its own ringAt.
    engine::Vec2 ringAt(g.x + g.w / 2, g.y + g.h / 2);
    switch (s.place.kind) {
    case PK::NONE: break;
    case PK::CORNER: rect = engine::Rect(g.x, g.y, g.w, g.h); break;
    case PK::CENTRED:
        rect = engine::Rect(g.x - g.w / 2, g.y - g.h / 2, g.w, g.h);
        ringAt = engine::Vec2(g.x, g.y);
        break;
    case PK::SCALED:
        rect = engine::Rect(g.x, g.y, g.w * g.s, g.h * g.s);
        ringAt = engine::Vec2(g.x + g.w * g.s / 2, g.y + g.h * g.s / 2);
        break;
    case PK::CUSTOM: rect = s.place.rect(g); break;
    }
    if (s.ringAt) ringAt = s.ringAt(g);
    if (rect) addMask(*rect);

    auto addRing = [&] {
        if (!s.ring) return;
        f_.circle = NoviceCircle::create(*s.ring, g.w, g.h);
        f_.circle->setPosition(ringAt);
        guide_.addChild(f_.circle);
    };
    auto addArrow = [&] {
        if (!s.arrow.dir) return;
        f_.arrow = NoviceArrow::create(*s.arrow.dir);
        f_.arrow->setPosition(s.arrow.at(g));
        guide_.addChild(f_.arrow);
    };
    if (table_.order == MarkOrder::RING_THEN_ARROW) {
        addRing();
        addArrow();
    } else {
        addArrow();
        addRing();
    }
    addBubble(s.bubble);
    if (!(table_.form == Form::MENU_LAYER && s.z == Z::MOVE_TO_TOP)) _applyZ(s.z);
    // Enabled only now that the marks are up; a lookup that failed or moved on has returned
    // earlier.
    f_.touchEnable = true;
    if (s.tap == Tap::EVENT && s.event) listen(*s.event, s.onEvent);
    record(s.target.describe(), rect);
}
