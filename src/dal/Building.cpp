// Building model: the two building packets, read and dropped.
#include "dal/Building.h"

#include "dal/FrontServer.h"

using protocol::WireType;

// Registers handlers that store nothing and trigger no event, so the wire layout is all they hold:
// an array of byte and ushort pairs, and three single bytes.
void Building::onInit() {
    FrontServer::registerPacketHandlers({
        {protocol::SC_BUILDING_UPDATE,
         [](native::Packet& p) {
             (void)p.readArray({{"type", WireType::BYTE}, {"level", WireType::USHORT}});
         }},
        {protocol::SC_BUILDING_RES_FLAG_UPDATE,
         [](native::Packet& p) {
             (void)p.readValues({WireType::BYTE, WireType::BYTE, WireType::BYTE});
         }},
    });
}
