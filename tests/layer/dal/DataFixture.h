// Test fixture for the template cache and the resource readers: a fresh writable directory and a resource
// root of its own per test, with helpers to write resource files and template rows.
#pragma once

#include "dal/SqliteDb.h"
#include "dal/TemplateStore.h"

#include "engine/FileUtils.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <unistd.h>

// Points the engine's file singleton at a private directory tree in SetUp and discards both in
// TearDown. Tests fill the tree before they run the code under test: writeResource puts plain
// files below the resource root, and writeRows puts templates into a SQLite file below the
// writable path. The strings in the fixture namespace are ready input for both helpers, and rows()
// pairs four of them with their row names.
class DataFixture : public ::testing::Test {
protected:
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        // The process id keeps parallel runs apart, and the suite and test names keep the tests of
        // one process apart. Since an id can come round again, the directory is cleared before
        // use.
        root_ = std::filesystem::temp_directory_path() /
                ("gl_data_" + std::to_string(::getpid()) + "_" + info->test_suite_name() + "_" + info->name());
        std::filesystem::remove_all(root_);
        std::filesystem::create_directories(writable());
        // Only the config folder is made here. The database folder stays absent until writeRows
        // creates it, so a test that writes no rows starts without one.
        std::filesystem::create_directories(resources() + "/config");
        auto* files = engine::FileUtils::getInstance();
        files->setDefaultResourceRootPath(resources());
        files->setSearchPaths({});
        files->setWritablePath(writable());
    }

    // Destroying the singleton discards the paths set in SetUp. The error_code overload does not
    // throw when the directory can't be removed.
    void TearDown() override {
        engine::FileUtils::destroyInstance();
        std::error_code ec;
        std::filesystem::remove_all(root_, ec);
    }

public:
    std::string writable() const { return (root_ / "writable").string(); }
    std::string resources() const { return (root_ / "res").string(); }
    std::string dbFolder() const { return writable() + "/Varnoth4DB"; }
    std::string dbPath() const { return dbFolder() + "/template.db"; }

    // The name is relative to the resource root and may hold subfolders, as in "config/drama.xml".
    // An existing file is overwritten, and the stream closes at the end of the statement, so the
    // content can be read on return.
    void writeResource(const std::string& name, const std::string& content) const {
        const auto path = std::filesystem::path(resources()) / name;
        std::filesystem::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary) << content;
    }

    // Stores rows directly (no parse check), creating folder, file and table.
    void writeRows(const std::map<std::string, std::string>& rows) const {
        std::filesystem::create_directories(dbFolder());
        std::string reason;
        auto db = SqliteDatabase::open(dbPath(), true, reason);
        // A failed ASSERT leaves only this helper; the calling test goes on.
        ASSERT_TRUE(db) << reason;
        ASSERT_TRUE(TemplateStore::createTable(*db, reason)) << reason;
        for (const auto& [name, text] : rows) {
            // The third value comes from the name alone, for example "h-gve" for row "gve", so it
            // stays the same when a test stores another text under that name.
            TemplateStore::store(*db, name, "h-" + name, text);
        }
    }

    void deleteRow(const std::string& name) const {
        std::string reason;
        // The table must exist already, so call writeRows first. A name that has no row deletes
        // nothing.
        auto db = SqliteDatabase::open(dbPath(), false, reason);
        ASSERT_TRUE(db) << reason;
        auto stmt = db->prepare("DELETE FROM templates WHERE name = ?1", "delete");
        stmt.bindText(1, name);
        stmt.step();
    }

    std::filesystem::path root_;
};

// Small but complete templates used by most cases.
namespace fixture {

inline const char* kGve = R"(<gves>
  <copy gve_id="1" name="Warren" icon="map1" pre_gve_id="0" recommand_score="12000" require_guild_level="1" reward_drop_id="30001" reward_honor="100">
    <drops><item tplid="20001" count="2" need_profession="1"/><item tplid="11101" count="1"/></drops>
    <monster name="Scout" icon="boss1" total_hp="150000" attack_guild_honor="10" kill_guild_donate="50"><drops><item tplid="20001" count="1"/></drops></monster>
    <monster name="King" icon="boss3" total_hp="400000" attack_guild_honor="15" kill_guild_donate="80"><drops/></monster>
  </copy>
  <copy gve_id="2" name="Caves" pre_gve_id="1" reward_drop_id="30002">
    <drops/>
    <monster name="Spider"><drops/></monster>
  </copy>
</gves>)";

// The tplid 777 stands under both equips and props, with a different icon in each, so a lookup
// shows which one it found.
inline const char* kItem = R"(<items>
  <equips>
    <equip tplid="11101" name="Iron Sword" icon="sword_1" description="Plain." quality="2" recycle_price="100" equip_type="1" need_level="3" need_profession="1" max_strength="20" max_godcast_level="2" param1="7" param2="8" param3="p3" suitid="9">
      <attrs><row attr="1" value="30"/><row attr="5" value="10"/></attrs>
    </equip>
    <equip tplid="777" icon="both"/>
  </equips>
  <props>
    <prop tplid="30001" prop_type="1" name="Chest" icon="box_1" quality="3" recycle_price="4" spirit_soul="5" max_stack="6" param1="11" param2="12" param3="13" param4="14"/>
    <prop tplid="20101" prop_type="2" icon="token_1" param1="21" param2="22" param3="23" param4="24"/>
    <prop tplid="20001" prop_type="3" icon="gem_1" param1="31" param2="32" param3="33" param4="34"/>
    <prop tplid="20201" prop_type="4" icon="card_1" param1="41" param2="42" param3="43" param4="44"/>
    <prop tplid="20301" prop_type="5" icon="seed_1" param1="51" param2="52" param3="53" param4="54"/>
    <prop tplid="777" prop_type="6" icon="both_prop"/>
  </props>
</items>)";

// The list values carry stray spaces and a trailing comma on purpose.
inline const char* kMisc = R"(<misc>
  <switch name="guild_gve" value="1"/>
  <switch name="charge_rank" value="0"/>
  <configure name="guild_gve.refresh_time" value="05:00"/>
  <configure name="scratch_tickets_config" value="1, 5 ,10,"/>
  <configure name="character.max_level" value="80"/>
  <configure name="sprite.upgrade_misc" value="10,20,"/>
  <other name="ignored" value="x"/>
</misc>)";

inline const char* kReward = R"(<gverewards>
  <reward rank_min="1" rank_max="1"><items><item count="5"/></items></reward>
  <reward rank_min="2" rank_max="3"><items><item count="3"/></items></reward>
</gverewards>)";

// Each call builds a new map, so a test can change or drop an entry without affecting others.
inline std::map<std::string, std::string> rows() {
    return {{"gve", kGve}, {"item", kItem}, {"misc", kMisc}, {"gvereward", kReward}};
}

inline const char* kDrama = R"(<dramas>
  <drama dramaId="1"><txts><item direction="1" icon="1001_half" reverse="true" roleName="Elda" txt="Hello"/></txts></drama>
</dramas>)";

inline const char* kLocalized = "btn.confirm = OK\nbtn.cancel = Cancel\n";

} // namespace fixture
