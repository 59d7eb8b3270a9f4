// The protocol values that the item template's numbers are compared with.
#pragma once

enum class TemplatePropKind { BOX, TOKEN, GEMSTONE, CARD, OTHER };

// Which of the prop types with extra fields `propType` is (compared with BOX, TOKEN, GEMSTONE, CARD in turn).
TemplatePropKind templatePropKind(int propType);
// The value of `EQUIP` of `ItemType`.
int templateItemTypeEquip();
