// The simulated server's waves per raid follow the bosses of the raid templates the client reads.
#include "dal/TemplateParsers.h"

#include "server/ModelPackets.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

// The server keeps its own boss counts, so this parses the template file with the client's parser
// and compares them raid by raid.
TEST(RaidBossCount, TheServersCountsAreTheTemplatesForEveryRaid) {
    std::ifstream in(server::gveTemplatesPath());
    ASSERT_TRUE(in) << server::gveTemplatesPath();
    std::stringstream text;
    text << in.rdbuf();
    std::map<int, std::shared_ptr<const GveTemplate>> gves;
    TemplateParsers::parseGve(text.str(), gves);
    // An empty parse would let the loop pass without checking anything.
    ASSERT_GE(gves.size(), 5u);
    for (const auto& [id, gve] : gves) {
        EXPECT_EQ(server::gveBossCount(static_cast<std::uint32_t>(id)), gve->monsters.size()) << "raid " << id;
        server::GveState g;
        g.gveId = static_cast<std::uint32_t>(id);
        // The raid id has to be set first, because the waves are made for it.
        server::resetGveWaves(g);
        EXPECT_EQ(g.waves.size(), gve->monsters.size()) << "raid " << id;
    }
    // An id without a template falls back to a fixed count.
    EXPECT_EQ(server::gveBossCount(9999), server::kUnknownRaidBosses);
}
