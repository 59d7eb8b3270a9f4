// Server clock: the time-sync handler and the server time derived from it.
#include "dal/ServerTimer.h"

#include "dal/FrontServer.h"

#include "engine/Director.h"

namespace {

void onTimeSync(native::Packet& p) {
    const int64_t ts = p.readLong();
    const int16_t tz = p.readShort();
    const int32_t dst = p.readInt();
    const int64_t now = engine::Director::getInstance()->now();
    // The estimate advances the time by the local seconds since the sync: it must stay within range.
    int64_t ahead = 0;
    if (__builtin_add_overflow(ts, now, &ahead)) throw native::PacketError("SC_TIME_SYNC: server time out of range");
    ServerTimer::timestamp = ts;
    ServerTimer::timezone = tz;
    ServerTimer::isdst = dst > 0;
    ServerTimer::synctime = now;
    ServerTimer::evtUpdateTime.trigger();
}

} // namespace

void ServerTimer::onInit() { FrontServer::registerPacketHandlers({{protocol::SC_TIME_SYNC, onTimeSync}}); }

int64_t ServerTimer::getTimeStamp() {
    if (!timestamp || *timestamp <= 0 || !synctime) return 0;
    int64_t passed = 0, estimate = 0;
    if (__builtin_sub_overflow(engine::Director::getInstance()->now(), *synctime, &passed) ||
        __builtin_add_overflow(*timestamp, passed, &estimate))
        return 0;
    return estimate;
}
