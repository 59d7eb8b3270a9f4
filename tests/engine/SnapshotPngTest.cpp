// Snapshot files compressed in pieces on several threads: one valid zlib stream that libpng and zlib decode
// to the image's pixels, and the same bytes whatever the number of threads or concurrent writers.
#include "ScratchDir.h"

#include "engine/Image.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

using engine::Color4B;
using engine::Image;

namespace {

// Builds a synthetic image, saves it as a PNG snapshot under different helper-thread settings, and
// compares the files byte for byte. The bytes written with no helpers are the reference; files
// saved with three helpers, or by four threads at once, must equal them. One test also decodes the
// file twice, by a hand-written chunk walk over zlib and by the engine's own loader. The helper
// count is set through a static call on Image, so it must be set before the saves it is meant for.
uint32_t be32(const std::string& s, size_t at) {
    const auto* p = reinterpret_cast<const uint8_t*>(s.data() + at);
    return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3];
}

// A flat band, a gradient and noise, with alpha of every kind.
Image sample(int w, int h) {
    Image img(w, h);
    // The fixed seed gives the same pixels on every run. The generator steps for each pixel, even
    // where its value goes unused, and its unsigned arithmetic wraps by definition.
    uint32_t seed = 12345;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            seed = seed * 1103515245u + 12345u;
            const uint8_t n = uint8_t(seed >> 16);
            // For w = 1000 the bands are x 0-332, 333-665 and 666-999. For w = 1 both limits are
            // 0, so the single pixel is noise.
            if (x < w / 3) {
                img.setPixel(x, y, {30, 60, 90, 255});
            } else if (x < 2 * w / 3) {
                img.setPixel(x, y, {uint8_t(x), uint8_t(y), uint8_t(x + y), uint8_t(y * 3)});
            } else {
                img.setPixel(x, y, {n, uint8_t(n * 7), uint8_t(n ^ 0x5A), uint8_t(n | 1)});
            }
        }
    return img;
}

std::string snapshot(const Image& img, bool opaque, const std::string& name) {
    const auto path = testutil::scratchDir() / name;
    img.saveSnapshotPNG(path.string(), opaque);
    return testutil::readFile(path);
}

// Decodes the file with zlib alone: the IDAT data inflated (which checks its Adler-32) and the Up filter
// undone. Fails the test on anything else.
void expectZlibDecodes(const std::string& file, const Image& img, bool opaque) {
    const size_t channels = opaque ? 3 : 4, rowBytes = size_t(img.width()) * channels + 1;
    std::string idat;
    // Skips the 8-byte PNG signature, then steps by whole chunks: 4 bytes of length, 4 of type,
    // the data and 4 of CRC, hence 12 + length. Data of successive IDAT chunks is joined because
    // together it forms one zlib stream.
    for (size_t at = 8; at + 12 <= file.size();) {
        const size_t length = be32(file, at);
        if (file.compare(at + 4, 4, "IDAT") == 0) idat += file.substr(at + 8, length);
        at += 12 + length;
    }
    // The spare byte lets a stream one byte too long inflate and then fail the size check. A 1x1
    // opaque image has 4 bytes per row, so raw holds 5 and size must come back as 4.
    std::vector<uint8_t> raw(rowBytes * size_t(img.height()) + 1);
    uLongf size = uLongf(raw.size());
    ASSERT_EQ(uncompress(raw.data(), &size, reinterpret_cast<const Bytef*>(idat.data()), uLong(idat.size())), Z_OK);
    ASSERT_EQ(size, raw.size() - 1);
    std::vector<uint8_t> above(rowBytes - 1, 0);
    for (int y = 0; y < img.height(); ++y) {
        const uint8_t* row = raw.data() + size_t(y) * rowBytes;
        ASSERT_EQ(row[0], 2) << "filter of row " << y;
        for (int x = 0; x < img.width(); ++x) {
            uint8_t got[4] = {0, 0, 0, 255};
            for (size_t k = 0; k < channels; ++k) {
                // above holds the previous decoded row, zeros before the first, and is overwritten
                // in place. Sums wrap at 256: 250 + 10 gives 4.
                uint8_t& b = above[size_t(x) * channels + k];
                b = uint8_t(b + row[1 + size_t(x) * channels + k]);
                got[k] = b;
            }
            Color4B want = img.pixel(x, y);
            if (opaque) want.a = 255;
            ASSERT_EQ((Color4B{got[0], got[1], got[2], got[3]}), want) << x << "," << y;
        }
    }
}

TEST(SnapshotPng, PiecesMakeOneStreamWithTheSameBytesForAnyThreadCount) {
    // One pixel; rows longer than a piece (one row a piece); many pieces with a short last one.
    const struct { int w, h; } sizes[] = {{1, 1}, {40000, 3}, {1000, 701}};
    for (const auto& size : sizes) {
        const Image img = sample(size.w, size.h);
        for (bool opaque : {false, true}) {
            SCOPED_TRACE(std::to_string(size.w) + "x" + std::to_string(size.h) + (opaque ? " opaque" : ""));
            Image::setSnapshotHelpers(0);
            const std::string alone = snapshot(img, opaque, "alone.png");
            Image::setSnapshotHelpers(3);
            const std::string helped = snapshot(img, opaque, "helped.png");
            EXPECT_EQ(helped, alone);
            EXPECT_EQ(snapshot(img, opaque, "again.png"), alone);
            expectZlibDecodes(helped, img, opaque);
            const Image back = Image::loadPNG((testutil::scratchDir() / "helped.png").string());
            ASSERT_EQ(back.width(), img.width());
            ASSERT_EQ(back.height(), img.height());
            for (int y = 0; y < img.height(); ++y)
                for (int x = 0; x < img.width(); ++x) {
                    Color4B want = img.pixel(x, y);
                    if (opaque) want.a = 255;
                    ASSERT_EQ(back.pixel(x, y), want) << x << "," << y;
                }
        }
    }
}

TEST(SnapshotPng, WritersOnSeveralThreadsAtOnceGetTheSameBytes) {
    const Image img = sample(1000, 701);
    Image::setSnapshotHelpers(0);
    const std::string alone = snapshot(img, true, "alone.png");
    Image::setSnapshotHelpers(3);
    // Each writer fills its own vector and its own file name, so no lock is needed; the vectors
    // are read only after the joins.
    std::vector<std::string> got[4];
    std::vector<std::thread> writers;
    for (int t = 0; t < 4; ++t)
        writers.emplace_back([&, t] {
            for (int i = 0; i < 5; ++i) got[t].push_back(snapshot(img, true, "writer" + std::to_string(t) + ".png"));
        });
    for (auto& w : writers) w.join();
    for (const auto& files : got)
        for (const auto& file : files) EXPECT_EQ(file, alone);
}

} // namespace
