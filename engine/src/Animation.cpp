// Animation, AnimationCache and the Animate action that plays an animation on a Sprite.
#include "engine/Animation.h"

#include "engine/Action.h"
#include "engine/Error.h"
#include "engine/FileUtils.h"
#include "engine/PlistParser.h"
#include "engine/Sprite.h"
#include "engine/SpriteFrameCache.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

// Plays frame sequences on sprites and keeps named animations loaded from plist files in one
// shared cache. A file load first adds the sprite sheets it lists, then resolves frame names
// against the sprite frame cache, and publishes its animations once the whole file has passed its
// checks. Animate wraps an animation in an action that copies its frames and loop count at
// construction, so edits to the animation made later don't change a playing action. Once started
// on a Sprite, the action maps progress to a step and swaps the sprite's frame when that step
// changes.
std::unique_ptr<AnimationCache>& instanceSlot() {
    static std::unique_ptr<AnimationCache> instance;
    return instance;
}

// Shows frame floor(t * frames * loops) modulo the frame count; t = 1 shows the last frame.
class AnimateAction : public ActionInterval {
public:
    explicit AnimateAction(AnimationPtr animation) : animation_(std::move(animation)) {
        frames_ = animation_->getFrames();
        // A loop count of 0 plays once. Four frames at a delay of 0.1 with 2 loops give a duration
        // of 0.8.
        loops_ = std::max(1u, animation_->getLoops());
        restore_ = animation_->getRestoreOriginalFrame();
        initWithDuration(animation_->getDelayPerUnit() * float(frames_.size()) * float(loops_));
    }

    void startWithTarget(Node* target) override {
        sprite_ = dynamic_cast<Sprite*>(target);
        if (!sprite_) throw EngineError("Animate: the target is not a Sprite");
        ActionInterval::startWithTarget(target);
        // sprite_ is a raw pointer, so this weak reference is what tells stop() whether the sprite
        // still exists.
        alive_ = sprite_->weak_from_this();
        // Taken before the first update replaces it, so that stop() can put it back.
        original_ = sprite_->getSpriteFrame();
        // No real step has this value, so the first update sets a frame even for step 0, also when
        // the action is run again.
        shown_ = SIZE_MAX;
    }

    // Steps count through all loops: with 4 frames and 2 loops there are 8, so t = 0.375 gives
    // step 3 and frame 3, t = 0.5 gives step 4 and frame 0 again, and t = 1 gives step 7 and frame
    // 3.
    void update(float t) override {
        if (!sprite_ || frames_.empty()) return;
        const size_t total = frames_.size() * loops_;
        // The small bias puts a step that lands exactly on a frame boundary on the later frame.
        size_t index = t >= 1.f ? total - 1 : size_t(std::floor(std::max(0.f, t) * float(total) + 1e-4f));
        // The bias can lift a t just below 1 past the end: with 8 steps, 0.99999 becomes 8.00002
        // and so step 8, which is cut back to 7.
        index = std::min(index, total - 1);
        if (index == shown_) return;
        shown_ = index;
        sprite_->setSpriteFrame(frames_[index % frames_.size()]);
    }

    void stop() override {
        // A sprite being destroyed (its actions stop from its destructor) is left alone.
        if (sprite_ && restore_ && !alive_.expired()) sprite_->setSpriteFrame(original_);
        // With the pointer cleared, a second stop() or a late update() leaves the sprite
        // untouched.
        sprite_ = nullptr;
        alive_.reset();
        original_.reset();
        ActionInterval::stop();
    }

    // Builds from the animation again, so the copy picks up frames and settings changed since this
    // action was made.
    std::shared_ptr<Action> clone() const override { return std::make_shared<AnimateAction>(animation_); }

    // Reverses the frames copied at construction into a new Animation, leaving the shared one
    // unchanged.
    std::shared_ptr<FiniteTimeAction> reverse() const override {
        std::vector<SpriteFramePtr> frames(frames_.rbegin(), frames_.rend());
        auto reversed = Animation::createWithSpriteFrames(std::move(frames), animation_->getDelayPerUnit(), loops_);
        reversed->setRestoreOriginalFrame(restore_);
        return std::make_shared<AnimateAction>(reversed);
    }

private:
    AnimationPtr animation_;
    std::vector<SpriteFramePtr> frames_;
    unsigned loops_ = 1;
    bool restore_ = false;
    Sprite* sprite_ = nullptr;
    std::weak_ptr<Node> alive_;
    SpriteFramePtr original_;
    size_t shown_ = SIZE_MAX;
};

} // namespace

FiniteActionPtr Animate(std::shared_ptr<Animation> animation) {
    if (!animation) throw EngineError("Animate: no animation");
    return std::make_shared<AnimateAction>(std::move(animation));
}

AnimationPtr Animation::create() { return std::make_shared<Animation>(); }

// Frames go in through addSpriteFrame, so a null one throws here and not during playback.
AnimationPtr Animation::createWithSpriteFrames(std::vector<SpriteFramePtr> frames, float delayPerUnit, unsigned loops) {
    auto a = std::make_shared<Animation>();
    for (auto& f : frames) a->addSpriteFrame(f);
    a->setDelayPerUnit(delayPerUnit);
    a->setLoops(loops);
    return a;
}

void Animation::addSpriteFrame(const SpriteFramePtr& frame) {
    if (!frame) throw EngineError("Animation: null sprite frame");
    frames_.push_back(frame);
}

// The name is resolved now, so the frame must already be in the sprite frame cache.
void Animation::addSpriteFrameWithName(const std::string& frameName) {
    auto frame = SpriteFrameCache::getInstance()->getSpriteFrameByName(frameName);
    if (!frame) throw EngineError("Animation: sprite frame \"" + frameName + "\" not in the cache");
    frames_.push_back(std::move(frame));
}

AnimationCache* AnimationCache::getInstance() {
    auto& slot = instanceSlot();
    if (!slot) slot.reset(new AnimationCache());
    return slot.get();
}

// Pointers from getInstance() dangle after this; the next getInstance() makes an empty cache.
void AnimationCache::destroyInstance() { instanceSlot().reset(); }

void AnimationCache::addAnimationsWithFile(const std::string& plistPath) {
    std::string full = FileUtils::getInstance()->fullPathForFilename(plistPath);
    if (full.empty()) throw EngineError("animation file " + plistPath + ": file not found");
    // Keyed by resolved path. A repeated load does nothing, even if some of the file's animations
    // have been replaced since.
    if (loadedFiles_.count(full)) return;
    PlistValue root = PlistParser::parseFile(full);
    // Throws on every call, and the code after each check relies on that, for instance when it
    // dereferences a pointer just tested.
    auto fail = [&](const std::string& what) -> void {
        throw EngineError("animation file " + plistPath + ": " + what);
    };
    if (!root.isDict()) fail("top level is not a dict");
    if (const PlistValue* props = root.find("properties"))
        if (const PlistValue* sheets = props->find("spritesheets"))
            for (const auto& sheet : sheets->asArray()) {
                if (!sheet.isString() || sheet.asString().empty()) fail("bad entry in \"spritesheets\"");
                // Sheets must be loaded before the frame lookups below. They stay loaded if a
                // later check fails.
                SpriteFrameCache::getInstance()->addSpriteFramesWithFile(sheet.asString());
            }
    const PlistValue* anims = root.find("animations");
    if (!anims || !anims->isDict()) fail("no \"animations\" dict");

    // Collected here first, so a bad entry leaves animations_ and loadedFiles_ as they were and
    // the file can be loaded again.
    std::vector<std::pair<std::string, AnimationPtr>> built;
    auto* frames = SpriteFrameCache::getInstance();
    for (const auto& [name, def] : anims->asDict()) {
        const std::string where = "animation \"" + name + "\": ";
        if (!def.isDict()) fail(where + "not a dict");
        const PlistValue* list = def.find("frames");
        if (!list || !list->isArray()) fail(where + "no \"frames\" array");
        auto anim = Animation::create();
        for (const auto& entry : list->asArray()) {
            std::string frameName;
            // An entry is either the frame name itself or a dict holding it under "spriteframe";
            // anything that yields no name is rejected below.
            if (entry.isString()) frameName = entry.asString();
            else if (const PlistValue* sf = entry.find("spriteframe")) frameName = sf->asString();
            if (frameName.empty()) fail(where + "bad frame entry");
            auto frame = frames->getSpriteFrameByName(frameName);
            if (!frame) fail(where + "sprite frame \"" + frameName + "\" not in the cache");
            anim->addSpriteFrame(frame);
        }
        const PlistValue* delay = def.find("delay");
        // "delay" wins when both keys are present; with neither, the Animation keeps its default.
        if (!delay) delay = def.find("delayPerUnit");
        if (delay) {
            double d = delay->asDouble(-1);
            // Written as a negated range so that NaN, which fails both comparisons, is rejected
            // too.
            if (!(d >= 0 && d < 1e6)) fail(where + "bad delay");
            anim->setDelayPerUnit(float(d));
        }
        if (const PlistValue* loops = def.find("loops")) {
            int64_t n = loops->asInt(-1);
            // Checked at 64 bits before narrowing to unsigned. Zero passes and is played as one
            // loop.
            if (n < 0 || n > 1000000) fail(where + "bad loops");
            anim->setLoops(unsigned(n));
        }
        if (const PlistValue* restore = def.find("restoreOriginalFrame"))
            anim->setRestoreOriginalFrame(restore->asBool());
        built.emplace_back(name, std::move(anim));
    }
    // Replaces animations already cached under the same names.
    for (auto& [name, anim] : built) animations_[name] = std::move(anim);
    loadedFiles_.insert(full);
}

void AnimationCache::addAnimation(const AnimationPtr& animation, const std::string& name) {
    if (!animation) throw EngineError("AnimationCache: null animation for \"" + name + "\"");
    animations_[name] = animation;
}

// Gives null for an unknown name. The animation is shared with the cache, not copied.
AnimationPtr AnimationCache::getAnimation(const std::string& name) const {
    auto it = animations_.find(name);
    return it == animations_.end() ? nullptr : it->second;
}

void AnimationCache::removeAll() {
    animations_.clear();
    // Forgotten together with the animations; otherwise loading the same file again would return
    // early and leave the cache empty.
    loadedFiles_.clear();
}

} // namespace engine
