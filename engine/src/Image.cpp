// RGBA8 image buffer with PNG decoding and encoding through libpng's simplified API.
#include "engine/Image.h"

#include "engine/Error.h"

#include <png.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>

namespace engine {

namespace {

// Frees the libpng read/write state on every exit path.
struct PngImage {
    png_image img;
    PngImage() {
        std::memset(&img, 0, sizeof img);
        img.version = PNG_IMAGE_VERSION;
    }
    ~PngImage() { png_image_free(&img); }
    PngImage(const PngImage&) = delete;
    PngImage& operator=(const PngImage&) = delete;
};

// Refuses images whose header asks for more memory than any texture of ours needs (128 MiB decoded).
constexpr uint64_t kMaxPixels = uint64_t(1) << 25;

Image decode(const uint8_t* bytes, size_t size, const std::string& what) {
    if (bytes == nullptr || size == 0) throw EngineError("PNG does not decode: " + what + " (empty data)");
    PngImage png;
    if (!png_image_begin_read_from_memory(&png.img, bytes, size))
        throw EngineError("PNG does not decode: " + what + " (" + png.img.message + ")");
    png.img.format = PNG_FORMAT_RGBA;
    if (png.img.width == 0 || png.img.height == 0 || uint64_t(png.img.width) * uint64_t(png.img.height) > kMaxPixels)
        throw EngineError("PNG does not decode: " + what + " (unsupported size)");
    Image out(int(png.img.width), int(png.img.height));
    if (!png_image_finish_read(&png.img, nullptr, out.data(), 0, nullptr))
        throw EngineError("PNG does not decode: " + what + " (" + png.img.message + ")");
    return out;
}

} // namespace

Image::Image(int width, int height, Color4B fill)
    : width_(width > 0 ? width : 0), height_(height > 0 ? height : 0), pixels_(size_t(width_) * size_t(height_) * 4) {
    if (fill != Color4B{0, 0, 0, 0}) this->fill(fill);
}

Color4B Image::pixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return {0, 0, 0, 0};
    const uint8_t* p = &pixels_[(size_t(y) * size_t(width_) + size_t(x)) * 4];
    return {p[0], p[1], p[2], p[3]};
}

void Image::setPixel(int x, int y, Color4B c) {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
    uint8_t* p = &pixels_[(size_t(y) * size_t(width_) + size_t(x)) * 4];
    p[0] = c.r;
    p[1] = c.g;
    p[2] = c.b;
    p[3] = c.a;
}

void Image::fill(Color4B c) {
    if (pixels_.empty()) return;
    if (c.r == c.g && c.g == c.b && c.b == c.a) {
        std::memset(pixels_.data(), c.r, pixels_.size());
        return;
    }
    // One row pixel by pixel, then whole rows copied.
    const uint8_t bytes[4] = {c.r, c.g, c.b, c.a};
    uint8_t* p = pixels_.data();
    const size_t row = size_t(width_) * 4;
    for (size_t i = 0; i < row; i += 4) std::memcpy(p + i, bytes, 4);
    for (int y = 1; y < height_; ++y) std::memcpy(p + size_t(y) * row, p, row);
}

Image Image::loadPNG(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw EngineError("image file not found: " + path);
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) throw EngineError("image file not readable: " + path);
    return decode(bytes.data(), bytes.size(), path);
}

Image Image::decodePNG(const uint8_t* bytes, size_t size) { return decode(bytes, size, "<memory>"); }

Image Image::decodePNG(const uint8_t* bytes, size_t size, const std::string& name) { return decode(bytes, size, name); }

void Image::savePNG(const std::string& path) const {
    if (empty()) throw EngineError("cannot save an empty image as PNG: " + path);
    PngImage png;
    png.img.width = png_uint_32(width_);
    png.img.height = png_uint_32(height_);
    png.img.format = PNG_FORMAT_RGBA;
    if (!png_image_write_to_file(&png.img, path.c_str(), 0, pixels_.data(), 0, nullptr))
        throw EngineError("cannot write PNG " + path + " (" + png.img.message + ")");
}

} // namespace engine
