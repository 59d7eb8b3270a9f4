// Colour layer: one colour quad over its content size.
#include "engine/LayerColor.h"

#include "engine/Director.h"
#include "engine/Renderer.h"

namespace engine {

// Draws one blended quad over the node's content size, filled from the displayed colour and
// opacity, so tint and alpha cascading from a parent show in it.
LayerColorPtr LayerColor::create() { return create(Color4B{0, 0, 0, 0}); }

LayerColorPtr LayerColor::create(const Color4B& color) {
    Size win = Director::getInstance()->getWinSize();
    return create(color, win.width, win.height);
}

LayerColorPtr LayerColor::create(const Color4B& color, float width, float height) {
    auto layer = createNode<LayerColor>();
    if (layer) layer->initWithColor(color, width, height);
    return layer;
}

bool LayerColor::init() { return Layer::init(); }

// Splits the colour: r, g and b become the node colour and alpha becomes the opacity, so {255, 0,
// 0, 128} is pure red at opacity 128.
bool LayerColor::initWithColor(const Color4B& color, float width, float height) {
    setColor(Color3B{color.r, color.g, color.b});
    setOpacity(color.a);
    setContentSize(Size(width, height));
    return true;
}

void LayerColor::draw(Renderer& renderer, const AffineTransform& nodeToWorld) {
    const Color3B& c = getDisplayedColor();
    renderer.drawColorQuad(nodeToWorld, contentSize_, Color4B{c.r, c.g, c.b, getDisplayedOpacity()}, blend_);
}

} // namespace engine
