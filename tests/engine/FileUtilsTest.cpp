// FileUtils: lookup through search roots (never escaping them), missing vs empty files, writable path,
// atomic replacement.
#include "ScratchDir.h"

#include "engine/FileUtils.h"

#include <gtest/gtest.h>

using namespace engine;
namespace fs = std::filesystem;

namespace {

// Gives each test a resource root in the scratch area and points the FileUtils singleton at it.
// FileUtils is one shared instance, so settings outlive a test; SetUp therefore sets the root
// again and empties the search paths before each one. The writable path is not part of that reset.
struct FileUtilsTest : ::testing::Test {
    fs::path root = testutil::scratchDir() / "root";
    FileUtils* fu = nullptr;
    void SetUp() override {
        fs::create_directories(root);
        fu = FileUtils::getInstance();
        fu->setDefaultResourceRootPath(root.string());
        fu->setSearchPaths({});
    }
};

// std::optional keeps the first two outcomes apart: an empty file compares equal to an engaged
// empty string, never to nullopt. The existence check and both readers must agree for each name.
TEST_F(FileUtilsTest, TellsMissingFromEmptyFromText) {
    testutil::writeFile(root / "empty.txt", "");
    testutil::writeFile(root / "text.txt", "a = b\n");
    fs::create_directories(root / "adir");
    struct Case {
        const char* name;
        std::optional<std::string> expected;
    } cases[] = {
        {"empty.txt", std::string()}, {"text.txt", std::string("a = b\n")}, {"missing.txt", std::nullopt},
        {"adir", std::nullopt}, // a directory is not a file
        {"", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(fu->getStringFromFile(c.name), c.expected);
        EXPECT_EQ(fu->isFileExist(c.name), c.expected.has_value());
        EXPECT_EQ(fu->getDataFromFile(c.name).has_value(), c.expected.has_value());
    }
    auto bytes = fu->getDataFromFile("text.txt");
    ASSERT_TRUE(bytes);
    // Six bytes with the newline counted: "a", space, "=", space, "b", "\n".
    EXPECT_EQ(bytes->size(), 6u);
}

// The same relative name exists under both roots with different content, so the returned path
// shows which root won. "ui/b.png" is missing from "hd" and falls through to the resource root.
TEST_F(FileUtilsTest, SearchPathsInOrderThenRoot) {
    testutil::writeFile(root / "hd/ui/a.png", "hd");
    testutil::writeFile(root / "ui/a.png", "sd");
    testutil::writeFile(root / "ui/b.png", "only-root");
    fu->addSearchPath("hd");
    EXPECT_EQ(fu->fullPathForFilename("ui/a.png"), (root / "hd/ui/a.png").string());
    EXPECT_EQ(fu->fullPathForFilename("ui/b.png"), (root / "ui/b.png").string());
    // Clearing the list drops "hd" but not the resource root, which is still searched.
    fu->setSearchPaths({});
    EXPECT_EQ(fu->fullPathForFilename("ui/a.png"), (root / "ui/a.png").string());
    // Absolute names are used as given.
    std::string abs = testutil::writeFile(testutil::scratchDir() / "outside/abs.txt", "x");
    EXPECT_EQ(fu->fullPathForFilename(abs), abs);
}

// The target really exists one level above the root, so an empty result means the name was refused
// and not merely that nothing was there.
TEST_F(FileUtilsTest, RelativeNamesNeverLeaveTheirRoot) {
    testutil::writeFile(root / "inside.txt", "in");
    // Creates "sub" on disk, so names passing through "sub/.." would resolve if the file system
    // were simply asked.
    testutil::writeFile(root / "sub/deeper.txt", "deep");
    testutil::writeFile(testutil::scratchDir() / "secret.txt", "outside the root");
    testutil::writeFile(root / "hd/x.txt", "x");
    fu->addSearchPath("hd");
    // Depth has to be followed step by step: "sub/../../secret.txt" goes to 1, back to 0, then to
    // -1 and is out. The fourth name leaves, comes back in through "root" and leaves again.
    const char* escaping[] = {"../secret.txt", "sub/../../secret.txt", "./../secret.txt",
                              "sub/../../root/../secret.txt", "hd/../../secret.txt"};
    for (const char* name : escaping) {
        SCOPED_TRACE(name);
        EXPECT_EQ(fu->fullPathForFilename(name), "");
        EXPECT_FALSE(fu->getStringFromFile(name));
    }
    // ".." that stays inside is fine; from the "hd" root "../inside.txt" leaves "hd" and is refused
    // there, but is found nowhere else either (the resource root has no "../inside.txt").
    EXPECT_EQ(fu->getStringFromFile("sub/../inside.txt"), "in");
    EXPECT_EQ(fu->fullPathForFilename("../inside.txt"), "");
}

TEST_F(FileUtilsTest, WritablePathIsCreatedAndSettable) {
    std::string def = fu->getWritablePath();
    EXPECT_EQ(def.back(), '/');
    EXPECT_TRUE(fs::is_directory(def));
    fs::path mine = testutil::scratchDir() / "w";
    fu->setWritablePath(mine.string());
    // The path was given without a trailing slash and comes back with one, which is what lets
    // callers append a relative name directly, as the next call does.
    EXPECT_EQ(fu->getWritablePath(), mine.string() + "/");
    EXPECT_TRUE(fs::is_directory(mine));
    EXPECT_TRUE(fu->createDirectory(fu->getWritablePath() + "Varnoth4DB/nested"));
    EXPECT_TRUE(fs::is_directory(mine / "Varnoth4DB/nested"));
}

// Counting directory entries catches a leftover temporary file under whatever name it has: after
// two writes only "f.txt" may remain.
TEST_F(FileUtilsTest, AtomicWriteReplacesWholeFileAndLeavesNoTemp) {
    fs::path dir = testutil::scratchDir() / "atomic";
    fs::create_directories(dir);
    std::string path = (dir / "f.txt").string();
    ASSERT_TRUE(FileUtils::writeFileAtomically(path, "first"));
    ASSERT_TRUE(FileUtils::writeFileAtomically(path, "second, longer"));
    EXPECT_EQ(testutil::readFile(path), "second, longer");
    size_t entries = 0;
    for ([[maybe_unused]] const auto& e : fs::directory_iterator(dir)) ++entries;
    EXPECT_EQ(entries, 1u);
    // Missing parent directories are not created here; the write reports failure through its
    // return value.
    EXPECT_FALSE(FileUtils::writeFileAtomically((dir / "no/such/dir/f.txt").string(), "x"));
}

} // namespace
