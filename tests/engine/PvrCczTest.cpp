// The ".pvr.ccz" image container: what the art tool writes comes back pixel for pixel, through the texture
// cache too (sprites and sheets name such files), and every malformed file is an error naming it.
#include "ScratchDir.h"

#include "engine/Error.h"
#include "engine/FileUtils.h"
#include "engine/PvrCcz.h"
#include "engine/Sprite.h"
#include "engine/Texture2D.h"

#include <gtest/gtest.h>

#include <zlib.h>

#include <cstring>

using namespace engine;
namespace fs = std::filesystem;

namespace {

// Every channel depends on the position, so swapped rows, columns or channels show up. Alpha runs
// from 200 up and stays short of 255 at the sizes used here, so an alpha that is lost shows too.
Image sample(int w, int h) {
    Image img(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            img.setPixel(x, y, {uint8_t(x * 40), uint8_t(y * 60), uint8_t(x + y), uint8_t(200 + x)});
    return img;
}

// Writes the 16 header bytes by hand, without the encoder, so a case can claim a size or version
// that its stream does not have.
std::vector<uint8_t> header(uint32_t w, uint32_t h, uint16_t version = pvrccz::kVersion) {
    std::vector<uint8_t> out = {'G', 'L', 'I', 'Z', uint8_t(version >> 8), uint8_t(version), 0, 0};
    // Most significant byte first: 4097 becomes 00 00 10 01.
    for (uint32_t v : {w, h})
        for (int s = 24; s >= 0; s -= 8) out.push_back(uint8_t(v >> s));
    return out;
}

// Gives a complete zlib stream that inflates to exactly `bytes` bytes. Zero bytes still give a
// valid stream.
std::vector<uint8_t> zlibOf(size_t bytes) {
    std::vector<uint8_t> raw(bytes, 7);
    // compressBound is the worst case; compress2 puts the real length in n, and the resize below
    // drops the unused tail.
    uLongf n = compressBound(uLong(raw.size()));
    std::vector<uint8_t> out(n);
    compress2(out.data(), &n, raw.data(), uLong(raw.size()), 6);
    out.resize(n);
    return out;
}

std::vector<uint8_t> join(std::vector<uint8_t> a, const std::vector<uint8_t>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

TEST(PvrCcz, RoundTripsPixelForPixelAndWritesTheSameBytesEachTime) {
    const Image img = sample(5, 3);
    const std::vector<uint8_t> bytes = pvrccz::encode(img);
    EXPECT_EQ(bytes, pvrccz::encode(img));
    EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 4), "GLIZ");
    const Image back = pvrccz::decode(bytes.data(), bytes.size(), "a.pvr.ccz");
    // The size has to match before the memcmp below, which reads img.byteSize() bytes from both
    // images.
    ASSERT_EQ(back.width(), 5);
    ASSERT_EQ(back.height(), 3);
    EXPECT_EQ(0, std::memcmp(back.data(), img.data(), img.byteSize()));
}

TEST(PvrCcz, TextureCacheAndSpritesOpenTheContainerByItsName) {
    const fs::path res = testutil::scratchDir() / "res";
    fs::create_directories(res / "scene");
    pvrccz::save(sample(4, 2), (res / "scene/map.pvr.ccz").string());
    FileUtils::getInstance()->setDefaultResourceRootPath(res.string());
    auto sprite = Sprite::create("scene/map.pvr.ccz");
    EXPECT_EQ(sprite->getContentSize(), Size(4, 2));
    // The expected pixel is {120, 60, 4, 203}.
    EXPECT_EQ(TextureCache::getInstance()->addImage("scene/map.pvr.ccz")->image().pixel(3, 1),
              sample(4, 2).pixel(3, 1));

    // A PNG under a container name is not a container, and the error names the file.
    sample(2, 2).savePNG((res / "scene/png.pvr.ccz").string());
    try {
        Sprite::create("scene/png.pvr.ccz");
        FAIL() << "a PNG read as a container";
    } catch (const EngineError& e) {
        EXPECT_NE(std::string(e.what()).find("scene/png.pvr.ccz"), std::string::npos) << e.what();
    }
}

TEST(PvrCcz, EveryMalformedFileIsAnErrorNamingIt) {
    const std::vector<uint8_t> good = pvrccz::encode(sample(3, 2));
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        const char* reason;
    };
    std::vector<uint8_t> cut = good;
    // A zlib stream ends in a 4-byte checksum, so losing 3 bytes leaves the pixels whole and only
    // the end of the stream missing.
    cut.resize(cut.size() - 3);
    std::vector<uint8_t> cutStream = zlibOf(4096);
    cutStream.resize(cutStream.size() - 4);
    // The low four bits of a zlib stream's first byte must be 8 (deflate); 0x12 has 2 there, so
    // inflating fails at once.
    std::vector<uint8_t> garbage = header(3, 2);
    garbage.insert(garbage.end(), {0x12, 0x34, 0x56, 0x78, 0x9a});
    // A 3x2 image needs 24 bytes, so streams of 20 and 28 are one pixel short and one over. 8192 x
    // 4096 is exactly 32M pixels and passes the size check; one more row does not.
    const std::vector<Case> cases = {
        {"empty", {}, "cut short"},
        {"header cut", std::vector<uint8_t>(good.begin(), good.begin() + 10), "cut short"},
        {"wrong magic", join({'P', 'V', 'R', '!'}, std::vector<uint8_t>(good.begin() + 4, good.end())), "not an image"},
        {"other version", join(header(3, 2, 2), zlibOf(24)), "version 2"},
        {"no width", join(header(0, 2), zlibOf(0)), "unsupported size"},
        {"over 32M pixels", join(header(8192, 4097), zlibOf(16)), "unsupported size"},
        {"largest size, stream cut short", join(header(8192, 4096), cutStream), "cut short"},
        {"stream cut short", cut, "cut short"},
        {"fewer pixels than the size", join(header(3, 2), zlibOf(20)), "less pixel data"},
        {"more pixels than the size", join(header(3, 2), zlibOf(28)), "more pixel data"},
        {"bytes after the stream", join(good, {0}), "bytes after"},
        {"not zlib", garbage, "zlib"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        try {
            // The empty case passes size 0 with a data pointer that may be null.
            pvrccz::decode(c.bytes.data(), c.bytes.size(), "scene/bad.pvr.ccz");
            ADD_FAILURE() << "decoded";
        } catch (const EngineError& e) {
            const std::string msg = e.what();
            EXPECT_NE(msg.find("scene/bad.pvr.ccz"), std::string::npos) << msg;
            // The reason shows that the case failed on its own fault and not on an earlier check.
            EXPECT_NE(msg.find(c.reason), std::string::npos) << msg;
        }
    }
}

} // namespace
