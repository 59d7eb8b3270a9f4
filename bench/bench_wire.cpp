// Wire format cost: encode and decode (frame split, whole-frame check, every field read) of a guide-flag packet
// and of a 50- and a 1,000-row damage ranking, each against a memcpy of the same frame bytes, and the decode
// alone of the 50-row ranking (its bytes per second). The ranking is encoded from rows made beforehand, as the
// server encodes its ranking model, and read without keeping its texts; the decode into kept rows (texts
// copied, as the client's ranking model holds them) is measured on its own. Each encode+decode runs twice:
// with fresh buffers per packet, and as a connection runs it (one send buffer and one decoder kept across
// packets, frames read in place). The ratios are printed after the table, from CPU time (the machine may be
// shared while it runs); the last two lines set 1,000 rows against 50 rows (linear is 20).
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

struct RankRow {
    std::uint32_t uid;
    std::string nickname;
    std::uint8_t profession;
    std::uint8_t gender;
    std::uint32_t guildid;
    std::string guildname;
    std::uint32_t damage;
    std::uint32_t rank;
};

std::vector<RankRow> rankRows(std::uint32_t rows) {
    std::vector<RankRow> out;
    for (std::uint32_t i = 0; i < rows; ++i)
        out.push_back({10001 + i, "Player" + std::to_string(i), toWire(ProfessionType::MAGE),
                       toWire(GenderType::FEMALE), 7 + i % 3, "Guild of the North", 900000 - i * 1000, i + 1});
    return out;
}

Body rankingBody(const std::vector<RankRow>& rows) {
    Body b;
    b.reserve(8 + rows.size() * 64);
    b.add(WireType::USHORT, 12).add(WireType::BYTE, toWire(GVERangeType::server)).addCount(rows.size());
    for (const RankRow& r : rows) {
        b.add(WireType::UINT, r.uid)
            .add(WireType::STRING, r.nickname)
            .add(WireType::BYTE, r.profession)
            .add(WireType::BYTE, r.gender)
            .add(WireType::UINT, r.guildid)
            .add(WireType::STRING, r.guildname)
            .add(WireType::UINT, r.damage)
            .add(WireType::UINT, r.rank);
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
        sum += p.readStringView().size();
        sum += p.readByte() + p.readByte() + p.readUInt();
        sum += p.readStringView().size();
        sum += p.readUInt() + p.readUInt();
    }
    return sum;
}

// As the client's ranking handler reads it: into rows that keep their texts.
std::vector<RankRow> readRankRows(native::Packet& p) {
    p.readUShort();
    p.readByte();
    return p.readList([](native::Packet& p) {
        RankRow r;
        r.uid = p.readUInt();
        r.nickname = p.readString();
        r.profession = p.readByte();
        r.gender = p.readByte();
        r.guildid = p.readUInt();
        r.guildname = p.readString();
        r.damage = p.readUInt();
        r.rank = p.readUInt();
        return r;
    });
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

// The same as a connection runs it: the frame appended to a send buffer kept across packets, fed to the one
// decoder of the connection and read where it lies in the decoder's buffer.
template <class Make, class Read>
void connectionEncodeDecode(benchmark::State& state, PacketCode code, Make make, Read read) {
    std::vector<std::uint8_t> out;
    FrameDecoder d;
    for (auto _ : state) {
        out.clear();
        appendFrame(out, code, make());
        d.feed(out.data(), out.size());
        auto f = d.nextView();
        native::Packet p(f->code, f->fields, f->size);
        p.validate();
        benchmark::DoNotOptimize(read(p));
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * out.size()));
    state.counters["frame_bytes"] = static_cast<double>(out.size());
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

void BM_GuideFlagConnection(benchmark::State& state) {
    connectionEncodeDecode(state, SC_GUIDE_UPDATE_FLAG, guideFlagBody, readGuideFlags);
}
BENCHMARK(BM_GuideFlagConnection);

void BM_GuideFlagMemcpy(benchmark::State& state) {
    memcpyOf(state, encodeFrame(SC_GUIDE_UPDATE_FLAG, guideFlagBody()));
}
BENCHMARK(BM_GuideFlagMemcpy);

const std::vector<RankRow>& rows50() {
    static const std::vector<RankRow> rows = rankRows(50);
    return rows;
}
const std::vector<RankRow>& rows1000() {
    static const std::vector<RankRow> rows = rankRows(1000);
    return rows;
}
Body ranking50() { return rankingBody(rows50()); }
Body ranking1000() { return rankingBody(rows1000()); }

void BM_Ranking50EncodeDecode(benchmark::State& state) {
    encodeDecode(state, SC_GVE_RANGE_FETCH_RESPONSE, ranking50, readRanking);
}
BENCHMARK(BM_Ranking50EncodeDecode);

void BM_Ranking50Connection(benchmark::State& state) {
    connectionEncodeDecode(state, SC_GVE_RANGE_FETCH_RESPONSE, ranking50, readRanking);
}
BENCHMARK(BM_Ranking50Connection);

void BM_Ranking50Memcpy(benchmark::State& state) {
    memcpyOf(state, encodeFrame(SC_GVE_RANGE_FETCH_RESPONSE, ranking50()));
}
BENCHMARK(BM_Ranking50Memcpy);

void BM_Ranking1000EncodeDecode(benchmark::State& state) {
    encodeDecode(state, SC_GVE_RANGE_FETCH_RESPONSE, ranking1000, readRanking);
}
BENCHMARK(BM_Ranking1000EncodeDecode);

void BM_Ranking1000Connection(benchmark::State& state) {
    connectionEncodeDecode(state, SC_GVE_RANGE_FETCH_RESPONSE, ranking1000, readRanking);
}
BENCHMARK(BM_Ranking1000Connection);

void BM_Ranking1000Memcpy(benchmark::State& state) {
    memcpyOf(state, encodeFrame(SC_GVE_RANGE_FETCH_RESPONSE, ranking1000()));
}
BENCHMARK(BM_Ranking1000Memcpy);

// Decode alone, as a connection does it: its decoder fed the frame, split, checked whole and read.
template <class Read> void decodeOf(benchmark::State& state, const Body& body, Read read) {
    const std::vector<std::uint8_t> frame = encodeFrame(SC_GVE_RANGE_FETCH_RESPONSE, body);
    FrameDecoder d;
    for (auto _ : state) {
        d.feed(frame.data(), frame.size());
        auto f = d.nextView();
        native::Packet p(f->code, f->fields, f->size);
        p.validate();
        benchmark::DoNotOptimize(read(p));
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * frame.size()));
}

void BM_Ranking50Decode(benchmark::State& state) { decodeOf(state, ranking50(), readRanking); }
BENCHMARK(BM_Ranking50Decode);

// The same decode into rows that keep their texts.
void BM_Ranking50DecodeRows(benchmark::State& state) { decodeOf(state, ranking50(), readRankRows); }
BENCHMARK(BM_Ranking50DecodeRows);

} // namespace

int main(int argc, char** argv) {
    return runWithRatios(argc, argv, RatioReporter::Clock::CPU,
                         {{"BM_GuideFlagEncodeDecode", "BM_GuideFlagMemcpy"},
                          {"BM_GuideFlagConnection", "BM_GuideFlagMemcpy"},
                          {"BM_Ranking50EncodeDecode", "BM_Ranking50Memcpy"},
                          {"BM_Ranking50Connection", "BM_Ranking50Memcpy"},
                          {"BM_Ranking1000EncodeDecode", "BM_Ranking1000Memcpy"},
                          {"BM_Ranking1000Connection", "BM_Ranking1000Memcpy"},
                          {"BM_Ranking1000EncodeDecode", "BM_Ranking50EncodeDecode"},
                          {"BM_Ranking1000Connection", "BM_Ranking50Connection"}});
}
