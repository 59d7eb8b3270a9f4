// The ".pvr.ccz" container: header check, bounded zlib inflate, and the writer used by the art tool.
#include "engine/PvrCcz.h"

#include "engine/Error.h"

#include <zlib.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <fstream>

namespace engine::pvrccz {

namespace {

// Reads and writes a small image container: a header with magic, version, width and height, its
// numbers big-endian, followed by one zlib stream of four-byte pixels. decode checks the header,
// derives the exact pixel byte count from it and has inflateExactly demand that amount before
// anything is copied into an Image. encode builds the same layout in memory, and save writes it to
// disk. Decoding faults go through fail, which adds the image name.
uint32_t readBE32(const uint8_t* p) {
    // Widening before the shift matters: a byte promoted to int would move a top byte of 0x80 or
    // more into the sign bit. Bytes 00 00 01 02 give 258.
    return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | uint32_t(p[3]);
}

void writeBE32(std::vector<uint8_t>& out, uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(uint8_t(v >> shift));
}

[[noreturn]] void fail(const std::string& name, const std::string& why) {
    throw EngineError("image does not decode: " + name + " (" + why + ")");
}

// Inflates exactly `expected` bytes. The output grows as data arrives, so a short file never costs the
// memory its header claims.
std::vector<uint8_t> inflateExactly(const uint8_t* in, size_t inSize, size_t expected, const std::string& name) {
    // zlib counts input in a uInt, so a larger size would be cut by the cast below.
    if (inSize > 0xffffffffu) fail(name, "too large");
    z_stream zs{};
    if (inflateInit(&zs) != Z_OK) fail(name, "zlib cannot start");
    struct End {
        z_stream& z;
        ~End() { inflateEnd(&z); }
    } end{zs};
    zs.next_in = const_cast<Bytef*>(in);
    zs.avail_in = uInt(inSize);

    std::vector<uint8_t> out;
    constexpr size_t kChunk = size_t(1) << 20;
    for (;;) {
        int rc;
        if (out.size() < expected) {
            const size_t old = out.size(), grow = std::min(kChunk, expected - old);
            // Room for at most 1 MiB is added per pass, then trimmed to what inflate really wrote,
            // so 2.5 MiB of pixels take at least three passes. next_out is set again each time
            // because resize can move the buffer.
            out.resize(old + grow);
            zs.next_out = out.data() + old;
            zs.avail_out = uInt(grow);
            rc = inflate(&zs, Z_NO_FLUSH);
            out.resize(old + grow - zs.avail_out);
        } else {
            // Every pixel is there: the stream has to end without giving one byte more.
            uint8_t probe = 0;
            zs.next_out = &probe;
            // One byte of room lets inflate go on to consume the stream's trailer and return
            // Z_STREAM_END.
            zs.avail_out = 1;
            rc = inflate(&zs, Z_NO_FLUSH);
            if (zs.avail_out == 0) fail(name, "more pixel data than its size");
        }
        if (rc == Z_STREAM_END) break;
        if (rc == Z_OK) continue; // progress was made
        // Z_BUF_ERROR means no progress was possible; with the input used up, the stream was
        // truncated.
        if (rc == Z_BUF_ERROR && zs.avail_in == 0) fail(name, "cut short");
        fail(name, std::string("zlib: ") + (zs.msg ? zs.msg : "bad data"));
    }
    if (out.size() != expected) fail(name, "less pixel data than its size");
    if (zs.avail_in != 0) fail(name, "bytes after the pixel data");
    return out;
}

} // namespace

bool isContainerName(std::string_view name) {
    constexpr std::string_view suffix = ".pvr.ccz";
    if (name.size() < suffix.size()) return false;
    std::string_view tail = name.substr(name.size() - suffix.size());
    return std::equal(tail.begin(), tail.end(), suffix.begin(),
                      [](char a, char b) { return std::tolower(static_cast<unsigned char>(a)) == b; });
}

Image decode(const uint8_t* bytes, size_t size, const std::string& name) {
    if (bytes == nullptr || size < kHeaderSize) fail(name, "cut short");
    if (std::memcmp(bytes, kMagic, sizeof kMagic) != 0) fail(name, "not an image container");
    const uint16_t version = uint16_t((bytes[4] << 8) | bytes[5]);
    if (version != kVersion) fail(name, "unsupported version " + std::to_string(version));
    const uint32_t width = readBE32(bytes + 8), height = readBE32(bytes + 12);
    // The product is taken in 64 bits because 65536 x 65536 would wrap to 0 in 32 bits and slip
    // under the limit.
    if (width == 0 || height == 0 || uint64_t(width) * height > kMaxPixels)
        fail(name, "unsupported size " + std::to_string(width) + " x " + std::to_string(height));
    const size_t expected = size_t(width) * size_t(height) * 4;
    std::vector<uint8_t> pixels = inflateExactly(bytes + kHeaderSize, size - kHeaderSize, expected, name);
    Image image{int(width), int(height)};
    std::memcpy(image.data(), pixels.data(), expected);
    return image;
}

std::vector<uint8_t> encode(const Image& image) {
    if (image.empty()) throw EngineError("cannot encode an empty image");
    std::vector<uint8_t> out(kMagic, kMagic + sizeof kMagic);
    out.push_back(uint8_t(kVersion >> 8));
    out.push_back(uint8_t(kVersion & 0xff));
    // Bytes 6 and 7 are written as zero and not looked at by decode; they keep the width at offset
    // 8.
    out.push_back(0);
    out.push_back(0);
    writeBE32(out, uint32_t(image.width()));
    writeBE32(out, uint32_t(image.height()));
    uLongf bound = compressBound(uLong(image.byteSize()));
    // compressBound gives the worst case. compress2 then overwrites bound with the real length,
    // and the second resize drops the surplus.
    out.resize(kHeaderSize + bound);
    if (compress2(out.data() + kHeaderSize, &bound, image.data(), uLong(image.byteSize()), 9) != Z_OK)
        throw EngineError("cannot compress an image");
    out.resize(kHeaderSize + bound);
    return out;
}

void save(const Image& image, const std::string& path) {
    // Encoding comes before the open, so an empty image or a failed compression throws before
    // trunc can wipe an existing file.
    std::vector<uint8_t> bytes = encode(image);
    std::ofstream f(path, std::ios::binary | std::ios::trunc);
    if (!f) throw EngineError("cannot write image " + path);
    f.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    if (!f) throw EngineError("cannot write image " + path);
}

} // namespace engine::pvrccz
