// Wire format: value ranges, exact frame bytes, incremental decoding, malformed frames and checked reads.
#include "native/Net.h"
#include "protocol/PacketCodes.h"
#include "protocol/Wire.h"

#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <memory>

using namespace protocol;

namespace {

// Exercises the wire format from both ends: a Body of typed Fields is encoded to a frame,
// FrameDecoder cuts a byte stream back into frames, and native::Packet or FieldReader reads the
// fields in order. fieldsOf encodes a body under an arbitrary code and drops the kFrameHeaderSize
// leading bytes, giving tests bare field bytes, while decodeAll drains a decoder. Decoder and
// packet both keep a failed state, so the tests build a fresh one for each new fault. Byte tables
// pin the layout, and damaged input must throw WireError below the packet layer and PacketError
// from a Packet.
std::vector<std::uint8_t> fieldsOf(const Body& body) {
    std::vector<std::uint8_t> frame = encodeFrame(SC_GUIDE_UPDATE_FLAG, body);
    return {frame.begin() + kFrameHeaderSize, frame.end()};
}

// Takes frames until next() returns nothing, which means that the remaining bytes, if there are
// some, do not yet form a whole frame. A broken length prefix makes next() throw, and that passes
// straight through to the caller.
std::vector<Frame> decodeAll(FrameDecoder& d) {
    std::vector<Frame> out;
    while (auto f = d.next()) out.push_back(std::move(*f));
    return out;
}

} // namespace

TEST(WireFormat, EveryTypeRoundTripsAtItsLimits) {
    // The explicit length of 5 keeps the NUL inside the text; together with 0xff it shows that
    // STRING carries raw bytes and does not end at a zero.
    const std::string binary("a\0b\xff\x01", 5);
    Body body{{WireType::BYTE, 0},
              {WireType::BYTE, 255},
              {WireType::SBYTE, -128},
              {WireType::SBYTE, 127},
              {WireType::SHORT, -32768},
              {WireType::SHORT, 32767},
              {WireType::USHORT, 65535},
              {WireType::INT, std::numeric_limits<std::int32_t>::min()},
              {WireType::INT, std::numeric_limits<std::int32_t>::max()},
              {WireType::UINT, std::numeric_limits<std::uint32_t>::max()},
              {WireType::LONG, std::numeric_limits<std::int64_t>::min()},
              {WireType::LONG, std::numeric_limits<std::int64_t>::max()},
              {WireType::ULONG, std::numeric_limits<std::uint64_t>::max()},
              {WireType::STRING, ""},
              {WireType::STRING, binary},
              {WireType::BOOL, true},
              {WireType::BOOL, false}};
    std::vector<std::uint8_t> bytes = encodeFrame(SC_CHARACTER_UPDATE, body);
    FrameDecoder d;
    d.feed(bytes.data(), bytes.size());
    auto frames = decodeAll(d);
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_EQ(frames[0].code, SC_CHARACTER_UPDATE);

    native::Packet p(frames[0].code, frames[0].fields);
    EXPECT_EQ(p.readByte(), 0);
    EXPECT_EQ(p.readByte(), 255);
    EXPECT_EQ(p.readSByte(), -128);
    EXPECT_EQ(p.readSByte(), 127);
    EXPECT_EQ(p.readShort(), -32768);
    EXPECT_EQ(p.readShort(), 32767);
    EXPECT_EQ(p.readUShort(), 65535);
    EXPECT_EQ(p.readInt(), std::numeric_limits<std::int32_t>::min());
    EXPECT_EQ(p.readInt(), std::numeric_limits<std::int32_t>::max());
    EXPECT_EQ(p.readUInt(), std::numeric_limits<std::uint32_t>::max());
    EXPECT_EQ(p.readLong(), std::numeric_limits<std::int64_t>::min());
    EXPECT_EQ(p.readLong(), std::numeric_limits<std::int64_t>::max());
    EXPECT_EQ(p.readULong(), std::numeric_limits<std::uint64_t>::max());
    EXPECT_EQ(p.readString(), "");
    EXPECT_EQ(p.readString(), binary);
    EXPECT_TRUE(p.readBoolean());
    EXPECT_FALSE(p.readBoolean());
    EXPECT_TRUE(p.atEnd());
}

// Compares raw bytes because a round trip would still pass if encoder and decoder changed
// together. The length counts the two code bytes and the fields but not its own four bytes: 2 + 3
// + 7 + 2 = 14, or 0x0E.
TEST(WireFormat, FrameBytesAreBigEndianWithTypeCodes) {
    std::vector<std::uint8_t> bytes =
        encodeFrame(CS_GUIDE_SET_STEP, {{WireType::USHORT, 0x1234}, {WireType::STRING, "hi"}, {WireType::BOOL, true}});
    const std::vector<std::uint8_t> expected = {
        0x00, 0x00, 0x00, 0x0E,                 // length: code + 12 bytes of fields
        0x01, 0xF7,                             // code 503
        0x04, 0x12, 0x34,                       // USHORT
        0x09, 0x00, 0x00, 0x00, 0x02, 'h', 'i', // STRING: UINT length, bytes
        0x0A, 0x01,                             // BOOL
    };
    EXPECT_EQ(bytes, expected);
    EXPECT_EQ(encodeFrame(SC_GVE_OPEN, {}), (std::vector<std::uint8_t>{0, 0, 0, 2, 0x02, 0x5C}));
}

TEST(WireFormat, BodyRefusesValuesThatDoNotFitTheirType) {
    // make delays the construction, so the throw happens inside EXPECT_THROW and not while the
    // table is being built.
    struct Case {
        const char* what;
        std::function<void()> make;
    };
    // BYTE 256, USHORT 65536 and SHORT -32769 sit one step outside their ranges. The later rows
    // show that kinds are not converted either: a flag is no integer, and 1 is no BOOL.
    const Case cases[] = {
        {"BYTE 256", [] { Field(WireType::BYTE, 256); }},
        {"BYTE -1", [] { Field(WireType::BYTE, -1); }},
        {"SBYTE 128", [] { Field(WireType::SBYTE, 128); }},
        {"USHORT 65536", [] { Field(WireType::USHORT, 65536); }},
        {"SHORT -32769", [] { Field(WireType::SHORT, -32769); }},
        {"UINT -1", [] { Field(WireType::UINT, -1); }},
        {"INT 2^31", [] { Field(WireType::INT, 2147483648LL); }},
        {"ULONG -1", [] { Field(WireType::ULONG, -1); }},
        {"LONG 2^63", [] { Field(WireType::LONG, std::numeric_limits<std::uint64_t>::max()); }},
        {"STRING given an integer", [] { Field(WireType::STRING, 3); }},
        {"UINT given a text", [] { Field(WireType::UINT, "3"); }},
        {"USHORT given a flag", [] { Field(WireType::USHORT, true); }},
        {"BOOL given an integer", [] { Field(WireType::BOOL, 1); }},
        {"count above 65535", [] { Body().addCount(65536); }},
    };
    for (const auto& c : cases) EXPECT_THROW(c.make(), WireError) << c.what;
    EXPECT_NO_THROW(Body().addCount(65535));
    // An enumerator is stored under the wire type, not the enum's: std::get would throw if the
    // variant held something other than a uint8_t.
    EXPECT_EQ(std::get<std::uint8_t>(Field(WireType::BYTE, ProfessionType::ARCHER).value), 4);
}

TEST(WireFormat, DecoderReassemblesFramesFromAnyPieces) {
    std::vector<std::uint8_t> stream;
    appendFrame(stream, SC_GUIDE_UPDATE_STEP, {{WireType::USHORT, 7}});
    appendFrame(stream, SC_GVE_OPEN, {});
    appendFrame(stream, SC_CHARACTER_LEVEL_UP, {{WireType::USHORT, 16}, {WireType::STRING, std::string(3000, 'x')}});

    // The stream is 9 + 6 + 3014 = 3029 bytes. The small pieces put cuts inside length prefixes,
    // codes and payloads; the last size feeds everything at once.
    for (std::size_t piece : {std::size_t{1}, std::size_t{3}, std::size_t{7}, stream.size()}) {
        FrameDecoder d;
        std::vector<Frame> frames;
        for (std::size_t i = 0; i < stream.size(); i += piece) {
            d.feed(stream.data() + i, std::min(piece, stream.size() - i));
            for (auto& f : decodeAll(d)) frames.push_back(std::move(f));
        }
        ASSERT_EQ(frames.size(), 3u) << "piece " << piece;
        EXPECT_EQ(frames[0].code, SC_GUIDE_UPDATE_STEP);
        EXPECT_EQ(frames[1].code, SC_GVE_OPEN);
        EXPECT_TRUE(frames[1].fields.empty());
        EXPECT_EQ(frames[2].code, SC_CHARACTER_LEVEL_UP);
        EXPECT_EQ(d.buffered(), 0u);
    }
}

// A frame that is all the decoder holds is handed out in the decoder's own buffer; the frames after it, fed
// whole, in pieces or several at once, after a larger one or a smaller one, still come out with their own bytes.
TEST(WireFormat, DecoderHandsOutFramesFedOneByOne) {
    const Body bodies[] = {{},
                           {{WireType::USHORT, 7}},
                           {{WireType::STRING, std::string(3000, 'x')}},
                           {{WireType::BYTE, 1}, {WireType::STRING, "after"}}};
    std::vector<std::vector<std::uint8_t>> frames;
    std::vector<std::uint8_t> all;
    for (std::size_t i = 0; i < std::size(bodies); ++i) {
        // Consecutive codes tie each frame to its body, so a frame delivered with another's bytes
        // shows up. The cast is needed because adding a size_t widens the code.
        frames.push_back(encodeFrame(static_cast<PacketCode>(SC_GUIDE_UPDATE_STEP + i), bodies[i]));
        all.insert(all.end(), frames.back().begin(), frames.back().end());
    }
    FrameDecoder d;
    std::vector<Frame> got;
    // Draining after each feed leaves the decoder empty whenever a feed ends on a frame boundary,
    // which is the state the buffer hand-over depends on.
    const auto feed = [&](const std::uint8_t* p, std::size_t n) {
        d.feed(p, n);
        for (auto& f : decodeAll(d)) got.push_back(std::move(f));
    };
    for (int round = 0; round < 2; ++round)
        for (const auto& f : frames) feed(f.data(), f.size());
    for (const auto& f : frames) {
        // Five bytes are one short of the six of length and code, so this first part cannot
        // produce a frame; the empty-body frame is then finished by a single byte.
        feed(f.data(), 5);
        feed(f.data() + 5, f.size() - 5);
    }
    feed(all.data(), all.size());
    // Two rounds, one pass in pieces and one in bulk make 4 passes over 4 bodies, 16 frames. Each
    // pass keeps the order of the bodies, hence the k % 4 below.
    ASSERT_EQ(got.size(), 4 * std::size(bodies));
    for (std::size_t k = 0; k < got.size(); ++k) {
        const std::size_t i = k % std::size(bodies);
        EXPECT_EQ(got[k].code, SC_GUIDE_UPDATE_STEP + i) << "frame " << k;
        EXPECT_EQ(got[k].fields, fieldsOf(bodies[i])) << "frame " << k;
    }
    EXPECT_EQ(d.buffered(), 0u);
}

TEST(WireFormat, BrokenLengthPrefixFailsTheStreamForGood) {
    const std::vector<std::vector<std::uint8_t>> bad = {
        {0, 0, 0, 0},             // shorter than the code
        {0, 0, 0, 1, 0x01},       // one byte of code
        {0x00, 0x10, 0x00, 0x01}, // one byte over the limit
        {0xFF, 0xFF, 0xFF, 0xFF},
    };
    for (const auto& b : bad) {
        FrameDecoder d;
        // No payload follows: the prefix alone must be refused, since waiting for 0xFFFFFFFF bytes
        // would let the buffer grow towards 4 GB.
        d.feed(b.data(), b.size());
        EXPECT_THROW(d.next(), WireError);
        EXPECT_TRUE(d.failed());
        std::vector<std::uint8_t> good = encodeFrame(SC_GVE_OPEN, {});
        // A valid frame after the fault must not revive the decoder, because once a length is
        // wrong there is no way to tell where the next frame begins.
        d.feed(good.data(), good.size());
        EXPECT_THROW(d.next(), WireError) << "a broken stream stays broken";
    }
    // Exactly at the limit is accepted.
    FrameDecoder d;
    // The limit covers code and fields: 2 bytes of code, 5 of STRING type and length, and the text
    // make exactly kMaxFrameSize. The four length bytes do not count.
    std::vector<std::uint8_t> big =
        encodeFrame(SC_TEMPLATE_UPDATE, {{WireType::STRING, std::string(kMaxFrameSize - 2 - 5, 'z')}});
    d.feed(big.data(), big.size());
    auto f = d.next();
    ASSERT_TRUE(f);
    // The encoder keeps the same limit: a text of kMaxFrameSize goes 7 bytes over it, so the
    // sender fails instead of the receiver.
    EXPECT_THROW(encodeFrame(SC_TEMPLATE_UPDATE, {{WireType::STRING, std::string(kMaxFrameSize, 'z')}}), WireError);
}

TEST(WireFormat, MalformedFieldsAreNamed) {
    struct Case {
        const char* what;
        std::vector<std::uint8_t> fields;
        const char* message;
    };
    // Positions count from zero. A BYTE takes 2 bytes, so the junk after it is field 1 at offset
    // 2; the text ab takes 1 + 4 + 2 = 7, so the cut UINT is field 1 at offset 7.
    const Case cases[] = {
        {"unknown type code", {0x0B, 0x00}, "unknown wire type code"},
        {"type code 0", {0x00}, "unknown wire type code"},
        {"UINT cut short", {0x06, 0x00, 0x01}, "UINT value cut short"},
        {"STRING length cut short", {0x09, 0x00, 0x00}, "STRING length cut short"},
        {"STRING past the end", {0x09, 0x00, 0x00, 0x00, 0x05, 'a', 'b'}, "runs past the end"},
        {"BOOL of 2", {0x0A, 0x02}, "BOOL neither 0 nor 1"},
        {"good field then junk", {0x01, 0x05, 0x63}, "field 1 (offset 2)"},
        {"good text then a cut UINT", {0x09, 0x00, 0x00, 0x00, 0x02, 'a', 'b', 0x06, 0x00}, "field 1 (offset 7)"},
    };
    for (const auto& c : cases) {
        try {
            validateFields(c.fields.data(), c.fields.size());
            ADD_FAILURE() << c.what << ": accepted";
        } catch (const WireError& e) {
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << c.what << ": " << e.what();
        }
        native::Packet p(SC_GUILD_INFO, c.fields);
        EXPECT_THROW(p.validate(), native::PacketError) << c.what;
    }
}

// Long frames are checked with fewer tests per field while a whole field fits before the end: a fault there is
// found and named as near the start, and every type passes.
TEST(WireFormat, FaultsDeepInALongFrameAreNamed) {
    Body good;
    for (int i = 0; i < 40; ++i) good.add(WireType::BYTE, i);
    good.add(WireType::SBYTE, -1).add(WireType::SHORT, -2).add(WireType::USHORT, 3).add(WireType::INT, -4);
    good.add(WireType::UINT, 5).add(WireType::LONG, -6).add(WireType::ULONG, 7).add(WireType::STRING, "text");
    good.add(WireType::BOOL, true).add(WireType::BOOL, false);
    const std::vector<std::uint8_t> head = fieldsOf(good);
    EXPECT_NO_THROW(validateFields(head.data(), head.size()));
    // Forty BYTE fields and ten more give indexes 0 to 49, so whatever is appended to head is
    // field 50 and starts at head.size().
    const std::string at = "field 50 (offset " + std::to_string(head.size()) + ")";

    struct Case {
        const char* what;
        std::vector<std::uint8_t> fault;
        const char* message;
    };
    // The STRING claims 0x00010000 = 65536 bytes, far more than the 40 that follow it, so the
    // padding cannot satisfy it.
    const Case cases[] = {
        {"unknown type code", {0x0B, 0x00}, "unknown wire type code"},
        {"BOOL of 2", {0x0A, 0x02}, "BOOL neither 0 nor 1"},
        {"STRING past the end", {0x09, 0x00, 0x01, 0x00, 0x00}, "runs past the end"},
    };
    for (const auto& c : cases) {
        std::vector<std::uint8_t> bytes = head;
        bytes.insert(bytes.end(), c.fault.begin(), c.fault.end());
        // Padding keeps the fault away from the end, where the check that relies on a whole field
        // fitting would not apply.
        bytes.insert(bytes.end(), 40, 0x01); // twenty BYTE fields after it
        try {
            validateFields(bytes.data(), bytes.size());
            ADD_FAILURE() << c.what << ": accepted";
        } catch (const WireError& e) {
            const std::string m = e.what();
            EXPECT_NE(m.find(at), std::string::npos) << c.what << ": " << m;
            EXPECT_NE(m.find(c.message), std::string::npos) << c.what << ": " << m;
        }
    }
}

// A misframed stream puts payload where a length, a type code or a flag is expected: "TOKE" of a login token
// read as a frame length is 1414482757. The error names what was wrong and echoes none of those bytes.
TEST(WireFormat, ErrorTextsEchoNoReceivedBytes) {
    struct Case {
        const char* what;
        std::vector<std::uint8_t> bytes;
        bool frame; // fed to the frame decoder; otherwise checked as fields
        const char* message;
        const char* echoed;
    };
    const Case cases[] = {
        {"token as frame length", {'T', 'O', 'K', 'E', 'N', '1'}, true, "frame length above", "1414482757"},
        {"token as STRING length", {0x09, 'T', 'O', 'K', 'E', 'x'}, false, "runs past the end", "1414482757"},
        {"token byte as type code", {'T', 0x00}, false, "unknown wire type code", "84"},
        {"BOOL of 7", {0x0A, 0x07}, false, "BOOL neither 0 nor 1", "7"},
        {"BOOL of 'T'", {0x0A, 'T'}, false, "BOOL neither 0 nor 1", "84"},
    };
    for (const auto& c : cases) {
        // Declared outside the try so the checks below can read it. If nothing is thrown it stays
        // empty and the search for the expected message fails as well.
        std::string m;
        try {
            if (c.frame) {
                FrameDecoder d;
                d.feed(c.bytes.data(), c.bytes.size());
                d.next();
            } else {
                validateFields(c.bytes.data(), c.bytes.size());
            }
            ADD_FAILURE() << c.what << ": accepted";
        } catch (const WireError& e) {
            m = e.what();
        }
        EXPECT_NE(m.find(c.message), std::string::npos) << c.what << ": " << m;
        // In the rows checked as fields the faulty field comes first, so its index and offset are
        // both 0; a 7 or 84 in the text could only come from the received bytes.
        EXPECT_EQ(m.find(c.echoed), std::string::npos) << c.what << ": " << m;
        EXPECT_EQ(m.find("TOKE"), std::string::npos) << c.what << ": " << m;
    }
}

TEST(WireFormat, WrongTypeOrPastTheEndReadThrowsAndStaysFailed) {
    std::vector<std::uint8_t> f = fieldsOf({{WireType::USHORT, 3}, {WireType::STRING, "guild"}});
    native::Packet p(SC_GUILD_INFO, f);
    try {
        p.readUInt();
        ADD_FAILURE() << "USHORT read as UINT";
    } catch (const native::PacketError& e) {
        std::string m = e.what();
        EXPECT_NE(m.find("SC_GUILD_INFO"), std::string::npos) << m;
        EXPECT_NE(m.find("holds USHORT, read as UINT"), std::string::npos) << m;
        EXPECT_EQ(m.find("guild"), std::string::npos) << "no field value in the message: " << m;
    }
    // A failed packet does not go on reading from a shifted position.
    EXPECT_THROW(p.readUShort(), native::PacketError);

    native::Packet q(SC_GUILD_INFO, f);
    EXPECT_EQ(q.readUShort(), 3);
    EXPECT_EQ(q.readString(), "guild");
    try {
        q.readByte();
        ADD_FAILURE() << "read past the end";
    } catch (const native::PacketError& e) {
        EXPECT_NE(std::string(e.what()).find("past the end"), std::string::npos) << e.what();
    }

    // Stepping over fields stops at the end the same way, empty fields included.
    for (const auto& bytes : {f, std::vector<std::uint8_t>{}}) {
        FieldReader r(bytes.data(), bytes.size());
        while (!r.atEnd()) r.skip();
        // FieldReader sits below Packet, hence WireError here. For the empty vector the loop does
        // not run and the first skip already throws.
        EXPECT_THROW(r.skip(), WireError);
        EXPECT_TRUE(r.failed());
    }
}

// A text read in place points into the packet's bytes; a wrong-type or past-the-end read of one fails like
// any read, naming the field by its index counted over the texts before it.
TEST(WireFormat, TextReadInPlace) {
    const std::vector<std::uint8_t> f = fieldsOf({{WireType::STRING, "guild"}, {WireType::UINT, 9}});
    // This constructor takes pointer and length and reads f where it lies, so f must outlive both
    // p and the view taken from it.
    native::Packet p(SC_GUILD_INFO, f.data(), f.size());
    const std::string_view name = p.readStringView();
    EXPECT_EQ(name, "guild");
    // The text starts after 1 type byte and 4 length bytes. Equal addresses show that nothing was
    // copied.
    EXPECT_EQ(reinterpret_cast<const std::uint8_t*>(name.data()), f.data() + 5);
    try {
        p.readStringView();
        ADD_FAILURE() << "UINT read as a text";
    } catch (const native::PacketError& e) {
        // The text guild ends at 1 + 4 + 5 = 10, where field 1 begins.
        EXPECT_NE(std::string(e.what()).find("field 1 (offset 10): holds UINT, read as STRING"), std::string::npos)
            << e.what();
    }
    native::Packet q(SC_GUILD_INFO, f.data(), f.size());
    q.readString();
    q.readUInt();
    EXPECT_THROW(q.readStringView(), native::PacketError);
}

TEST(WireFormat, CopiedOrMovedPacketReadsItsOwnBytes) {
    const std::vector<std::uint8_t> f =
        fieldsOf({{WireType::USHORT, 3}, {WireType::STRING, "guild"}, {WireType::BOOL, true}});
    auto source = std::make_unique<native::Packet>(SC_GUILD_INFO, f);
    EXPECT_EQ(source->readUShort(), 3);
    native::Packet copy(*source);
    // Starts with another code and no fields, so the assignment has to replace code, bytes and
    // read position alike.
    native::Packet assigned(SC_PING, {});
    assigned = *source;
    native::Packet moved{native::Packet(*source)};
    // With the source gone, a copy still pointing into its bytes would read released memory,
    // perhaps already filled with 0xEE by reuse.
    source.reset();
    const std::vector<std::uint8_t> reuse(f.size(), 0xEE); // likely takes the freed bytes of the source
    for (native::Packet* p : {&copy, &assigned, &moved}) {
        EXPECT_EQ(p->code(), SC_GUILD_INFO);
        // The USHORT was read from the source before copying, so the copies go on with the second
        // field: the read position travels along.
        EXPECT_EQ(p->readString(), "guild");
        EXPECT_TRUE(p->readBoolean());
        EXPECT_TRUE(p->atEnd());
    }
    EXPECT_EQ(reuse.front(), 0xEE);
}

TEST(WireFormat, ReadArrayAndReadValues) {
    Body body;
    body.addCount(2)
        .add(WireType::BYTE, 3)
        .add(WireType::USHORT, 12)
        .add(WireType::BYTE, 5)
        .add(WireType::USHORT, 40)
        .add(WireType::BYTE, 1)
        .add(WireType::BYTE, 0)
        .add(WireType::BYTE, 1);
    native::Packet p(SC_BUILDING_UPDATE, fieldsOf(body));
    // readArray takes the count from the packet itself, then reads each record's columns in the
    // listed order; the names are keys for the result and are not on the wire.
    auto rows = p.readArray({{"type", WireType::BYTE}, {"level", WireType::USHORT}});
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(valueAsInt(rows[0].at("type")), 3);
    EXPECT_EQ(valueAsInt(rows[0].at("level")), 12);
    EXPECT_EQ(valueAsInt(rows[1].at("level")), 40);
    auto flags = p.readValues({WireType::BYTE, WireType::BYTE, WireType::BYTE});
    ASSERT_EQ(flags.size(), 3u);
    EXPECT_EQ(std::get<std::uint8_t>(flags[2]), 1);
    EXPECT_TRUE(p.atEnd());

    // A count larger than the records that follow is a read past the end, not a long list of zeros.
    Body shortList;
    // Claims 60000 records but holds one, so reading fails at the start of the second.
    shortList.addCount(60000).add(WireType::BYTE, 1).add(WireType::USHORT, 2);
    native::Packet q(SC_BUILDING_UPDATE, fieldsOf(shortList));
    EXPECT_THROW(q.readArray({{"type", WireType::BYTE}, {"level", WireType::USHORT}}), native::PacketError);
    native::Packet r(SC_BUILDING_RES_FLAG_UPDATE, fieldsOf({{WireType::BYTE, 1}}));
    EXPECT_THROW(r.readValues({WireType::BYTE, WireType::UINT}), native::PacketError);
}

// readList is the reading side of addCount: nested lists read back as written, a record reader that returns
// nothing runs once per record, and a count beyond the records stops at the first missing one with the
// records before it read (the list is never sized by the count).
TEST(WireFormat, ReadListMirrorsAddCount) {
    Body body;
    body.addCount(2).add(WireType::UINT, 7).addCount(1).add(WireType::STRING, "a");
    body.add(WireType::UINT, 8).addCount(0);
    body.addCount(3).add(WireType::BYTE, 1).add(WireType::BYTE, 2).add(WireType::BYTE, 3);
    native::Packet p(SC_GUILD_INFO, fieldsOf(body));
    struct Row {
        std::uint32_t id;
        std::vector<std::string> names;
    };
    auto rows = p.readList([](native::Packet& p) {
        // The id must be read before the nested list, in wire order. The inner lambda's p is the
        // same packet, so both levels move one read position.
        Row r{p.readUInt(), {}};
        r.names = p.readList([](native::Packet& p) { return p.readString(); });
        return r;
    });
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].id, 7u);
    EXPECT_EQ(rows[0].names, std::vector<std::string>{"a"});
    EXPECT_EQ(rows[1].id, 8u);
    EXPECT_TRUE(rows[1].names.empty());
    int sum = 0;
    p.readList([&sum](native::Packet& p) { sum += p.readByte(); });
    EXPECT_EQ(sum, 6);
    EXPECT_TRUE(p.atEnd());

    // A true count is sized once, from the first record and the bytes after it.
    Body exact;
    exact.addCount(40);
    for (std::uint32_t i = 0; i < 40; ++i) exact.add(WireType::UINT, i);
    native::Packet e(SC_GUILD_INFO, fieldsOf(exact));
    // A UINT record takes 5 bytes. After the first one, 39 * 5 = 195 bytes remain, enough for the
    // other 39, so the count is believed and 40 places are reserved.
    auto ids = e.readList([](native::Packet& p) { return p.readUInt(); });
    EXPECT_EQ(ids.size(), 40u);
    EXPECT_EQ(ids.capacity(), 40u);
    EXPECT_EQ(ids.back(), 39u);

    Body lying;
    lying.addCount(65535).add(WireType::UINT, 1).add(WireType::UINT, 2);
    native::Packet q(SC_GUILD_INFO, fieldsOf(lying));
    std::vector<std::uint32_t> seen;
    EXPECT_THROW(q.readList([&seen](native::Packet& p) { seen.push_back(p.readUInt()); }), native::PacketError);
    EXPECT_EQ(seen, (std::vector<std::uint32_t>{1, 2}));
}

TEST(WireFormat, EveryNamedCodeIsUniqueAndNamed) {
    std::set<PacketCode> seen;
    // Codes from 2000 up are not visited, so this bound has to grow if one is assigned there.
    for (PacketCode c = 0; c < 2000; ++c) {
        if (!isKnownPacketCode(c)) continue;
        EXPECT_TRUE(seen.insert(c).second);
        std::string n = packetCodeName(c);
        EXPECT_TRUE(n.rfind("CS_", 0) == 0 || n.rfind("SC_", 0) == 0) << n;
    }
    // Adding or removing a named code changes this total, so it is updated together with the code
    // table.
    EXPECT_EQ(seen.size(), 47u);
    EXPECT_EQ(packetCodeName(4242), "code 4242");
    EXPECT_EQ(toWire(ForceNoviceType::END), toWire(ForceNoviceType::UPGRADE_SKILL) + 1);
    // Pins the numbering sent on the wire: an enumerator inserted between the two would shift the
    // later ones and break this distance.
    EXPECT_EQ(toWire(ForceNoviceType::UPGRADE_SKILL) - toWire(ForceNoviceType::FIRST_CAMPAIGN), 21);
}
