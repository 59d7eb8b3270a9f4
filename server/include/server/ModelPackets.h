// Bodies of the packets the simulated front server pushes for the client's data models, built from a
// player's state. The handler files send them; tests push them after changing a player's state.
#pragma once

#include "protocol/Wire.h"
#include "server/PlayerState.h"

#include <cstdint>
#include <map>
#include <set>
#include <string>

namespace server::packets {

// SC_CHARACTER_UPDATE: the record, the VIP expiry as seconds from now, then the wallet.
protocol::Body characterUpdate(const CharacterState& c, std::int64_t now);
// SC_WALLET_UPDATE
protocol::Body wallet(const Wallet& w);
// SC_GUILD_INFO
protocol::Body guildInfo(const GuildState& g);
// SC_SPELL_UPDATE
protocol::Body spellUpdate(const SpellState& s);
// SC_GUIDE_UPDATE_STEP
protocol::Body guideStep(std::uint16_t step);
// SC_GUIDE_UPDATE_FLAG: one mask byte per eight guide types, up to the byte of the highest type done.
protocol::Body guideFlags(const std::set<std::uint16_t>& done);
// SC_TIME_SYNC
protocol::Body timeSync(std::int64_t now, std::int16_t timezone, std::int32_t dst);

// SC_GVE_OPEN_WINDOW_RESPONSE: the window record (times as seconds from now) and the progress with killers.
protocol::Body gveWindow(const PlayerState& p, std::int64_t now);
// SC_GVE_PROGRESS_INFO: the progress without killers.
protocol::Body gveProgress(const PlayerState& p);
// SC_GVE_CHEST_LIST_RESPONSE
protocol::Body gveChestList(const GveState& g);
// SC_GVE_RANGE_FETCH_RESPONSE of one kind.
protocol::Body gveRanking(const GveRanking& r, std::uint8_t type);
// SC_GVE_RANGE_FETCH_RESPONSE_MYSELF of one kind.
protocol::Body gveMyRank(const GveRanking& r, std::uint8_t type, std::uint32_t uid);

// SC_CHARGERANKING_STATE_UPDATE: the times as seconds from now.
protocol::Body chargeRankState(const ChargeRankState& c, std::int64_t now);
// SC_CHARGE_RANK_LIST_RESPONSE: always the whole list with its version.
protocol::Body chargeRankList(const ChargeRankState& c);
// SC_CHARGE_RANK_MY_RANK
protocol::Body chargeRankMyRank(const ChargeRankState& c);

} // namespace server::packets

namespace server {
// The raid templates the client loads too (res/templates/gve.xml).
std::string gveTemplatesPath();
// Boss count by raid id of a raid template file: each root child "copy" with its "gve_id" (0 when absent,
// as the client reads it) and its number of "monster" children. Throws std::runtime_error naming the file
// when it cannot be read or parsed.
std::map<std::uint32_t, std::uint32_t> readGveBossCounts(const std::string& path);
// Waves of a raid the templates do not list.
inline constexpr std::uint32_t kUnknownRaidBosses = 3;
// Bosses of a raid as the raid templates list them (kUnknownRaidBosses for a raid they do not list), read
// from gveTemplatesPath() at the first call. Throws std::runtime_error when the file cannot be read.
std::uint32_t gveBossCount(std::uint32_t gveId);
// Today's raid made fresh: one full wave per boss of the raid, nothing cleared, no chests.
void resetGveWaves(GveState& g);
// Clears every wave of today's raid at once (the guild beat it) and makes its chests.
void clearGveRaid(PlayerState& p);
// Damage rankings of those sizes: rows of many players of every profession and gender, in the player's
// guild and across the server; the player's own place recomputed.
void seedGveRankings(PlayerState& p, std::size_t guildRows, std::size_t serverRows);
} // namespace server
