// Wire format of the front-server link: typed field values, packet bodies, frame encoding and an incremental
// frame decoder, and a bounds- and type-checked field reader. Every field carries its wire type code, so a
// read of the wrong type or past the end is reported, never misread. Layout: docs/wire-format.md.
#pragma once

#include "protocol/PacketCodes.h"

#include <bit>
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <limits>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>
#include <vector>

namespace protocol {

// Wire type codes: the first byte of every field.
enum class WireType : std::uint8_t {
    BYTE = 1,   // unsigned 8-bit
    SBYTE = 2,  // signed 8-bit
    SHORT = 3,  // signed 16-bit
    USHORT = 4, // unsigned 16-bit
    INT = 5,    // signed 32-bit
    UINT = 6,   // unsigned 32-bit
    LONG = 7,   // signed 64-bit
    ULONG = 8,  // unsigned 64-bit
    STRING = 9, // UINT byte length, then the bytes (binary-safe)
    BOOL = 10,  // one byte, 0 or 1
};

const char* wireTypeName(WireType type);
inline bool isWireType(std::uint8_t code) { return code >= 1 && code <= 10; }

// Frame: UINT length (big-endian, counts the code and the fields), USHORT code, then the fields.
inline constexpr std::size_t kLengthPrefixSize = 4;
inline constexpr std::size_t kCodeSize = 2;
inline constexpr std::size_t kFrameHeaderSize = kLengthPrefixSize + kCodeSize;
// Largest length value a frame may carry (code + fields).
inline constexpr std::size_t kMaxFrameSize = 1u << 20;

// Any fault of the wire format: a body value that does not fit its type, a malformed frame, a bad read.
class WireError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// One typed value. The alternative's index is the wire type code minus 1.
using Value = std::variant<std::uint8_t, std::int8_t, std::int16_t, std::uint16_t, std::int32_t, std::uint32_t,
                           std::int64_t, std::uint64_t, std::string, bool>;

inline WireType typeOf(const Value& v) { return static_cast<WireType>(v.index() + 1); }

// A value of the given type from an integer, a flag or a text; throws WireError when the value is of the wrong
// kind for the type or out of its range.
Value makeValue(WireType type, std::int64_t v);
Value makeValue(WireType type, std::uint64_t v);
Value makeValue(WireType type, bool v);
Value makeValue(WireType type, std::string v);

// Integer view of a value (flags as 0/1); throws WireError for a text.
std::int64_t valueAsInt(const Value& v);
// Text of a STRING value; throws WireError otherwise.
const std::string& valueAsString(const Value& v);

// One field of an outgoing body: its wire type code and its value, checked when made.
struct Field {
    Value value;

    template <class T>
    requires(std::integral<T> && !std::same_as<T, bool>) Field(WireType type, T v) : value(convert(type, v)) {}
    template <class E>
    requires std::is_enum_v<E> Field(WireType type, E v) : Field(type, static_cast<std::underlying_type_t<E>>(v)) {}
    Field(WireType type, bool v) : value(makeValue(type, v)) {}
    Field(WireType type, std::string v) : value(makeValue(type, std::move(v))) {}
    Field(WireType type, std::string_view v) : value(makeValue(type, std::string(v))) {}
    Field(WireType type, const char* v) : value(makeValue(type, std::string(v ? v : ""))) {}
    explicit Field(Value v) : value(std::move(v)) {}

    WireType type() const { return typeOf(value); }

private:
    template <class T> static Value convert(WireType type, T v) {
        if constexpr (std::is_signed_v<T>) return makeValue(type, static_cast<std::int64_t>(v));
        else return makeValue(type, static_cast<std::uint64_t>(v));
    }
};

namespace detail {
struct FrameWriter;
[[noreturn, gnu::cold]] void notFit(WireType type, std::int64_t v);
[[noreturn, gnu::cold]] void notFit(WireType type, std::uint64_t v);
[[noreturn, gnu::cold]] void wrongKind(WireType type, const char* given);
[[noreturn, gnu::cold]] void unknownType(WireType type);

// Value bytes of an integer of the given type, after checking that v fits it; throws WireError otherwise.
inline std::size_t fitInt(WireType type, std::int64_t v) {
    switch (type) {
    case WireType::BYTE:
        if (v < 0 || v > 0xFF) notFit(type, v);
        return 1;
    case WireType::SBYTE:
        if (v < -0x80 || v > 0x7F) notFit(type, v);
        return 1;
    case WireType::SHORT:
        if (v < -0x8000 || v > 0x7FFF) notFit(type, v);
        return 2;
    case WireType::USHORT:
        if (v < 0 || v > 0xFFFF) notFit(type, v);
        return 2;
    case WireType::INT:
        if (v < -0x80000000LL || v > 0x7FFFFFFFLL) notFit(type, v);
        return 4;
    case WireType::UINT:
        if (v < 0 || v > 0xFFFFFFFFLL) notFit(type, v);
        return 4;
    case WireType::LONG: return 8;
    case WireType::ULONG:
        if (v < 0) notFit(type, v);
        return 8;
    case WireType::STRING:
    case WireType::BOOL: wrongKind(type, "an integer");
    }
    unknownType(type);
}

// Bytes of a STRING's length, before its text.
inline constexpr std::size_t kTextLengthSize = 4;
// Value bytes of each fixed-size type by its code (0 for STRING and for codes that name no type).
inline constexpr std::uint8_t kFixedSizes[] = {0, 1, 1, 2, 2, 4, 4, 8, 8, 0, 1};

// Big-endian words: one load or store and a byte swap each.
template <class U> U toBig(U v) {
    if constexpr (std::endian::native == std::endian::big || sizeof(U) == 1) return v;
    else if constexpr (sizeof(U) == 2) return __builtin_bswap16(v);
    else if constexpr (sizeof(U) == 4) return __builtin_bswap32(v);
    else return __builtin_bswap64(v);
}
template <class U> void putWord(std::uint8_t* p, U v) {
    v = toBig(v);
    std::memcpy(p, &v, sizeof v);
}
template <class U> U getWord(const std::uint8_t* p) {
    U v;
    std::memcpy(&v, p, sizeof v);
    return toBig(v);
}

// Copies n bytes, which may overlap (everything is loaded before anything is stored); a short run (a name, a
// title, a small frame's fields) as two overlapping word copies in place of a call.
[[gnu::always_inline]] inline void copyBytes(std::uint8_t* dst, const void* from, std::size_t n) {
    const auto* src = static_cast<const std::uint8_t*>(from);
    struct Pair {
        std::uint64_t lo, hi;
    };
    const auto copyEnds = [&]<class W>(W) {
        W a, b;
        std::memcpy(&a, src, sizeof a);
        std::memcpy(&b, src + n - sizeof b, sizeof b);
        std::memcpy(dst, &a, sizeof a);
        std::memcpy(dst + n - sizeof b, &b, sizeof b);
    };
    if (n > 32) [[unlikely]]
        std::memmove(dst, src, n);
    else if (n >= 16) copyEnds(Pair{});
    else if (n >= 8) copyEnds(std::uint64_t{});
    else if (n >= 4) copyEnds(std::uint32_t{});
    else if (n) {
        const std::uint8_t a = src[0], b = src[n / 2], c = src[n - 1];
        dst[0] = a;
        dst[n / 2] = b;
        dst[n - 1] = c;
    }
}

// Writes the low n bytes (1, 2, 4 or 8) of v big-endian at p.
inline void putBE(std::uint8_t* p, std::uint64_t v, std::size_t n) {
    switch (n) {
    case 1: *p = static_cast<std::uint8_t>(v); return;
    case 2: putWord(p, static_cast<std::uint16_t>(v)); return;
    case 4: putWord(p, static_cast<std::uint32_t>(v)); return;
    case 8: putWord(p, v); return;
    }
    for (std::size_t i = n; i-- > 0; v >>= 8) p[i] = static_cast<std::uint8_t>(v);
}
// Reads n bytes (1, 2, 4 or 8) at p as a big-endian number.
inline std::uint64_t getBE(const std::uint8_t* p, std::size_t n) {
    switch (n) {
    case 1: return *p;
    case 2: return getWord<std::uint16_t>(p);
    case 4: return getWord<std::uint32_t>(p);
    case 8: return getWord<std::uint64_t>(p);
    }
    std::uint64_t v = 0;
    for (std::size_t i = 0; i < n; ++i) v = (v << 8) | p[i];
    return v;
}
} // namespace detail

// Outgoing packet body: its fields encoded in wire order as they are added, each value checked against its
// type when added. A counted list is a USHORT count followed by its records. Small bodies are kept inline.
//   Body{{WireType::USHORT, step}}
//   Body body; body.add(WireType::STRING, name).add(WireType::USHORT, areaId);
class Body {
public:
    Body() = default;
    Body(std::initializer_list<Field> fields);
    Body(const Body& other);
    Body(Body&& other) noexcept;
    Body& operator=(const Body& other);
    Body& operator=(Body&& other) noexcept;
    ~Body();

    Body& add(const Field& field);
    template <class V> Body& add(WireType type, V&& v);
    // A USHORT count; throws WireError above 65535.
    Body& addCount(std::size_t n) {
        if (n > std::numeric_limits<std::uint16_t>::max()) [[unlikely]]
            countTooLarge(n);
        std::uint8_t* p = room(3);
        p[0] = static_cast<std::uint8_t>(WireType::USHORT);
        detail::putWord(p + 1, static_cast<std::uint16_t>(n));
        end_ = p + 3;
        return *this;
    }

    // Room for at least this many encoded bytes in all, so that a body whose size is known (or well guessed)
    // before it is written grows once.
    void reserve(std::size_t bytes) {
        if (bytes > static_cast<std::size_t>(cap_ - data_)) reserveMore(bytes - encodedSize());
    }

    // The fields as values, decoded from the encoded bytes.
    std::vector<Value> values() const;
    // Number of fields, counted over the encoded bytes.
    std::size_t size() const;
    bool empty() const { return end_ == data_; }
    // Bytes of the encoded fields.
    std::size_t encodedSize() const { return static_cast<std::size_t>(end_ - data_); }
    const std::uint8_t* encoded() const { return data_; }

private:
    friend struct detail::FrameWriter;
    static constexpr std::size_t kInline = 48;
    static constexpr std::size_t kFirstHeapBlock = 512;

    // Each add writes its bytes first and then moves the end past them: as the byte stores may alias any
    // member, an end stored before them would be loaded again by the next add; stored after, it stays in a
    // register from one add to the next.
    [[gnu::always_inline]] Body& addInt(WireType type, std::int64_t v) {
        const std::size_t n = detail::fitInt(type, v);
        std::uint8_t* p = room(1 + n);
        p[0] = static_cast<std::uint8_t>(type);
        detail::putBE(p + 1, static_cast<std::uint64_t>(v), n);
        end_ = p + 1 + n;
        return *this;
    }
    [[gnu::always_inline]] Body& addUInt(WireType type, std::uint64_t v) {
        if (type == WireType::ULONG) {
            std::uint8_t* p = room(9);
            p[0] = static_cast<std::uint8_t>(type);
            detail::putBE(p + 1, v, 8);
            end_ = p + 9;
            return *this;
        }
        if (v > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) detail::notFit(type, v);
        return addInt(type, static_cast<std::int64_t>(v));
    }
    [[gnu::always_inline]] Body& addFlag(WireType type, bool v) {
        if (type != WireType::BOOL) detail::wrongKind(type, "a flag");
        std::uint8_t* p = room(2);
        p[0] = static_cast<std::uint8_t>(type);
        p[1] = v ? 1 : 0;
        end_ = p + 2;
        return *this;
    }
    [[gnu::always_inline]] Body& addText(WireType type, std::string_view v) {
        if (type != WireType::STRING) [[unlikely]]
            detail::wrongKind(type, "a text");
        const std::size_t n = 1 + detail::kTextLengthSize + v.size();
        std::uint8_t* p = room(n);
        p[0] = static_cast<std::uint8_t>(type);
        detail::putWord(p + 1, static_cast<std::uint32_t>(v.size()));
        detail::copyBytes(p + 1 + detail::kTextLengthSize, v.data(), v.size());
        end_ = p + n;
        return *this;
    }
    // Where n more bytes go at the end, with room made for them; the caller writes them and then sets end_.
    std::uint8_t* room(std::size_t n) {
        if (static_cast<std::size_t>(cap_ - end_) < n) [[unlikely]]
            reserveMore(n);
        return end_;
    }
    void reserveMore(std::size_t n);
    static std::uint8_t* allocate(std::size_t n);
    // A heap block of at least size bytes (the thread's spare when it is large enough; size becomes the
    // block's), and the return of one, which the thread keeps as its spare if it is the larger.
    static std::uint8_t* takeBlock(std::size_t& size);
    static void releaseBlock(std::uint8_t* block, std::size_t size);
    [[noreturn, gnu::cold]] static void countTooLarge(std::size_t n);
    bool isInline() const { return data_ == inline_; }

    // The bytes, the end of the fields written and the end of the room: a field added is one test and one
    // store of the end beside its own bytes.
    std::uint8_t* data_ = inline_;
    std::uint8_t* end_ = inline_;
    std::uint8_t* cap_ = inline_ + kInline;
    std::uint8_t inline_[kInline];
};

template <class V> [[gnu::always_inline]] inline Body& Body::add(WireType type, V&& v) {
    using T = std::remove_cvref_t<V>;
    if constexpr (std::is_same_v<T, bool>) return addFlag(type, v);
    else if constexpr (std::is_enum_v<T>) return add(type, static_cast<std::underlying_type_t<T>>(v));
    else if constexpr (std::is_integral_v<T> && std::is_signed_v<T>) return addInt(type, static_cast<std::int64_t>(v));
    else if constexpr (std::is_integral_v<T>) return addUInt(type, static_cast<std::uint64_t>(v));
    else if constexpr (std::is_same_v<T, const char*> || std::is_same_v<T, char*>)
        return addText(type, v ? std::string_view(v) : std::string_view());
    else if constexpr (std::is_convertible_v<const T&, std::string_view>) return addText(type, std::string_view(v));
    else return add(Field(type, std::forward<V>(v)));
}

// Appends one frame (length prefix, code, fields) to out; throws WireError when it would exceed kMaxFrameSize.
void appendFrame(std::vector<std::uint8_t>& out, PacketCode code, const Body& body);
std::vector<std::uint8_t> encodeFrame(PacketCode code, const Body& body);
// Appends one encoded field.
void appendField(std::vector<std::uint8_t>& out, const Value& v);

// A received frame: its code and the encoded fields.
struct Frame {
    PacketCode code = 0;
    std::vector<std::uint8_t> fields;
};

// A received frame read in place: its code and its encoded fields inside the decoder's buffer, valid until
// the decoder is next fed, reset or asked for a frame.
struct FrameView {
    PacketCode code = 0;
    const std::uint8_t* fields = nullptr;
    std::size_t size = 0;
};

// Splits a byte stream into frames. Bytes arrive in any pieces; next() hands out each complete frame once.
// A length prefix outside 2..maxFrameSize breaks the stream: next() throws WireError and the decoder stays
// failed (the connection must be closed, as nothing after it can be framed).
class FrameDecoder {
public:
    explicit FrameDecoder(std::size_t maxFrameSize = kMaxFrameSize) : max_(maxFrameSize) {}

    void feed(const std::uint8_t* data, std::size_t size) {
        // The common case of a connection: everything handed out before, and room for the bytes.
        if (pos_ == size_ && size <= buf_.size() && !failed_) [[likely]] {
            copyFed(buf_.data(), data, size);
            size_ = size;
            pos_ = 0;
            return;
        }
        feedMore(data, size);
    }
    std::optional<Frame> next();
    // The same, without copying the fields out.
    std::optional<FrameView> nextView() {
        const std::size_t avail = size_ - pos_;
        if (avail >= kLengthPrefixSize && !failed_) [[likely]] {
            const std::uint8_t* p = buf_.data() + pos_;
            const std::uint32_t length = detail::getWord<std::uint32_t>(p);
            if (length >= kCodeSize && length <= max_) [[likely]] {
                if (avail - kLengthPrefixSize < length) return std::nullopt;
                // The frame stays in place until the decoder is next fed: feed() drops what was handed out.
                pos_ += kLengthPrefixSize + length;
                return FrameView{detail::getWord<PacketCode>(p + kLengthPrefixSize), p + kFrameHeaderSize,
                                 static_cast<std::size_t>(length) - kCodeSize};
            }
        }
        return checkedView();
    }

    bool failed() const { return failed_; }
    std::size_t buffered() const { return size_ - pos_; }
    void reset();

private:
    // Copies fed bytes. A piece that is one small frame, as a connection's reads of short packets mostly are,
    // is copied as its length, its code and its fields, each with loads of its own, the way a frame appended
    // here was written: bytes just written (a frame sent within this process) are then taken from the stores
    // still on their way to memory instead of waiting for them.
    static void copyFed(std::uint8_t* dst, const std::uint8_t* src, std::size_t size) {
        if (size >= kFrameHeaderSize && size <= kFrameHeaderSize + 32) {
            std::memcpy(dst, src, kLengthPrefixSize);
            std::memcpy(dst + kLengthPrefixSize, src + kLengthPrefixSize, kCodeSize);
            detail::copyBytes(dst + kFrameHeaderSize, src + kFrameHeaderSize, size - kFrameHeaderSize);
        } else if (size) {
            std::memcpy(dst, src, size);
        }
    }
    void feedMore(const std::uint8_t* data, std::size_t size);
    // nextView() where it does not hand out a frame quickly: a broken stream, or too few bytes.
    [[gnu::noinline]] std::optional<FrameView> checkedView();

    std::size_t max_;
    // The bytes fed and not yet handed out, from pos_ to size_; the vector's size is the room, its bytes past
    // size_ unused. A frame that is all the buffer holds is handed out in the buffer itself (moved into the
    // Frame), so a decoder fed one frame at a time copies each frame's bytes once, when fed.
    std::vector<std::uint8_t> buf_;
    std::size_t size_ = 0;
    std::size_t pos_ = 0;
    bool failed_ = false;
};

namespace detail {
// Offers the bytes of a frame that is done with to the thread's spare frame buffer, which the next decoder
// that needs a new buffer takes instead of allocating one; bytes that are not kept stay where they were.
void keepSpareFrame(std::vector<std::uint8_t>& bytes);
} // namespace detail

// Whether the bytes are a well-formed list of fields: known type codes, values within the bytes, flags 0 or 1.
bool fieldsWellFormed(const std::uint8_t* data, std::size_t size);
namespace detail {
// Throws the WireError that names the first fault of fields that are not well formed.
[[noreturn, gnu::cold]] void malformed(const std::uint8_t* data, std::size_t size);
} // namespace detail
// Checks that the bytes are a well-formed list of fields. Throws WireError naming the field and its offset.
inline void validateFields(const std::uint8_t* data, std::size_t size) {
    if (!fieldsWellFormed(data, size)) [[unlikely]]
        detail::malformed(data, size);
}

// Reads fields in order, checking each one's type code against the read asked for. A failed read throws
// WireError and leaves the reader failed: every later read throws as well. The typed reads are inline and
// straight-line: one compare that the whole field lies within the bytes (a failed reader has none left) and
// one for the type code, then the value is taken where it lies; anything else goes to the out-of-line checked
// path, which names the fault.
class FieldReader {
public:
    FieldReader() = default;
    FieldReader(const std::uint8_t* data, std::size_t size) : data_(data), size_(size), limit_(size) {}

    // Points the reader at a copy of the same bytes, keeping its position and state.
    void rebind(const std::uint8_t* data) { data_ = data; }
    // The bytes read.
    const std::uint8_t* data() const { return data_; }
    std::size_t size() const { return size_; }

    std::uint8_t readByte() { return data_[at(WireType::BYTE)]; }
    std::int8_t readSByte() { return static_cast<std::int8_t>(data_[at(WireType::SBYTE)]); }
    std::int16_t readShort() { return static_cast<std::int16_t>(word<std::uint16_t>(WireType::SHORT)); }
    std::uint16_t readUShort() { return word<std::uint16_t>(WireType::USHORT); }
    std::int32_t readInt() { return static_cast<std::int32_t>(word<std::uint32_t>(WireType::INT)); }
    std::uint32_t readUInt() { return word<std::uint32_t>(WireType::UINT); }
    std::int64_t readLong() { return static_cast<std::int64_t>(word<std::uint64_t>(WireType::LONG)); }
    std::uint64_t readULong() { return word<std::uint64_t>(WireType::ULONG); }
    std::string readString() { return std::string(readStringView()); }
    // The text of the next STRING field, in place: valid as long as the bytes are.
    std::string_view readStringView() {
        const std::size_t p = pos_;
        if (p + kStringLengthSize < limit_ && data_[p] == static_cast<std::uint8_t>(WireType::STRING)) [[likely]] {
            const std::size_t len = detail::getWord<std::uint32_t>(data_ + p + 1);
            if (len < limit_ - p - kStringLengthSize) [[likely]] {
                pos_ = p + 1 + kStringLengthSize + len;
                return {reinterpret_cast<const char*>(data_ + p + 1 + kStringLengthSize), len};
            }
        }
        refuseText();
    }
    bool readBoolean() { return data_[at(WireType::BOOL)] == 1; }
    // The next field, which must be of the given type.
    Value read(WireType type);
    // The next field, whatever its type.
    Value readAny();
    // Checks the next field and steps over it without making its value; at the end it fails like a read.
    void skip() { pass(gate(std::nullopt, Access::SKIP)); }

    bool atEnd() const { return pos_ >= size_; }
    std::size_t remaining() const { return size_ - pos_; }
    // Index of the next field (0-based), counted over the fields read so far.
    std::size_t fieldIndex() const;
    bool failed() const { return failed_; }
    // Type of the next field, if any.
    std::optional<WireType> peekType() const;

    // Value bytes of a fixed-size type (0 for STRING).
    static constexpr std::size_t fixedSize(WireType t) {
        const auto code = static_cast<std::uint8_t>(t);
        return code < sizeof(detail::kFixedSizes) ? detail::kFixedSizes[code] : 0;
    }
    static constexpr std::size_t kStringLengthSize = detail::kTextLengthSize;

private:
    // The next field's type and where its value starts and the field ends.
    struct Span {
        WireType type;
        std::size_t value;
        std::size_t end;
    };
    enum class Access { READ, SKIP };
    enum class Fault {
        AFTER_FAILURE,
        AT_END,
        UNKNOWN_TYPE,
        OTHER_TYPE,
        STRING_LENGTH_CUT,
        STRING_PAST_END,
        VALUE_CUT,
        BAD_BOOL
    };
    [[noreturn]] void fail(const std::string& what);
    // Fails the read the gate refused, with the message naming the fault.
    [[noreturn, gnu::cold, gnu::noinline]] void refuse(Fault fault, std::optional<WireType> expected, Access access);
    // The one check every read and skip passes: the reader has not failed, a field is left, its type code is
    // known (and the expected one, when given), its value lies within the bytes and a BOOL is 0 or 1. Does not
    // move the reader.
    [[gnu::always_inline]] Span gate(std::optional<WireType> expected, Access access) {
        if (failed_) [[unlikely]]
            refuse(Fault::AFTER_FAILURE, expected, access);
        if (pos_ >= size_) [[unlikely]]
            refuse(Fault::AT_END, expected, access);
        const std::uint8_t code = data_[pos_];
        if (expected ? code != static_cast<std::uint8_t>(*expected) : !isWireType(code)) [[unlikely]]
            refuse(isWireType(code) ? Fault::OTHER_TYPE : Fault::UNKNOWN_TYPE, expected, access);
        // The same type either way; taken from `expected` when given, so that a read of a fixed type folds it.
        const WireType t = expected ? *expected : static_cast<WireType>(code);
        Span span{t, pos_ + 1, 0};
        const std::size_t avail = size_ - span.value;
        if (t == WireType::STRING) {
            if (avail < kStringLengthSize) [[unlikely]]
                refuse(Fault::STRING_LENGTH_CUT, expected, access);
            const std::uint64_t len = detail::getBE(data_ + span.value, kStringLengthSize);
            if (len > avail - kStringLengthSize) [[unlikely]]
                refuse(Fault::STRING_PAST_END, expected, access);
            span.end = span.value + kStringLengthSize + static_cast<std::size_t>(len);
        } else {
            const std::size_t n = fixedSize(t);
            if (avail < n) [[unlikely]]
                refuse(Fault::VALUE_CUT, expected, access);
            if (t == WireType::BOOL && data_[span.value] > 1) [[unlikely]]
                refuse(Fault::BAD_BOOL, expected, access);
            span.end = span.value + n;
        }
        return span;
    }
    // Steps over the field the gate passed.
    void pass(const Span& span) { pos_ = span.end; }
    // The whole gate, out of line, where a typed read's quick test did not pass. The quick tests are exact (a
    // field passes one exactly when it passes the gate), so this only fails the read, naming the fault; as it
    // never returns, the reads' hot paths keep the position in a register.
    [[noreturn, gnu::noinline, gnu::cold]] void refuseRead(WireType t);
    [[noreturn, gnu::noinline, gnu::cold]] void refuseText();
    Value readField(std::optional<WireType> expected);
    // Position of the value of the next field, which must be of the fixed-size type t; steps over it.
    [[gnu::always_inline]] std::size_t at(WireType t) {
        const std::size_t p = pos_;
        const std::size_t n = fixedSize(t);
        if (p + n < limit_ && data_[p] == static_cast<std::uint8_t>(t) && (t != WireType::BOOL || data_[p + 1] <= 1))
            [[likely]] {
            pos_ = p + 1 + n;
            return p + 1;
        }
        refuseRead(t);
    }
    // The value of the next field, of the fixed-size type t, as its unsigned bits.
    template <class U> U word(WireType t) { return detail::getWord<U>(data_ + at(t)); }

    const std::uint8_t* data_ = nullptr;
    std::size_t size_ = 0;
    std::size_t pos_ = 0;
    // size_ while the reader is sound, 0 once it failed: the typed reads' one bound for both.
    std::size_t limit_ = 0;
    bool failed_ = false;
};

} // namespace protocol
