// Field encoding, frame encoding and decoding, and the checked field reader.
#include "protocol/Wire.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <new>
#include <utility>

#if defined(__SANITIZE_ADDRESS__)
#define GL_ADDRESS_CHECKED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define GL_ADDRESS_CHECKED 1
#endif
#endif
#if GL_ADDRESS_CHECKED
#include <sanitizer/asan_interface.h>
#endif

namespace protocol {
namespace {

constexpr std::size_t kStringLengthSize = FieldReader::kStringLengthSize;
// A decoder's buffer is handed out with the one frame it holds while it is at most twice the frame and this.
constexpr std::size_t kHandOverSlack = 256;

std::size_t fixedSize(WireType t) { return FieldReader::fixedSize(t); }

// A spare block is marked unusable while it is kept, so that the address checker reports any use of a block
// through what owned it before, as it would after a free.
void park(const void* block, std::size_t size) {
    (void)block;
    (void)size;
#if GL_ADDRESS_CHECKED
    ASAN_POISON_MEMORY_REGION(block, size);
#endif
}
void unpark(const void* block, std::size_t size) {
    (void)block;
    (void)size;
#if GL_ADDRESS_CHECKED
    ASAN_UNPOISON_MEMORY_REGION(block, size);
#endif
}

// Largest block a thread keeps for reuse, of either kind; a body or a frame of a few thousand rows fits.
constexpr std::size_t kSpareLimit = 64 * 1024;

// One body block per thread, kept when a heap body is dropped and taken by the next body to leave its inline
// bytes: a thread that builds one list after another allocates once.
struct SpareBlock {
    std::uint8_t* data = nullptr;
    std::size_t size = 0;
    SpareBlock() = default;
    SpareBlock(const SpareBlock&) = delete;
    SpareBlock& operator=(const SpareBlock&) = delete;
    ~SpareBlock();
};
thread_local SpareBlock spareBlock;

// One frame buffer per thread, kept when a packet that owns its bytes is dropped and taken by the next decoder
// that needs a new buffer (a frame handed out takes its decoder's buffer with it).
struct SpareFrame {
    std::vector<std::uint8_t> bytes;
    SpareFrame() = default;
    SpareFrame(const SpareFrame&) = delete;
    SpareFrame& operator=(const SpareFrame&) = delete;
    ~SpareFrame();
};
thread_local SpareFrame spareFrame;

// Set when a thread's spares are destroyed, as it ends. Bodies and packets of the thread still alive then
// (made before the spares were first used, so destroyed after them) free their own bytes, and nothing takes
// a spare. A flag of its own, with nothing to destroy, so it stays readable to the thread's end.
thread_local bool sparesGone = false;

SpareBlock::~SpareBlock() {
    sparesGone = true;
    unpark(data, size);
    std::free(data);
}

SpareFrame::~SpareFrame() {
    sparesGone = true;
    unpark(bytes.data(), bytes.capacity());
}

template <class T> Value fitted(WireType type, std::int64_t v) {
    detail::fitInt(type, v);
    return Value(std::in_place_type<T>, static_cast<T>(v));
}

} // namespace

namespace detail {
void notFit(WireType type, std::int64_t v) {
    throw WireError("value " + std::to_string(v) + " does not fit " + wireTypeName(type));
}
void notFit(WireType type, std::uint64_t v) {
    throw WireError("value " + std::to_string(v) + " does not fit " + wireTypeName(type));
}
void wrongKind(WireType type, const char* given) {
    throw WireError(std::string("body field of type ") + wireTypeName(type) + " given " + given);
}
void unknownType(WireType type) { throw WireError("unknown wire type " + std::to_string(static_cast<int>(type))); }
} // namespace detail

const char* wireTypeName(WireType type) {
    switch (type) {
    case WireType::BYTE: return "BYTE";
    case WireType::SBYTE: return "SBYTE";
    case WireType::SHORT: return "SHORT";
    case WireType::USHORT: return "USHORT";
    case WireType::INT: return "INT";
    case WireType::UINT: return "UINT";
    case WireType::LONG: return "LONG";
    case WireType::ULONG: return "ULONG";
    case WireType::STRING: return "STRING";
    case WireType::BOOL: return "BOOL";
    }
    return "unknown type";
}

Value makeValue(WireType type, std::int64_t v) {
    switch (type) {
    case WireType::BYTE: return fitted<std::uint8_t>(type, v);
    case WireType::SBYTE: return fitted<std::int8_t>(type, v);
    case WireType::SHORT: return fitted<std::int16_t>(type, v);
    case WireType::USHORT: return fitted<std::uint16_t>(type, v);
    case WireType::INT: return fitted<std::int32_t>(type, v);
    case WireType::UINT: return fitted<std::uint32_t>(type, v);
    case WireType::LONG: return Value(std::in_place_type<std::int64_t>, v);
    case WireType::ULONG: return fitted<std::uint64_t>(type, v);
    case WireType::STRING:
    case WireType::BOOL: detail::wrongKind(type, "an integer");
    }
    detail::unknownType(type);
}

Value makeValue(WireType type, std::uint64_t v) {
    if (type == WireType::ULONG) return Value(std::in_place_type<std::uint64_t>, v);
    if (v > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) detail::notFit(type, v);
    return makeValue(type, static_cast<std::int64_t>(v));
}

Value makeValue(WireType type, bool v) {
    if (type != WireType::BOOL) detail::wrongKind(type, "a flag");
    return Value(std::in_place_type<bool>, v);
}

Value makeValue(WireType type, std::string v) {
    if (type != WireType::STRING) detail::wrongKind(type, "a text");
    return Value(std::in_place_type<std::string>, std::move(v));
}

std::int64_t valueAsInt(const Value& v) {
    return std::visit(
        [](const auto& x) -> std::int64_t {
            using T = std::decay_t<decltype(x)>;
            if constexpr (std::is_same_v<T, std::string>) throw WireError("a STRING value read as a number");
            else return static_cast<std::int64_t>(x);
        },
        v);
}

const std::string& valueAsString(const Value& v) {
    if (const auto* s = std::get_if<std::string>(&v)) return *s;
    throw WireError(std::string("a ") + wireTypeName(typeOf(v)) + " value read as a text");
}

namespace {
// Writes one field at p (which has room for it) and returns the end.
std::uint8_t* writeField(std::uint8_t* p, const Value& v) {
    *p++ = static_cast<std::uint8_t>(typeOf(v));
    return std::visit(
        [p](const auto& x) {
            using T = std::decay_t<decltype(x)>;
            if constexpr (std::is_same_v<T, std::string>) {
                detail::putBE(p, x.size(), kStringLengthSize);
                if (!x.empty()) std::memcpy(p + kStringLengthSize, x.data(), x.size());
                return p + kStringLengthSize + x.size();
            } else if constexpr (std::is_same_v<T, bool>) {
                *p = x ? 1 : 0;
                return p + 1;
            } else {
                detail::putBE(p, static_cast<std::uint64_t>(static_cast<std::make_unsigned_t<T>>(x)), sizeof(T));
                return p + sizeof(T);
            }
        },
        v);
}

std::size_t encodedFieldSize(const Value& v) {
    if (const auto* s = std::get_if<std::string>(&v)) return 1 + kStringLengthSize + s->size();
    return 1 + fixedSize(typeOf(v));
}
} // namespace

Body::Body(std::initializer_list<Field> fields) {
    for (const auto& f : fields) add(f);
}

Body::Body(const Body& other) {
    const std::size_t n = other.encodedSize();
    if (n > kInline) {
        data_ = allocate(n);
        cap_ = data_ + n;
    }
    if (n) std::memcpy(data_, other.data_, n);
    end_ = data_ + n;
}

Body::Body(Body&& other) noexcept {
    const std::size_t n = other.encodedSize();
    if (other.isInline()) {
        if (n) std::memcpy(inline_, other.inline_, n);
        end_ = inline_ + n;
    } else {
        data_ = other.data_;
        end_ = other.end_;
        cap_ = other.cap_;
        other.data_ = other.inline_;
        other.cap_ = other.inline_ + kInline;
    }
    other.end_ = other.data_;
}

Body& Body::operator=(const Body& other) {
    if (this != &other) *this = Body(other);
    return *this;
}

Body& Body::operator=(Body&& other) noexcept {
    if (this == &other) return *this;
    this->~Body();
    new (this) Body(std::move(other));
    return *this;
}

Body::~Body() {
    if (!isInline()) releaseBlock(data_, static_cast<std::size_t>(cap_ - data_));
}

void Body::releaseBlock(std::uint8_t* block, std::size_t size) {
    if (!sparesGone && size <= kSpareLimit && size > spareBlock.size) {
        unpark(spareBlock.data, spareBlock.size);
        std::free(spareBlock.data);
        park(block, size);
        spareBlock.data = block;
        spareBlock.size = size;
        return;
    }
    std::free(block);
}

std::uint8_t* Body::takeBlock(std::size_t& size) {
    if (!sparesGone && spareBlock.size >= size) {
        size = spareBlock.size;
        spareBlock.size = 0;
        unpark(spareBlock.data, size);
        return std::exchange(spareBlock.data, nullptr);
    }
    return allocate(size);
}

std::uint8_t* Body::allocate(std::size_t n) {
    auto* p = static_cast<std::uint8_t*>(std::malloc(n));
    if (!p) throw std::bad_alloc();
    return p;
}

void Body::reserveMore(std::size_t n) {
    const std::size_t size = encodedSize();
    // Out of the inline bytes, a body is most likely a list: start it at a size that holds a few records.
    std::size_t cap = std::max({2 * static_cast<std::size_t>(cap_ - data_), size + n, kFirstHeapBlock});
    std::uint8_t* grown;
    if (isInline()) {
        grown = takeBlock(cap);
        if (size) std::memcpy(grown, inline_, size);
    } else {
        // Grown in place where the heap allows, which for a large body is most of the time.
        grown = static_cast<std::uint8_t*>(std::realloc(data_, cap));
        if (!grown) throw std::bad_alloc();
    }
    data_ = grown;
    end_ = grown + size;
    cap_ = grown + cap;
}

std::size_t Body::size() const {
    std::size_t count = 0;
    FieldReader r(data_, encodedSize());
    for (; !r.atEnd(); ++count) r.skip();
    return count;
}

Body& Body::add(const Field& field) {
    end_ = writeField(room(encodedFieldSize(field.value)), field.value);
    return *this;
}

void Body::countTooLarge(std::size_t n) {
    throw WireError("list of " + std::to_string(n) + " records does not fit its USHORT count");
}

std::vector<Value> Body::values() const {
    std::vector<Value> out;
    FieldReader r(data_, encodedSize());
    while (!r.atEnd()) out.push_back(r.readAny());
    return out;
}

void appendField(std::vector<std::uint8_t>& out, const Value& v) {
    if (const auto* s = std::get_if<std::string>(&v); s && s->size() > kMaxFrameSize)
        throw WireError("text of " + std::to_string(s->size()) + " bytes too long");
    std::size_t at = out.size();
    out.resize(at + encodedFieldSize(v));
    writeField(out.data() + at, v);
}

namespace detail {
// Frame writing with access to a body's inline bytes.
struct FrameWriter {
    // Room for the frame of a body whose fields are kept inline.
    static constexpr std::size_t kStageSize = kFrameHeaderSize + Body::kInline;

    static std::size_t checkedLength(PacketCode code, const Body& body) {
        const std::size_t length = kCodeSize + body.encodedSize();
        if (length > kMaxFrameSize)
            throw WireError("packet " + packetCodeName(code) + " of " + std::to_string(length) +
                            " bytes exceeds the frame limit");
        return length;
    }
    static bool isInline(const Body& body) { return body.isInline(); }
    static void putHeader(std::uint8_t* p, PacketCode code, std::size_t length) {
        putWord(p, static_cast<std::uint32_t>(length));
        putWord(p + kLengthPrefixSize, code);
    }
    // The whole frame of a body kept inline, laid out at stage, which has room for kStageSize bytes; returns
    // its size. The inline bytes are copied whole (a fixed-size copy), only the frame's part of them is used.
    static std::size_t stage(std::uint8_t* stage, PacketCode code, const Body& body) {
        putHeader(stage, code, kCodeSize + body.encodedSize());
        std::memcpy(stage + kFrameHeaderSize, body.inline_, Body::kInline);
        return kFrameHeaderSize + body.encodedSize();
    }
    // A small frame written straight into room for the largest one at the end of out, then cut to its size.
    // Everything is inlined, so the zero fill of the room is a few fixed-size stores and no copy goes through
    // a call: a staged frame copied in by a range insert was read back with wide loads over bytes just stored
    // piecemeal, which wait for the stores (a third of a small packet's round trip).
    [[gnu::flatten, gnu::noinline]] static void appendSmall(std::vector<std::uint8_t>& out, PacketCode code,
                                                            const Body& body) {
        const std::size_t at = out.size();
        out.resize(at + kStageSize);
        const std::size_t n = stage(out.data() + at, code, body);
        out.resize(at + n);
    }
    // The same into a new vector.
    [[gnu::flatten, gnu::noinline]] static std::vector<std::uint8_t> encodeSmall(PacketCode code, const Body& body) {
        std::vector<std::uint8_t> out(kStageSize);
        const std::size_t n = stage(out.data(), code, body);
        out.resize(n);
        return out;
    }
    static void appendLarge(std::vector<std::uint8_t>& out, PacketCode code, const Body& body);
};

void FrameWriter::appendLarge(std::vector<std::uint8_t>& out, PacketCode code, const Body& body) {
    const std::size_t length = checkedLength(code, body);
    const std::size_t at = out.size();
    const std::size_t total = kLengthPrefixSize + length;
    if (out.capacity() - at < total) out.reserve(std::max(at + total, 2 * out.capacity()));
    std::uint8_t head[kFrameHeaderSize];
    putHeader(head, code, length);
    // Copied in, so its bytes are written once.
    out.insert(out.end(), head, head + kFrameHeaderSize);
    out.insert(out.end(), body.encoded(), body.encoded() + body.encodedSize());
}
} // namespace detail

void appendFrame(std::vector<std::uint8_t>& out, PacketCode code, const Body& body) {
    using detail::FrameWriter;
    // Each way is a call of its own, so that this is a test and a jump.
    if (FrameWriter::isInline(body)) FrameWriter::appendSmall(out, code, body);
    else FrameWriter::appendLarge(out, code, body);
}

std::vector<std::uint8_t> encodeFrame(PacketCode code, const Body& body) {
    using detail::FrameWriter;
    if (FrameWriter::isInline(body)) return FrameWriter::encodeSmall(code, body);
    std::vector<std::uint8_t> out;
    out.reserve(kFrameHeaderSize + body.encodedSize());
    FrameWriter::appendLarge(out, code, body);
    return out;
}

void FrameDecoder::feedMore(const std::uint8_t* data, std::size_t size) {
    if (failed_ || size == 0) return;
    if (pos_ == size_ && buf_.empty()) {
        // The thread's spare buffer where it holds the bytes and is small enough to go out with one frame.
        std::vector<std::uint8_t>& spare = spareFrame.bytes;
        if (buf_.capacity() == 0 && !sparesGone && spare.capacity() >= size &&
            spare.capacity() <= 2 * size + kHandOverSlack) {
            buf_.swap(spare);
            unpark(buf_.data(), buf_.capacity());
        }
        // A new buffer (the decoder's first bytes, or the last buffer went out with its frame): made of the
        // bytes themselves, not zero-filled first.
        buf_.assign(data, data + size);
        size_ = size;
        pos_ = 0;
        return;
    }
    // Drop consumed bytes before growing, so the buffer stays within one frame plus one read.
    if (pos_ == size_) {
        size_ = pos_ = 0;
    } else if (pos_ > 0 && pos_ > size_ / 2) {
        std::memmove(buf_.data(), buf_.data() + pos_, size_ - pos_);
        size_ -= pos_;
        pos_ = 0;
    }
    if (buf_.size() - size_ < size) buf_.resize(std::max(2 * buf_.size(), size_ + size));
    std::memcpy(buf_.data() + size_, data, size);
    size_ += size;
}

std::optional<Frame> FrameDecoder::next() {
    auto v = nextView();
    if (!v) return std::nullopt;
    // A frame that is all the buffer held is handed out in the buffer itself, its fields moved to the front,
    // unless the buffer is much larger than the frame (it grew for an earlier, larger one).
    if (pos_ == size_ && v->fields == buf_.data() + kFrameHeaderSize && buf_.capacity() <= 2 * size_ + kHandOverSlack) {
        detail::copyBytes(buf_.data(), v->fields, v->size);
        buf_.erase(buf_.begin() + static_cast<std::ptrdiff_t>(v->size), buf_.end());
        Frame f{v->code, std::move(buf_)};
        buf_.clear();
        size_ = pos_ = 0;
        return f;
    }
    return Frame{v->code, std::vector<std::uint8_t>(v->fields, v->fields + v->size)};
}

std::optional<FrameView> FrameDecoder::checkedView() {
    if (failed_) throw WireError("frame stream already broken");
    const std::size_t avail = size_ - pos_;
    if (avail < kLengthPrefixSize) return std::nullopt;
    const std::uint32_t length = detail::getWord<std::uint32_t>(buf_.data() + pos_);
    if (length < kCodeSize || length > max_) {
        failed_ = true;
        // The length is not echoed: when the stream is misframed these bytes are payload (a token, say).
        throw WireError(length < kCodeSize ? std::string("frame length below 2")
                                           : "frame length above " + std::to_string(max_));
    }
    return std::nullopt; // not all of the frame has come
}

void detail::keepSpareFrame(std::vector<std::uint8_t>& bytes) {
    std::vector<std::uint8_t>& spare = spareFrame.bytes;
    if (!sparesGone && bytes.capacity() <= kSpareLimit && bytes.capacity() > spare.capacity()) {
        bytes.clear();
        unpark(spare.data(), spare.capacity());
        spare.swap(bytes);
        park(spare.data(), spare.capacity());
    }
}

void FrameDecoder::reset() {
    size_ = pos_ = 0;
    failed_ = false;
}

bool fieldsWellFormed(const std::uint8_t* data, std::size_t size) {
    // One pass over the type codes and the text lengths. Each field's end depends on the one before; a plain
    // type's size is a constant of its branch rather than a value worked out from the loaded code, so while the
    // branches are predicted (a list repeats its record's types) the next field's place is known before its
    // code is loaded, and only a text's length waits for a load. A fixed-size field cut short by the end
    // leaves the position past it, which the final test catches.
    std::size_t i = 0;
    while (i < size) {
        switch (static_cast<WireType>(data[i])) {
        case WireType::BYTE:
        case WireType::SBYTE: i += 2; break;
        case WireType::SHORT:
        case WireType::USHORT: i += 3; break;
        case WireType::INT:
        case WireType::UINT: i += 5; break;
        case WireType::LONG:
        case WireType::ULONG: i += 9; break;
        case WireType::STRING: {
            const std::size_t left = size - i;
            if (left <= kStringLengthSize) return false;
            const std::uint32_t len = detail::getWord<std::uint32_t>(data + i + 1);
            if (len > left - 1 - kStringLengthSize) return false;
            i += 1 + kStringLengthSize + len;
            break;
        }
        case WireType::BOOL:
            if (size - i < 2 || data[i + 1] > 1) return false;
            i += 2;
            break;
        default: return false;
        }
    }
    return i == size;
}

namespace detail {
void malformed(const std::uint8_t* data, std::size_t size) {
    // The checked reader steps over the same fields again, to name the fault.
    FieldReader r(data, size);
    while (!r.atEnd()) r.skip();
    throw WireError("malformed fields");
}
} // namespace detail

std::optional<WireType> FieldReader::peekType() const {
    if (failed_ || pos_ >= size_ || !isWireType(data_[pos_])) return std::nullopt;
    return static_cast<WireType>(data_[pos_]);
}

std::size_t FieldReader::fieldIndex() const {
    // Every field before the position passed the gate, so its layout can be trusted here.
    std::size_t index = 0;
    for (std::size_t at = 0; at < pos_; ++index) {
        const auto t = static_cast<WireType>(data_[at]);
        at += 1 + (t == WireType::STRING ? kStringLengthSize + detail::getWord<std::uint32_t>(data_ + at + 1)
                                         : fixedSize(t));
    }
    return index;
}

void FieldReader::fail(const std::string& what) {
    failed_ = true;
    limit_ = 0;
    throw WireError("field " + std::to_string(fieldIndex()) + " (offset " + std::to_string(pos_) + "): " + what);
}

void FieldReader::refuseRead(WireType t) {
    gate(t, Access::READ);
    // Not reached: the quick test let through every field the gate passes.
    throw WireError("read of " + std::string(wireTypeName(t)) + " refused by its quick test alone");
}

void FieldReader::refuseText() { refuseRead(WireType::STRING); }

void FieldReader::refuse(Fault fault, std::optional<WireType> expected, Access access) {
    const std::string action = access == Access::SKIP
                                   ? std::string("skip")
                                   : std::string("read of ") + (expected ? wireTypeName(*expected) : "a field");
    const WireType t = static_cast<WireType>(pos_ < size_ ? data_[pos_] : 0);
    switch (fault) {
    case Fault::AFTER_FAILURE: throw WireError(action + " after a failed read");
    case Fault::AT_END: fail(action + " past the end of the packet");
    case Fault::UNKNOWN_TYPE: fail("unknown wire type code");
    case Fault::OTHER_TYPE: fail(std::string("holds ") + wireTypeName(t) + ", read as " + wireTypeName(*expected));
    case Fault::STRING_LENGTH_CUT: fail("STRING length cut short");
    case Fault::STRING_PAST_END: fail("STRING runs past the end of the packet");
    case Fault::VALUE_CUT: fail(std::string(wireTypeName(t)) + " value cut short");
    case Fault::BAD_BOOL: fail("BOOL neither 0 nor 1");
    }
    fail(action + " refused");
}

Value FieldReader::readField(std::optional<WireType> expected) {
    const Span f = gate(expected, Access::READ);
    const std::uint8_t* at = data_ + f.value;
    Value v;
    if (f.type == WireType::STRING) {
        v.emplace<std::string>(reinterpret_cast<const char*>(at + kStringLengthSize),
                               f.end - f.value - kStringLengthSize);
    } else {
        const std::uint64_t raw = detail::getBE(at, fixedSize(f.type));
        switch (f.type) {
        case WireType::BYTE: v.emplace<std::uint8_t>(static_cast<std::uint8_t>(raw)); break;
        case WireType::SBYTE: v.emplace<std::int8_t>(static_cast<std::int8_t>(static_cast<std::uint8_t>(raw))); break;
        case WireType::SHORT:
            v.emplace<std::int16_t>(static_cast<std::int16_t>(static_cast<std::uint16_t>(raw)));
            break;
        case WireType::USHORT: v.emplace<std::uint16_t>(static_cast<std::uint16_t>(raw)); break;
        case WireType::INT: v.emplace<std::int32_t>(static_cast<std::int32_t>(static_cast<std::uint32_t>(raw))); break;
        case WireType::UINT: v.emplace<std::uint32_t>(static_cast<std::uint32_t>(raw)); break;
        case WireType::LONG: v.emplace<std::int64_t>(static_cast<std::int64_t>(raw)); break;
        case WireType::ULONG: v.emplace<std::uint64_t>(raw); break;
        case WireType::BOOL: v.emplace<bool>(raw == 1); break;
        case WireType::STRING: break;
        }
    }
    pass(f);
    return v;
}

Value FieldReader::read(WireType type) { return readField(type); }
Value FieldReader::readAny() { return readField(std::nullopt); }

} // namespace protocol
