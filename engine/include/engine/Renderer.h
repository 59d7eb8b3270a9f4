// Software renderer: draws textured and coloured quads into the current target (the frame buffer or a
// render texture) with OpenGL blend-factor arithmetic. Deterministic: the same calls give the same pixels.
#pragma once

#include "engine/Image.h"
#include "engine/ShaderProgram.h"
#include "engine/Types.h"

#include <memory>
#include <vector>

namespace engine {

class Texture2D;
class Node;

class Renderer {
public:
    Renderer();
    // Frame buffer of the window size; resized by the director.
    void resize(int width, int height);
    Image& frameBuffer() { return frame_; }
    const Image& frameBuffer() const { return frame_; }

    // Current target (frame buffer unless a render texture pushed its own).
    void pushTarget(Image* target);
    void popTarget();
    Image& target();
    void clear(Color4B color);

    // Quad of `size` in node space (0,0)-(w,h), mapped to the target by `toTarget` (window coordinates,
    // origin bottom-left). `texRect` is in texture pixels (origin top-left); `rotated` as in a sheet frame.
    struct TexturedQuad {
        const Texture2D* texture = nullptr;
        Rect texRect;
        bool rotated = false;
        bool flipX = false, flipY = false;
        AffineTransform toTarget;
        Size size;
        Color4B color{255, 255, 255, 255}; // tint, alpha = displayed opacity
        BlendFunc blend = BlendFunc::ALPHA_NON_PREMULTIPLIED;
        const ShaderProgram* program = nullptr; // nullptr: standard
    };
    void drawTexturedQuad(const TexturedQuad& quad);
    void drawColorQuad(const AffineTransform& toTarget, Size size, Color4B color,
                       BlendFunc blend = BlendFunc::ALPHA_NON_PREMULTIPLIED);

    uint64_t drawCalls() const { return drawCalls_; }

    // Rows are drawn eight pixels at a time (AVX2) where the processor has it, else with SSE2 and scalar
    // code; the bytes are the same either way. Turning the wide rows off (tests, comparisons) holds for
    // every renderer from the next draw on; turning them on again takes them where the processor has them.
    static void setWideRows(bool on);
    static bool wideRows();

    // Clipping: drawing is limited to the intersection of the pushed rectangles (coordinates of the target,
    // origin bottom-left); a pixel is drawn when its centre lies inside. A queued submission keeps the clip
    // in force when it was submitted.
    void pushClipRect(const Rect& rect);
    void popClipRect();
    bool isClipping() const { return !clips_.empty(); }

    // Node::visit submits each visible node here. While a frame is being queued (beginQueue..flushQueue),
    // submissions are kept and flushQueue() draws them sorted stably by global z-order (tree order within
    // one value); otherwise (e.g. drawing into a render texture) the node is drawn at once.
    void submit(Node* node, const AffineTransform& nodeToWorld);
    void beginQueue();
    void flushQueue();

    // Shaded texels of span programs, kept per texture, program and tint (see Renderer.cpp).
    struct ShadedCache;

private:
    struct Queued {
        float globalZ;
        uint64_t seq;
        Node* node;
        AffineTransform transform;
        bool clipped;
        Rect clip;
    };
    // Clip applied by the drawing calls right now.
    bool clipOn_ = false;
    Rect clipRect_;
    std::vector<Rect> clips_;
    Image frame_;
    std::vector<Image*> targets_;
    std::vector<Queued> queue_;
    bool queueing_ = false;
    uint64_t drawCalls_ = 0;
    std::shared_ptr<ShadedCache> shaded_;
};

} // namespace engine
