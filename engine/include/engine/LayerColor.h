// A rectangle of one colour: its colour and opacity, a content size (the window size by default) and a
// settable blend function. Positioned by its lower-left corner, like every layer.
#pragma once

#include "engine/Layer.h"

#include <memory>

namespace engine {

class LayerColor;
using LayerColorPtr = std::shared_ptr<LayerColor>;

class LayerColor : public Layer {
public:
    // Transparent black of the window size.
    static LayerColorPtr create();
    // The colour's alpha becomes the node's opacity.
    static LayerColorPtr create(const Color4B& color);
    static LayerColorPtr create(const Color4B& color, float width, float height);

    bool init() override;
    bool initWithColor(const Color4B& color, float width, float height);

    void setBlendFunc(const BlendFunc& blend) { blend_ = blend; }
    const BlendFunc& getBlendFunc() const { return blend_; }

    void changeWidth(float w) { setContentSize(Size(w, contentSize_.height)); }
    void changeHeight(float h) { setContentSize(Size(contentSize_.width, h)); }
    void changeWidthAndHeight(float w, float h) { setContentSize(Size(w, h)); }

    void draw(Renderer& renderer, const AffineTransform& nodeToWorld) override;

protected:
    LayerColor() = default;
    friend class Node; // Node::createNode

    BlendFunc blend_ = BlendFunc::ALPHA_NON_PREMULTIPLIED;
};

} // namespace engine
