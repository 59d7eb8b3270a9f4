// Guild raid on the simulated front server: the raid window, attempts (used and bought), the waves' progress,
// the clear chests, tomorrow's pick (chairman only) and the two damage rankings, kept per player.
#include "server/FrontServerSim.h"
#include "server/ModelPackets.h"

#include <algorithm>

using namespace server;

namespace {

// A wave starts at 100, so two attacks bring it down.
constexpr std::uint32_t kDamagePerAttack = 50; // percent of a wave's health
constexpr std::int64_t kDay = 24 * 3600;
constexpr std::uint8_t kGuildKind = protocol::toWire(protocol::GVERangeType::guild);
constexpr std::uint8_t kServerKind = protocol::toWire(protocol::GVERangeType::server);

// Leaves the rank to rerank(). Profession and gender are placeholders that callers overwrite where
// they know better.
GveRankEntry rankEntry(std::uint32_t uid, std::string nickname, std::uint32_t guildid, std::string guildname,
                       std::uint32_t damage) {
    GveRankEntry e;
    e.uid = uid;
    e.nickname = std::move(nickname);
    e.profession = protocol::toWire(protocol::ProfessionType::WARRIOR);
    e.gender = protocol::toWire(protocol::GenderType::FEMALE);
    e.guildid = guildid;
    e.guildname = std::move(guildname);
    e.damage = damage;
    return e;
}

// Orders by damage, renumbers, and refreshes the player's own place.
void rerank(GveRanking& r, std::uint32_t uid) {
    // Stable, so on equal damage the row that stood higher stays higher. Ranks run from 1 without
    // sharing.
    std::stable_sort(r.entries.begin(), r.entries.end(),
                     [](const GveRankEntry& a, const GveRankEntry& b) { return a.damage > b.damage; });
    // Stands if the player has no row in the list.
    r.myRank = protocol::GVE_NOT_RANKED;
    r.myDamage = 0;
    for (std::size_t i = 0; i < r.entries.size(); ++i) {
        r.entries[i].rank = static_cast<std::uint32_t>(i + 1);
        if (r.entries[i].uid == uid) {
            r.myRank = r.entries[i].rank;
            r.myDamage = r.entries[i].damage;
        }
    }
    ++r.vsn;
}

// The player's row is appended on the first damage. Against the seeded guild rows of 5200 and
// 3100, a new player with 3000 comes third; another 3000 makes 6000 and first place.
void addDamage(GveRanking& r, const PlayerState& p, std::uint32_t damage) {
    const CharacterState& c = p.character;
    auto it = std::find_if(r.entries.begin(), r.entries.end(), [&](const GveRankEntry& e) { return e.uid == c.uid; });
    if (it == r.entries.end()) {
        GveRankEntry e = rankEntry(c.uid, c.nickname, p.guild ? p.guild->guildid : 0, p.guild ? p.guild->name : "", 0);
        e.profession = c.profession;
        e.gender = c.gender;
        r.entries.push_back(std::move(e));
        // push_back() may have moved the rows, so the old iterator is no longer usable.
        it = std::prev(r.entries.end());
    }
    it->damage += damage;
    rerank(r, c.uid);
}

void seedPlayer(PlayerState& p, std::int64_t now) {
    // A guild given by an earlier hook is kept, and the rankings below then use its id and name.
    if (!p.guild) {
        GuildState g;
        // Derived from the uid, so each new player gets a guild of its own: uid 10001 gives 10101.
        g.guildid = 100 + p.character.uid;
        g.name = "Loopback Guild";
        g.chairmanId = p.character.uid; // a new player leads its own guild
        g.chairmanNickName = p.character.nickname;
        g.placard = "Raid every evening.";
        g.level = 3;
        p.guild = g;
        p.character.guildId = g.guildid;
        p.character.guildName = g.name;
    }
    GveState& g = p.gve;
    g.settleAt = now + 4 * 3600;
    g.nextAt = now + 20 * 3600;
    g.drops = {{20001, 1}, {20002, 5}};
    resetGveWaves(g);
    const std::uint32_t gid = p.guild->guildid;
    g.guildRank.entries = {rankEntry(9001, "Brenna", gid, p.guild->name, 5200),
                           rankEntry(9002, "Tomas", gid, p.guild->name, 3100)};
    g.serverRank.entries = {rankEntry(9101, "Ysolde", 77, "Iron Wolves", 18000),
                            rankEntry(9001, "Brenna", gid, p.guild->name, 5200),
                            rankEntry(9002, "Tomas", gid, p.guild->name, 3100)};
    // The player has no row yet, so this numbers the seeded rows and marks the player as not
    // ranked.
    rerank(g.guildRank, p.character.uid);
    rerank(g.serverRank, p.character.uid);
}

void makeChests(GveState& g) {
    // Existing chests stay as they are, so settling again does not undo a claim.
    if (!g.chests.empty()) return;
    for (std::uint32_t i = 1; i <= g.chestCount; ++i) {
        GveChest c;
        // Ids start at 1 because a chestId of 0 in the state means that nothing was claimed. Chest
        // 2 gets dropId 502 and two of item 20001.
        c.chest_id = i;
        c.dropId = 500 + i;
        c.drops = {{20001, i}, {20003, 1}};
        g.chests.push_back(std::move(c));
    }
}

// Sums the waves into the raid's progress; a raid whose every wave fell is cleared and gets its chests.
void settleWaves(GveState& g) {
    std::uint64_t taken = 0;
    bool all = true;
    for (const auto& x : g.waves) {
        // A wave's progress is the health it has left, the raid's is the share taken. Waves at 0,
        // 50 and 100 give 100 + 50 + 0 = 150, and over three waves a total of 50. The cap at 100
        // keeps the unsigned subtraction from wrapping.
        taken += 100u - std::min<std::uint32_t>(x.progress, 100);
        all = all && x.isclear;
    }
    g.totalProgress = g.waves.empty() ? 0 : static_cast<std::uint32_t>(taken / g.waves.size());
    g.allClear = all;
    if (all) {
        // Each raid id is listed once, however often it is settled as clear.
        if (std::find(g.clearList.begin(), g.clearList.end(), g.gveId) == g.clearList.end())
            g.clearList.push_back(g.gveId);
        makeChests(g);
    }
}

// A settlement or refresh time that has passed moves on by whole days.
void rollTimes(GveState& g, std::int64_t now) {
    // The result always lies after now and keeps its time of day. A time exactly one day old moves
    // by two days, (1 + 1) * kDay; one equal to now moves by one.
    for (std::int64_t* t : {&g.settleAt, &g.nextAt})
        if (*t <= now) *t += ((now - *t) / kDay + 1) * kDay;
}

constexpr const char* kNames[] = {"Brenna", "Tomas", "Ysolde", "Kael", "Mira", "Doran", "Liss", "Oswin"};
constexpr std::uint8_t kProfessions[] = {protocol::toWire(protocol::ProfessionType::WARRIOR),
                                         protocol::toWire(protocol::ProfessionType::MAGE),
                                         protocol::toWire(protocol::ProfessionType::ARCHER)};

} // namespace

namespace server {

void resetGveWaves(GveState& g) {
    g.waves.clear();
    // The wave at index i carries number i, and the attack handler uses the requested boss as that
    // index.
    for (std::uint32_t i = 0; i < gveBossCount(g.gveId); ++i) g.waves.push_back(GveWave{i, false, 0, "", 100});
    g.allClear = false;
    g.totalProgress = 0;
    g.chests.clear();
}

// Settles through the same function as a fight, so the total, the clear list and the chests
// follow. The kills go to the seeded guild member 9001, and the rankings do not change.
void clearGveRaid(PlayerState& p) {
    for (auto& w : p.gve.waves) {
        w.isclear = true;
        w.progress = 0;
        w.killUid = 9001;
        w.killName = "Brenna";
    }
    settleWaves(p.gve);
}

void seedGveRankings(PlayerState& p, std::size_t guildRows, std::size_t serverRows) {
    const std::uint32_t gid = p.guild ? p.guild->guildid : 0;
    const std::string gname = p.guild ? p.guild->name : "";
    auto fill = [&](GveRanking& r, std::size_t rows, bool sameGuild) {
        r.entries.clear();
        // Damage falls by one per row, so the rows are already in final order: row 0 has 1,000,000
        // and row 9, "Tomas 10", has 999,991. The cap keeps very long lists at 1 or more.
        for (std::size_t i = 0; i < rows; ++i) {
            const auto n = static_cast<std::uint32_t>(i);
            GveRankEntry e =
                rankEntry(20000 + n, std::string(kNames[i % 8]) + " " + std::to_string(i + 1),
                          sameGuild ? gid : 70 + n % 5, sameGuild ? gname : "Guild " + std::to_string(n % 5),
                          static_cast<std::uint32_t>(1'000'000 - std::min<std::size_t>(i, 999'999)));
            e.profession = kProfessions[i % 3];
            // Changes every three rows while the profession changes every row, so six rows show
            // each combination once.
            e.gender = static_cast<std::uint8_t>((i / 3) % 2);
            r.entries.push_back(std::move(e));
        }
        // Replaces whatever the player had earned; without a row of its own the player is now
        // unranked.
        rerank(r, p.character.uid);
    };
    fill(p.gve.guildRank, guildRows, true);
    fill(p.gve.serverRank, serverRows, false);
}

} // namespace server

FRONT_SERVER_MODULE(gve) {
    // Runs inside FrontServerSim::player(), after the uid and nickname were set, which
    // seedPlayer() needs. The reference is sound because the server itself owns the hook.
    server.onNewPlayer([&server](PlayerState& p) { seedPlayer(p, server.now()); });

    server.onRequest(protocol::CS_GVE_OPEN_WINDOW, [](Session& s, protocol::FieldReader&) {
        // Done before the window is built, so the client is not shown a time that has already
        // passed.
        rollTimes(s.player()->gve, s.server().now());
        s.send(protocol::SC_GVE_OPEN_WINDOW_RESPONSE, packets::gveWindow(*s.player(), s.server().now()));
    });

    server.onRequest(protocol::CS_GVE_CHEST_LIST, [](Session& s, protocol::FieldReader&) {
        s.send(protocol::SC_GVE_CHEST_LIST_RESPONSE, packets::gveChestList(s.player()->gve));
    });

    // Only the guild's chairman may pick tomorrow's raid.
    server.onRequest(protocol::CS_GVE_CHANGE_TARGET, [](Session& s, protocol::FieldReader& r) {
        const std::uint32_t gveId = r.readUInt();
        PlayerState& p = *s.player();
        // refuseChangeTarget lets a script force the refusal. A raid id of 0 is refused too, and
        // tomorrowId then stays as it was.
        const bool ok = !p.gve.refuseChangeTarget && p.guild && p.guild->chairmanId == p.character.uid && gveId > 0;
        if (ok) p.gve.tomorrowId = gveId;
        s.send(protocol::SC_GVE_CHANGE_TARGET_RESPONSE, {{protocol::WireType::BOOL, ok}});
    });

    // An accepted attack starts the battle at once and settles its outcome on the wave.
    server.onRequest(protocol::CS_GVE_ATTACK, [](Session& s, protocol::FieldReader& r) {
        const std::uint32_t boss = r.readUInt();
        PlayerState& p = *s.player();
        GveState& g = p.gve;
        // A refused attack gets no reply and costs no attempt. The range check has to come before
        // waves[boss] is read.
        if (!g.isOpen || g.nowCount == 0 || boss >= g.waves.size() || g.waves[boss].isclear) return;
        --g.nowCount;
        s.send(protocol::SC_GAME_START);
        GveWave& w = g.waves[boss];
        // Taking at most what is left keeps the unsigned value from wrapping: 100, 50, 0.
        w.progress -= std::min(w.progress, kDamagePerAttack);
        if (w.progress == 0) {
            w.isclear = true;
            w.killUid = p.character.uid;
            w.killName = p.character.nickname;
        }
        settleWaves(g);
        // Later waves are worth more: boss 0 gives 1000, boss 3 gives 4000.
        const std::uint32_t damage = 1000 * (boss + 1);
        addDamage(g.guildRank, p, damage);
        addDamage(g.serverRank, p, damage);
        // Sent last, so it carries the settled waves and total.
        s.send(protocol::SC_GVE_PROGRESS_INFO, packets::gveProgress(p));
    });

    // A chest can be claimed once every wave is clear, one per player.
    server.onRequest(protocol::CS_GVE_SELECT_CHEST_ID, [](Session& s, protocol::FieldReader& r) {
        const std::uint32_t chestId = r.readUInt();
        PlayerState& p = *s.player();
        GveState& g = p.gve;
        auto it =
            std::find_if(g.chests.begin(), g.chests.end(), [&](const GveChest& c) { return c.chest_id == chestId; });
        // A chestId other than 0 marks an earlier claim, so a second request is refused even for
        // another chest.
        const bool ok = g.allClear && g.chestId == 0 && it != g.chests.end() && !it->is_open;
        if (ok) {
            it->is_open = true;
            it->owener_uid = p.character.uid;
            it->nickname = p.character.nickname;
            g.chestId = chestId;
        }
        s.send(protocol::SC_GVE_SELECT_CHEST_ID_RESPONSE, {{protocol::WireType::BOOL, ok}});
        if (ok) s.send(protocol::SC_GVE_CHEST_LIST_RESPONSE, packets::gveChestList(g));
    });

    // 0 bought; 1 not enough diamonds; 2 over the day's limit. Bound diamonds are spent first.
    server.onRequest(protocol::CS_GVE_BUY_COUNT, [](Session& s, protocol::FieldReader&) {
        PlayerState& p = *s.player();
        GveState& g = p.gve;
        Wallet& w = p.character.wallet;
        std::uint8_t result = 0;
        // The price of the next attempt, taken before buyCount goes up.
        const std::uint32_t cost = protocol::gveAttemptCost(g.buyCount);
        // The limit is checked first, so a player who is also short of diamonds gets 2. The sum is
        // taken in 64 bits so that two large balances cannot wrap and look too small.
        if (g.buyCount >= g.buyLimit) result = 2;
        else if (std::uint64_t{w.diamond} + w.diamondBind < cost) result = 1;
        if (result == 0) {
            // With a cost of 50, 30 bound and 100 unbound diamonds, all 30 bound go first and 20
            // of the others, which leaves 0 and 80. The check above guarantees that the rest is
            // covered.
            const std::uint32_t fromBind = std::min(cost, w.diamondBind);
            w.diamondBind -= fromBind;
            w.diamond -= cost - fromBind;
            ++g.buyCount;
            ++g.nowCount;
        }
        s.send(protocol::SC_GVE_BUY_COUNT_RESPONSE, {{protocol::WireType::BYTE, result}});
        // After a purchase the client also gets the new balance and a fresh window; a refusal
        // changes nothing and sends only the result.
        if (result == 0) {
            s.send(protocol::SC_WALLET_UPDATE, packets::wallet(w));
            s.send(protocol::SC_GVE_OPEN_WINDOW_RESPONSE, packets::gveWindow(p, s.server().now()));
        }
    });

    // Always the whole ranking of the kind, then the player's own place in it.
    server.onRequest(protocol::CS_GVE_RANGE_FETCH, [](Session& s, protocol::FieldReader& r) {
        (void)r.readUShort(); // the client's version
        // Fields are read in order, so the version before it has to be taken off even though it is
        // not used.
        const std::uint8_t kind = r.readByte();
        PlayerState& p = *s.player();
        // An unknown kind gets no reply; without this check it would be answered with the server
        // ranking.
        if (kind != kGuildKind && kind != kServerKind) return;
        const GveRanking& rank = kind == kGuildKind ? p.gve.guildRank : p.gve.serverRank;
        s.send(protocol::SC_GVE_RANGE_FETCH_RESPONSE, packets::gveRanking(rank, kind));
        s.send(protocol::SC_GVE_RANGE_FETCH_RESPONSE_MYSELF, packets::gveMyRank(rank, kind, p.character.uid));
    });
}
