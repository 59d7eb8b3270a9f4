// Area list: fetched over real HTTP from the simulated server's loopback responder, the hub choice, the
// status rule, malformed documents, the document shape, and the recent areas in the user defaults.
#include "ModelScenario.h"

#include "dal/ServerListLoader.h"

#include "native/Configure.h"

namespace {

// Each oddity stands for a reading rule. The "x" between two "s" elements is passed over, the
// second "fs" is ignored, so Ashford gets two servers and not three, and "note" is no area
// although it has an id. The sort values run against the document order, so sorting the list would
// be noticed.
const char* kDoc = R"(<list>
  <first id="1" name="Old World" sort="2">
    <area id="5" n="Ashford" flag="hot"><fs><s ip="10.0.0.1" port="7001"/><x ip="skip"/><s ip="10.0.0.2" port="7002"/></fs><fs><s ip="not read"/></fs></area>
    <note id="99"/>
    <area id="6" n="Brightwater"/>
  </first>
  <misc id="3"/>
  <group id="2" name="New World" sort="1">
    <area id="9" n="Coldharbour" flag="new"><fs/></area>
  </group>
  <group/>
</list>)";

} // namespace

// Makes the simulated server's HTTP port the only hub, so that a reload fetches over loopback, and
// counts the list's update events in `updates`.
class AreaListScenario : public ModelScenario {
protected:
    void SetUp() override {
        // The base set-up has to come first, because the next line already asks the server for its
        // port.
        ModelScenario::SetUp();
        site = "http://127.0.0.1:" + std::to_string(server->httpPort());
        native::Configure().hub = {{site, 1}};
        ServerListLoader::evtUpdate.attachRaw([this](const std::vector<AreaGroup>&) { ++updates; });
    }

    // Waits for the server to have answered `requests` fetches and the client to have handled them.
    void fetch(size_t requests = 1) {
        // One call starts one fetch, whatever `requests` says. The argument is the server's
        // running total, so a test that fetches again must pass a higher number; otherwise the
        // earlier fetch already satisfies that half of the condition.
        ServerListLoader::reload();
        waitUntil(
            "server->httpRequestCount() >= requests && engine::HttpClient::getInstance()->pendingCount() == 0", [&] {
                // Both halves are needed: the server can have counted the request while the client
                // still has the answer to handle.
                return server->httpRequestCount() >= requests && engine::HttpClient::getInstance()->pendingCount() == 0;
            });
    }

    std::string site;
    int updates = 0;
};

TEST_F(AreaListScenario, DefaultListIsFetchedAndParsed) {
    fetch();
    EXPECT_EQ(updates, 1);
    ASSERT_EQ(ServerListLoader::groups.size(), 1u);
    ASSERT_EQ(ServerListLoader::groups[0].areas.size(), 1u);
    const auto& a = ServerListLoader::groups[0].areas[0];
    EXPECT_EQ(a.id, 4);
    ASSERT_EQ(a.fs.size(), 1u);
    // The default document leads back to the simulated server itself, so its one entry carries
    // that server's own game port.
    EXPECT_EQ(a.fs[0].port, server->port());
    EXPECT_TRUE(logged("load arealist success"));
}

TEST_F(AreaListScenario, DocumentShape) {
    server->setAreaListDocument(kDoc);
    fetch();
    const auto& g = ServerListLoader::groups;
    // The root's first child is a group whatever its name; later children count only as "group".
    ASSERT_EQ(g.size(), 3u);
    EXPECT_EQ(g[0].id, 1);
    EXPECT_EQ(g[0].name, "Old World");
    EXPECT_EQ(g[0].sort, 2);
    EXPECT_EQ(g[1].id, 2); // list order is document order, not sort order
    EXPECT_EQ(g[2].id, 0); // missing attributes: 0 and none
    EXPECT_FALSE(g[2].name.has_value());
    EXPECT_TRUE(g[2].areas.empty());
    ASSERT_EQ(g[0].areas.size(), 2u);
    const auto& ash = g[0].areas[0];
    EXPECT_EQ(ash.name, "Ashford");
    EXPECT_EQ(ash.flag, "hot");
    ASSERT_EQ(ash.fs.size(), 2u);
    EXPECT_EQ(ash.fs[1].ip, "10.0.0.2");
    EXPECT_EQ(ash.fs[1].port, 7002);
    EXPECT_TRUE(g[0].areas[1].fs.empty());
    EXPECT_FALSE(g[0].areas[1].flag.has_value());
    EXPECT_TRUE(g[1].areas[0].fs.empty());

    // The lookup covers all groups, since 9 is in the second one. 99 is the id of the "note"
    // element, which must not have become an area.
    EXPECT_EQ(ServerListLoader::getAreaInfoById(9)->name, "Coldharbour");
    EXPECT_FALSE(ServerListLoader::getAreaInfoById(99).has_value());
}

TEST_F(AreaListScenario, OnlyStatuses200To206AreParsed) {
    server->setAreaListDocument(kDoc);
    struct Case {
        int status;
        bool parsed;
    };
    size_t requests = 0;
    // 206 and 207 sit on either side of the upper limit. The running total passed to fetch() goes
    // from 1 to 6, one for each case.
    for (const Case c :
         {Case{207, false}, Case{304, false}, Case{404, false}, Case{500, false}, Case{206, true}, Case{200, true}}) {
        // Emptying the list first lets each case show its own result: a refused status leaves 0
        // groups, a parsed one gives the document's 3.
        ServerListLoader::groups.clear();
        updates = 0;
        server->setAreaListStatus(c.status);
        fetch(++requests);
        EXPECT_EQ(updates, c.parsed ? 1 : 0) << c.status;
        EXPECT_EQ(ServerListLoader::groups.size(), c.parsed ? 3u : 0u) << c.status;
    }
}

TEST_F(AreaListScenario, MalformedDocumentLogsTheParseErrorAndKeepsTheList) {
    // A good list is loaded first, so that there is something to keep: its single group must
    // outlast each bad document.
    fetch(1);
    ASSERT_EQ(ServerListLoader::groups.size(), 1u);
    for (const char* bad : {"<list><group id=\"1\">", "not xml at all", "", "<a></b>"}) {
        server->setAreaListDocument(bad);
        updates = 0;
        // Without this, the log line of the previous document would satisfy the check for the
        // current one.
        engine::Log::clearCaptured();
        fetch(server->httpRequestCount() + 1);
        EXPECT_EQ(updates, 0) << bad;
        EXPECT_EQ(ServerListLoader::groups.size(), 1u) << bad;
        bool logLine = false;
        for (const auto& l : engine::Log::captured()) logLine |= l.rfind("parse arealist xml fail: ", 0) == 0;
        EXPECT_TRUE(logLine) << bad;
    }
    // A malformed document is only logged; it does not reach the error handler.
    EXPECT_TRUE(errors.empty());
}

TEST_F(AreaListScenario, TheHubWithTheLowestPriorityIsAskedFirstComeOnATie) {
    // Port 1 on loopback refuses at once: only the live site can produce a list.
    const std::string dead = "http://127.0.0.1:1";
    // Entries 1 and 2 share the lowest priority, and the earlier one wins. If the later one did,
    // the fetch would go to the dead address and `updates` would stay 0.
    native::Configure().hub = {{dead, 3}, {site, 1}, {dead, 1}};
    EXPECT_EQ(ServerListLoader::chooseHub(), 1u);
    fetch();
    EXPECT_EQ(updates, 1);

    struct Case {
        std::vector<int> priorities;
        std::optional<size_t> chosen;
    };
    // The cases cover a tie after a higher value, a lowest value in last place (0 at index 4), and
    // a negative priority, which ranks below the others like any smaller number. The empty list
    // has to stay last, because the reload after the loop needs a configuration without hubs.
    const Case cases[] = {{{3, 1, 1}, 1}, {{2}, 0},     {{5, 4, 6, 4, 0}, 4},
                          {{1, 1}, 0},    {{-2, 7}, 0}, {{}, std::nullopt}};
    for (const auto& c : cases) {
        native::Configure().hub.clear();
        for (int p : c.priorities) native::Configure().hub.push_back({dead, p});
        EXPECT_EQ(ServerListLoader::chooseHub(), c.chosen);
    }
    // No hub at all: no request, the list stays.
    const auto before = server->httpRequestCount();
    ServerListLoader::reload();
    // The request count alone would prove little, as a request still on its way has not been
    // counted yet. Nothing may be pending either.
    EXPECT_EQ(engine::HttpClient::getInstance()->pendingCount(), 0u);
    EXPECT_EQ(server->httpRequestCount(), before);
    EXPECT_EQ(ServerListLoader::groups.size(), 1u);
}

TEST_F(AreaListScenario, SelectingAreasKeepsTheTwoMostRecentInTheUserDefaults) {
    server->setAreaListDocument(kDoc);
    fetch();
    auto* ud = engine::UserDefault::getInstance();
    std::vector<int> selected;
    ServerListLoader::evtSelectArea.attachRaw([&](const AreaInfo& a) { selected.push_back(a.id); });

    // A fresh device: the previous "recent" is 0.
    ServerListLoader::selectArea(*ServerListLoader::getAreaInfoById(6));
    EXPECT_EQ(ud->getIntegerForKey("recentArea1"), 6);
    EXPECT_EQ(ud->getIntegerForKey("recentArea2"), 0);
    // Reading a missing key could give 0 as well, so this check shows that the 0 was really
    // written.
    EXPECT_TRUE(ud->hasKey("recentArea2"));

    struct Step {
        int select;
        int recent1, recent2;
    };
    ud->setIntegerForKey("recentArea1", 3);
    // Starting from 3, choosing 5 gives 5 and 3. Choosing 5 again changes nothing, since a repeat
    // must not push 3 out and leave 5 twice. Choosing 9 then gives 9 and 5.
    for (const Step s : {Step{5, 5, 3}, Step{5, 5, 3}, Step{9, 9, 5}}) {
        ServerListLoader::selectArea(*ServerListLoader::getAreaInfoById(s.select));
        EXPECT_EQ(ud->getIntegerForKey("recentArea1"), s.recent1);
        EXPECT_EQ(ud->getIntegerForKey("recentArea2"), s.recent2);
        EXPECT_EQ(ServerListLoader::selectAreaId, s.select);
    }
    // The event fires on each selection, also when the same area is chosen twice in a row.
    EXPECT_EQ(selected, (std::vector<int>{6, 5, 5, 9}));

    auto recent = ServerListLoader::getRecentAreas();
    ASSERT_EQ(recent.size(), 2u);
    EXPECT_EQ(recent[0].id, 9);
    EXPECT_EQ(recent[1].id, 5);

    // They survive a restart of the store.
    engine::UserDefault::destroyInstance();
    // The instance in memory is gone, so the 9 can only come from what was saved.
    EXPECT_EQ(engine::UserDefault::getInstance()->getIntegerForKey("recentArea1"), 9);

    // An id the held list lacks adds nothing.
    engine::UserDefault::getInstance()->setIntegerForKey("recentArea1", 77);
    // 77 is in no group of the document, so that entry is left out and the second recent area, 5,
    // becomes the only result.
    recent = ServerListLoader::getRecentAreas();
    ASSERT_EQ(recent.size(), 1u);
    EXPECT_EQ(recent[0].id, 5);
}

// A selection whose save fails still fires its event; the failure is logged and the file keeps what it held.
TEST_F(AreaListScenario, ASelectionWhoseSaveFailsStillFiresAndIsLogged) {
    server->setAreaListDocument(kDoc);
    fetch();
    std::vector<int> selected;
    ServerListLoader::evtSelectArea.attachRaw([&](const AreaInfo& a) { selected.push_back(a.id); });
    // This selection succeeds and writes the file, which gives the later comparison a content to
    // hold on to.
    ServerListLoader::selectArea(*ServerListLoader::getAreaInfoById(6));
    auto* files = engine::FileUtils::getInstance();
    const std::string saved = files->getWritablePath() + "UserDefault.txt";
    const auto before = files->getStringFromFile(saved);
    ASSERT_TRUE(before.has_value());

    files->setWritablePath(saved + "/"); // a folder inside a file: the next save cannot be written
    engine::Log::clearCaptured();
    ServerListLoader::selectArea(*ServerListLoader::getAreaInfoById(9));
    EXPECT_EQ(selected, (std::vector<int>{6, 9}));
    EXPECT_EQ(ServerListLoader::selectAreaId, 9);
    // The value in memory moves on to 9 even though the file could not follow.
    EXPECT_EQ(engine::UserDefault::getInstance()->getIntegerForKey("recentArea1"), 9);
    std::size_t lines = 0;
    for (const auto& l : engine::Log::captured()) lines += l.find("recent areas not saved") != std::string::npos;
    EXPECT_EQ(lines, 1u);
    // The full path was built before the writable folder was changed, so this still reads the
    // original file.
    EXPECT_EQ(files->getStringFromFile(saved), before);
    EXPECT_TRUE(errors.empty());
}

// An empty root is a valid list without groups, whereas an unclosed one is a parse failure: no
// value comes back and the error's name is filled in. parse() works on plain text, so no server is
// needed.
TEST(AreaListParse, NoRootOrEmptyRootGivesNoGroups) {
    auto groups = ServerListLoader::parse("<list/>");
    ASSERT_TRUE(groups.has_value());
    EXPECT_TRUE(groups->empty());
    std::string name, text;
    EXPECT_FALSE(ServerListLoader::parse("<list>", &name, &text).has_value());
    EXPECT_FALSE(name.empty());
}
