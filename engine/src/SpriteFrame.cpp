// Sprite frames: a texture rectangle with the trim data of its sheet.
#include "engine/SpriteFrame.h"

namespace engine {

std::shared_ptr<SpriteFrame> SpriteFrame::create(TexturePtr tex, Rect rect, bool rotated, Vec2 offset,
                                                 Size originalSize) {
    auto frame = std::make_shared<SpriteFrame>();
    frame->texture = std::move(tex);
    frame->rect = rect;
    frame->rotated = rotated;
    frame->offset = offset;
    frame->originalSize = (originalSize.width > 0 && originalSize.height > 0) ? originalSize : rect.size;
    return frame;
}

} // namespace engine
