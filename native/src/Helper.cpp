// zlib inflation with a bounded output and a clear error on bad data.
#include "native/Helper.h"

#include "engine/Error.h"

#include <zlib.h>

#include <climits>

namespace native::helper {
namespace {
// Inflates and deflates whole strings in memory through zlib, one 16384-byte chunk of output at a
// time. The two structs own the zlib state, so their destructors release it on every way out,
// including a throw in the middle of a loop. The stream reads straight from the caller's string,
// without a copy, and failures are raised as engine::TracedError.
struct Inflater {
    // The zeroed stream matters: null allocator fields make zlib use its default allocator, and
    // inflateInit reads them.
    z_stream s{};
    bool ready = false;
    Inflater() {
        if (inflateInit(&s) != Z_OK) throw engine::TracedError("zlibUncompress: cannot start inflation");
        ready = true;
    }
    ~Inflater() {
        if (ready) inflateEnd(&s);
    }
};
struct Deflater {
    z_stream s{};
    bool ready = false;
    Deflater() {
        if (deflateInit(&s, Z_DEFAULT_COMPRESSION) != Z_OK)
            throw engine::TracedError("zlibCompress: cannot start compression");
        ready = true;
    }
    ~Deflater() {
        if (ready) deflateEnd(&s);
    }
};
} // namespace

std::string zlibUncompress(const std::string& data, size_t maxOutput) {
    if (data.empty()) throw engine::TracedError("zlibUncompress: no data");
    // avail_in is a uInt, so a larger size would be cut short by the cast below.
    if (data.size() > UINT_MAX) throw engine::TracedError("zlibUncompress: input too large");
    Inflater inf;
    inf.s.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
    inf.s.avail_in = static_cast<uInt>(data.size());
    std::string out;
    char buf[16384];
    for (;;) {
        inf.s.next_out = reinterpret_cast<Bytef*>(buf);
        inf.s.avail_out = sizeof buf;
        int rc = inflate(&inf.s, Z_NO_FLUSH);
        size_t got = sizeof buf - inf.s.avail_out;
        // The limit is tested before the append, so `out` never grows past maxOutput. With a limit
        // of 20000, a first full chunk of 16384 passes, and a second would make 32768 and throws.
        if (out.size() + got > maxOutput)
            throw engine::TracedError("zlibUncompress: output exceeds " + std::to_string(maxOutput) + " bytes");
        out.append(buf, got);
        if (rc == Z_STREAM_END) break;
        if (rc == Z_NEED_DICT || rc == Z_DATA_ERROR || rc == Z_MEM_ERROR || rc == Z_STREAM_ERROR) {
            std::string why = inf.s.msg ? inf.s.msg : "bad data";
            throw engine::TracedError("zlibUncompress: corrupt data (" + why + ")");
        }
        // No progress is possible although the end of the stream was not reached, so the input
        // stopped early. Without this exit the loop would spin forever.
        if (rc == Z_BUF_ERROR || (inf.s.avail_in == 0 && got == 0))
            throw engine::TracedError("zlibUncompress: truncated data");
    }
    // The input must be exactly one zlib stream; leftover bytes are an error rather than being
    // ignored.
    if (inf.s.avail_in != 0) throw engine::TracedError("zlibUncompress: trailing bytes after the stream");
    return out;
}

std::string zlibCompress(const std::string& data) {
    if (data.size() > UINT_MAX) throw engine::TracedError("zlibCompress: input too large");
    Deflater def;
    def.s.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
    def.s.avail_in = static_cast<uInt>(data.size());
    std::string out;
    char buf[16384];
    int rc;
    // All input is supplied up front, so Z_FINISH is used from the first call. Z_OK then means the
    // chunk filled up and more output is waiting; Z_STREAM_END ends the loop normally. Empty input
    // is accepted and still yields a valid stream.
    do {
        def.s.next_out = reinterpret_cast<Bytef*>(buf);
        def.s.avail_out = sizeof buf;
        rc = deflate(&def.s, Z_FINISH);
        out.append(buf, sizeof buf - def.s.avail_out);
    } while (rc == Z_OK);
    if (rc != Z_STREAM_END) throw engine::TracedError("zlibCompress: compression failed");
    return out;
}

} // namespace native::helper
