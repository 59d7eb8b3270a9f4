/*
 * Turns the server's state structs into packet bodies, one builder function per body. Each builder
 * appends typed values in a fixed order with no field names, so the order and the wire types are
 * the format, and a reader has to take them in the same sequence. Lists go out as a count followed
 * by their rows. The helpers in the unnamed namespace hold the runs of fields that several bodies
 * share, so a change to one of them alters every body that uses it. The builders only read the
 * state they are given, and those that need the current time take it as an argument.
 */
#include "server/ModelPackets.h"

#include <algorithm>

using protocol::Body;
using protocol::WireType;

namespace server::packets {

namespace {

// Shared by characterUpdate and wallet, so the six currencies keep the same order in both bodies.
void addWallet(Body& b, const Wallet& w) {
    b.add(WireType::UINT, w.gold)
        .add(WireType::UINT, w.soul)
        .add(WireType::UINT, w.crystal)
        .add(WireType::UINT, w.diamond)
        .add(WireType::UINT, w.diamondBind)
        .add(WireType::UINT, w.spiritSoul);
}

// An empty list still writes its count of 0, which keeps the fields that follow in place.
void addDrops(Body& b, const std::vector<Drop>& drops) {
    b.addCount(drops.size());
    for (const auto& d : drops) b.add(WireType::UINT, d.tplid).add(WireType::UINT, d.count);
}

// withKiller decides whether each wave carries killUid and killName between its clear flag and its
// progress. The two layouts differ in the middle of a row, so a reader must know which one it was
// sent.
void addProgress(Body& b, const PlayerState& p, bool withKiller) {
    const GveState& g = p.gve;
    // A player without a guild has a null guild here and is sent guild id 0.
    b.add(WireType::UINT, p.guild ? p.guild->guildid : 0u)
        .add(WireType::UINT, g.gveId)
        .add(WireType::BOOL, g.allClear)
        .add(WireType::UINT, g.totalProgress);
    b.addCount(g.waves.size());
    for (const auto& w : g.waves) {
        b.add(WireType::UINT, w.wave_id).add(WireType::BOOL, w.isclear);
        if (withKiller) b.add(WireType::UINT, w.killUid).add(WireType::STRING, w.killName);
        b.add(WireType::UINT, w.progress);
    }
}

} // namespace

// VIP time goes out as time left, never below 0: an expiry of 1000 gives 100 at now 900 and 0 at
// now 1200. Both values must be in the same unit.
Body characterUpdate(const CharacterState& c, std::int64_t now) {
    Body b;
    b.add(WireType::UINT, c.uid)
        .add(WireType::BYTE, c.profession)
        .add(WireType::BYTE, c.gender)
        .add(WireType::STRING, c.nickname)
        .add(WireType::USHORT, c.level)
        .add(WireType::UINT, c.exp)
        .add(WireType::USHORT, c.vipLevel)
        .add(WireType::UINT, c.vipExp)
        .add(WireType::LONG, std::max<std::int64_t>(0, c.vipExpiry - now))
        .add(WireType::USHORT, c.rankLevel)
        .add(WireType::UINT, c.desId)
        .add(WireType::UINT, c.fame)
        .add(WireType::UINT, c.guildId)
        .add(WireType::STRING, c.guildName)
        .add(WireType::USHORT, c.energy)
        .add(WireType::USHORT, c.stamplel)
        .add(WireType::UINT, c.stampExp);
    addWallet(b, c.wallet);
    return b;
}

Body wallet(const Wallet& w) {
    Body b;
    addWallet(b, w);
    return b;
}

// Unlike the raid and charge-rank times, deductTime and codeTime are sent as stored, not relative
// to now.
Body guildInfo(const GuildState& g) {
    Body b;
    b.add(WireType::UINT, g.guildid)
        .add(WireType::STRING, g.name)
        .add(WireType::UINT, g.chairmanId)
        .add(WireType::STRING, g.chairmanNickName)
        .add(WireType::STRING, g.placard)
        .add(WireType::UINT, g.donate)
        .add(WireType::UINT, g.honor)
        .add(WireType::BYTE, g.level)
        .add(WireType::BYTE, g.shopLevel)
        .add(WireType::BYTE, g.storeLevel)
        .add(WireType::BYTE, g.altarLevel)
        .add(WireType::BYTE, g.spellLevel)
        .add(WireType::ULONG, g.deductTime)
        .add(WireType::ULONG, g.codeTime)
        .add(WireType::UINT, g.owe);
    return b;
}

Body spellUpdate(const SpellState& s) {
    return Body{{WireType::BOOL, s.enabledDouble}, {WireType::BYTE, s.spellTreeNo}, {WireType::USHORT, s.spellPoint}};
}

Body guideStep(std::uint16_t step) { return Body{{WireType::USHORT, step}}; }

// Packs the finished guide types into a bit mask, eight to a byte, lowest bit first. For {0, 9}
// the bytes are 1 and 2: type 9 is bit 1 of byte 1.
Body guideFlags(const std::set<std::uint16_t>& done) {
    std::vector<std::uint8_t> masks;
    // The set is sorted, so its last element is the largest type and fixes the length: 9 / 8 + 1 =
    // 2 bytes. An empty set has no last element to read and sends a count of 0.
    if (!done.empty()) masks.resize(*done.rbegin() / 8 + 1, 0);
    for (std::uint16_t type : done) masks[type / 8] |= static_cast<std::uint8_t>(1u << (type % 8));
    Body b;
    b.addCount(masks.size());
    for (std::uint8_t m : masks) b.add(WireType::BYTE, m);
    return b;
}

Body timeSync(std::int64_t now, std::int16_t timezone, std::int32_t dst) {
    return Body{{WireType::LONG, now}, {WireType::SHORT, timezone}, {WireType::INT, dst}};
}

// The settle and next times are sent as differences from now. The progress block comes last, here
// with the killers.
Body gveWindow(const PlayerState& p, std::int64_t now) {
    const GveState& g = p.gve;
    Body b;
    b.add(WireType::UINT, g.gveId)
        .add(WireType::UINT, g.tomorrowId)
        .add(WireType::UINT, g.nowCount)
        .add(WireType::UINT, g.buyCount)
        .add(WireType::LONG, g.settleAt - now)
        .add(WireType::LONG, g.nextAt - now);
    b.addCount(g.clearList.size());
    for (std::uint32_t id : g.clearList) b.add(WireType::UINT, id);
    b.add(WireType::UINT, g.chestId);
    addDrops(b, g.drops);
    addProgress(b, p, true);
    return b;
}

// The same block that ends gveWindow, but without the killer fields.
Body gveProgress(const PlayerState& p) {
    Body b;
    addProgress(b, p, false);
    return b;
}

Body gveChestList(const GveState& g) {
    Body b;
    b.addCount(g.chests.size());
    for (const auto& c : g.chests) {
        b.add(WireType::UINT, c.chest_id)
            .add(WireType::UINT, c.dropId)
            .add(WireType::BOOL, c.is_open)
            .add(WireType::UINT, c.owener_uid)
            .add(WireType::STRING, c.nickname);
        // Drops are nested inside their chest's row, so rows vary in length and can only be read
        // in sequence.
        addDrops(b, c.drops);
    }
    return b;
}

// The ranking does not hold its own type, so the caller must pass the one that matches r.
Body gveRanking(const GveRanking& r, std::uint8_t type) {
    Body b;
    // About 64 bytes a row (34 of fields, the rest two short names), so that a long ranking grows once.
    b.reserve(8 + r.entries.size() * 64);
    b.add(WireType::USHORT, r.vsn).add(WireType::BYTE, type);
    b.addCount(r.entries.size());
    for (const auto& e : r.entries) {
        b.add(WireType::UINT, e.uid)
            .add(WireType::STRING, e.nickname)
            .add(WireType::BYTE, e.profession)
            .add(WireType::BYTE, e.gender)
            .add(WireType::UINT, e.guildid)
            .add(WireType::STRING, e.guildname)
            .add(WireType::UINT, e.damage)
            .add(WireType::UINT, e.rank);
    }
    return b;
}

// Damage and rank come from r while uid comes from the caller, so r must have been filled for that
// same player.
Body gveMyRank(const GveRanking& r, std::uint8_t type, std::uint32_t uid) {
    return Body{
        {WireType::BYTE, type}, {WireType::UINT, uid}, {WireType::UINT, r.myDamage}, {WireType::UINT, r.myRank}};
}

Body chargeRankState(const ChargeRankState& c, std::int64_t now) {
    // Opening and closing are sent relative to now, but retainAfterEnd is passed on unchanged.
    return Body{{WireType::BOOL, c.state},
                {WireType::LONG, c.openAt - now},
                {WireType::LONG, c.closeAt - now},
                {WireType::LONG, c.retainAfterEnd},
                {WireType::UINT, c.rewardLimit}};
}

Body chargeRankList(const ChargeRankState& c) {
    Body b;
    b.add(WireType::USHORT, c.vsn);
    b.addCount(c.entries.size());
    for (const auto& e : c.entries) {
        b.add(WireType::UINT, e.rank)
            .add(WireType::UINT, e.chargeNum)
            .add(WireType::UINT, e.chargeTimes)
            .add(WireType::UINT, e.userId)
            .add(WireType::STRING, e.userName)
            .add(WireType::BOOL, e.isAnonymous);
        addDrops(b, e.dropItems);
    }
    return b;
}

Body chargeRankMyRank(const ChargeRankState& c) {
    return Body{{WireType::UINT, c.myRank}, {WireType::UINT, c.myChargeNum}, {WireType::UINT, c.myChargeTimes}};
}

} // namespace server::packets
