// Texture cache: each image file is decoded once and shared by every sprite and frame that uses it.
#include "engine/Texture2D.h"

#include "engine/Error.h"
#include "engine/FileUtils.h"
#include "engine/PvrCcz.h"

namespace engine {

// Keeps a map from path to shared texture, so that repeated requests get the same object back.
// addImage tries the name as given, then the resolved full path, and decodes only when both miss;
// failures throw before anything is stored. getTextureForKey looks up what is stored and never
// loads.
TextureCache* TextureCache::getInstance() {
    static TextureCache cache;
    return &cache;
}

TexturePtr TextureCache::addImage(const std::string& path) {
    if (path.empty()) throw EngineError("image file not found: (empty path)");
    if (auto it = textures_.find(path); it != textures_.end()) return it->second;
    std::string full = FileUtils::getInstance()->fullPathForFilename(path);
    if (full.empty()) throw EngineError("image file not found: " + path);
    // Two names can resolve to one file. The second name finds the texture here and is stored as a
    // further key, which spares its next request the path search.
    if (auto it = textures_.find(full); it != textures_.end()) {
        textures_[path] = it->second;
        return it->second;
    }
    auto bytes = FileUtils::getInstance()->getDataFromFile(full);
    if (!bytes) throw EngineError("image file not readable: " + path);
    Image img = pvrccz::isContainerName(path) ? pvrccz::decode(bytes->data(), bytes->size(), path)
                                              : Image::decodePNG(bytes->data(), bytes->size(), path);
    auto tex = std::make_shared<Texture2D>(std::move(img), full);
    textures_[path] = tex;
    textures_[full] = tex;
    return tex;
}

TexturePtr TextureCache::getTextureForKey(const std::string& path) const {
    auto it = textures_.find(path);
    if (it != textures_.end()) return it->second;
    return nullptr;
}

void TextureCache::removeAll() { textures_.clear(); }

} // namespace engine
