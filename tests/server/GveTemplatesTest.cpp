// The server's reading of a raid template file: the boss count of each raid, or an error naming the file.
#include "server/ModelPackets.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>

// Writes small template files and reads them back, checking the boss count kept for each raid id
// and the error thrown for files that can't be read.
TEST(GveTemplates, BossCountsOfEachCopyOrAnErrorNamingTheFile) {
    // The process id keeps test runs at the same time out of each other's files.
    const std::string dir = ::testing::TempDir() + "gve_templates_" + std::to_string(::getpid());
    std::filesystem::create_directories(dir);
    auto write = [&](const std::string& name, const std::string& text) {
        std::ofstream(dir + "/" + name) << text;
        return dir + "/" + name;
    };
    const std::string good = write("good.xml", R"(<gves>
  <copy gve_id="2"><drops/><monster/><monster/></copy>
  <copy gve_id="7"><drops/></copy>
  <copy><monster/></copy>
</gves>)");
    // A copy without an id counts under 0, and one without monsters keeps an entry of 0 instead of
    // being left out.
    EXPECT_EQ(server::readGveBossCounts(good), (std::map<std::uint32_t, std::uint32_t>{{0, 1}, {2, 2}, {7, 0}}));

    for (const std::string& bad :
         {write("cut.xml", "<gves><copy gve_id=\"1\">"), write("empty.xml", ""), dir + "/missing.xml"}) {
        SCOPED_TRACE(bad);
        try {
            server::readGveBossCounts(bad);
            ADD_FAILURE() << "no error";
        } catch (const std::runtime_error& e) {
            EXPECT_NE(std::string(e.what()).find("raid templates " + bad + ": "), std::string::npos) << e.what();
        }
    }
}
