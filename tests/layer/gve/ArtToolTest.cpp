// The art tool is reproducible: two runs into fresh folders write the same files, byte for byte, and they
// are the files checked in under res/ for the raid, ranking, recharge and help windows and the simulated game.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// Runs the art tool twice into two empty folders and reads each result into a map from relative
// path to file bytes, which makes the runs comparable in memory. The first run is then held
// against the checked-in files, a fixed list first and the campaign grounds after it. It needs
// GL_BUILD_DIR in the environment to find the tool.
std::map<std::string, std::string> readTree(const fs::path& root) {
    std::map<std::string, std::string> files;
    for (const auto& e : fs::recursive_directory_iterator(root)) {
        if (!e.is_regular_file()) continue;
        std::ifstream in(e.path(), std::ios::binary);
        std::ostringstream bytes;
        bytes << in.rdbuf();
        files[fs::relative(e.path(), root).string()] = bytes.str();
    }
    return files;
}

TEST(ArtTool, TwoRunsWriteTheSameBytesAsTheCheckedInArt) {
    const char* build = std::getenv("GL_BUILD_DIR");
    ASSERT_TRUE(build) << "GL_BUILD_DIR is not set";
    const fs::path tool = fs::path(build) / "apps" / "make-ui-art";
    ASSERT_TRUE(fs::exists(tool)) << tool;
    // The process id keeps test processes running at the same time out of each other's folders.
    const fs::path base = fs::temp_directory_path() / ("gl_art_" + std::to_string(::getpid()));
    std::map<std::string, std::string> runs[2];
    for (int i = 0; i < 2; ++i) {
        const fs::path out = base / std::to_string(i);
        // A file left in the folder would be read as if the tool had written it.
        fs::remove_all(out);
        fs::create_directories(out);
        const std::string cmd = "'" + tool.string() + "' '" + out.string() + "' > /dev/null";
        ASSERT_EQ(std::system(cmd.c_str()), 0) << cmd;
        runs[i] = readTree(out);
    }
    // Both trees are in memory by now, so the folders can go before anything is compared.
    fs::remove_all(base);
    // Two empty results would count as equal.
    ASSERT_FALSE(runs[0].empty());
    // Compared inside EXPECT_TRUE so that a mismatch doesn't print whole image files.
    EXPECT_TRUE(runs[0] == runs[1]);

    const fs::path res = GL_RES_DIR;
    // A file that can't be opened gives an empty string and so differs from any art with content.
    auto checkedIn = [&](const std::string& rel) {
        std::ifstream in(res / rel, std::ios::binary);
        std::ostringstream bytes;
        bytes << in.rdbuf();
        return bytes.str();
    };
    for (const char* rel : {"ui/gve.1.plist",
                            "ui/gve.1.png",
                            "ui/range.1.png",
                            "ui/chargeRank.1.png",
                            "ui/story.1.png",
                            "scene/game.1.png",
                            "ui/help.1.png",
                            "ui/common.2.png",
                            "ui/commonSub.1.png",
                            "ui/common/tipinfo.png",
                            "ui/chars/building_level_num.png",
                            "ui/chars/range_cell_number_txt.png",
                            "fonts/bmf_title1.fnt",
                            "scene/sim/map.png",
                            "scene/sim/battle.png",
                            "scene/sim/city.png",
                            "scene/sim.1.plist",
                            "scene/sim.1.png",
                            "scene/simcity.1.png",
                            "ui/sim.1.plist",
                            "ui/sim.1.png"}) {
        SCOPED_TRACE(rel);
        // Checked first, because the index operator below would add an empty entry for an unknown
        // path.
        ASSERT_TRUE(runs[0].count(rel));
        EXPECT_TRUE(checkedIn(rel) == runs[0][rel]) << "res/" << rel << " differs from what the tool writes";
    }

    // Every campaign map has a ground of its own, checked in as the tool writes it.
    std::set<std::string> grounds;
    for (int map = 96; map <= 140; ++map) {
        const std::string rel = "scene/sim/campaign/" + std::to_string(map) + ".png";
        SCOPED_TRACE(rel);
        ASSERT_TRUE(runs[0].count(rel));
        grounds.insert(runs[0][rel]);
        EXPECT_TRUE(checkedIn(rel) == runs[0][rel]) << "res/" << rel << " differs from what the tool writes";
    }
    // The set holds equal contents once. Maps 96 to 140 are 45 files, so a single shared ground
    // would leave 44.
    EXPECT_EQ(grounds.size(), 45u) << "no two campaign maps share a ground";
}

} // namespace
