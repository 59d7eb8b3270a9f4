// Frame decoder and packet reads on arbitrary bytes: the stream is fed in pieces whose size the first byte
// picks; each complete frame is checked, then read field by field with reads chosen from the bytes, plus the
// array and multi-value reads. Errors must be clean exceptions, never a crash or an overread.
#include "native/Net.h"
#include "protocol/Wire.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace {

// The quick whole-frame check agrees with stepping over every field with the checked reader; a well-formed
// frame read into values and built again as a body gives the same bytes.
void crossCheck(const protocol::Frame& f) {
    bool quick = true, stepped = true;
    try {
        protocol::validateFields(f.fields.data(), f.fields.size());
    } catch (const protocol::WireError&) {
        quick = false;
    }
    try {
        protocol::FieldReader r(f.fields.data(), f.fields.size());
        while (!r.atEnd()) r.skip();
    } catch (const protocol::WireError&) {
        stepped = false;
    }
    if (quick != stepped) __builtin_trap();
    if (!quick) return;
    native::Packet inPlace(f.code, f.fields.data(), f.fields.size());
    protocol::Body body;
    while (!inPlace.atEnd()) body.add(protocol::Field(inPlace.readAny()));
    if (body.encodedSize() != f.fields.size() ||
        (body.encodedSize() && std::memcmp(body.encoded(), f.fields.data(), f.fields.size()) != 0))
        __builtin_trap();
}

void readAll(const protocol::Frame& f, std::uint8_t seed) {
    crossCheck(f);
    native::Packet checked(f.code, f.fields);
    try {
        checked.validate();
    } catch (const native::PacketError&) {}
    // Typed reads in an order drawn from the seed and the field bytes, until one fails or the end.
    native::Packet p(f.code, f.fields);
    std::size_t i = 0;
    try {
        while (!p.atEnd() && i < 4096) {
            std::uint8_t pick = static_cast<std::uint8_t>((f.fields.empty() ? 0 : f.fields[i % f.fields.size()]) ^
                                                          static_cast<std::uint8_t>(seed + i));
            switch (pick % 13) {
            case 0: p.readByte(); break;
            case 1: p.readSByte(); break;
            case 2: p.readShort(); break;
            case 3: p.readUShort(); break;
            case 4: p.readInt(); break;
            case 5: p.readUInt(); break;
            case 6: p.readLong(); break;
            case 7: p.readULong(); break;
            case 8: p.readString(); break;
            case 9: p.readBoolean(); break;
            case 10: p.readArray({{"type", protocol::WireType::BYTE}, {"level", protocol::WireType::USHORT}}); break;
            case 11: p.readStringView(); break;
            default:
                p.readValues({protocol::WireType::BYTE, protocol::WireType::BYTE, protocol::WireType::BYTE});
                break;
            }
            ++i;
        }
    } catch (const native::PacketError&) {
        // A failed packet stays failed.
        try {
            p.readByte();
            __builtin_trap();
        } catch (const native::PacketError&) {}
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    std::size_t piece = (data[0] % 16) + 1;
    protocol::FrameDecoder decoder(1u << 16);
    try {
        for (std::size_t off = 1; off < size; off += piece) {
            decoder.feed(data + off, std::min(piece, size - off));
            while (auto f = decoder.next()) readAll(*f, data[0]);
        }
    } catch (const protocol::WireError&) {
        if (!decoder.failed()) __builtin_trap(); // only a broken length prefix escapes next()
    }
    return 0;
}
