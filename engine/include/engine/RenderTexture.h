// An off-screen target: nodes drawn between begin() and end() land in its texture instead of the frame,
// and its sprite (a child) shows that texture with its own blend function. Centred on its position.
#pragma once

#include "engine/Sprite.h"

#include <memory>

namespace engine {

class RenderTexture;
using RenderTexturePtr = std::shared_ptr<RenderTexture>;

class RenderTexture : public Node {
public:
    // A transparent target of w x h pixels; throws EngineError for a size that is not positive.
    static RenderTexturePtr create(int width, int height);

    bool initWithSize(int width, int height);
    ~RenderTexture() override;

    // Fills the whole target (channels 0..1, rounded to 8 bits), whether or not it is the current target.
    void clear(float r, float g, float b, float a);
    // Makes the texture the renderer's current target, until end().
    void begin();
    void beginWithClear(float r, float g, float b, float a);
    void end();
    // Draws `node` and its subtree into the texture now, in the target's pixel coordinates (origin
    // bottom-left), as if the node's parent stood at the target's origin.
    void visitInto(const NodePtr& node);
    void visitInto(Node& node);

    // The sprite that shows the texture; drawn with SRC_ALPHA / ONE_MINUS_SRC_ALPHA unless changed.
    const SpritePtr& getSprite() const { return sprite_; }
    const TexturePtr& getTexture() const { return texture_; }
    const Image& getImage() const { return texture_->image(); }
    Image& getImage() { return texture_->image(); }
    void saveToFile(const std::string& pngPath) const { texture_->image().savePNG(pngPath); }

protected:
    RenderTexture() = default;
    friend class Node; // Node::createNode

    TexturePtr texture_;
    SpritePtr sprite_;
    bool begun_ = false;
};

} // namespace engine
