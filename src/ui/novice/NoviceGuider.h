// The guide bubble: a guide portrait in a bottom corner of the window and a speech box holding the native
// rich-text node. It stands at its parent's origin (window coordinates) and takes no touches. Without a
// rich-text node from the native game the bubble shows its portrait and box without text.
#pragma once

#include "engine/Node.h"
#include "engine/Sprite.h"

#include <memory>
#include <string>

class NoviceGuider;
using NoviceGuiderPtr = std::shared_ptr<NoviceGuider>;

class NoviceGuider : public engine::Node {
public:
    // LEFT and RIGHT: portrait in the bottom-left (mirrored) or bottom-right corner; UP: the speech box above
    // the portrait, overlapping it; DOWN: beside it.
    enum class DIRECTION : int { LEFT_DOWN = 1, RIGHT_DOWN = 2, LEFT_UP = 3, RIGHT_UP = 4 };

    static constexpr const char* SHEET = "ui/novice.1.plist";
    static constexpr const char* PORTRAIT_SHEET = "ui/drama/1001_half.plist";
    static constexpr const char* PORTRAIT_FRAME = "ui/drama/1001_half.png";
    static constexpr const char* BOX_FRAME = "ui/novice/description_bg.png";

    static NoviceGuiderPtr create(DIRECTION direction = DIRECTION::LEFT_UP);
    static NoviceGuiderPtr create(int direction);
    bool init(int direction);

    // Lays portrait, speech box and text out for the layout and stores it; a value outside the table is
    // stored and moves nothing.
    void setDirection(DIRECTION direction) { setDirection(static_cast<int>(direction)); }
    void setDirection(int direction);
    // Replaces the portrait (a sprite is mirrored as the layout says) and lays out again.
    void setGuiderIcon(const engine::NodePtr& icon);
    // Hands the marked-up text to the native rich-text node (bridge id 14); nothing without a node.
    void loadContent(const std::string& text);

    int getDirection() const { return direction_; }
    const engine::NodePtr& getGuider() const { return guider_; }
    const engine::SpritePtr& getBg() const { return bg_; }
    // The native rich-text node, or null.
    const engine::NodePtr& getRichTxt() const { return richTxt_; }

protected:
    NoviceGuider() = default;
    friend class engine::Node;

private:
    engine::NodePtr guider_;
    engine::SpritePtr bg_;
    engine::NodePtr richTxt_;
    int direction_ = static_cast<int>(DIRECTION::LEFT_UP);
};
