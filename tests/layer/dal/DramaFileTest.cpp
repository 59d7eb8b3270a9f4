// Dialogue file "config/drama.xml": the document shapes the reader accepts, the defaults of missing
// attributes, replacing the list at every load, and the shipped dialogues of the forced tutorial.
#include "dal/DramaFile.h"

#include "DataFixture.h"

#include <fstream>
#include <set>
#include <sstream>

TEST(DramaFileParse, LinesAndAttributesInDocumentOrder) {
    const auto list = DramaFile::parse(R"(<dramas>
      <drama dramaId="7">
        <txts>
          <item direction="1" icon="1001_half" reverse="true" roleName="Elda" txt="One"/>
          <item direction="0" icon="0" reverse="false" roleName="0" txt="Two"/>
        </txts>
      </drama>
      <drama dramaId="3"><txts><item txt="Three"/></txts></drama>
    </dramas>)");
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0].dramaId, 7);
    ASSERT_EQ(list[0].txt.size(), 2u);
    const DramaLine& a = list[0].txt[0];
    EXPECT_EQ(a.direction, 1);
    EXPECT_EQ(a.icon, "1001_half");
    EXPECT_TRUE(a.reverse);
    EXPECT_EQ(a.roleName, "Elda");
    EXPECT_EQ(a.txt, "One");
    EXPECT_EQ(list[0].txt[1].icon, "0");
    EXPECT_EQ(list[0].txt[1].roleName, "0");
    EXPECT_FALSE(list[0].txt[1].reverse);
    EXPECT_EQ(list[1].dramaId, 3);
    // Missing attributes: integer 0, flag false, texts absent.
    const DramaLine& b = list[1].txt[0];
    EXPECT_EQ(b.direction, 0);
    EXPECT_FALSE(b.reverse);
    EXPECT_FALSE(b.icon);
    EXPECT_FALSE(b.roleName);
    EXPECT_EQ(b.txt, "Three");
}

TEST(DramaFileParse, ElementNameRules) {
    // The root's first child counts whatever its name; later siblings must be "drama". Inside, the holder
    // is the first child whatever its name, its first child counts whatever its name, later ones must be
    // "item".
    const auto list = DramaFile::parse(R"(<root>
      <first dramaId="1"><lines><line txt="a"/><item txt="b"/><other txt="skipped"/><item txt="c"/></lines><txts><item txt="second holder"/></txts></first>
      <other dramaId="2"><txts><item txt="x"/></txts></other>
      <drama dramaId="3"><txts><item txt="y"/></txts></drama>
      <drama><txts/></drama>
      <drama dramaId="abc"/>
      <drama dramaId="1"><txts><item txt="duplicate id"/></txts></drama>
    </root>)");
    ASSERT_EQ(list.size(), 5u);
    EXPECT_EQ(list[0].dramaId, 1);
    ASSERT_EQ(list[0].txt.size(), 3u);
    EXPECT_EQ(list[0].txt[0].txt, "a");
    EXPECT_EQ(list[0].txt[1].txt, "b");
    EXPECT_EQ(list[0].txt[2].txt, "c");
    EXPECT_EQ(list[1].dramaId, 3);
    EXPECT_EQ(list[2].dramaId, 0); // no dramaId
    EXPECT_TRUE(list[2].txt.empty());
    EXPECT_EQ(list[3].dramaId, 0); // not a number; no child element: no lines
    EXPECT_TRUE(list[3].txt.empty());
    EXPECT_EQ(list[4].dramaId, 1); // ids need not be unique; order is kept
}

TEST(DramaFileParse, DocumentsThatGiveNoDialogue) {
    for (const char* text :
         {"", "   ", "<dramas>", "<dramas></x>", "not xml", "<dramas/>", "<!-- only a comment -->"}) {
        EXPECT_TRUE(DramaFile::parse(text).empty()) << text;
    }
}

class DramaFileLoad : public DataFixture {};

TEST_F(DramaFileLoad, EveryLoadReplacesTheList) {
    writeResource("config/drama.xml", fixture::kDrama);
    DramaFile::load();
    ASSERT_EQ(DramaFile::dramas().size(), 1u);

    writeResource("config/drama.xml", "<dramas><drama dramaId=\"5\"><t><item/></t></drama>");
    DramaFile::load(); // not well-formed: the list becomes empty, no error
    EXPECT_TRUE(DramaFile::dramas().empty());

    writeResource("config/drama.xml", fixture::kDrama);
    DramaFile::load();
    std::filesystem::remove(resources() + "/config/drama.xml");
    DramaFile::load(); // missing file: empty as well
    EXPECT_TRUE(DramaFile::dramas().empty());
}

// The forced tutorial plays dialogues 1, 2, 4, 5 on the map, 3 in battle and 7 in the main city; dialogue 4
// pauses after its second line for the revive effect and goes on with a third.
TEST(ShippedDramaFile, HoldsEveryDialogueTheTutorialPlays) {
    std::ifstream in(std::string(GL_RES_DIR) + "/config/drama.xml", std::ios::binary);
    ASSERT_TRUE(in);
    std::stringstream ss;
    ss << in.rdbuf();
    const auto list = DramaFile::parse(ss.str());
    std::set<int> ids;
    for (const auto& d : list) {
        ids.insert(d.dramaId);
        EXPECT_FALSE(d.txt.empty()) << d.dramaId;
        for (const auto& line : d.txt) {
            EXPECT_TRUE(line.txt && !line.txt->empty()) << d.dramaId;
            EXPECT_TRUE(line.icon && !line.icon->empty()) << d.dramaId;
            EXPECT_TRUE(line.roleName) << d.dramaId;
        }
    }
    for (int id : {1, 2, 3, 4, 5, 7}) {
        EXPECT_TRUE(ids.count(id)) << id;
    }
    for (const auto& d : list) {
        if (d.dramaId == 4) {
            EXPECT_GE(d.txt.size(), 3u);
        }
    }
}
