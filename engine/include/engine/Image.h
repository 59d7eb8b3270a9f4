// An RGBA8 pixel buffer (straight alpha, row 0 at the top) with PNG load and save.
#pragma once

#include "engine/Types.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace engine {

// Runs of like pixels along each row of an image, so that the renderer can skip, copy or blend a whole run
// at once. Short runs are folded into MIXED ones; a row of many runs is one MIXED run.
struct PixelRuns {
    enum class Kind : uint8_t {
        CLEAR,  // alpha 0
        OPAQUE, // alpha 255
        FLAT,   // one translucent value, in `pixel`
        MIXED,  // anything
    };
    struct Run {
        int x0, x1;
        Kind kind;
        uint8_t pixel[4];
    };
    // Row y's runs (top row 0) are runs[rowStart[y]] up to runs[rowStart[y + 1]], in column order.
    std::vector<uint32_t> rowStart;
    std::vector<Run> runs;
};

class Image {
public:
    Image() = default;
    Image(int width, int height, Color4B fill = {0, 0, 0, 0});
    Image(const Image&) = default;
    Image& operator=(const Image&) = default;
    // The image moved from is left empty.
    Image(Image&& other) noexcept;
    Image& operator=(Image&& other) noexcept;
    int width() const { return width_; }
    int height() const { return height_; }
    bool empty() const { return width_ == 0 || height_ == 0; }
    // Pixel at column x, row y counted from the top.
    Color4B pixel(int x, int y) const;
    void setPixel(int x, int y, Color4B c);
    // Write access: any summary of the pixels is dropped.
    uint8_t* data() {
        changed();
        return pixels_.data();
    }
    const uint8_t* data() const { return pixels_.data(); }
    size_t byteSize() const { return pixels_.size(); }
    void fill(Color4B c);

    // Throws EngineError naming the file when it is missing or does not decode.
    static Image loadPNG(const std::string& path);
    static Image decodePNG(const uint8_t* bytes, size_t size);
    // Same; `name` is used in the error message.
    static Image decodePNG(const uint8_t* bytes, size_t size, const std::string& name);
    void savePNG(const std::string& path) const;
    // Same pixels, written fast (zlib level 1, one row filter, pieces compressed on a few threads at once):
    // larger files, a fraction of the time. Deterministic: the same image gives the same bytes, however many
    // threads wrote them. `opaque` writes the colours alone: what a screen shows of a frame whose blending
    // left its alpha below 255.
    void saveSnapshotPNG(const std::string& path, bool opaque = false) const;
    // Threads kept to help snapshot writes (0: each write is done by its caller alone); up to three by default.
    static void setSnapshotHelpers(int helpers);
    static int snapshotHelpers();

    // The pixels' runs, or nullptr. Pixels are scanned once they are asked for a second time unchanged (so
    // a target redrawn between its draws is never scanned), and kept until the next write access; an image
    // whose every row is one MIXED run keeps no summary.
    const PixelRuns* runs() const;
    // Changes with every write access; a copy keeps it, since it holds the same pixels. No two images with
    // different pixels share one, so results derived from pixels can be kept by version.
    uint64_t version() const { return version_; }

private:
    static uint64_t nextVersion();
    void changed() {
        runs_.reset();
        asked_ = 0;
        version_ = nextVersion();
    }

    int width_ = 0, height_ = 0;
    std::vector<uint8_t> pixels_;
    mutable std::shared_ptr<const PixelRuns> runs_; // shared by copies, which hold the same pixels
    mutable uint8_t asked_ = 0;                     // 0 not asked, 1 asked once, 2 scanned
    uint64_t version_ = nextVersion();
};

} // namespace engine
