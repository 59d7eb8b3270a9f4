// A texture: an image shared by sprites and frames. TextureCache loads each path once.
#pragma once

#include "engine/Image.h"

#include <memory>
#include <string>
#include <unordered_map>

namespace engine {

class Texture2D {
public:
    explicit Texture2D(Image image, std::string path = {}) : image_(std::move(image)), path_(std::move(path)) {}
    const Image& image() const { return image_; }
    Image& image() { return image_; }
    int width() const { return image_.width(); }
    int height() const { return image_.height(); }
    Size getContentSize() const { return Size(float(image_.width()), float(image_.height())); }
    const std::string& path() const { return path_; }

private:
    Image image_;
    std::string path_;
};
using TexturePtr = std::shared_ptr<Texture2D>;

class TextureCache {
public:
    static TextureCache* getInstance();
    // Resolves the path through FileUtils; throws EngineError when missing or not a PNG (a ".pvr.ccz" name:
    // not our image container, see PvrCcz.h).
    TexturePtr addImage(const std::string& path);
    TexturePtr getTextureForKey(const std::string& path) const;
    void removeAll();

private:
    std::unordered_map<std::string, TexturePtr> textures_;
};

} // namespace engine
