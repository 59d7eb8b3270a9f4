// Frames of the art tool's sheets put on the simulated game's boxes.
#include "Skin.h"

#include "engine/FileUtils.h"
#include "engine/Label.h"
#include "engine/LayerColor.h"
#include "engine/Scale9Sprite.h"
#include "engine/Sprite.h"
#include "engine/SpriteFrameCache.h"

namespace sim::skin {
namespace {

// Turns names into art and hangs that art on existing boxes as child nodes. The dressing calls
// first check that the box, sheets and frame or image file are there, and only then change the
// box, so a false result leaves it as it was. What is already on a box is found again by child
// name, which lets a repeated call replace art instead of stacking it. The string builders at the
// end only compose frame names and don't check that such a frame exists.
constexpr const char* kSheets[] = {"scene/sim.1.plist", "scene/simcity.1.plist", "ui/sim.1.plist"};
// Skin and occupant carry different names so that either can be replaced without removing the
// other.
constexpr const char* kSkinName = "skin";
constexpr const char* kOccupantName = "occupant";

// Loads the sheets into the frame cache when they are not there yet; false when a sheet file is missing.
bool sheetsLoaded() {
    // Sheets loaded before a missing one stay in the cache. A failure isn't remembered, so the
    // next call skips those and tries the missing file again.
    auto* cache = engine::SpriteFrameCache::getInstance();
    auto* files = engine::FileUtils::getInstance();
    for (const char* sheet : kSheets) {
        if (cache->isSpriteFramesWithFileLoaded(sheet)) continue;
        if (!files->isFileExist(sheet)) return false;
        cache->addSpriteFramesWithFile(sheet);
    }
    return true;
}

// Puts the art beneath the box's children, centred on the box, and hides the box's own colour.
void place(const engine::NodePtr& box, const engine::NodePtr& art) {
    if (auto old = box->getChildByName(kSkinName)) old->removeFromParent();
    const engine::Size& size = box->getContentSize();
    art->setName(kSkinName);
    art->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    art->setPosition(size.width / 2, size.height / 2);
    box->addChild(art, -1);
    // The box's colour adds nothing to what lies beneath, whatever opacity a guide's fade gives it.
    if (auto* colour = dynamic_cast<engine::LayerColor*>(box.get()))
        colour->setBlendFunc({engine::BlendFactor::ZERO, engine::BlendFactor::ONE});
}

// Scales each axis on its own, so proportions may change: a 64x32 frame on a 128x128 box gets
// scales 2 and 4. Art with a zero width or height keeps its scale, which avoids dividing by zero.
void fitTo(const engine::NodePtr& art, const engine::Size& own, const engine::Size& size) {
    if (own.width > 0 && own.height > 0) {
        art->setScaleX(size.width / own.width);
        art->setScaleY(size.height / own.height);
    }
}

} // namespace

bool dress(const engine::NodePtr& box, const std::string& frame, float inset) {
    if (!box || !sheetsLoaded()) return false;
    engine::SpriteFramePtr f = engine::SpriteFrameCache::getInstance()->getSpriteFrameByName(frame);
    if (!f) return false;
    const engine::Size size = box->getContentSize();
    // Slicing reaches the box's size through the preferred size, keeping the borders unstretched;
    // plain art is scaled as a whole.
    if (inset > 0) {
        auto art = engine::Scale9Sprite::createWithSpriteFrame(f);
        art->setInsets(inset, inset, inset, inset);
        art->setPreferredSize(size);
        place(box, art);
    } else {
        auto art = engine::Sprite::createWithSpriteFrame(f);
        fitTo(art, art->getContentSize(), size);
        place(box, art);
    }
    return true;
}

// Needs no sheets, only the image file itself.
bool dressWithImage(const engine::NodePtr& box, const std::string& imagePath) {
    if (!box || !engine::FileUtils::getInstance()->isFileExist(imagePath)) return false;
    auto art = engine::Sprite::create(imagePath);
    fitTo(art, art->getContentSize(), box->getContentSize());
    place(box, art);
    return true;
}

bool underlay(const engine::NodePtr& box, const std::string& imagePath, engine::Vec2 at) {
    if (!box || !engine::FileUtils::getInstance()->isFileExist(imagePath)) return false;
    // Shares the skin name with the dressing calls, so an underlay and a skin replace each other.
    if (auto old = box->getChildByName(kSkinName)) old->removeFromParent();
    auto art = engine::Sprite::create(imagePath);
    art->setName(kSkinName);
    art->setAnchorPoint(engine::Vec2(0, 0));
    art->setPosition(at);
    // Above the box's own colour (children below z 0 draw before it), before everything added later.
    box->addChild(art, 0);
    return true;
}

bool occupy(const engine::NodePtr& box, const std::string& frame, float margin) {
    if (!box || !sheetsLoaded()) return false;
    engine::SpriteFramePtr f = engine::SpriteFrameCache::getInstance()->getSpriteFrameByName(frame);
    if (!f) return false;
    if (auto old = box->getChildByName(kOccupantName)) old->removeFromParent();
    const engine::Size& size = box->getContentSize();
    auto art = engine::Sprite::createWithSpriteFrame(f);
    // The margin comes off both sides: a 100x80 box with margin 10 leaves 80x60. It must stay
    // below half the shorter side for the size to remain positive.
    fitTo(art, art->getContentSize(), engine::Size(size.width - 2 * margin, size.height - 2 * margin));
    art->setName(kOccupantName);
    art->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    art->setPosition(size.width / 2, size.height / 2);
    box->addChild(art, -1);
    return true;
}

engine::NodePtr faceOf(const engine::NodePtr& control) {
    if (!control) return nullptr;
    // A colour layer is itself the visible box, even when it has children.
    if (dynamic_cast<engine::LayerColor*>(control.get()) || control->getChildren().empty()) return control;
    return control->getChildren().front();
}

void hideCaption(const engine::NodePtr& box) {
    // Looks at direct children only; labels nested deeper stay visible.
    for (const auto& child : box->getChildren())
        if (dynamic_cast<engine::Label*>(child.get())) child->setVisible(false);
}

void inkCaption(const engine::NodePtr& box) {
    for (const auto& child : box->getChildren())
        if (auto* label = dynamic_cast<engine::Label*>(child.get())) label->setTextColor({60, 36, 18, 255});
}

// Handles only the first label among the direct children. The sheets aren't loaded here: without
// the plate's frame in the cache the text still moves, but gets no plate.
void captionAtFoot(const engine::NodePtr& box) {
    auto* cache = engine::SpriteFrameCache::getInstance();
    for (const auto& child : box->getChildren()) {
        auto* label = dynamic_cast<engine::Label*>(child.get());
        if (!label) continue;
        const float x = box->getContentSize().width / 2, y = 16;
        label->setPosition(x, y);
        if (engine::SpriteFramePtr f = cache->getSpriteFrameByName("ui/sim/tip.png")) {
            auto plate = engine::Scale9Sprite::createWithSpriteFrame(f);
            plate->setInsets(12, 12, 12, 12);
            // A caption 100 wide gets a 128x28 plate, which reaches from 2 to 30 above the box's
            // lower edge.
            plate->setPreferredSize(engine::Size(label->getContentSize().width + 28, 28));
            plate->setPosition(x, y);
            box->addChild(plate, -1);
        }
        // Leaving here also matters because adding the plate changes the child list being
        // iterated.
        return;
    }
}

namespace {
// Integer division keeps the leading digits: 13005 gives 13, a mage, while 12401 gives 12 and
// falls through to archer, as does any unknown id.
const char* heroClass(int weaponItemId) {
    if (weaponItemId / 1000 == 11) return "warrior";
    if (weaponItemId / 1000 == 13) return "mage";
    return "archer";
}
} // namespace

std::string heroFrame(int weaponItemId, bool fighter) {
    return std::string("scene/sim/") + (fighter ? "fighter_" : "hero_") + heroClass(weaponItemId) + ".png";
}

std::string portraitFrame(int weaponItemId) {
    return std::string("ui/sim/portrait_") + heroClass(weaponItemId) + ".png";
}

// Unlike the hero's class, an unknown prefix gets a neutral item picture, not the bow.
std::string itemFrame(int itemId) {
    switch (itemId / 1000) {
    case 11: return "ui/sim/item_sword.png";
    case 13: return "ui/sim/item_staff.png";
    case 12: return "ui/sim/item_bow.png";
    default: return "ui/sim/item.png";
    }
}

std::string menuFrame(int functionOpenType) { return "ui/sim/menu_" + std::to_string(functionOpenType) + ".png"; }

std::string buildingFrame(const std::string& name) { return "scene/sim/building_" + name + ".png"; }

} // namespace sim::skin
