// An RGBA8 pixel buffer (straight alpha, row 0 at the top) with PNG load and save.
#pragma once

#include "engine/Types.h"

#include <cstdint>
#include <string>
#include <vector>

namespace engine {

class Image {
public:
    Image() = default;
    Image(int width, int height, Color4B fill = {0, 0, 0, 0});
    int width() const { return width_; }
    int height() const { return height_; }
    bool empty() const { return width_ == 0 || height_ == 0; }
    // Pixel at column x, row y counted from the top.
    Color4B pixel(int x, int y) const;
    void setPixel(int x, int y, Color4B c);
    uint8_t* data() { return pixels_.data(); }
    const uint8_t* data() const { return pixels_.data(); }
    size_t byteSize() const { return pixels_.size(); }
    void fill(Color4B c);

    // Throws EngineError naming the file when it is missing or does not decode.
    static Image loadPNG(const std::string& path);
    static Image decodePNG(const uint8_t* bytes, size_t size);
    // Same; `name` is used in the error message.
    static Image decodePNG(const uint8_t* bytes, size_t size, const std::string& name);
    void savePNG(const std::string& path) const;
    // Same pixels, written fast (zlib level 1, no row filter): larger files, a fraction of the time.
    // Deterministic: the same image gives the same bytes. `opaque` writes the colours alone: what a screen
    // shows of a frame whose blending left its alpha below 255.
    void saveSnapshotPNG(const std::string& path, bool opaque = false) const;

private:
    int width_ = 0, height_ = 0;
    std::vector<uint8_t> pixels_;
};

} // namespace engine
