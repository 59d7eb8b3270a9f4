// Wire format of the front-server link: typed field values, packet bodies, frame encoding and an incremental
// frame decoder, and a bounds- and type-checked field reader. Every field carries its wire type code, so a
// read of the wrong type or past the end is reported, never misread. Layout: docs/wire-format.md.
#pragma once

#include "protocol/PacketCodes.h"

#include <concepts>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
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
bool isWireType(std::uint8_t code);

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

// Outgoing packet body: fields in wire order. A counted list is a USHORT count followed by its records.
//   Body{{WireType::USHORT, step}}
//   Body body; body.add(WireType::STRING, name).add(WireType::USHORT, areaId);
class Body {
public:
    Body() = default;
    Body(std::initializer_list<Field> fields);

    Body& add(Field field);
    template <class V> Body& add(WireType type, V&& v) { return add(Field(type, std::forward<V>(v))); }
    // A USHORT count; throws WireError above 65535.
    Body& addCount(std::size_t n);

    const std::vector<Value>& values() const { return values_; }
    std::size_t size() const { return values_.size(); }
    bool empty() const { return values_.empty(); }
    // Bytes of the encoded fields.
    std::size_t encodedSize() const;

private:
    std::vector<Value> values_;
};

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

// Splits a byte stream into frames. Bytes arrive in any pieces; next() hands out each complete frame once.
// A length prefix outside 2..maxFrameSize breaks the stream: next() throws WireError and the decoder stays
// failed (the connection must be closed, as nothing after it can be framed).
class FrameDecoder {
public:
    explicit FrameDecoder(std::size_t maxFrameSize = kMaxFrameSize) : max_(maxFrameSize) {}

    void feed(const std::uint8_t* data, std::size_t size);
    std::optional<Frame> next();

    bool failed() const { return failed_; }
    std::size_t buffered() const { return buf_.size() - pos_; }
    void reset();

private:
    std::size_t max_;
    std::vector<std::uint8_t> buf_;
    std::size_t pos_ = 0;
    bool failed_ = false;
};

// Checks that the bytes are a well-formed list of fields (known type codes, values within the bytes, flags 0
// or 1). Throws WireError naming the field and its offset.
void validateFields(const std::uint8_t* data, std::size_t size);

// Reads fields in order, checking each one's type code against the read asked for. A failed read throws
// WireError and leaves the reader failed: every later read throws as well.
class FieldReader {
public:
    FieldReader() = default;
    FieldReader(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}

    // Points the reader at a copy of the same bytes, keeping its position and state.
    void rebind(const std::uint8_t* data) { data_ = data; }

    std::uint8_t readByte();
    std::int8_t readSByte();
    std::int16_t readShort();
    std::uint16_t readUShort();
    std::int32_t readInt();
    std::uint32_t readUInt();
    std::int64_t readLong();
    std::uint64_t readULong();
    std::string readString();
    bool readBoolean();
    // The next field, which must be of the given type.
    Value read(WireType type);
    // The next field, whatever its type.
    Value readAny();
    // Checks the next field and steps over it without making its value; at the end it fails like a read.
    void skip();

    bool atEnd() const { return pos_ >= size_; }
    std::size_t remaining() const { return size_ - pos_; }
    // Index of the next field (0-based).
    std::size_t fieldIndex() const { return index_; }
    bool failed() const { return failed_; }
    // Type of the next field, if any.
    std::optional<WireType> peekType() const;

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
    Span gate(std::optional<WireType> expected, Access access);
    // Steps over the field the gate passed.
    void pass(const Span& span);
    Value readField(std::optional<WireType> expected);
    std::size_t expect(WireType type);

    const std::uint8_t* data_ = nullptr;
    std::size_t size_ = 0;
    std::size_t pos_ = 0;
    std::size_t index_ = 0;
    bool failed_ = false;
};

} // namespace protocol
