// Sprite frames by name, loaded from property-list sheets.
//
// Sheet formats read: format 0 (frame dicts with x, y, width, height, offsetX, offsetY, originalWidth,
// originalHeight), formats 1 and 2 ("frame" "{{x,y},{w,h}}", "offset" "{x,y}", "rotated", "sourceSize"
// "{w,h}") and format 3 ("textureRect", "spriteOffset", "textureRotated", "spriteSourceSize", "aliases").
// The texture is metadata "textureFileName" (or "realTextureFileName"), taken beside the plist; without
// it, the plist's own name with ".png". Offsets are kept as written in the sheet (x right, y up).
// A frame's rect size is the unrotated sprite size; a rotated frame covers height x width pixels of the
// texture from rect.origin. Rectangles outside the texture are refused.
#pragma once

#include "engine/SpriteFrame.h"

#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>

namespace engine {

class SpriteFrameCache {
public:
    static SpriteFrameCache* getInstance();
    static void destroyInstance();

    // Adds every frame of the sheet; a sheet already added is skipped. A frame name already present is
    // replaced by the newer sheet's. Throws EngineError for a missing or malformed sheet or texture.
    // The sheet's name is resolved against the search paths once: adding it again while the search paths and
    // resource root are unchanged touches no file (a loaded sheet stays usable when its file is gone), while a
    // name that now resolves to another file loads that file.
    void addSpriteFramesWithFile(const std::string& plistPath);
    // Same, with the texture given instead of taken from the sheet.
    void addSpriteFramesWithFile(const std::string& plistPath, const std::string& textureFile);
    bool isSpriteFramesWithFileLoaded(const std::string& plistPath) const;

    void addSpriteFrame(const SpriteFramePtr& frame, const std::string& name);
    // nullptr when absent.
    SpriteFramePtr getSpriteFrameByName(const std::string& name) const;
    bool hasSpriteFrame(const std::string& name) const { return frames_.count(name) != 0; }
    void removeSpriteFrameByName(const std::string& name);
    void removeAll();
    size_t size() const { return frames_.size(); }

private:
    SpriteFrameCache() = default;
    void load(const std::string& plistPath, const std::string* textureFile);
    // The name asked for with the resource root and search paths it is resolved under (the name alone when
    // absolute).
    static std::string sheetKey(const std::string& plistPath);
    // Whether the sheet the name stands for under the current search paths is loaded, without looking at files.
    bool loadedByKey(const std::string& key) const;

    std::unordered_map<std::string, SpriteFramePtr> frames_;
    std::unordered_set<std::string> loadedSheets_;                // by full path
    std::unordered_map<std::string, std::string> resolvedSheets_; // sheetKey() to full path
};

} // namespace engine
