// Template cache: the start's order and its records from a fixture database, what two starts leave, and
// each error stopping the start at its step.
#include "dal/DramaFile.h"
#include "dal/LocalizedString.h"
#include "dal/TemplateDbBuilder.h"
#include "dal/TemplateLoader.h"
#include "dal/TemplateParsers.h"
#include "dal/TextTable.h"

#include "DataFixture.h"

#include "engine/Error.h"

#include <protocol/PacketCodes.h>

#include <tinyxml2.h>

#include <algorithm>
#include <iterator>

namespace {

std::string errorOf(const std::function<void()>& fn) {
    try {
        fn();
    } catch (const std::exception& e) {
        return e.what();
    }
    return "";
}

bool startsWith(const std::string& s, const std::string& prefix) { return s.rfind(prefix, 0) == 0; }

} // namespace

class TemplateLoaderTest : public DataFixture {
protected:
    void writeAll() {
        writeResource("config/drama.xml", fixture::kDrama);
        writeResource("localized.txt", fixture::kLocalized);
        writeRows(fixture::rows());
    }
};

// Integer attributes read exactly as TinyXML-2 reads them, also at and beyond nine digits.
TEST(TemplateIntegers, ReadAsTinyXml2ReadsThem) {
    for (const char* v : {"7", "-7", "+7", " 7", "7 ", "0x1F", "12abc", "abc", "", "-", "1.5", "0000000012",
                          "123456789", "-123456789", "1234567890", "2147483647", "-2147483648", "9999999999"}) {
        SCOPED_TRACE(v);
        const std::string xml = std::string("<r><reward rank_min=\"") + v + "\"><a><b count=\"1\"/></a></reward></r>";
        tinyxml2::XMLDocument doc;
        ASSERT_EQ(doc.Parse(xml.c_str()), tinyxml2::XML_SUCCESS);
        const int expected = doc.RootElement()->FirstChildElement()->IntAttribute("rank_min");
        std::vector<RankRewardBracket> brackets;
        TemplateParsers::parseGveServerRankReward(xml, brackets);
        ASSERT_EQ(brackets.size(), 1u);
        EXPECT_EQ(brackets[0].rankMin, expected);
    }
}

TEST_F(TemplateLoaderTest, StartReadsEveryTemplateAndClosesTheDatabase) {
    writeAll();
    TemplateLoader::onInit();
    EXPECT_FALSE(TemplateLoader::isDatabaseOpen());
    ASSERT_EQ(DramaFile::dramas().size(), 1u);
    EXPECT_EQ(LocalizedString("btn.confirm"), "OK");
    EXPECT_EQ(TemplateLoader::gves().size(), 2u);
    EXPECT_EQ(TemplateLoader::items().equips.size(), 2u);
    EXPECT_EQ(TemplateLoader::items().props.size(), 6u);
    EXPECT_EQ(TemplateLoader::misc().configs.at("guild_gve.refresh_time"), "05:00");
    EXPECT_EQ(TemplateLoader::gveServerRankReawrd().size(), 2u);
    EXPECT_EQ(TemplateLoader::databasePath(), writable() + "/Varnoth4DB/template.db");
}

TEST_F(TemplateLoaderTest, RaidTemplateFields) {
    writeAll();
    TemplateLoader::onInit();
    auto gve = TemplateLoader::findGve(1);
    ASSERT_TRUE(gve);
    EXPECT_EQ(gve->gveId, 1);
    EXPECT_EQ(gve->name, "Warren");
    EXPECT_EQ(gve->icon, "map1");
    EXPECT_EQ(gve->preGveId, 0);
    EXPECT_EQ(gve->recommandScore, "12000");
    EXPECT_EQ(gve->requireGuildLevel, 1);
    EXPECT_EQ(gve->rewarddropbox, 30001);
    EXPECT_EQ(gve->rewardhonor, 100);
    ASSERT_EQ(gve->drops.size(), 2u);
    EXPECT_EQ(gve->drops[0].tplid, 20001);
    EXPECT_EQ(gve->drops[0].count, 2);
    EXPECT_EQ(gve->drops[0].need_profession, "1");
    EXPECT_FALSE(gve->drops[1].need_profession);
    ASSERT_EQ(gve->monsters.size(), 2u);
    EXPECT_EQ(gve->monsters[0].monsterId, 1);
    EXPECT_EQ(gve->monsters[0].name, "Scout");
    EXPECT_EQ(gve->monsters[0].icon, "boss1");
    EXPECT_EQ(gve->monsters[0].totalHp, "150000");
    EXPECT_EQ(gve->monsters[0].attackGuildHonor, 10);
    EXPECT_EQ(gve->monsters[0].killGuildDonate, 50);
    ASSERT_EQ(gve->monsters[0].drops.size(), 1u);
    EXPECT_EQ(gve->monsters[1].monsterId, 2);
    EXPECT_TRUE(gve->monsters[1].drops.empty());

    auto second = TemplateLoader::findGve(2);
    ASSERT_TRUE(second);
    EXPECT_EQ(second->monsters.at(0).monsterId, 1); // numbering restarts in every copy
    EXPECT_FALSE(second->icon);
    EXPECT_FALSE(second->recommandScore);
    EXPECT_EQ(second->requireGuildLevel, 0);
    EXPECT_FALSE(TemplateLoader::findGve(3));
}

TEST_F(TemplateLoaderTest, ItemTemplateFields) {
    writeAll();
    TemplateLoader::onInit();
    const auto& equips = TemplateLoader::items().equips;
    const auto& sword = *equips.at(11101);
    EXPECT_TRUE(sword.isEquip());
    EXPECT_EQ(sword.type, protocol::toWire(protocol::ItemType::EQUIP));
    EXPECT_EQ(sword.name, "Iron Sword");
    EXPECT_EQ(sword.icon, "sword_1.png");
    EXPECT_EQ(sword.description, "Plain.");
    EXPECT_EQ(sword.quality, 2);
    EXPECT_EQ(sword.recyclePrice, 100);
    EXPECT_EQ(sword.equipType, 1);
    EXPECT_EQ(sword.needLevel, 3);
    EXPECT_EQ(sword.needProfession, 1);
    EXPECT_EQ(sword.maxStrengthLevel, 20);
    EXPECT_EQ(sword.maxGodcastLevel, 2);
    EXPECT_EQ(sword.param1, 7);
    EXPECT_EQ(sword.param2, 8);
    EXPECT_EQ(sword.param3, "p3");
    EXPECT_EQ(sword.suit, 9);
    ASSERT_EQ(sword.attrs.size(), 2u);
    EXPECT_EQ(sword.attrs[1].attr, 5);
    EXPECT_EQ(sword.attrs[1].value, 10);
    EXPECT_TRUE(equips.at(777)->attrs.empty()); // no attrs child

    const auto& props = TemplateLoader::items().props;
    const auto& box = *props.at(30001);
    EXPECT_FALSE(box.isEquip());
    EXPECT_EQ(box.propType, protocol::toWire(protocol::PropType::BOX));
    EXPECT_EQ(box.icon, "box_1.png");
    EXPECT_EQ(box.quality, 3);
    EXPECT_EQ(box.recyclePrice, 4);
    EXPECT_EQ(box.spiritSoul, 5);
    EXPECT_EQ(box.maxStackCount, 6);
    EXPECT_EQ(box.needLevel, 12);
    EXPECT_EQ(box.needVipLevel, 13);
    EXPECT_FALSE(box.tokenType);

    const auto& token = *props.at(20101);
    EXPECT_EQ(token.tokenType, 21);
    EXPECT_EQ(token.value, 22);
    EXPECT_EQ(token.tokenLevel, 23);
    EXPECT_FALSE(token.needVipLevel);
    EXPECT_FALSE(token.param4);

    const auto& gem = *props.at(20001);
    EXPECT_EQ(gem.gemstoneType, 31);
    EXPECT_EQ(gem.gemLevel, 32);
    EXPECT_EQ(gem.gemValue, 33);

    const auto& card = *props.at(20201);
    EXPECT_EQ(card.cardType, 41);
    EXPECT_EQ(card.needLevel, 42);
    EXPECT_EQ(card.value, 43);
    EXPECT_EQ(card.param4, 44);

    const auto& seed = *props.at(20301); // SEED: only the common fields
    EXPECT_FALSE(seed.needLevel || seed.needVipLevel || seed.tokenType || seed.value || seed.tokenLevel ||
                 seed.gemstoneType || seed.gemLevel || seed.gemValue || seed.cardType || seed.param4);
    EXPECT_FALSE(seed.name);
}

TEST_F(TemplateLoaderTest, FindItemByIdPrefersTheEquip) {
    EXPECT_FALSE(TemplateLoader::findItemById(777)); // before the first parse
    writeAll();
    TemplateLoader::onInit();
    auto both = TemplateLoader::findItemById(777);
    ASSERT_TRUE(both);
    EXPECT_TRUE(both->isEquip());
    EXPECT_EQ(both->icon, "both.png");
    auto prop = TemplateLoader::findItemById(30001);
    ASSERT_TRUE(prop);
    EXPECT_FALSE(prop->isEquip());
    EXPECT_EQ(dynamic_cast<const PropTemplate&>(*prop).propType, 1);
    EXPECT_FALSE(TemplateLoader::findItemById(424242));
}

TEST_F(TemplateLoaderTest, MiscRecordFields) {
    writeAll();
    TemplateLoader::onInit();
    const auto& misc = TemplateLoader::misc();
    EXPECT_EQ(misc.switchFlags, (std::map<std::string, int>{{"guild_gve", 1}, {"charge_rank", 0}}));
    EXPECT_EQ(misc.configs.size(), 4u);
    EXPECT_EQ(misc.scratchInfoList, (std::vector<std::string>{"1", "5", "10"}));
    EXPECT_EQ(misc.characterMaxLevel, 80);
    EXPECT_EQ(misc.spriteAdvanceList, (std::vector<std::string>{"10", "20"}));
    EXPECT_FALSE(misc.configs.count("ignored"));
}

// "gvereward": the first "reward" and every sibling element after it, whatever its name, is a bracket.
TEST_F(TemplateLoaderTest, RankRewardSiblingRule) {
    writeAll();
    writeRows({{"gvereward", R"(<r>
        <header rank_min="99" rank_max="99"><a><b count="99"/></a></header>
        <reward rank_min="1" rank_max="2"><items><item count="5"/></items></reward>
        <bonus rank_min="3" rank_max="10"><x><y count="2"/></x></bonus>
        <reward rank_min="11" rank_max="20"><items><item count="1"/></items></reward>
      </r>)"}});
    TemplateLoader::onInit();
    const auto& b = TemplateLoader::gveServerRankReawrd();
    ASSERT_EQ(b.size(), 3u);
    EXPECT_EQ(b[0].rankMin, 1);
    EXPECT_EQ(b[0].rankMax, 2);
    EXPECT_EQ(b[0].count, 5);
    EXPECT_EQ(b[1].rankMin, 3);
    EXPECT_EQ(b[1].count, 2);
    EXPECT_EQ(b[2].count, 1);
    EXPECT_EQ(TemplateLoader::rankRewardCount(1), 5);
    EXPECT_EQ(TemplateLoader::rankRewardCount(10), 2);
    EXPECT_EQ(TemplateLoader::rankRewardCount(99), 0);
    EXPECT_EQ(TemplateLoader::rankRewardCount(0), 0);
}

// What a second start on a changed database leaves: raids accumulate by id, items, misc maps and brackets
// are rebuilt, derived misc values change only when present, the text table only grows, dialogues are
// replaced.
TEST_F(TemplateLoaderTest, TwoStartsReplaceAndAccumulate) {
    writeAll();
    TemplateLoader::onInit();
    auto firstRaid1 = TemplateLoader::findGve(1);

    writeResource("config/drama.xml",
                  "<dramas><drama dramaId=\"9\"><t><item/></t></drama><drama dramaId=\"8\"/></dramas>");
    writeResource("localized.txt", "btn.confirm = Yes\nnew.key = N\n");
    writeRows({
        {"gve", R"(<g><copy gve_id="1" name="Warren II"><drops/></copy><copy gve_id="5" name="New"><drops/></copy>
                   <copy gve_id="5" name="New again"><drops/></copy></g>)"},
        {"item",
         R"(<i><equips><equip tplid="1" icon="a"/></equips><props><prop tplid="2" prop_type="7" icon="b.png"/></props></i>)"},
        {"misc", R"(<m><switch name="only" value="3"/><configure name="character.max_level" value="lots"/></m>)"},
    });
    TemplateLoader::onInit();

    // Raids: replaced by id, added, and a raid gone from the template stays findable.
    EXPECT_EQ(TemplateLoader::gves().size(), 3u);
    EXPECT_EQ(TemplateLoader::findGve(1)->name, "Warren II");
    EXPECT_EQ(firstRaid1->name, "Warren"); // a held record stays valid
    EXPECT_EQ(TemplateLoader::findGve(2)->name, "Caves");
    EXPECT_EQ(TemplateLoader::findGve(5)->name, "New again"); // the later copy with the same id wins
    // Items: both maps rebuilt; ".png" appended once more.
    EXPECT_EQ(TemplateLoader::items().equips.size(), 1u);
    EXPECT_EQ(TemplateLoader::items().props.size(), 1u);
    EXPECT_FALSE(TemplateLoader::findItemById(11101));
    EXPECT_EQ(TemplateLoader::findItemById(2)->icon, "b.png.png");
    // Misc: maps rebuilt; character.max_level not a number reads 0 while configs holds the text; the lists
    // keep their values because their configs are gone.
    const auto& misc = TemplateLoader::misc();
    EXPECT_EQ(misc.switchFlags, (std::map<std::string, int>{{"only", 3}}));
    EXPECT_EQ(misc.configs, (std::map<std::string, std::string>{{"character.max_level", "lots"}}));
    EXPECT_EQ(misc.characterMaxLevel, 0);
    EXPECT_EQ(misc.scratchInfoList, (std::vector<std::string>{"1", "5", "10"}));
    EXPECT_EQ(misc.spriteAdvanceList, (std::vector<std::string>{"10", "20"}));
    // Brackets: each once after two starts on the same row.
    EXPECT_EQ(TemplateLoader::gveServerRankReawrd().size(), 2u);
    // Text table: replaced and added, none removed.
    EXPECT_EQ(LocalizedString("btn.confirm"), "Yes");
    EXPECT_EQ(LocalizedString("btn.cancel"), "Cancel");
    EXPECT_EQ(LocalizedString("new.key"), "N");
    // Dialogues: replaced whole.
    ASSERT_EQ(DramaFile::dramas().size(), 2u);
    EXPECT_EQ(DramaFile::dramas()[0].dramaId, 9);
}

TEST_F(TemplateLoaderTest, StartCreatesTheTableInAnEmptyDatabaseThenMissesTheRow) {
    writeResource("config/drama.xml", fixture::kDrama);
    writeResource("localized.txt", fixture::kLocalized);
    std::filesystem::create_directories(dbFolder()); // folder only: the file is created, the rows are missing
    EXPECT_EQ(errorOf([] { TemplateLoader::onInit(); }), "template not found: gvereward");
    std::string reason;
    auto db = SqliteDatabase::open(dbPath(), false, reason);
    ASSERT_TRUE(db);
    EXPECT_TRUE(TemplateStore::selectNamesAndHashes(*db).empty()); // the table exists now
}

TEST_F(TemplateLoaderTest, OpenFailStopsAtTheFirstStep) {
    writeResource("config/drama.xml", fixture::kDrama);
    writeResource("localized.txt", fixture::kLocalized);
    // No "Varnoth4DB" folder under the writable path.
    const std::string err = errorOf([] { TemplateLoader::onInit(); });
    EXPECT_TRUE(startsWith(err, "open database fail")) << err;
    EXPECT_GT(err.size(), std::string("open database fail").size()); // the reason follows directly
    EXPECT_FALSE(TemplateLoader::isDatabaseOpen());
    EXPECT_TRUE(DramaFile::dramas().empty()); // step 2 did not run
}

TEST_F(TemplateLoaderTest, InitFailWhenTheFileIsNoDatabase) {
    writeResource("config/drama.xml", fixture::kDrama);
    std::filesystem::create_directories(dbFolder());
    std::ofstream(dbPath(), std::ios::binary) << std::string(4096, 'x');
    const std::string err = errorOf([] { TemplateLoader::onInit(); });
    EXPECT_TRUE(startsWith(err, "init database fail")) << err;
    EXPECT_TRUE(DramaFile::dramas().empty());
}

// A file with a database header over garbage pages fails with "init database fail". The handle is closed on
// that failure, so a good file copied over it or renamed in its place is read by the next start.
TEST_F(TemplateLoaderTest, DatabaseRepairedAfterAnInitFailIsReadByTheNextStart) {
    for (bool renamedIn : {false, true}) {
        SCOPED_TRACE(renamedIn ? "renamed in" : "copied over");
        std::filesystem::remove_all(dbFolder());
        writeAll();
        const std::string good = writable() + "/good.db";
        std::filesystem::copy_file(dbPath(), good, std::filesystem::copy_options::overwrite_existing);
        std::string bytes;
        {
            std::ifstream in(dbPath(), std::ios::binary);
            bytes.assign(std::istreambuf_iterator<char>(in), {});
        }
        ASSERT_GT(bytes.size(), 100u);
        std::fill(bytes.begin() + 100, bytes.end(), '\x5a'); // header kept, every page garbage
        std::ofstream(dbPath(), std::ios::binary | std::ios::trunc) << bytes;

        const std::string err = errorOf([] { TemplateLoader::onInit(); });
        EXPECT_TRUE(startsWith(err, "init database fail")) << err;
        EXPECT_FALSE(TemplateLoader::isDatabaseOpen());

        if (renamedIn) std::filesystem::rename(good, dbPath());
        else std::filesystem::copy_file(good, dbPath(), std::filesystem::copy_options::overwrite_existing);
        EXPECT_EQ(errorOf([] { TemplateLoader::onInit(); }), "");
        EXPECT_EQ(TemplateLoader::gves().size(), 2u);
    }
}

// An error stops the start at its step: the later steps do not run, the database stays open and the next
// start reuses it.
TEST_F(TemplateLoaderTest, EachErrorStopsTheStartAtItsStep) {
    struct Case {
        const char* name;
        std::function<void(TemplateLoaderTest&)> breakIt;
        const char* error; // prefix of the error message
        int stepsDone;     // 2 dialogues, 3 brackets, 4 text table, 5 raids, 6 items, 7 misc
    };
    const Case cases[] = {
        {"missing gvereward", [](TemplateLoaderTest& t) { t.deleteRow("gvereward"); }, "template not found: gvereward",
         2},
        {"gvereward not xml",
         [](TemplateLoaderTest& t) {
             t.writeRows({{"gvereward", "<r><reward>"}});
         },
         "template gvereward: parse fail", 2},
        {"bracket without nested child",
         [](TemplateLoaderTest& t) {
             t.writeRows({{"gvereward", "<r><reward rank_min=\"1\"><items/></reward></r>"}});
         },
         "template gvereward: bracket 1", 2},
        {"no localized.txt", [](TemplateLoaderTest& t) { std::filesystem::remove(t.resources() + "/localized.txt"); },
         "read localized.txt fail", 3},
        {"missing gve", [](TemplateLoaderTest& t) { t.deleteRow("gve"); }, "template not found: gve", 4},
        {"copy without drops",
         [](TemplateLoaderTest& t) {
             t.writeRows({{"gve", "<g><copy gve_id=\"4\"/></g>"}});
         },
         "template gve: copy 4 has no drops", 4},
        {"monster without drops",
         [](TemplateLoaderTest& t) {
             t.writeRows({{"gve", "<g><copy gve_id=\"4\"><drops/><monster/></copy></g>"}});
         },
         "template gve: monster 1 of copy 4 has no drops", 4},
        {"gve not xml",
         [](TemplateLoaderTest& t) {
             t.writeRows({{"gve", "<g>"}});
         },
         "template gve: parse fail", 4},
        {"missing item", [](TemplateLoaderTest& t) { t.deleteRow("item"); }, "template not found: item", 5},
        {"no equips",
         [](TemplateLoaderTest& t) {
             t.writeRows({{"item", "<i><props/></i>"}});
         },
         "template item: no equips element", 5},
        {"no props",
         [](TemplateLoaderTest& t) {
             t.writeRows({{"item", "<i><equips/></i>"}});
         },
         "template item: no props element", 5},
        {"equip without icon",
         [](TemplateLoaderTest& t) {
             t.writeRows({{"item", "<i><equips><equip tplid=\"5\"/></equips><props/></i>"}});
         },
         "template item: equip 5 has no icon", 5},
        {"prop without icon",
         [](TemplateLoaderTest& t) {
             t.writeRows({{"item", "<i><equips/><props><prop tplid=\"6\"/></props></i>"}});
         },
         "template item: prop 6 has no icon", 5},
        {"missing misc", [](TemplateLoaderTest& t) { t.deleteRow("misc"); }, "template not found: misc", 6},
        {"misc not xml",
         [](TemplateLoaderTest& t) {
             t.writeRows({{"misc", "<m><switch"}});
         },
         "template misc: parse fail", 6},
        {"misc without root",
         [](TemplateLoaderTest& t) {
             t.writeRows({{"misc", "<!-- nothing -->"}});
         },
         "template misc:", 6},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Fresh records are not possible inside one process, so each case checks only what its own start
        // left or did not reach, on top of a first good start.
        writeAll();
        TemplateLoader::onInit();
        writeResource("localized.txt", "marker = " + std::string(c.name) + "\n");
        writeResource("config/drama.xml", "<d><drama dramaId=\"42\"/></d>");
        c.breakIt(*this);
        const std::string err = errorOf([] { TemplateLoader::onInit(); });
        EXPECT_TRUE(startsWith(err, c.error)) << err;
        EXPECT_TRUE(TemplateLoader::isDatabaseOpen() || c.stepsDone < 1);
        EXPECT_EQ(DramaFile::dramas().at(0).dramaId, 42); // step 2 ran in every case
        EXPECT_EQ(LocalizedString("marker") == c.name, c.stepsDone >= 4);
        TemplateLoader::closeDatabase();
    }
}

// The next start reuses the handle that a failed start left open.
TEST_F(TemplateLoaderTest, NextStartReusesTheOpenHandle) {
    writeAll();
    deleteRow("misc");
    EXPECT_EQ(errorOf([] { TemplateLoader::onInit(); }), "template not found: misc");
    ASSERT_TRUE(TemplateLoader::isDatabaseOpen());
    // Move the file away: a reopen would create an empty database, the kept handle still sees the rows.
    std::filesystem::rename(dbFolder(), writable() + "/moved");
    EXPECT_EQ(errorOf([] { TemplateLoader::onInit(); }), "template not found: misc");
    EXPECT_EQ(TemplateLoader::gves().size(), 2u);
    TemplateLoader::closeDatabase();
    EXPECT_TRUE(startsWith(errorOf([] { TemplateLoader::onInit(); }), "open database fail"));
}

// The shipped sources build a database that a start reads whole.
TEST_F(TemplateLoaderTest, ShippedTemplatesBuildAndLoad) {
    TemplateDbBuilder::buildFromDirectory(writable(), std::string(GL_RES_DIR) + "/templates");
    engine::FileUtils::getInstance()->setDefaultResourceRootPath(GL_RES_DIR);
    TemplateLoader::onInit();
    EXPECT_GE(TemplateLoader::gves().size(), 3u);
    for (const auto& [id, gve] : TemplateLoader::gves()) {
        EXPECT_TRUE(TemplateLoader::findItemById(gve->rewarddropbox)) << "raid " << id;
        for (const auto& d : gve->drops) {
            EXPECT_TRUE(TemplateLoader::findItemById(d.tplid)) << "raid " << id << " drop " << d.tplid;
        }
        EXPECT_FALSE(gve->monsters.empty());
    }
    for (int weapon : {11401, 12401, 13401}) {
        EXPECT_TRUE(TemplateLoader::findItemById(weapon)) << weapon;
    }
    EXPECT_TRUE(TemplateLoader::misc().configs.count("guild_gve.refresh_time"));
    EXPECT_GT(TemplateLoader::rankRewardCount(1), 0);
    EXPECT_FALSE(DramaFile::dramas().empty());
    EXPECT_EQ(LocalizedString("btn.confirm"), "Confirm");
}

TEST_F(TemplateLoaderTest, BuilderRefusesASourceThatDoesNotParse) {
    auto rows = fixture::rows();
    rows["item"] = "<i><equips/></i>";
    EXPECT_THROW(TemplateDbBuilder::build(writable(), rows), engine::TracedError);
    EXPECT_FALSE(std::filesystem::exists(dbPath())); // nothing written
}
