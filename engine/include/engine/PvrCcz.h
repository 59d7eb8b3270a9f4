// The engine's own compressed image container, read under the ".pvr.ccz" names the game's art uses:
//
//   offset 0   4 bytes  magic "GLIZ"
//   offset 4   2 bytes  version, big-endian, 1
//   offset 6   2 bytes  reserved, 0
//   offset 8   4 bytes  width in pixels, big-endian
//   offset 12  4 bytes  height in pixels, big-endian
//   offset 16  zlib stream of width * height RGBA8 pixels (straight alpha, row 0 at the top), nothing after it
//
// Anything else (wrong magic or version, a size of 0 or over 32M pixels, data cut short, a zlib error, more
// or fewer pixel bytes than the header says, bytes after the stream) is an EngineError naming the file.
#pragma once

#include "engine/Image.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

namespace pvrccz {

inline constexpr char kMagic[4] = {'G', 'L', 'I', 'Z'};
inline constexpr uint16_t kVersion = 1;
inline constexpr size_t kHeaderSize = 16;
// Same bound as for PNG: 32M pixels (128 MiB decoded).
inline constexpr uint64_t kMaxPixels = uint64_t(1) << 25;

// True when the name ends with ".pvr.ccz" (letter case ignored).
bool isContainerName(std::string_view name);

// Throws EngineError naming `name` when the data is not a well-formed container.
Image decode(const uint8_t* bytes, size_t size, const std::string& name);
// The image as a container (zlib level 9, so the art tool writes the same bytes each run).
std::vector<uint8_t> encode(const Image& image);
// Writes encode(image) to the file; throws EngineError when it cannot.
void save(const Image& image, const std::string& path);

} // namespace pvrccz

} // namespace engine
