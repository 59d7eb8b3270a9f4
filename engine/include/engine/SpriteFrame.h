// A rectangle of a texture, possibly rotated and trimmed, as listed in a property-list sheet.
#pragma once

#include "engine/Texture2D.h"

#include <memory>

namespace engine {

struct SpriteFrame {
    TexturePtr texture;
    // In texture pixels, origin top-left of the texture. The size is the frame's upright size; a rotated
    // frame occupies rect.size.height x rect.size.width texels from rect.origin.
    Rect rect;
    bool rotated = false; // stored rotated 90 degrees clockwise in the sheet
    Vec2 offset;          // of the trimmed rectangle's centre from the original's centre
    Size originalSize;    // untrimmed size
    std::string name;

    static std::shared_ptr<SpriteFrame> create(TexturePtr tex, Rect rect, bool rotated = false, Vec2 offset = {},
                                               Size originalSize = {});
};
using SpriteFramePtr = std::shared_ptr<SpriteFrame>;

} // namespace engine
