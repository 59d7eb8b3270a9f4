// Short copies, and the per-thread spare blocks that bodies and decoders take up again: reused memory carries
// nothing of what it held before.
#include "native/Net.h"
#include "protocol/PacketCodes.h"
#include "protocol/Wire.h"

#include <gtest/gtest.h>

#include <cstring>
#include <numeric>
#include <optional>
#include <string>
#include <thread>
#include <vector>

using namespace protocol;

namespace {

// The fields as the value path writes them, one at a time.
std::vector<std::uint8_t> expectedFields(const std::vector<Value>& values) {
    std::vector<std::uint8_t> out;
    for (const Value& v : values) appendField(out, v);
    return out;
}

std::vector<std::uint8_t> fieldsOf(const Body& body) { return {body.encoded(), body.encoded() + body.encodedSize()}; }

// Fields of every text length up to past the short-copy sizes, each text unlike its neighbours.
std::vector<Value> textValues(char first) {
    std::vector<Value> values;
    for (std::size_t n = 0; n <= 40; ++n) {
        std::string text(n, '.');
        for (std::size_t i = 0; i < n; ++i) text[i] = static_cast<char>(first + (i * 7 + n) % 26);
        values.emplace_back(std::move(text));
        values.emplace_back(static_cast<std::uint8_t>(n));
    }
    return values;
}

Body bodyOf(const std::vector<Value>& values) {
    Body b;
    for (const Value& v : values) {
        if (const auto* s = std::get_if<std::string>(&v)) b.add(WireType::STRING, *s);
        else b.add(WireType::BYTE, std::get<std::uint8_t>(v));
    }
    return b;
}

} // namespace

TEST(WireReuse, ShortCopiesMatchMemmoveAtEveryLengthAndOverlap) {
    std::vector<std::uint8_t> source(160);
    std::iota(source.begin(), source.end(), std::uint8_t{1});
    for (std::size_t n = 0; n <= 70; ++n) {
        for (int shift = -9; shift <= 9; ++shift) {
            std::vector<std::uint8_t> got = source, want = source;
            detail::copyBytes(got.data() + 40 + shift, got.data() + 40, n);
            std::memmove(want.data() + 40 + shift, want.data() + 40, n);
            ASSERT_EQ(got, want) << n << " bytes moved by " << shift;
        }
    }
}

TEST(WireReuse, ReusedBodyBlocksHoldOnlyTheirOwnFields) {
    const std::vector<Value> first = textValues('a'), second = textValues('A');
    {
        // Heap bodies, dropped one after another: each later one is made in the block the one before left.
        Body large = bodyOf(first);
        large.add(WireType::STRING, std::string(3000, 'x'));
        ASSERT_GT(large.encodedSize(), 3000u);
    }
    for (const auto* values : {&second, &first, &second}) {
        Body b = bodyOf(*values);
        EXPECT_EQ(fieldsOf(b), expectedFields(*values));
        EXPECT_EQ(b.values(), *values);
    }
}

TEST(WireReuse, DecoderTakingADroppedPacketsBufferHandsOutOnlyNewBytes) {
    const std::vector<std::uint8_t> big = encodeFrame(SC_TEMPLATE_UPDATE, bodyOf(textValues('a')));
    const std::vector<Value> small{std::string("hi"), std::uint8_t{7}};
    const std::vector<std::uint8_t> frame = encodeFrame(SC_GUIDE_UPDATE_FLAG, bodyOf(small));
    for (int round = 0; round < 3; ++round) {
        {
            FrameDecoder d;
            d.feed(big.data(), big.size());
            auto f = d.next();
            ASSERT_TRUE(f);
            native::Packet dropped(f->code, std::move(f->fields));
            EXPECT_EQ(dropped.readString(), "");
        }
        // A frame fed whole, and one fed in two pieces, each to a decoder of its own.
        FrameDecoder whole;
        whole.feed(frame.data(), frame.size());
        auto f = whole.next();
        ASSERT_TRUE(f);
        EXPECT_EQ(f->code, SC_GUIDE_UPDATE_FLAG);
        EXPECT_EQ(f->fields, expectedFields(small));

        FrameDecoder split;
        split.feed(frame.data(), 5);
        EXPECT_FALSE(split.next());
        EXPECT_EQ(split.buffered(), 5u);
        split.feed(frame.data() + 5, frame.size() - 5);
        auto g = split.next();
        ASSERT_TRUE(g);
        native::Packet p(g->code, std::move(g->fields));
        p.validate();
        EXPECT_EQ(p.readString(), "hi");
        EXPECT_EQ(p.readByte(), 7);
        EXPECT_TRUE(p.atEnd());
        EXPECT_FALSE(split.next());
    }
}

TEST(WireReuse, BodiesAndPacketsDroppedAfterTheirThreadsSparesAreGoneFreeTheirBytesOnce) {
    // Objects of a thread made before its spares were first used are destroyed after them, when the thread
    // ends; each must then free its own bytes, and the spares' bytes must not be freed again.
    std::thread([] {
        struct Held {
            Body body;
            std::optional<native::Packet> packet;
        };
        thread_local Held held;
        held.body = bodyOf(textValues('a'));
        held.body.add(WireType::STRING, std::string(3000, 'x'));
        { Body dropped = bodyOf(textValues('b')); } // the thread's spare body block: smaller than held's
        const std::vector<std::uint8_t> frame = encodeFrame(SC_TEMPLATE_UPDATE, bodyOf(textValues('c')));
        FrameDecoder d;
        d.feed(frame.data(), frame.size());
        auto f = d.next();
        ASSERT_TRUE(f);
        held.packet.emplace(f->code, std::move(f->fields));
        {
            FrameDecoder small;
            const std::vector<std::uint8_t> hi =
                encodeFrame(SC_GUIDE_UPDATE_FLAG, bodyOf({std::string("hi"), std::uint8_t{7}}));
            small.feed(hi.data(), hi.size());
            auto g = small.next();
            ASSERT_TRUE(g);
            native::Packet dropped(g->code, std::move(g->fields)); // the thread's spare frame buffer
        }
    }).join();
}
