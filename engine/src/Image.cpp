// RGBA8 image buffer with PNG decoding and encoding through libpng's simplified API, and a fast encoding for
// snapshots on a few threads.
#include "engine/Image.h"

#include "engine/Error.h"

#include "DeflatePool.h"

#include <libdeflate.h>
#include <png.h>
#include <zlib.h>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#endif

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <new>
#include <utility>
#include <vector>

#include <unistd.h>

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

uint64_t Image::nextVersion() {
    static std::atomic<uint64_t> next{1};
    return next.fetch_add(1, std::memory_order_relaxed);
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

// A snapshot file is written whole: signature, IHDR, sRGB, one IDAT holding the zlib stream of the rows
// (each with the Up filter, which turns flat areas into zeros), IEND. The rows are filtered and compressed
// (zlib level 1) in pieces of about kPieceBytes on a few threads at once. Each piece but the last ends with a
// sync flush, which leaves the stream byte-aligned, so the pieces joined in order are one deflate stream.
// Pieces start without the previous piece's bytes as a dictionary, and their bounds depend on the image's
// size alone: a file's bytes do not depend on how many threads wrote it.
#if defined(__x86_64__) && defined(__GNUC__)
// Sixteen bytes of four pixels less the four above, alpha dropped: twelve bytes, stored as sixteen (the
// last four are overwritten by what follows or lie in the buffer's slack).
__attribute__((target("ssse3"))) size_t upOpaqueSsse3(uint8_t* out, const uint8_t* row, const uint8_t* above,
                                                      size_t pixels) {
    const __m128i drop = _mm_setr_epi8(0, 1, 2, 4, 5, 6, 8, 9, 10, 12, 13, 14, -1, -1, -1, -1);
    size_t x = 0;
    for (; x + 4 <= pixels; x += 4) {
        __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(row + x * 4));
        if (above) v = _mm_sub_epi8(v, _mm_loadu_si128(reinterpret_cast<const __m128i*>(above + x * 4)));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + x * 3), _mm_shuffle_epi8(v, drop));
    }
    return x;
}

bool hasSsse3() {
    static const bool has = __builtin_cpu_supports("ssse3");
    return has;
}
#endif

// Rows y0 up to y1 filtered into `raw`: per row one filter-type byte (2, Up) and the row's bytes less the
// row above's (the first row has a row of zeros above, so Up leaves it as it is), in one pass. `opaque`
// drops the alpha bytes. `raw` holds (row bytes + 1) * (y1 - y0) bytes and 16 bytes of slack.
void filterRows(uint8_t* raw, const uint8_t* pixels, int width, int y0, int y1, bool opaque) {
    const size_t channels = opaque ? 3 : 4, rowBytes = size_t(width) * channels, stride = size_t(width) * 4;
    for (int y = y0; y < y1; ++y) {
        uint8_t* out = raw + (rowBytes + 1) * size_t(y - y0);
        *out++ = 2;
        const uint8_t* row = pixels + stride * size_t(y);
        const uint8_t* above = y > 0 ? row - stride : nullptr;
        if (!opaque) {
            size_t i = 0;
#if defined(__SSE2__)
            for (; i + 16 <= rowBytes; i += 16) {
                __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(row + i));
                if (above) v = _mm_sub_epi8(v, _mm_loadu_si128(reinterpret_cast<const __m128i*>(above + i)));
                _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), v);
            }
#endif
            for (; i < rowBytes; ++i) out[i] = uint8_t(row[i] - (above ? above[i] : 0));
            continue;
        }
        size_t x = 0;
#if defined(__x86_64__) && defined(__GNUC__)
        if (hasSsse3()) x = upOpaqueSsse3(out, row, above, size_t(width));
#endif
        for (; x < size_t(width); ++x)
            for (size_t k = 0; k < 3; ++k) out[x * 3 + k] = uint8_t(row[x * 4 + k] - (above ? above[x * 4 + k] : 0));
    }
}

// Filtered bytes per piece of a snapshot (whole rows; at least one row).
constexpr size_t kPieceBytes = 128 * 1024;

// A thread's buffers for snapshots, kept between writes so that a write of a size seen before neither
// allocates nor fills memory it is about to overwrite.
struct SnapshotScratch {
    struct Piece {
        size_t size;
        uint32_t adler;
        bool ok;
    };
    std::unique_ptr<uint8_t[]> raw, packed, out;
    size_t rawSize = 0, packedSize = 0, outSize = 0;
    std::vector<Piece> pieces;

    static uint8_t* sized(std::unique_ptr<uint8_t[]>& buf, size_t& have, size_t need) {
        if (have < need) {
            buf.reset(new uint8_t[need]); // left uninitialised: every byte read is written first
            have = need;
        }
        return buf.get();
    }
};

void putU32(uint8_t* out, uint32_t v) {
    out[0] = uint8_t(v >> 24);
    out[1] = uint8_t(v >> 16);
    out[2] = uint8_t(v >> 8);
    out[3] = uint8_t(v);
}

// Writes the chunk of `type` whose data (length bytes) is already in place at at + 8; gives its end.
size_t closeChunk(uint8_t* buf, size_t at, const char type[4], size_t length) {
    putU32(buf + at, uint32_t(length));
    std::memcpy(buf + at + 4, type, 4);
    putU32(buf + at + 8 + length, libdeflate_crc32(0, buf + at + 4, length + 4));
    return at + 12 + length;
}

// The file's bytes in the thread's scratch: signature, IHDR, sRGB, one IDAT, IEND.
std::pair<const uint8_t*, size_t> encodeSnapshot(const uint8_t* pixels, int width, int height, bool opaque) {
    static thread_local SnapshotScratch scratch;
    const size_t rowBytes = size_t(width) * (opaque ? 3 : 4) + 1;
    const size_t pieceRows = std::max<size_t>(1, kPieceBytes / rowBytes);
    const size_t count = (size_t(height) + pieceRows - 1) / pieceRows;
    // Each piece has rooms of its own: the filter's slack writes past a piece's end, and pieces are done at once.
    const size_t rawRoom = pieceRows * rowBytes + 16, packedRoom = deflatepool::bound(pieceRows * rowBytes);
    uint8_t* raw = SnapshotScratch::sized(scratch.raw, scratch.rawSize, rawRoom * count);
    uint8_t* packed = SnapshotScratch::sized(scratch.packed, scratch.packedSize, packedRoom * count);
    scratch.pieces.resize(count);
    SnapshotScratch::Piece* pieces = scratch.pieces.data();
    deflatepool::run(count, [&](size_t i, z_stream& z) {
        const int y0 = int(i * pieceRows), y1 = std::min(height, int((i + 1) * pieceRows));
        uint8_t* in = raw + i * rawRoom;
        const size_t n = size_t(y1 - y0) * rowBytes;
        filterRows(in, pixels, width, y0, y1, opaque);
        SnapshotScratch::Piece& piece = pieces[i];
        piece.adler = libdeflate_adler32(1, in, n);
        z.next_in = in;
        z.avail_in = uInt(n);
        z.next_out = packed + i * packedRoom;
        z.avail_out = uInt(packedRoom);
        const bool last = i + 1 == count;
        const int result = deflate(&z, last ? Z_FINISH : Z_SYNC_FLUSH);
        piece.ok = z.avail_in == 0 && z.avail_out > 0 && result == (last ? Z_STREAM_END : Z_OK);
        piece.size = packedRoom - z.avail_out;
    });
    size_t packedTotal = 0;
    for (const auto& piece : scratch.pieces) {
        if (!piece.ok) throw std::bad_alloc(); // cannot happen: the bound always fits
        packedTotal += piece.size;
    }
    constexpr size_t kHead = 8 + 25 + 13 + 8; // signature, IHDR, sRGB, IDAT's length and type
    const size_t idat = 2 + packedTotal + 4;  // zlib header, the pieces, Adler-32
    uint8_t* out = SnapshotScratch::sized(scratch.out, scratch.outSize, kHead + idat + 4 + 12);
    static const uint8_t signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    std::memcpy(out, signature, 8);
    putU32(out + 16, uint32_t(width));
    putU32(out + 20, uint32_t(height));
    const uint8_t header[5] = {8, uint8_t(opaque ? 2 : 6), 0, 0, 0}; // 8-bit RGB or RGBA, no interlace
    std::memcpy(out + 24, header, 5);
    size_t at = closeChunk(out, 8, "IHDR", 13);
    out[at + 8] = 0; // sRGB: perceptual
    at = closeChunk(out, at, "sRGB", 1);
    uint8_t* data = out + at + 8;
    *data++ = 0x78; // deflate, 32 KiB window
    *data++ = 0x01; // fastest level, no dictionary
    uint32_t adler = 1;
    for (size_t i = 0; i < count; ++i) {
        std::memcpy(data, packed + i * packedRoom, pieces[i].size);
        data += pieces[i].size;
        const size_t rows = std::min(pieceRows, size_t(height) - i * pieceRows);
        adler = uint32_t(adler32_combine(adler, pieces[i].adler, z_off_t(rows * rowBytes)));
    }
    putU32(data, adler);
    at = closeChunk(out, at, "IDAT", idat);
    at = closeChunk(out, at, "IEND", 0);
    return {out, at};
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

void Image::setSnapshotHelpers(int helpers) { deflatepool::setHelpers(helpers); }

int Image::snapshotHelpers() { return deflatepool::helpers(); }

void Image::saveSnapshotPNG(const std::string& path, bool opaque) const {
    if (empty()) throw EngineError("cannot save an empty image as PNG: " + path);
    const auto [bytes, size] = encodeSnapshot(pixels_.data(), width_, height_, opaque);
    // An earlier file of that name is unlinked rather than truncated: the file system flushes a truncated
    // file's new blocks at once when it is closed (several milliseconds), a new file's in the background.
    ::unlink(path.c_str());
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) throw EngineError("cannot write PNG " + path + " (" + std::strerror(errno) + ")");
    std::setvbuf(file, nullptr, _IONBF, 0); // one write of the whole file, no copy through a stream buffer
    const bool written = std::fwrite(bytes, 1, size, file) == size;
    const int error = errno;
    if (std::fclose(file) != 0 || !written) {
        std::remove(path.c_str());
        throw EngineError("cannot write PNG " + path + " (" + std::strerror(written ? errno : error) + ")");
    }
}

} // namespace engine
