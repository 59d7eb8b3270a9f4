// Native helpers: zlib inflation of template data.
#pragma once

#include <cstddef>
#include <string>

namespace native::helper {

// Output larger than this is refused (a corrupt or hostile stream must not exhaust memory).
inline constexpr size_t ZLIB_MAX_OUTPUT = 16u * 1024u * 1024u;

// Inflates a zlib stream (RFC 1950) into its bytes. Raises engine::TracedError naming the fault on bad or
// truncated data, trailing bytes after the stream's end, or output above maxOutput.
std::string zlibUncompress(const std::string& data, size_t maxOutput = ZLIB_MAX_OUTPUT);

// The inverse, for tests and the simulated server.
std::string zlibCompress(const std::string& data);

} // namespace native::helper
