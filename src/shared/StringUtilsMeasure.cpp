#include "shared/StringUtils.h"

#include <engine/Error.h>

float defaultSystemFontWidth(const std::string&, const std::string&, float) {
    throw engine::TracedError("StringUtils: no text measure installed");
}
