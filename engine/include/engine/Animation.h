// Frame animations and the animation cache.
//
// ".animate.plist" files hold a dict:
//   animations: dict of name -> { frames: [frame name, ...]   (or dicts with "spriteframe": name)
//                                 delay: seconds per frame    ("delayPerUnit" accepted too; default 0.1)
//                                 loops: integer              (default 1)
//                                 restoreOriginalFrame: bool  (default false) }
//   properties: { spritesheets: [sheet plist, ...] }          (optional; loaded into the sprite-frame
//                                                               cache before the frames are looked up)
// Frame names are looked up in the SpriteFrameCache; a missing frame is an EngineError.
#pragma once

#include "engine/SpriteFrame.h"

#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace engine {

class Animation;
using AnimationPtr = std::shared_ptr<Animation>;

class Animation {
public:
    static AnimationPtr create();
    static AnimationPtr createWithSpriteFrames(std::vector<SpriteFramePtr> frames, float delayPerUnit = 0.1f,
                                               unsigned loops = 1);

    const std::vector<SpriteFramePtr>& getFrames() const { return frames_; }
    size_t getFrameCount() const { return frames_.size(); }
    void addSpriteFrame(const SpriteFramePtr& frame);
    // Adds the frame of that name from the sprite-frame cache; throws EngineError when absent.
    void addSpriteFrameWithName(const std::string& frameName);

    // Seconds each frame shows. Animate actions made afterwards use the new value.
    float getDelayPerUnit() const { return delayPerUnit_; }
    void setDelayPerUnit(float seconds) { delayPerUnit_ = seconds; }
    // Times the frames play in one Animate (at least 1).
    unsigned getLoops() const { return loops_; }
    void setLoops(unsigned loops) { loops_ = loops == 0 ? 1 : loops; }
    // When true, the sprite gets back the frame it showed before the Animate once the action stops.
    bool getRestoreOriginalFrame() const { return restoreOriginalFrame_; }
    void setRestoreOriginalFrame(bool restore) { restoreOriginalFrame_ = restore; }
    // One pass over the frames.
    float getDuration() const { return delayPerUnit_ * float(frames_.size()); }

private:
    std::vector<SpriteFramePtr> frames_;
    float delayPerUnit_ = 0.1f;
    unsigned loops_ = 1;
    bool restoreOriginalFrame_ = false;
};

class AnimationCache {
public:
    static AnimationCache* getInstance();
    static void destroyInstance();

    // Loads every animation of the file; a file already loaded is skipped, so the cached objects (and a
    // delay set on them) stay as they are. Throws EngineError for a missing or malformed file.
    void addAnimationsWithFile(const std::string& plistPath);
    void addAnimation(const AnimationPtr& animation, const std::string& name);
    // The shared cached object, or nullptr.
    AnimationPtr getAnimation(const std::string& name) const;
    void removeAnimation(const std::string& name) { animations_.erase(name); }
    void removeAll();

private:
    AnimationCache() = default;
    std::unordered_map<std::string, AnimationPtr> animations_;
    std::unordered_set<std::string> loadedFiles_;
};

} // namespace engine
