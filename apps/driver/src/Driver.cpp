// The test and demo driver: touches, the driven clock and the boundary trace.
#include "driver/Driver.h"

#include "native/BridgeValue.h"
#include "native/Hooks.h"
#include "native/Net.h"

#include "protocol/PacketCodes.h"
#include "protocol/Wire.h"

#include "sim/NativeGame.h"
#include "sim/net/NetService.h"

#include "engine/Director.h"
#include "engine/Scene.h"
#include "engine/ui/TextField.h"

#include <limits>
#include <sstream>

namespace driver {

namespace {

// Stands in for a bridge call whose line was not kept. It is larger than any real trace index, so
// the bounds check made when the call ends skips it.
constexpr size_t kNoLine = std::numeric_limits<size_t>::max();

std::string valueText(const protocol::Value& v) {
    return std::visit(
        [](const auto& x) -> std::string {
            using T = std::decay_t<decltype(x)>;
            // Strings go in without quotes or escapes, so a comma inside one looks the same as the
            // comma between two fields.
            if constexpr (std::is_same_v<T, std::string>) return x;
            else if constexpr (std::is_same_v<T, bool>) return x ? "1" : "0";
            else return std::to_string(x);
        },
        v);
}

// The login packet carries the player's token as its third field.
bool isSecret(int code, size_t field) { return code == protocol::CS_LOGIN && field == 2; }

// Joins the values with commas and masks by zero-based position: a login packet holding a, 1, b, 4
// ends in (a,1,***,4), while the same values under another code show b.
std::string describeValues(int code, const std::vector<protocol::Value>& values) {
    std::string s = protocol::packetCodeName(static_cast<protocol::PacketCode>(code)) + "(";
    for (size_t i = 0; i < values.size(); ++i) {
        if (i) s += ",";
        s += isSecret(code, i) ? "***" : valueText(values[i]);
    }
    return s + ")";
}

// Decodes the whole body before building the line, so a packet that fails part way shows none of
// the values already read.
std::string describeReceived(const native::Packet& packet) {
    native::Packet copy = packet; // reads its own bytes, from where the layer's packet stands
    std::vector<protocol::Value> values;
    try {
        while (!copy.atEnd()) values.push_back(copy.readAny());
    } catch (const std::exception&) {
        // The connection checks the frame next and reports it; the trace only says so.
        return protocol::packetCodeName(packet.code()) + "(malformed)";
    }
    return describeValues(packet.code(), values);
}

std::string pointText(engine::Vec2 p) {
    std::ostringstream s;
    s << "(" << p.x << ", " << p.y << ")";
    return s.str();
}

// Takes the middle in the node's own space, (50, 20) for a 100 by 40 node, and converts it to the
// world space that touches use.
engine::Vec2 centreOf(const engine::NodePtr& node) {
    const engine::Size size = node->getContentSize();
    return node->convertToWorldSpace(engine::Vec2(size.width / 2, size.height / 2));
}

} // namespace

std::string describePacket(int code, const protocol::Body& body) { return describeValues(code, body.values()); }

// The connection modules' wrappers trace through this; once the driver is gone they only pass calls on.
struct Driver::Connections {
    // Set by the driver's constructor and cleared by its destructor. The wrappers share ownership
    // of this struct, so a connection that outlives the driver finds null here instead of a
    // dangling pointer.
    Driver* driver = nullptr;
    void record(TraceKind kind, std::string line) {
        if (driver) driver->record(kind, std::move(line));
    }
};

namespace {

// Stands between the layer and a real connection. Only send adds a trace line; the other calls go
// straight through.
class RecordingConnection : public native::Connection {
public:
    RecordingConnection(native::ConnectionPtr inner, std::shared_ptr<Driver::Connections> to)
        : inner_(std::move(inner)), to_(std::move(to)) {}
    void send(protocol::PacketCode code, const protocol::Body& body) override {
        // Recorded before the packet is passed on, so lines for anything the send sets off come
        // after it.
        to_->record(TraceKind::SEND, "send " + describePacket(code, body));
        inner_->send(code, body);
    }
    bool isConnected() const override { return inner_->isConnected(); }
    void close() override { inner_->close(); }

private:
    native::ConnectionPtr inner_;
    std::shared_ptr<Driver::Connections> to_;
};

} // namespace

Driver::Driver(sim::NativeGame& game)
    : game_(game), kinds_{TraceKind::ACTION, TraceKind::BRIDGE,  TraceKind::HOOK,
                          TraceKind::SEND,   TraceKind::RECEIVE, TraceKind::NOTE},
      connections_(std::make_shared<Connections>()) {
    connections_->driver = this;
    // The observer runs twice for a bridge call, with done false at its start and true at its end.
    // Calls can nest, so the indexes of open lines form a stack and an end completes the line of
    // the latest start.
    game_.setCallObserver([this](const sim::BridgeCall& call, bool done) {
        if (!done) {
            bool wanted = kinds_.count(TraceKind::BRIDGE) && (bridgeIds_.empty() || bridgeIds_.count(call.id));
            // Unwanted calls push an entry too; without it, their end would pop the index
            // belonging to an enclosing call.
            openBridgeLines_.push_back(wanted ? trace_.size() : kNoLine);
            if (wanted) trace_.push_back("bridge " + call.toString());
            return;
        }
        if (openBridgeLines_.empty()) return;
        size_t line = openBridgeLines_.back();
        openBridgeLines_.pop_back();
        // The line was written when the call started, so that what the call caused comes after it.
        if (line < trace_.size()) trace_[line] = "bridge " + call.toString();
    });
    native::setHookTracer([this](const char* name, const native::BridgeArgs& args) {
        record(TraceKind::HOOK, std::string("hook ") + name + "(" + native::toString(args) + ")");
    });
    // Comes last because the wrappers it installs report through connections_, which must already
    // point at this driver.
    recordConnections();
}

// The hook tracer and the call observer capture this, so both are removed before the members go
// away. The connection wrappers stay installed and merely fall silent. The game must outlive the
// driver, since it is still called here.
Driver::~Driver() {
    connections_->driver = nullptr;
    native::setHookTracer({});
    game_.setCallObserver({});
}

// Filters at the moment of recording, so changing the kinds later neither removes nor restores
// lines. Bridge starts bypass this method and do their own check, because they need the index of
// their line.
void Driver::record(TraceKind kind, std::string line) {
    if (kinds_.count(kind)) trace_.push_back(std::move(line));
}

void Driver::note(std::string line) { record(TraceKind::NOTE, std::move(line)); }
void Driver::traceOnly(std::set<TraceKind> kinds) { kinds_ = std::move(kinds); }
// Turns bridge lines back on even if traceOnly left them out. The ids stay when traceOnly is
// called later, so they narrow the bridge lines again once that kind is kept.
void Driver::traceBridge(ScriptFunType id) {
    kinds_.insert(TraceKind::BRIDGE);
    bridgeIds_.insert(id);
}

// Replaces the installed modules with ones that wrap each connection they open. Call it once for a
// set of modules: wrapping the wrappers would trace every packet twice.
void Driver::recordConnections() {
    const native::ConnectionModules real = native::connectionModules();
    if (!real.client && !real.dal) return;
    native::ConnectionModules recorded;
    auto to = connections_;
    auto traceReceived = [to](native::ConnectionCallbacks cbs) {
        // The original handler is moved into the new one, which replaces it only if there was one,
        // so an unset callback stays unset.
        if (auto inner = std::move(cbs.onReceivePacket))
            cbs.onReceivePacket = [to, inner](native::Connection& c, native::Packet& p) {
                // Described before the handler runs, so that lines for what the packet causes
                // follow it. The check on the driver also saves decoding packets once nobody is
                // tracing.
                if (to->driver) to->record(TraceKind::RECEIVE, "recv " + describeReceived(p));
                inner(c, p);
            };
        return cbs;
    };
    if (real.client)
        recorded.client = [real, to, traceReceived](const std::string& ip, const std::string& port,
                                                    native::ConnectionCallbacks cbs) -> native::ConnectionPtr {
            auto inner = real.client(ip, port, traceReceived(std::move(cbs)));
            // A failed connection must stay null for the caller; a wrapper around null would look
            // like a connection and crash on first use.
            if (!inner) return nullptr;
            return std::make_shared<RecordingConnection>(inner, to);
        };
    if (real.dal)
        recorded.dal = [real, to, traceReceived](native::ConnectionCallbacks cbs) -> native::ConnectionPtr {
            auto inner = real.dal(traceReceived(std::move(cbs)));
            if (!inner) return nullptr;
            return std::make_shared<RecordingConnection>(inner, to);
        };
    native::setConnectionModules(std::move(recorded));
}

void Driver::step(int frames) {
    for (int i = 0; i < frames; ++i) engine::Director::getInstance()->stepFrame();
}

void Driver::advance(double seconds) { engine::Director::getInstance()->advance(seconds); }

void Driver::waitUntil(const std::string& what, const std::function<bool()>& condition, int frameBound) {
    // The condition is tested before the first frame and once more after the last: a bound of 600
    // means up to 601 tests around 600 frames, and a bound of 0 tests once without running a
    // frame.
    for (int frame = 0; !condition(); ++frame) {
        if (frame >= frameBound) throw DriverError("waited " + std::to_string(frameBound) + " frames for " + what);
        if (idle_) idle_();
        engine::Director::getInstance()->stepFrame();
    }
}

void Driver::waitForNetworkWhenIdle() {
    setIdleWait([] { sim::net::NetService::instance().runOne(std::chrono::milliseconds(1)); });
}

engine::NodePtr Driver::control(const std::string& noviceName) const {
    engine::NodePtr node = game_.findNoviceNode(noviceName);
    if (!node) throw DriverError("no running control is registered as " + noviceName);
    return node;
}

// Both checks come before the record, so a tap that could not be made leaves no line. The director
// receives only a point, not the node.
void Driver::tapNode(const engine::NodePtr& node, const std::string& label) {
    if (!node) throw DriverError("tap: no node given");
    if (!node->isRunning()) throw DriverError("tap " + label + ": the node is not on the screen");
    record(TraceKind::ACTION, "tap " + label);
    engine::Director::getInstance()->tap(centreOf(node));
}

void Driver::tap(const std::string& noviceName) { tapNode(control(noviceName), noviceName); }
void Driver::tap(const engine::NodePtr& node) {
    // The label is built before tapNode can reject a null node, so null needs its own text here.
    tapNode(node, node ? native::BridgeValue(node).toString() : std::string("null"));
}

void Driver::tapAt(engine::Vec2 windowPoint) {
    record(TraceKind::ACTION, "tap " + pointText(windowPoint));
    engine::Director::getInstance()->tap(windowPoint);
}

// The first row that finds something wins, so the order of the table decides between targets shown
// at the same time.
std::optional<std::pair<const char*, Target>> Driver::highlightedTarget() const {
    engine::NodePtr scene = engine::Director::getInstance()->getRunningScene();
    if (!scene) return std::nullopt;
    for (const auto& row : targetFinders())
        if (std::optional<Target> target = row.find(game_, scene)) return std::make_pair(row.name, *target);
    return std::nullopt;
}

void Driver::tapHighlightedTarget() {
    if (!engine::Director::getInstance()->getRunningScene())
        throw DriverError("tap the highlighted target: no running scene");
    auto found = highlightedTarget();
    if (!found) throw DriverError("tap the highlighted target: no highlighted target on the screen");
    const Target& target = found->second;
    // A target with a control name carries no useful point, so it has to be tapped by name and
    // must not fall through to the tap below.
    if (!target.control.empty()) {
        tap(target.control);
        return;
    }
    record(TraceKind::ACTION, "tap " + target.what);
    engine::Director::getInstance()->tap(target.point);
}

// Moves are evenly spaced and the last lands exactly on the end point: from (0, 0) to (80, 40) in
// 8 moves, the first goes to (10, 5). With 0 moves the touch goes down and up with no frame
// between.
void Driver::drag(engine::Vec2 from, engine::Vec2 to, int moves) {
    record(TraceKind::ACTION, "drag " + pointText(from) + " -> " + pointText(to));
    auto* director = engine::Director::getInstance();
    director->touchBegan(from);
    for (int i = 1; i <= moves; ++i) {
        const float t = static_cast<float>(i) / static_cast<float>(moves);
        director->touchMoved(engine::Vec2(from.x + (to.x - from.x) * t, from.y + (to.y - from.y) * t));
        director->stepFrame();
    }
    director->touchEnded(to);
}

void Driver::typeInto(const engine::NodePtr& node, const std::string& label, const std::string& text) {
    auto field = std::dynamic_pointer_cast<engine::ui::TextField>(node);
    if (!field) throw DriverError("type " + label + ": not a text field");
    tapNode(node, label);
    // Text is inserted directly into the field, so this check is what proves that the tap really
    // gave it the keyboard.
    if (engine::ui::TextField::getAttachedField() != field)
        throw DriverError("type " + label + ": the tap did not give the field the keyboard");
    record(TraceKind::ACTION, "type " + label + " \"" + (field->isPasswordEnabled() ? "***" : text) + "\"");
    field->insertText(text);
}

void Driver::type(const std::string& noviceName, const std::string& text) {
    typeInto(control(noviceName), noviceName, text);
}
void Driver::type(const engine::NodePtr& field, const std::string& text) {
    if (!field) throw DriverError("type: no field given");
    typeInto(field, native::BridgeValue(field).toString(), text);
}

} // namespace driver
