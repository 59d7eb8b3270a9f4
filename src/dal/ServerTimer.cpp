// Server clock: the time-sync handler and the server time derived from it.
#include "dal/ServerTimer.h"

#include "dal/FrontServer.h"

#include "engine/Director.h"

namespace {

void onTimeSync(native::Packet& p) {
    const int64_t ts = p.readLong();
    const int16_t tz = p.readShort();
    const int32_t dst = p.readInt();
    ServerTimer::timestamp = ts;
    ServerTimer::timezone = tz;
    ServerTimer::isdst = dst > 0;
    ServerTimer::synctime = engine::Director::getInstance()->now();
    ServerTimer::evtUpdateTime.trigger();
}

} // namespace

void ServerTimer::onInit() { FrontServer::registerPacketHandlers({{protocol::SC_TIME_SYNC, onTimeSync}}); }

int64_t ServerTimer::getTimeStamp() {
    if (!timestamp || *timestamp <= 0 || !synctime) return 0;
    return *timestamp + (engine::Director::getInstance()->now() - *synctime);
}
