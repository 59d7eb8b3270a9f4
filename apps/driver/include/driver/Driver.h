// Drives the layer inside the simulated native game as a player would, for tests and demos: taps a control
// by its "NOVICE_" name, a node or a point; drags; types into a text field; runs the driven clock frame by
// frame until a condition holds; and keeps one ordered trace of what crossed the boundary.
//
//   driver::Driver d(game);              // after the game (and, for packets, the connection modules)
//   d.tap("NOVICE_MAIN_CITY_BUIDING_UPGRADE");
//   d.waitUntil("the upgrade window", [&] { return game.isWindowOpen(WindowsType::WINDOWS_UPGRADE); });
//   EXPECT_EQ(d.trace(), (std::vector<std::string>{"tap NOVICE_...", "bridge ...", "send CS_...(...)"}));
//
// Trace lines: "tap NOVICE_X", "tap node<name#tag>", "tap (480, 320)", "drag (x, y) -> (x, y)",
// "type NOVICE_X \"text\"" (password fields show "***"), "bridge ID(args) -> result", "hook name(args)",
// "send CS_CODE(fields)", "recv SC_CODE(fields)", and the caller's own notes. The login token never shows.
#pragma once

#include "native/ScriptFunType.h"

#include "engine/Node.h"
#include "engine/Types.h"

#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace sim {
class NativeGame;
}
namespace protocol {
class Body;
}

namespace driver {

// A step the driver could not take: a control that is not there, a wait whose condition never came.
class DriverError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

enum class TraceKind { ACTION, BRIDGE, HOOK, SEND, RECEIVE, NOTE };

// Where "tap the highlighted target" taps: a window point and what it is, for the trace; or, for a step that
// waits on the native game, the control registered under `control`, tapped by that name.
struct Target {
    engine::Vec2 point;
    std::string what;
    std::string control;
};
// One way to find the target the screen points the player at; none when it sees no such target.
using TargetFinder = std::function<std::optional<Target>(sim::NativeGame& game, const engine::NodePtr& runningScene)>;
struct TargetFinderRow {
    const char* name;
    TargetFinder find;
};
// The finders the driver asks, in order, for the highlighted target (apps/driver/src/TargetFinders.cpp): the
// topmost highlight rectangle; else the ring of a step without one (the marked monster); else the dialogue
// line or the function-open card; else a bubble-only step or one that drew nothing; else the step's native
// action by its registered name (the quest notice, the nickname dialog's OK, the city travel, the dialogue box).
const std::vector<TargetFinderRow>& targetFinders();

// Readable form of a packet body; the login packet's token shows as "***".
std::string describePacket(int code, const protocol::Body& body);

class Driver {
public:
    // Frames a wait runs by default: ten seconds of the driven clock at 60 frames a second.
    static constexpr int kDefaultFrameBound = 600;

    // Starts tracing the game's bridge calls, the native side's hook calls and, when connection modules are
    // installed, every packet of the connections opened from now on. The destructor stops all of it.
    explicit Driver(sim::NativeGame& game);
    ~Driver();
    Driver(const Driver&) = delete;
    Driver& operator=(const Driver&) = delete;

    // Trace. Every kind is kept unless traceOnly() narrows it; traceBridge() narrows the bridge lines to the
    // given ids (each call adds one; none given: every id).
    const std::vector<std::string>& trace() const { return trace_; }
    void clearTrace() { trace_.clear(); }
    void note(std::string line);
    void traceOnly(std::set<TraceKind> kinds);
    void traceBridge(ScriptFunType id);
    // Wraps the connection modules installed now (the constructor does it for those installed before it).
    void recordConnections();

    // Driven clock.
    void step(int frames = 1);
    void advance(double seconds);
    // Runs frames until the condition holds; after `frameBound` frames without it, throws DriverError
    // "waited N frames for <what>". Between frames whose condition is false it runs the idle wait, if set.
    void waitUntil(const std::string& what, const std::function<bool()>& condition,
                   int frameBound = kDefaultFrameBound);
    // Called between the frames of a wait (e.g. a bounded wait for network input).
    void setIdleWait(std::function<void()> idle) { idle_ = std::move(idle); }
    // The idle wait for the simulated game's network: up to a millisecond for one ready I/O handler.
    void waitForNetworkWhenIdle();

    // Controls. control() throws DriverError naming the name when no running control is registered under it.
    engine::NodePtr control(const std::string& noviceName) const;
    void tap(const std::string& noviceName);
    void tap(const engine::NodePtr& node);
    void tapAt(engine::Vec2 windowPoint);
    // Asks the target finders in order and taps the first target found; throws DriverError when none finds one.
    void tapHighlightedTarget();
    // The target the finders would tap now, and the name of the row that found it; none when none finds one.
    std::optional<std::pair<const char*, Target>> highlightedTarget() const;
    // Touch down at `from`, `moves` moves with a frame after each, up at `to`.
    void drag(engine::Vec2 from, engine::Vec2 to, int moves = 8);
    // Taps the field (which attaches the keyboard to it) and types the text.
    void type(const std::string& noviceName, const std::string& text);
    void type(const engine::NodePtr& field, const std::string& text);

    sim::NativeGame& game() { return game_; }

    // What the recorded connections report to; it outlives the driver and goes quiet when the driver ends.
    struct Connections;

private:
    void record(TraceKind kind, std::string line);
    void typeInto(const engine::NodePtr& field, const std::string& label, const std::string& text);
    void tapNode(const engine::NodePtr& node, const std::string& label);

    sim::NativeGame& game_;
    std::vector<std::string> trace_;
    std::set<TraceKind> kinds_;
    std::set<ScriptFunType> bridgeIds_;
    std::vector<size_t> openBridgeLines_;
    std::function<void()> idle_;
    std::shared_ptr<Connections> connections_;
};

} // namespace driver
