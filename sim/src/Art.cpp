// Boxes and buttons of the simulated game.
#include "Art.h"

#include "engine/Director.h"
#include "engine/EventDispatcher.h"
#include "engine/Label.h"
#include "engine/Touch.h"

namespace sim::art {

// Builds the game's boxes and touch controls. The controls draw themselves through box and
// register a swallowing one-by-one touch listener with the director's dispatcher, tied to their
// node. A touch is claimed at its start only if the node is running, visible through all its
// ancestors and under the finger; where it ends then decides whether the callback runs. Listeners
// hold plain node pointers, so they don't keep a node alive and must not be called after it is
// gone.
engine::LayerColorPtr box(const engine::Color4B& color, const engine::Size& size, const std::string& caption,
                          float fontSize) {
    auto node = engine::LayerColor::create(color, size.width, size.height);
    if (!caption.empty()) {
        auto label = engine::Label::createWithSystemFont(caption, "", fontSize);
        label->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
        label->setPosition(size.width / 2, size.height / 2);
        node->addChild(label);
    }
    return node;
}

// Walks up the parents because hiding a parent leaves the child's own flag set. A null node gives
// true.
bool visibleInTree(const engine::Node* node) {
    for (const engine::Node* n = node; n; n = n->getParent())
        if (!n->isVisible()) return false;
    return true;
}

namespace {
// Works in the node's own space, whose origin is the content's lower-left corner whatever the
// anchor. Edges count as inside: on a 100 by 40 node, (100, 40) hits and (101, 40) misses.
bool inside(const engine::Node* node, engine::Vec2 world) {
    engine::Vec2 p = node->convertToNodeSpace(world);
    const engine::Size& s = node->getContentSize();
    return p.x >= 0 && p.y >= 0 && p.x <= s.width && p.y <= s.height;
}
} // namespace

engine::LayerColorPtr button(const std::string& name, const engine::Color4B& color, const engine::Size& size,
                             const std::string& caption, bool centred, std::function<void()> onTap) {
    auto node = box(color, size, caption);
    node->setName(name);
    if (centred) {
        // A layer ignores its anchor when positioned, so without this call the anchor set next
        // would not centre it.
        node->setIgnoreAnchorPointForPosition(false);
        node->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    }
    auto listener = engine::EventListenerTouchOneByOne::create();
    listener->setSwallowTouches(true);
    listener->setClaimsOnlyInside(true); // its test is the content rectangle
    engine::Node* raw = node.get();
    listener->onTouchBegan = [raw](engine::Touch* t) {
        return raw->isRunning() && visibleInTree(raw) && inside(raw, t->getLocation());
    };
    listener->onTouchEnded = [raw, onTap = std::move(onTap)](engine::Touch* t) {
        // Sliding off before release cancels the tap. An empty onTap is skipped, yet the button
        // still swallows the touch.
        if (onTap && inside(raw, t->getLocation())) onTap();
    };
    engine::Director::getInstance()->getEventDispatcher().addEventListenerWithSceneGraphPriority(listener, raw);
    return node;
}

// Sets no end handler: claiming the touch is enough to keep it from whatever lies behind the art.
void blockTouches(const engine::NodePtr& art) {
    auto listener = engine::EventListenerTouchOneByOne::create();
    listener->setSwallowTouches(true);
    listener->setClaimsOnlyInside(true); // its test is the content rectangle
    engine::Node* raw = art.get();
    listener->onTouchBegan = [raw](engine::Touch* t) {
        return raw->isRunning() && visibleInTree(raw) && inside(raw, t->getLocation());
    };
    engine::Director::getInstance()->getEventDispatcher().addEventListenerWithSceneGraphPriority(listener, raw);
}

engine::NodePtr aroundOrigin(const std::string& name, const engine::Color4B& color, const engine::Size& size,
                             const std::string& caption, std::function<void()> onTap) {
    auto node = engine::Node::create();
    node->setName(name);
    node->setContentSize(size);
    auto art = box(color, size, caption);
    art->setPosition(-size.width / 2, -size.height / 2);
    node->addChild(art);
    // The art is shifted by half its size, so inside() would not fit. With 80 by 40, the area runs
    // from (-40, -20) to (40, 20), while the content rectangle covers just its upper-right
    // quarter.
    auto hit = [raw = node.get()](engine::Vec2 world) {
        engine::Vec2 p = raw->convertToNodeSpace(world);
        const engine::Size& s = raw->getContentSize();
        return p.x >= -s.width / 2 && p.y >= -s.height / 2 && p.x <= s.width / 2 && p.y <= s.height / 2;
    };
    auto listener = engine::EventListenerTouchOneByOne::create();
    // Claims-only-inside is left unset here, since the touch area reaches beyond the content
    // rectangle.
    listener->setSwallowTouches(true);
    listener->onTouchBegan = [raw = node.get(), hit](engine::Touch* t) {
        return raw->isRunning() && visibleInTree(raw) && hit(t->getLocation());
    };
    listener->onTouchEnded = [hit, onTap = std::move(onTap)](engine::Touch* t) {
        if (onTap && hit(t->getLocation())) onTap();
    };
    engine::Director::getInstance()->getEventDispatcher().addEventListenerWithSceneGraphPriority(listener, node.get());
    return node;
}

engine::LayerColorPtr draggable(const std::string& name, const engine::Color4B& color, const engine::Size& size,
                                const std::string& caption, std::function<void(engine::Vec2)> onDrop) {
    auto node = box(color, size, caption);
    node->setName(name);
    auto listener = engine::EventListenerTouchOneByOne::create();
    listener->setSwallowTouches(true);
    listener->setClaimsOnlyInside(true); // its test is the content rectangle
    engine::Node* raw = node.get();
    listener->onTouchBegan = [raw](engine::Touch* t) {
        return raw->isRunning() && visibleInTree(raw) && inside(raw, t->getLocation());
    };
    listener->onTouchEnded = [raw, onDrop = std::move(onDrop)](engine::Touch* t) {
        // The reverse of a button's test: a release on the control or its edge drops nothing.
        // onDrop receives the touch's own location, not a point in the node's space.
        if (onDrop && !inside(raw, t->getLocation())) onDrop(t->getLocation());
    };
    engine::Director::getInstance()->getEventDispatcher().addEventListenerWithSceneGraphPriority(listener, raw);
    return node;
}

} // namespace sim::art
