// Wire format cost: encode and decode (frame split, whole-frame check, every field read) of a guide-flag packet
// and of a 50-row damage ranking, each against a memcpy of the same frame bytes. The ratios are printed after
// the table, from CPU time (the machine may be shared while it runs).
#include "native/Net.h"
#include "protocol/PacketCodes.h"
#include "protocol/Wire.h"

#include "RatioReporter.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <string>
#include <vector>

using namespace protocol;

namespace {

Body guideFlagBody() {
    // 40 guide types: five mask bytes.
    Body b;
    b.addCount(5);
    for (std::uint8_t m : {0x05, 0x80, 0xFF, 0x00, 0x41}) b.add(WireType::BYTE, m);
    return b;
}

Body rankingBody() {
    Body b;
    b.add(WireType::USHORT, 12).add(WireType::BYTE, toWire(GVERangeType::server)).addCount(50);
    for (std::uint32_t i = 0; i < 50; ++i) {
        b.add(WireType::UINT, 10001 + i)
            .add(WireType::STRING, "Player" + std::to_string(i))
            .add(WireType::BYTE, toWire(ProfessionType::MAGE))
            .add(WireType::BYTE, toWire(GenderType::FEMALE))
            .add(WireType::UINT, 7 + i % 3)
            .add(WireType::STRING, "Guild of the North")
            .add(WireType::UINT, 900000 - i * 1000)
            .add(WireType::UINT, i + 1);
    }
    return b;
}

std::uint64_t readGuideFlags(native::Packet& p) {
    std::uint64_t sum = 0;
    std::uint16_t n = p.readUShort();
    for (std::uint16_t i = 0; i < n; ++i) sum += p.readByte();
    return sum;
}

std::uint64_t readRanking(native::Packet& p) {
    std::uint64_t sum = p.readUShort() + p.readByte();
    std::uint16_t n = p.readUShort();
    for (std::uint16_t i = 0; i < n; ++i) {
        sum += p.readUInt();
        sum += p.readString().size();
        sum += p.readByte() + p.readByte() + p.readUInt();
        sum += p.readString().size();
        sum += p.readUInt() + p.readUInt();
    }
    return sum;
}

template <class Make, class Read> void encodeDecode(benchmark::State& state, PacketCode code, Make make, Read read) {
    std::size_t bytes = 0;
    for (auto _ : state) {
        std::vector<std::uint8_t> frame = encodeFrame(code, make());
        bytes = frame.size();
        FrameDecoder d;
        d.feed(frame.data(), frame.size());
        auto f = d.next();
        native::Packet p(f->code, std::move(f->fields));
        p.validate();
        benchmark::DoNotOptimize(read(p));
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes));
    state.counters["frame_bytes"] = static_cast<double>(bytes);
}

void memcpyOf(benchmark::State& state, const std::vector<std::uint8_t>& frame) {
    std::vector<std::uint8_t> dst(frame.size());
    for (auto _ : state) {
        std::memcpy(dst.data(), frame.data(), frame.size());
        benchmark::DoNotOptimize(dst.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * frame.size()));
    state.counters["frame_bytes"] = static_cast<double>(frame.size());
}

void BM_GuideFlagEncodeDecode(benchmark::State& state) {
    encodeDecode(state, SC_GUIDE_UPDATE_FLAG, guideFlagBody, readGuideFlags);
}
BENCHMARK(BM_GuideFlagEncodeDecode);

void BM_GuideFlagMemcpy(benchmark::State& state) {
    memcpyOf(state, encodeFrame(SC_GUIDE_UPDATE_FLAG, guideFlagBody()));
}
BENCHMARK(BM_GuideFlagMemcpy);

void BM_Ranking50EncodeDecode(benchmark::State& state) {
    encodeDecode(state, SC_GVE_RANGE_FETCH_RESPONSE, rankingBody, readRanking);
}
BENCHMARK(BM_Ranking50EncodeDecode);

void BM_Ranking50Memcpy(benchmark::State& state) {
    memcpyOf(state, encodeFrame(SC_GVE_RANGE_FETCH_RESPONSE, rankingBody()));
}
BENCHMARK(BM_Ranking50Memcpy);

} // namespace

int main(int argc, char** argv) {
    return runWithRatios(
        argc, argv, RatioReporter::Clock::CPU,
        {{"BM_GuideFlagEncodeDecode", "BM_GuideFlagMemcpy"}, {"BM_Ranking50EncodeDecode", "BM_Ranking50Memcpy"}});
}
