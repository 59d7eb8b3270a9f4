// RGBA8 image buffer with PNG decoding and encoding through libpng's simplified API, and a fast encoding for
// snapshots.
#include "engine/Image.h"

#include "engine/Error.h"

#include <png.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <utility>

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

Image::Image(Image&& other) noexcept
    : width_(other.width_), height_(other.height_), pixels_(std::move(other.pixels_)), runs_(std::move(other.runs_)),
      asked_(other.asked_) {
    other.width_ = other.height_ = 0;
    other.pixels_.clear();
    other.changed();
}

Image& Image::operator=(Image&& other) noexcept {
    if (this == &other) return *this;
    width_ = other.width_;
    height_ = other.height_;
    pixels_ = std::move(other.pixels_);
    runs_ = std::move(other.runs_);
    asked_ = other.asked_;
    other.width_ = other.height_ = 0;
    other.pixels_.clear();
    other.changed();
    return *this;
}

Color4B Image::pixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return {0, 0, 0, 0};
    const uint8_t* p = &pixels_[(size_t(y) * size_t(width_) + size_t(x)) * 4];
    return {p[0], p[1], p[2], p[3]};
}

void Image::setPixel(int x, int y, Color4B c) {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
    changed();
    uint8_t* p = &pixels_[(size_t(y) * size_t(width_) + size_t(x)) * 4];
    p[0] = c.r;
    p[1] = c.g;
    p[2] = c.b;
    p[3] = c.a;
}

void Image::fill(Color4B c) {
    if (pixels_.empty()) return;
    changed();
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

namespace {

// Runs shorter than this are MIXED: drawing them one by one would cost more than blending them.
constexpr int kMinRun = 8;
// A row of more runs is one MIXED run.
constexpr size_t kMaxRunsPerRow = 16;

std::shared_ptr<const PixelRuns> scanRuns(const uint8_t* pixels, int width, int height) {
    using Kind = PixelRuns::Kind;
    auto out = std::make_shared<PixelRuns>();
    out->rowStart.reserve(size_t(height) + 1);
    bool useful = false;
    const size_t stride = size_t(width) * 4;
    for (int y = 0; y < height; ++y) {
        const size_t first = out->runs.size();
        out->rowStart.push_back(uint32_t(first));
        const uint8_t* row = pixels + size_t(y) * stride;
        auto value = [row](int x) {
            uint32_t v;
            std::memcpy(&v, row + size_t(x) * 4, 4);
            return v;
        };
        for (int x = 0; x < width;) {
            const uint8_t a = row[size_t(x) * 4 + 3];
            int end = x + 1;
            Kind kind;
            if (a == 0) {
                while (end < width && row[size_t(end) * 4 + 3] == 0) ++end;
                kind = Kind::CLEAR;
            } else if (a == 255) {
                while (end < width && row[size_t(end) * 4 + 3] == 255) ++end;
                kind = Kind::OPAQUE;
            } else {
                const uint32_t v = value(x);
                while (end < width && value(end) == v) ++end;
                kind = Kind::FLAT;
            }
            if (end - x < kMinRun) kind = Kind::MIXED;
            if (kind == Kind::MIXED && out->runs.size() > first && out->runs.back().kind == Kind::MIXED) {
                out->runs.back().x1 = end;
            } else {
                PixelRuns::Run r{x, end, kind, {0, 0, 0, 0}};
                if (kind == Kind::FLAT) std::memcpy(r.pixel, row + size_t(x) * 4, 4);
                out->runs.push_back(r);
            }
            x = end;
        }
        if (out->runs.size() - first > kMaxRunsPerRow) {
            out->runs.resize(first);
            out->runs.push_back({0, width, Kind::MIXED, {0, 0, 0, 0}});
        }
        if (out->runs.size() - first > 1 || out->runs.back().kind != Kind::MIXED) useful = true;
    }
    out->rowStart.push_back(uint32_t(out->runs.size()));
    if (!useful) return nullptr;
    return out;
}

} // namespace

const PixelRuns* Image::runs() const {
    if (asked_ < 2 && !empty() && ++asked_ == 2) runs_ = scanRuns(pixels_.data(), width_, height_);
    return runs_.get();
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

namespace {

// libpng's write state, freed on every exit path; a libpng error jumps back with its message kept here.
struct PngWriter {
    png_structp png = nullptr;
    png_infop info = nullptr;
    FILE* file = nullptr;
    char message[64] = {};
    ~PngWriter() {
        png_destroy_write_struct(&png, info ? &info : nullptr);
        if (file) std::fclose(file);
    }
};

void pngWriteError(png_structp png, png_const_charp text) {
    auto* w = static_cast<PngWriter*>(png_get_error_ptr(png));
    std::snprintf(w->message, sizeof w->message, "%s", text);
    png_longjmp(png, 1);
}

void pngWriteWarning(png_structp, png_const_charp) {}

// Writes the RGBA rows; returns false with w.message set when libpng fails. No C++ object with a destructor
// lives in this frame, so the error jump skips nothing.
bool writeRows(PngWriter& w, const uint8_t* pixels, int width, int height, bool opaque) {
    if (setjmp(png_jmpbuf(w.png))) return false;
    png_init_io(w.png, w.file);
    png_set_IHDR(w.png, w.info, png_uint_32(width), png_uint_32(height), 8,
                 opaque ? PNG_COLOR_TYPE_RGB : PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_set_sRGB(w.png, w.info, PNG_sRGB_INTENT_PERCEPTUAL);
    // Fast settings: snapshots are written often and read back rarely, so speed wins over size.
    png_set_compression_level(w.png, 1);
    png_set_filter(w.png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
    png_write_info(w.png, w.info);
    if (opaque) png_set_filler(w.png, 0, PNG_FILLER_AFTER); // the rows' alpha bytes are left out
    const size_t stride = size_t(width) * 4;
    for (int y = 0; y < height; ++y) png_write_row(w.png, pixels + size_t(y) * stride);
    png_write_end(w.png, w.info);
    return true;
}

} // namespace

void Image::savePNG(const std::string& path) const {
    if (empty()) throw EngineError("cannot save an empty image as PNG: " + path);
    PngImage png;
    png.img.width = png_uint_32(width_);
    png.img.height = png_uint_32(height_);
    png.img.format = PNG_FORMAT_RGBA;
    if (!png_image_write_to_file(&png.img, path.c_str(), 0, pixels_.data(), 0, nullptr))
        throw EngineError("cannot write PNG " + path + " (" + png.img.message + ")");
}

void Image::saveSnapshotPNG(const std::string& path, bool opaque) const {
    if (empty()) throw EngineError("cannot save an empty image as PNG: " + path);
    bool written = false;
    std::string message;
    {
        PngWriter w;
        w.file = std::fopen(path.c_str(), "wb");
        if (!w.file) throw EngineError("cannot write PNG " + path + " (" + std::strerror(errno) + ")");
        w.png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &w, pngWriteError, pngWriteWarning);
        if (w.png) w.info = png_create_info_struct(w.png);
        if (!w.png || !w.info) std::snprintf(w.message, sizeof w.message, "out of memory");
        else written = writeRows(w, pixels_.data(), width_, height_, opaque);
        if (written && std::fflush(w.file) != 0) {
            written = false;
            std::snprintf(w.message, sizeof w.message, "%s", std::strerror(errno));
        }
        message = w.message;
    }
    if (!written) {
        std::remove(path.c_str());
        throw EngineError("cannot write PNG " + path + " (" + message + ")");
    }
}

} // namespace engine
