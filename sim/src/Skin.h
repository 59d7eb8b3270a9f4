// Our art on the simulated game's boxes: a frame of the art tool's sheets (or a whole image) drawn beneath a
// box's children over exactly its area, with the box's own colour hidden. Sizes, positions, names and touch
// areas stay as they are, so the guides' marks and rectangles land where they did. Without the art files the
// boxes stay plain colours.
#pragma once

#include "engine/Node.h"

#include <string>

namespace sim::skin {

// Draws the frame over the box: 9-sliced with `inset` kept from each edge, or (inset 0) scaled to the box.
// Returns false, changing nothing, when the frame is not there.
bool dress(const engine::NodePtr& box, const std::string& frame, float inset = 0);
// Same with a whole image file (the map, the battle ground, the city).
bool dressWithImage(const engine::NodePtr& box, const std::string& imagePath);
// The whole image at its own size with its lower-left corner at `at` in the box (its own corner by default),
// beneath its children; the box's colour still shows where the image ends.
bool underlay(const engine::NodePtr& box, const std::string& imagePath, engine::Vec2 at = engine::Vec2(0, 0));
// Puts the frame on the box's art, centred and scaled to fit `margin` inside each edge, above the box's own
// skin and beneath its children (a unit in its slot). Returns false, changing nothing, when it is not there.
bool occupy(const engine::NodePtr& box, const std::string& frame, float margin);
// The box a control drawn around its origin shows (its first child), or the node itself.
engine::NodePtr faceOf(const engine::NodePtr& control);
// Hides the box's caption (figures carry no text).
void hideCaption(const engine::NodePtr& box);
// Dark caption text, for boxes dressed in parchment.
void inkCaption(const engine::NodePtr& box);
// Moves the caption to the foot of the box, on a dark outline (building names under their pictures).
void captionAtFoot(const engine::NodePtr& box);

// Frames by what they show.
std::string heroFrame(int weaponItemId, bool fighter); // the class follows the weapon; archer by default
std::string portraitFrame(int weaponItemId);           // the hero's portrait, by the class of the weapon
std::string itemFrame(int itemId);
std::string menuFrame(int functionOpenType);
std::string buildingFrame(const std::string& name);

} // namespace sim::skin
