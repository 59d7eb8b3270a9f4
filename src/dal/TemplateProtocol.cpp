#include "dal/TemplateProtocol.h"

TemplatePropKind templatePropKind(int propType) {
    switch (propType) {
    case 1: return TemplatePropKind::BOX;
    case 2: return TemplatePropKind::TOKEN;
    case 3: return TemplatePropKind::GEMSTONE;
    case 4: return TemplatePropKind::CARD;
    default: return TemplatePropKind::OTHER;
    }
}

int templateItemTypeEquip() { return 1; }
