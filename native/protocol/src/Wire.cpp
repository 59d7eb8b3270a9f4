// Field encoding, frame encoding and decoding, and the checked field reader.
#include "protocol/Wire.h"

#include <cstring>
#include <limits>

namespace protocol {
namespace {

constexpr std::size_t kStringLengthSize = 4;

std::size_t fixedSize(WireType t) {
    switch (t) {
    case WireType::BYTE:
    case WireType::SBYTE:
    case WireType::BOOL: return 1;
    case WireType::SHORT:
    case WireType::USHORT: return 2;
    case WireType::INT:
    case WireType::UINT: return 4;
    case WireType::LONG:
    case WireType::ULONG: return 8;
    case WireType::STRING: return 0;
    }
    return 0;
}

std::uint64_t getBE(const std::uint8_t* p, std::size_t bytes) {
    std::uint64_t v = 0;
    for (std::size_t i = 0; i < bytes; ++i) v = (v << 8) | p[i];
    return v;
}

[[noreturn]] void wrongKind(WireType type, const char* given) {
    throw WireError(std::string("body field of type ") + wireTypeName(type) + " given " + given);
}

template <class T> Value fitted(WireType type, std::int64_t v) {
    if (v < static_cast<std::int64_t>(std::numeric_limits<T>::min()) ||
        (std::is_unsigned_v<T> ? static_cast<std::uint64_t>(v) > std::numeric_limits<T>::max()
                               : v > static_cast<std::int64_t>(std::numeric_limits<T>::max())))
        throw WireError("value " + std::to_string(v) + " does not fit " + wireTypeName(type));
    return Value(std::in_place_type<T>, static_cast<T>(v));
}

} // namespace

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

bool isWireType(std::uint8_t code) { return code >= 1 && code <= 10; }

Value makeValue(WireType type, std::int64_t v) {
    switch (type) {
    case WireType::BYTE: return fitted<std::uint8_t>(type, v);
    case WireType::SBYTE: return fitted<std::int8_t>(type, v);
    case WireType::SHORT: return fitted<std::int16_t>(type, v);
    case WireType::USHORT: return fitted<std::uint16_t>(type, v);
    case WireType::INT: return fitted<std::int32_t>(type, v);
    case WireType::UINT: return fitted<std::uint32_t>(type, v);
    case WireType::LONG: return Value(std::in_place_type<std::int64_t>, v);
    case WireType::ULONG:
        if (v < 0) throw WireError("value " + std::to_string(v) + " does not fit ULONG");
        return Value(std::in_place_type<std::uint64_t>, static_cast<std::uint64_t>(v));
    case WireType::STRING: wrongKind(type, "an integer");
    case WireType::BOOL: wrongKind(type, "an integer");
    }
    throw WireError("unknown wire type " + std::to_string(static_cast<int>(type)));
}

Value makeValue(WireType type, std::uint64_t v) {
    if (type == WireType::ULONG) return Value(std::in_place_type<std::uint64_t>, v);
    if (v > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()))
        throw WireError("value " + std::to_string(v) + " does not fit " + wireTypeName(type));
    return makeValue(type, static_cast<std::int64_t>(v));
}

Value makeValue(WireType type, bool v) {
    if (type != WireType::BOOL) wrongKind(type, "a flag");
    return Value(std::in_place_type<bool>, v);
}

Value makeValue(WireType type, std::string v) {
    if (type != WireType::STRING) wrongKind(type, "a text");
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

Body::Body(std::initializer_list<Field> fields) {
    values_.reserve(fields.size());
    for (const auto& f : fields) values_.push_back(f.value);
}

Body& Body::add(Field field) {
    values_.push_back(std::move(field.value));
    return *this;
}

Body& Body::addCount(std::size_t n) {
    if (n > std::numeric_limits<std::uint16_t>::max())
        throw WireError("list of " + std::to_string(n) + " records does not fit its USHORT count");
    return add(Field(WireType::USHORT, n));
}

std::size_t Body::encodedSize() const {
    std::size_t n = 0;
    for (const auto& v : values_) {
        if (const auto* s = std::get_if<std::string>(&v)) n += 1 + kStringLengthSize + s->size();
        else n += 1 + fixedSize(typeOf(v));
    }
    return n;
}

namespace {
// Writes one field at p (which has room for it) and returns the end.
std::uint8_t* writeField(std::uint8_t* p, const Value& v) {
    *p++ = static_cast<std::uint8_t>(typeOf(v));
    return std::visit(
        [p](const auto& x) mutable {
            using T = std::decay_t<decltype(x)>;
            if constexpr (std::is_same_v<T, std::string>) {
                std::uint64_t n = x.size();
                for (std::size_t i = kStringLengthSize; i-- > 0;) *p++ = static_cast<std::uint8_t>(n >> (8 * i));
                if (!x.empty()) std::memcpy(p, x.data(), x.size());
                return p + x.size();
            } else if constexpr (std::is_same_v<T, bool>) {
                *p++ = x ? 1 : 0;
                return p;
            } else {
                auto u = static_cast<std::uint64_t>(static_cast<std::make_unsigned_t<T>>(x));
                for (std::size_t i = sizeof(T); i-- > 0;) *p++ = static_cast<std::uint8_t>(u >> (8 * i));
                return p;
            }
        },
        v);
}

std::size_t encodedFieldSize(const Value& v) {
    if (const auto* s = std::get_if<std::string>(&v)) return 1 + kStringLengthSize + s->size();
    return 1 + fixedSize(typeOf(v));
}
} // namespace

void appendField(std::vector<std::uint8_t>& out, const Value& v) {
    if (const auto* s = std::get_if<std::string>(&v); s && s->size() > kMaxFrameSize)
        throw WireError("text of " + std::to_string(s->size()) + " bytes too long");
    std::size_t at = out.size();
    out.resize(at + encodedFieldSize(v));
    writeField(out.data() + at, v);
}

void appendFrame(std::vector<std::uint8_t>& out, PacketCode code, const Body& body) {
    std::size_t length = kCodeSize + body.encodedSize();
    if (length > kMaxFrameSize)
        throw WireError("packet " + packetCodeName(code) + " of " + std::to_string(length) +
                        " bytes exceeds the frame limit");
    std::size_t at = out.size();
    out.resize(at + kLengthPrefixSize + length);
    std::uint8_t* p = out.data() + at;
    for (std::size_t i = kLengthPrefixSize; i-- > 0;) *p++ = static_cast<std::uint8_t>(length >> (8 * i));
    *p++ = static_cast<std::uint8_t>(code >> 8);
    *p++ = static_cast<std::uint8_t>(code);
    for (const auto& v : body.values()) p = writeField(p, v);
}

std::vector<std::uint8_t> encodeFrame(PacketCode code, const Body& body) {
    std::vector<std::uint8_t> out;
    appendFrame(out, code, body);
    return out;
}

void FrameDecoder::feed(const std::uint8_t* data, std::size_t size) {
    if (failed_ || size == 0) return;
    // Drop consumed bytes before growing, so the buffer stays within one frame plus one read.
    if (pos_ > 0 && (pos_ == buf_.size() || pos_ > buf_.size() / 2)) {
        buf_.erase(buf_.begin(), buf_.begin() + static_cast<std::ptrdiff_t>(pos_));
        pos_ = 0;
    }
    buf_.insert(buf_.end(), data, data + size);
}

std::optional<Frame> FrameDecoder::next() {
    if (failed_) throw WireError("frame stream already broken");
    std::size_t avail = buf_.size() - pos_;
    if (avail < kLengthPrefixSize) return std::nullopt;
    std::uint64_t length = getBE(buf_.data() + pos_, kLengthPrefixSize);
    if (length < kCodeSize || length > max_) {
        failed_ = true;
        // The length is not echoed: when the stream is misframed these bytes are payload (a token, say).
        throw WireError(length < kCodeSize ? std::string("frame length below 2")
                                           : "frame length above " + std::to_string(max_));
    }
    if (avail - kLengthPrefixSize < length) return std::nullopt;
    const std::uint8_t* p = buf_.data() + pos_ + kLengthPrefixSize;
    Frame f;
    f.code = static_cast<PacketCode>(getBE(p, kCodeSize));
    f.fields.assign(p + kCodeSize, p + length);
    pos_ += kLengthPrefixSize + static_cast<std::size_t>(length);
    if (pos_ == buf_.size()) {
        buf_.clear();
        pos_ = 0;
    }
    return f;
}

void FrameDecoder::reset() {
    buf_.clear();
    pos_ = 0;
    failed_ = false;
}

void validateFields(const std::uint8_t* data, std::size_t size) {
    FieldReader r(data, size);
    while (!r.atEnd()) r.skip();
}

std::optional<WireType> FieldReader::peekType() const {
    if (failed_ || pos_ >= size_ || !isWireType(data_[pos_])) return std::nullopt;
    return static_cast<WireType>(data_[pos_]);
}

void FieldReader::fail(const std::string& what) {
    failed_ = true;
    throw WireError("field " + std::to_string(index_) + " (offset " + std::to_string(pos_) + "): " + what);
}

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

// Kept small and free of message building, so that every read inlines it; the texts are made in refuse().
inline FieldReader::Span FieldReader::gate(std::optional<WireType> expected, Access access) {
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
        const std::uint64_t len = getBE(data_ + span.value, kStringLengthSize);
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

void FieldReader::pass(const Span& span) {
    pos_ = span.end;
    ++index_;
}

Value FieldReader::readField(std::optional<WireType> expected) {
    const Span f = gate(expected, Access::READ);
    const std::uint8_t* at = data_ + f.value;
    Value v;
    if (f.type == WireType::STRING) {
        v.emplace<std::string>(reinterpret_cast<const char*>(at + kStringLengthSize),
                               f.end - f.value - kStringLengthSize);
    } else {
        const std::uint64_t raw = getBE(at, fixedSize(f.type));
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

void FieldReader::skip() { pass(gate(std::nullopt, Access::SKIP)); }

Value FieldReader::read(WireType type) { return readField(type); }
Value FieldReader::readAny() { return readField(std::nullopt); }

// Position of the value of the next field, which must be of type t; fails otherwise.
std::size_t FieldReader::expect(WireType t) {
    const Span f = gate(t, Access::READ);
    pass(f);
    return f.value;
}

std::uint8_t FieldReader::readByte() { return data_[expect(WireType::BYTE)]; }
std::int8_t FieldReader::readSByte() { return static_cast<std::int8_t>(data_[expect(WireType::SBYTE)]); }
std::int16_t FieldReader::readShort() {
    return static_cast<std::int16_t>(static_cast<std::uint16_t>(getBE(data_ + expect(WireType::SHORT), 2)));
}
std::uint16_t FieldReader::readUShort() {
    return static_cast<std::uint16_t>(getBE(data_ + expect(WireType::USHORT), 2));
}
std::int32_t FieldReader::readInt() {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(getBE(data_ + expect(WireType::INT), 4)));
}
std::uint32_t FieldReader::readUInt() { return static_cast<std::uint32_t>(getBE(data_ + expect(WireType::UINT), 4)); }
std::int64_t FieldReader::readLong() { return static_cast<std::int64_t>(getBE(data_ + expect(WireType::LONG), 8)); }
std::uint64_t FieldReader::readULong() { return getBE(data_ + expect(WireType::ULONG), 8); }
std::string FieldReader::readString() { return std::get<std::string>(readField(WireType::STRING)); }
bool FieldReader::readBoolean() { return std::get<bool>(readField(WireType::BOOL)); }

} // namespace protocol
