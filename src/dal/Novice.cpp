// Guide state: the step and flag handlers, stepping the forced tutorial and the done flags.
#include "dal/Novice.h"

#include "dal/Character.h"
#include "dal/FrontServer.h"
#include "native/Bridge.h"

#include "engine/Log.h"

using protocol::WireType;

namespace {

// Tracks guide progress and passes it between server, native game and listeners. The forced step
// arrives by packet, is advanced one at a time and is reported back. Feature guides are done
// flags, unpacked from a bit mask or set singly on completion. Both packet handlers also apply a
// level limit, ending the tutorial or marking auto-fight done.
constexpr int kEnd = protocol::toWire(protocol::ForceNoviceType::END);

bool isRecorded(int type) {
    return type != static_cast<int>(Novice::WeakNoviceType::END) &&
           type != static_cast<int>(Novice::WeakNoviceType::NONE);
}

void onUpdateStep(native::Packet& p) {
    engine::Log::info("update novice step");
    const uint16_t step = p.readUShort();
    Novice::currStep = static_cast<protocol::ForceNoviceType>(step);
    // At level 15 the received step stands; at 16 it becomes END, here only, as nothing is sent
    // back.
    if (Character::info.level > Novice::kStepEndLevel) Novice::currStep = protocol::ForceNoviceType::END;
}

void onUpdateFlag(native::Packet& p) {
    // Every mask byte is read before any flag is set: a packet cut short changes nothing.
    const std::vector<uint8_t> masks = p.readList([](native::Packet& p) { return p.readByte(); });
    // Byte i covers types 8*i to 8*i+7, lowest bit first: AUTO_FIGHT, 26, is bit 2 of byte 3.
    // Types past the last byte keep their flags.
    for (size_t i = 0; i < masks.size(); ++i)
        for (int j = 0; j < 8; ++j) Novice::flags[static_cast<int>(8 * i) + j] = (masks[i] >> j) & 1;
    // Must follow the loop: the mask just stored decides whether the completion still has to be
    // sent.
    if (Character::info.level > Novice::kAutoFightLevel &&
        !Novice::checkWeakNovice(Novice::WeakNoviceType::AUTO_FIGHT)) {
        Novice::completeWeakNovice(Novice::WeakNoviceType::AUTO_FIGHT);
    }
}

} // namespace

void Novice::onInit() {
    engine::Log::info("Novice onInit");
    FrontServer::registerPacketHandlers({
        {protocol::SC_GUIDE_UPDATE_STEP, onUpdateStep},
        {protocol::SC_GUIDE_UPDATE_FLAG, onUpdateFlag},
    });
}

void Novice::completeCurrentStep(bool send, bool sendEvent) {
    if (!currStep) return; // no step received yet: nothing to advance
    int step = protocol::toWire(*currStep);
    // Stopping here keeps the increment below from passing END.
    if (step >= kEnd) return;
    ++step;
    currStep = static_cast<ForceNoviceType>(step);
    if (step == kEnd) g_CppFun(ScriptFunType::COMPLETE_LAST_FORCE_NOVICE);
    if (send) FrontServer::send(protocol::CS_GUIDE_SET_STEP, {{WireType::USHORT, step}});
    if (sendEvent) evtStepUpdate.trigger();
    // A listener may have moved the step on: the native game hears the newest one.
    const int held = currStep ? protocol::toWire(*currStep) : step;
    g_CppFun(ScriptFunType::NOVICE_SET_C_NVOICE_STEP, held);
}

void Novice::completeWeakNovice(WeakNoviceType type) { completeWeakNovice(std::optional<int>(static_cast<int>(type))); }

void Novice::completeWeakNovice(std::optional<int> type) {
    if (!type || !isRecorded(*type)) return;
    flags[*type] = true;
    FrontServer::send(protocol::CS_GUIDE_SET_FLAG, {{WireType::USHORT, *type}});
}

bool Novice::checkWeakNovice(WeakNoviceType type) { return checkWeakNovice(static_cast<int>(type)); }

bool Novice::checkWeakNovice(int type) {
    if (g_isTestMode) return type == static_cast<int>(WeakNoviceType::AUTO_FIGHT);
    // A lookup with find adds no entry for a type that was never set.
    auto it = flags.find(type);
    return it != flags.end() && it->second;
}

// Returns a copy, so the lines outlast a reload of the dialogue list.
std::optional<std::vector<DramaLine>> Novice::findDrama(int dramaId) {
    for (const auto& d : dramas()) {
        if (d.dramaId == dramaId) return d.txt;
    }
    return std::nullopt;
}

void Novice::pause() { _paused = true; }

void Novice::resume() {
    // Cleared before the event, so a listener that asks isPause already gets false.
    _paused = false;
    evtResume.trigger();
}

bool Novice::isPause() { return _paused; }
