// Raid window helpers: optional frames, default-font labels, the item tip, the clock and opening on the scene.

#include "ui/gve/RaidUi.h"

#include "AssetsMgr.h"
#include "UIHelper.h"
#include "native/Bridge.h"
#include "shared/MachTimer.h"
#include "ui/SceneTop.h"

#include "engine/Director.h"
#include "engine/Scene.h"
#include "engine/SpriteFrameCache.h"

#include <algorithm>

namespace raidui {

// Small helpers shared by the raid windows: they build sprites and labels, prepare numbers for
// display, and open windows once their assets are loaded. The sprite lookup here falls back to a
// blank sprite, so callers can place and scale the result without a null check.
engine::SpritePtr frameOrEmpty(const std::string& frameName) {
    if (engine::SpriteFrameCache::getInstance()->hasSpriteFrame(frameName))
        return engine::Sprite::createWithSpriteFrameName(frameName);
    return engine::Sprite::create();
}

// When the frame is missing, the sprite keeps what it showed before and the caller learns of it
// from the result.
bool setFrameIfPresent(const engine::SpritePtr& sprite, const std::string& frameName) {
    auto frame = engine::SpriteFrameCache::getInstance()->getSpriteFrameByName(frameName);
    if (!frame) return false;
    sprite->setSpriteFrame(frame);
    return true;
}

engine::Scale9SpritePtr slice(const std::string& frameName, const engine::Size& size, float inset) {
    auto s = engine::Scale9Sprite::createWithSpriteFrameName(frameName);
    s->setInsets(inset, inset, inset, inset);
    s->setPreferredSize(size);
    return s;
}

engine::ui::TextPtr text(const std::string& str, float fontSize, engine::Color3B color, engine::Vec2 anchor) {
    auto t = UIHelper::createText(str, fontSize);
    t->setTextColor(engine::Color4B{color.r, color.g, color.b, 255});
    t->setAnchorPoint(anchor);
    return t;
}

engine::ui::ButtonPtr frameButton(const std::string& normal, const std::string& pressed) {
    return engine::ui::Button::create(normal, pressed, "", engine::ui::TextureResType::PLIST);
}

engine::ui::ImageViewPtr frameImage(const std::string& frameName) {
    return engine::ui::ImageView::create(frameName, engine::ui::TextureResType::PLIST);
}

void openItemTip(const engine::NodePtr& beside, int tplid) {
    native::BridgeArgs args;
    args.emplace_back(beside);
    args.emplace_back(tplid);
    native::callBridge(ScriptFunType::CREATE_ITEM_TIP, args);
}

int64_t now() { return engine::Director::getInstance()->now(); }

// A time already past is shown as zero, not as a negative value.
std::string clock(int64_t seconds) { return MachTimer::formatTime(std::max<int64_t>(0, seconds)); }

// Clamps before converting, so 137 gives 100 and -20 gives 0.
float barPercent(int64_t percent) { return static_cast<float>(std::clamp<int64_t>(percent, 0, 100)); }

void openOnRunningScene(const std::string& rule, const std::function<engine::NodePtr()>& build) {
    // The builder is copied into the callback, because loading may finish after this function has
    // returned.
    AssetsMgr::loadAssets(rule, [build](bool ok) {
        if (!ok) return;
        // The scene is looked up after loading, so the window lands on the one running then. With
        // no scene, the builder is not called.
        auto scene = engine::Director::getInstance()->getRunningScene();
        if (!scene) return;
        if (engine::NodePtr window = build()) SceneTop::add(*scene, window);
    });
}

} // namespace raidui
