// The protocol values the item template's numbers are compared with.
#include "dal/TemplateProtocol.h"

#include <protocol/PacketCodes.h>

// Compares a plain number with the wire values of four protocol enumerators, the first match
// winning. A number that matches none gives OTHER instead of an error, and the header needs no
// protocol include.
TemplatePropKind templatePropKind(int propType) {
    using protocol::PropType;
    using protocol::toWire;
    if (propType == toWire(PropType::BOX)) return TemplatePropKind::BOX;
    if (propType == toWire(PropType::TOKEN)) return TemplatePropKind::TOKEN;
    if (propType == toWire(PropType::GEMSTONE)) return TemplatePropKind::GEMSTONE;
    if (propType == toWire(PropType::CARD)) return TemplatePropKind::CARD;
    return TemplatePropKind::OTHER;
}

int templateItemTypeEquip() { return protocol::toWire(protocol::ItemType::EQUIP); }
