// Template sync (defined, not enabled): the check packet, chunk collection and storing, the reload with its
// events, and the bounds: a chunk set that does not add up, a bad stream or a template that does not parse
// writes nothing. Also the start inside the server link's connect sequence.
#include "dal/DramaFile.h"
#include "dal/FrontServer.h"
#include "dal/LocalizedString.h"
#include "dal/TemplateLoader.h"

#include "DataFixture.h"

#include "engine/Error.h"
#include <native/Helper.h>
#include <native/Net.h>

namespace {

using protocol::WireType;

// Encodes the body's values one after another in the order they were added, with no padding or
// count in front. The order of the add() calls in a test is therefore the order in which the
// handler reads the fields.
native::Packet packetOf(protocol::PacketCode code, const protocol::Body& body) {
    std::vector<std::uint8_t> bytes;
    for (const auto& v : body.values()) {
        protocol::appendField(bytes, v);
    }
    return native::Packet(code, std::move(bytes));
}

// Builds one update packet: progress, total, then name, hash, chunk total and chunk number, then
// the chunk itself. With a total of 0 the packet ends after the first two fields, so update(0, 0)
// says that there is nothing to send. Chunk numbers count from 1.
native::Packet update(int progress, int total, const std::string& name = "", const std::string& hash = "",
                      int chunkTotal = 0, int chunkNo = 0, const std::string& chunk = "") {
    protocol::Body b{{WireType::USHORT, progress}, {WireType::USHORT, total}};
    if (total > 0) {
        b.add(WireType::STRING, name).add(WireType::STRING, hash);
        b.add(WireType::USHORT, chunkTotal).add(WireType::USHORT, chunkNo);
        // A chunk total of 0 leaves the chunk string out, which the "chunk total 0" case below
        // relies on.
        if (chunkTotal > 0) {
            b.add(WireType::STRING, chunk);
        }
    }
    return packetOf(protocol::SC_TEMPLATE_UPDATE, b);
}

// Sends one template as `n` chunks of its compressed text.
void sendChunks(const std::string& name, const std::string& hash, const std::string& text, int n, int progress,
                int total) {
    // The text is compressed once as a whole and the stream is then cut, so a single chunk cannot
    // be inflated alone. The receiver has to join all n first.
    const std::string z = native::helper::zlibCompress(text);
    // Rounds up so that n pieces cover the stream: 10 bytes in 3 chunks gives (10 + 2) / 3 = 4,
    // hence pieces of 4, 4 and 2.
    const size_t piece = (z.size() + n - 1) / n;
    for (int i = 0; i < n; ++i) {
        // Rounding up can use up the stream early: 5 bytes in 4 chunks gives pieces of 2, 2 and 1,
        // and the fourth would start at 6. substr throws for a start past the end, so the start is
        // held at 5 and the last chunk is empty. All the chunks carry the same progress.
        auto p = update(progress, total, name, hash, n, i + 1, z.substr(std::min(z.size(), i * piece), piece));
        TemplateLoader::onTemplateUpdate(p);
    }
}

// Stands in for the server link: it reports itself connected from the start and keeps what is
// sent, so the connect sequence runs without a network.
class FakeConnection : public native::Connection {
public:
    void send(protocol::PacketCode code, const protocol::Body& body) override { sent.emplace_back(code, body); }
    bool isConnected() const override { return true; }
    void close() override {}
    std::vector<std::pair<protocol::PacketCode, protocol::Body>> sent;
};

} // namespace

class TemplateSyncTest : public DataFixture {
protected:
    void SetUp() override {
        DataFixture::SetUp();
        writeResource("config/drama.xml", fixture::kDrama);
        writeResource("localized.txt", fixture::kLocalized);
        writeRows(fixture::rows());
        // The events outlive the fixture: the handlers hold what they write to.
        TemplateLoader::evtProgress.attachRaw([p = progressLog](double f) { p->push_back(f); });
        TemplateLoader::evtFinish.attachRaw([f = finishCount] { ++*f; });
    }

    // Reads through a connection of its own, so it sees what was written to the file and not what
    // the loader holds in memory. A name without a row makes selectText throw.
    std::string storedText(const std::string& name) {
        std::string reason;
        auto db = SqliteDatabase::open(dbPath(), false, reason);
        return TemplateStore::selectText(*db, name);
    }

    std::shared_ptr<std::vector<double>> progressLog = std::make_shared<std::vector<double>>();
    std::shared_ptr<int> finishCount = std::make_shared<int>(0);
    // The references bind to what the pointers above own, so they must stay declared after them:
    // members are initialised in declaration order.
    std::vector<double>& progress = *progressLog;
    int& finished = *finishCount;
};

TEST_F(TemplateSyncTest, CheckSendsNameAndHashOfEveryRow) {
    auto conn = std::make_shared<FakeConnection>();
    native::setConnectionModules({nullptr, [conn](native::ConnectionCallbacks) { return conn; }});
    // With no model starts left, binding sends nothing of its own, and the template check is the
    // one packet recorded.
    FrontServer::modelInits().clear();
    FrontServer::bindToExist();
    TemplateLoader::sendTemplateCheck();
    ASSERT_EQ(conn->sent.size(), 1u);
    EXPECT_EQ(conn->sent[0].first, protocol::CS_TEMPLATE_CHECK);
    const auto& v = conn->sent[0].second.values();
    // One byte, one count and a name and hash for each of the four rows: 2 + 2 * 4 = 10 values.
    ASSERT_EQ(v.size(), 2u + 2 * 4);
    EXPECT_EQ(protocol::typeOf(v[0]), WireType::BYTE);
    EXPECT_EQ(protocol::valueAsInt(v[0]), 1);
    EXPECT_EQ(protocol::typeOf(v[1]), WireType::USHORT);
    EXPECT_EQ(protocol::valueAsInt(v[1]), 4);
    // Collecting the pairs in a map makes the check independent of row order. A name sent twice
    // would leave fewer than four entries and fail the comparison.
    std::map<std::string, std::string> rows;
    for (size_t i = 2; i < v.size(); i += 2) {
        rows[protocol::valueAsString(v[i])] = protocol::valueAsString(v[i + 1]);
    }
    EXPECT_EQ(rows, (std::map<std::string, std::string>{
                        {"gve", "h-gve"}, {"item", "h-item"}, {"misc", "h-misc"}, {"gvereward", "h-gvereward"}}));
}

// A total of 0 goes straight to the reload: finish fires once, no progress is reported, and the
// database is closed again afterwards.
TEST_F(TemplateSyncTest, NothingToSendReparsesAndFinishesWithoutProgress) {
    auto p = update(0, 0);
    TemplateLoader::onTemplateUpdate(p);
    EXPECT_TRUE(progress.empty());
    EXPECT_EQ(finished, 1);
    EXPECT_EQ(TemplateLoader::gves().size(), 2u);
    EXPECT_FALSE(TemplateLoader::isDatabaseOpen());
    EXPECT_EQ(LocalizedString("btn.confirm"), "OK");
}

TEST_F(TemplateSyncTest, ThreeChunksStoredOnceAfterTheThirdThenReparsed) {
    const std::string gve = R"(<g><copy gve_id="9" name="Synced"><drops/></copy></g>)";
    const std::string z = native::helper::zlibCompress(gve);
    ASSERT_GE(z.size(), 3u);
    // Cut points at one and two thirds: 50 bytes give a = 16 and b = 33, so pieces of 16, 17 and
    // 17. The size check above keeps each piece from being empty.
    const size_t a = z.size() / 3, b = 2 * z.size() / 3;
    auto p1 = update(0, 2, "gve", "h2", 3, 1, z.substr(0, a));
    auto p2 = update(0, 2, "gve", "h2", 3, 2, z.substr(a, b - a));
    TemplateLoader::onTemplateUpdate(p1);
    TemplateLoader::onTemplateUpdate(p2);
    EXPECT_NE(storedText("gve"), gve); // not stored before the last chunk
    // Progress is reported as progress / total for each packet, so the chunks give 0/2, 0/2 and
    // 1/2. The set is complete, but 1 of 2 templates is not the end, so finish does not fire yet.
    auto p3 = update(1, 2, "gve", "h2", 3, 3, z.substr(b));
    TemplateLoader::onTemplateUpdate(p3);
    EXPECT_EQ(storedText("gve"), gve);
    EXPECT_EQ(progress, (std::vector<double>{0.0, 0.0, 0.5}));
    EXPECT_EQ(finished, 0);

    // A one-chunk template is stored as soon as it arrives; progress reaching total reparses everything.
    sendChunks("misc", "h3", R"(<m><configure name="guild_gve.refresh_time" value="06:00"/></m>)", 1, 2, 2);
    EXPECT_EQ(finished, 1);
    EXPECT_EQ(progress.back(), 1.0);
    // These values come from the synced texts, so finding them shows that the reload read the new
    // rows.
    EXPECT_EQ(TemplateLoader::findGve(9)->name, "Synced");
    EXPECT_EQ(TemplateLoader::misc().configs.at("guild_gve.refresh_time"), "06:00");
    std::string reason;
    auto db = SqliteDatabase::open(dbPath(), false, reason);
    // The hash must be stored along with its text, since the name and hash of each row are what
    // the next template check sends.
    for (const auto& [name, hash] : TemplateStore::selectNamesAndHashes(*db)) {
        if (name == "gve") {
            EXPECT_EQ(hash, "h2");
        }
        if (name == "misc") {
            EXPECT_EQ(hash, "h3");
        }
    }

    // The next template of the same name starts from an empty collection.
    sendChunks("gve", "h4", R"(<g><copy gve_id="10"><drops/></copy></g>)", 2, 0, 1);
    EXPECT_EQ(storedText("gve"), R"(<g><copy gve_id="10"><drops/></copy></g>)");
}

TEST_F(TemplateSyncTest, UnknownTemplatesAreStoredAsSent) {
    // The length is given because the text starts with a zero byte, at which a plain C string
    // would end: 3 bytes and 19 characters make 22. The bytes are not XML, so a name without a
    // parser must be stored without a parse.
    const std::string binary("\x00\x01\xFFsome other template", 22);
    sendChunks("arena", "h", binary, 2, 0, 1);
    EXPECT_EQ(storedText("arena"), binary);
}

// Each case leaves the stored "gve" row as it was, and a later good chunk set of that name is accepted.
TEST_F(TemplateSyncTest, ChunkSetsThatDoNotAddUpWriteNothing) {
    const std::string good = native::helper::zlibCompress(R"(<g><copy gve_id="3"><drops/></copy></g>)");
    const std::string before = storedText("gve");
    // The packets are fed in order until one throws, and `error` must occur somewhere in that
    // message.
    struct Case {
        const char* name;
        std::vector<native::Packet> packets;
        const char* error;
    };
    std::vector<Case> cases;
    cases.push_back({"chunk total 0", {}, "no chunks"});
    cases.back().packets.push_back(update(0, 1, "gve", "h", 0, 0));
    cases.push_back({"too many chunks", {}, "chunk total"});
    cases.back().packets.push_back(update(0, 1, "gve", "h", TemplateLoader::kMaxChunks + 1, 1, good));
    cases.push_back({"number out of order", {}, "chunk 2 where 1 was due"});
    cases.back().packets.push_back(update(0, 1, "gve", "h", 2, 2, good));
    cases.push_back({"repeated number", {}, "chunk 1 where 2 was due"});
    // The first packet is accepted and makes chunk 2 due; the second one is refused.
    cases.back().packets.push_back(update(0, 1, "gve", "h", 2, 1, good.substr(0, 4)));
    cases.back().packets.push_back(update(0, 1, "gve", "h", 2, 1, good.substr(4)));
    cases.push_back({"number above total", {}, "chunk 3 where 1 was due"});
    cases.back().packets.push_back(update(0, 1, "gve", "h", 2, 3, good));
    cases.push_back({"total changed", {}, "changed"});
    cases.back().packets.push_back(update(0, 1, "gve", "h", 2, 1, good.substr(0, 4)));
    // The number 2 is the one due, so the total going from 2 to 3 is all that can be refused here.
    // The hash case below works the same way.
    cases.back().packets.push_back(update(0, 1, "gve", "h", 3, 2, good.substr(4)));
    cases.push_back({"hash changed", {}, "changed"});
    cases.back().packets.push_back(update(0, 1, "gve", "h", 2, 1, good.substr(0, 4)));
    cases.back().packets.push_back(update(0, 1, "gve", "other", 2, 2, good.substr(4)));
    cases.push_back({"not zlib", {}, "rejected"});
    // From here on the sets are complete with one chunk, so they pass the counting and fail in a
    // later step: inflating, the empty check or the parse.
    cases.back().packets.push_back(update(0, 1, "gve", "h", 1, 1, "plain text, not a zlib stream"));
    cases.push_back({"truncated stream", {}, "rejected"});
    // A zlib stream ends in a four-byte checksum, so cutting three bytes leaves the compressed
    // data whole and the checksum incomplete. That must be refused as well.
    cases.back().packets.push_back(update(0, 1, "gve", "h", 1, 1, good.substr(0, good.size() - 3)));
    cases.push_back({"empty template", {}, "empty template"});
    cases.back().packets.push_back(update(0, 1, "gve", "h", 1, 1, native::helper::zlibCompress("")));
    cases.push_back({"does not parse", {}, "template gve: parse fail"});
    cases.back().packets.push_back(update(0, 1, "gve", "h", 1, 1, native::helper::zlibCompress("<g><copy>")));
    cases.push_back({"lacks a required element", {}, "template gve: copy 0 has no drops"});
    // This is well-formed XML, so the refusal comes from reading the template's elements. The
    // message counts copies from 0.
    cases.back().packets.push_back(update(0, 1, "gve", "h", 1, 1, native::helper::zlibCompress("<g><copy/></g>")));
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Starts empty for each case, so a set that is wrongly accepted fails the search for its
        // message. A refused set must also be dropped: the next case expects chunk 1 to be due
        // again for the same name.
        std::string err;
        for (auto& p : c.packets) {
            try {
                TemplateLoader::onTemplateUpdate(p);
            } catch (const engine::TracedError& e) {
                err = e.what();
                break;
            }
        }
        EXPECT_NE(err.find(c.error), std::string::npos) << err;
        EXPECT_EQ(storedText("gve"), before);
        EXPECT_EQ(finished, 0);
    }
    sendChunks("gve", "ok", R"(<g><copy gve_id="3"><drops/></copy></g>)", 2, 0, 1);
    EXPECT_EQ(storedText("gve"), R"(<g><copy gve_id="3"><drops/></copy></g>)");
}

TEST_F(TemplateSyncTest, InflatedAndPendingSizesAreBounded) {
    // A stream inflating past the bound (a "zip bomb") is refused.
    const std::string bomb = native::helper::zlibCompress(std::string(TemplateLoader::kMaxTemplateBytes + 1, 'a'));
    // "arena" has no parser, so the size bound alone has to stop this text, which is one byte too
    // long.
    auto p = update(0, 1, "arena", "h", 1, 1, bomb);
    EXPECT_THROW(TemplateLoader::onTemplateUpdate(p), engine::TracedError);
    std::string reason;
    auto db = SqliteDatabase::open(dbPath(), false, reason);
    EXPECT_THROW(TemplateStore::selectText(*db, "arena"), engine::TracedError);

    // Pending chunk bytes over all templates are capped.
    const std::string piece(1u << 20, 'z');
    int accepted = 0;
    std::string err;
    try {
        // The set announces 100 chunks and is cut off by the cap before the last, so it is never
        // joined or inflated.
        for (int i = 1; i <= 100; ++i) {
            auto c = update(0, 1, "big", "h", 100, i, piece);
            TemplateLoader::onTemplateUpdate(c);
            ++accepted;
        }
    } catch (const engine::TracedError& e) {
        err = e.what();
    }
    // Reaching the cap exactly is allowed and the next piece is refused: a cap of 8 MiB, say,
    // would accept eight pieces. The equality needs a cap that is a whole number of MiB and below
    // 100.
    EXPECT_EQ(accepted * piece.size(), TemplateLoader::kMaxCompressedBytes);
    EXPECT_NE(err.find("bytes"), std::string::npos) << err;
    // The rejected collection was dropped: a new set of that name starts from chunk 1.
    sendChunks("big", "h", "small", 1, 0, 1);
    EXPECT_EQ(storedText("big"), "small");

    // Templates collected at once are capped too.
    for (size_t i = 0; i < TemplateLoader::kMaxPendingTemplates; ++i) {
        // Chunk 1 of 2 leaves each name pending. The loop fills the limit exactly, so it also
        // fails if "arena" or "big" above had left a collection behind.
        auto c = update(0, 9, "t" + std::to_string(i), "h", 2, 1, "x");
        TemplateLoader::onTemplateUpdate(c);
    }
    auto extra = update(0, 9, "one-too-many", "h", 2, 1, "x");
    EXPECT_THROW(TemplateLoader::onTemplateUpdate(extra), engine::TracedError);
}

TEST_F(TemplateSyncTest, MalformedUpdatePacketIsAnError) {
    auto wrongType = packetOf(protocol::SC_TEMPLATE_UPDATE, {{WireType::UINT, 1}});
    EXPECT_THROW(TemplateLoader::onTemplateUpdate(wrongType), native::PacketError);
    // A total of 1 promises a name, hash and chunk fields that are not there, so reading runs past
    // the end of the packet.
    auto shortPacket = packetOf(protocol::SC_TEMPLATE_UPDATE, {{WireType::USHORT, 0}, {WireType::USHORT, 1}});
    EXPECT_THROW(TemplateLoader::onTemplateUpdate(shortPacket), native::PacketError);
    EXPECT_EQ(finished, 0);
}

TEST_F(TemplateSyncTest, NotEnabledByTheStartButRegistersOnRequest) {
    TemplateLoader::onInit();
    EXPECT_FALSE(FrontServer::hasPermanentHandler(protocol::SC_TEMPLATE_UPDATE));
    EXPECT_FALSE(FrontServer::hasPermanentHandler(protocol::SC_TEMPLATE_RELOAD_NOTIFY));
    TemplateLoader::registerSyncHandlers();
    EXPECT_TRUE(FrontServer::hasPermanentHandler(protocol::SC_TEMPLATE_UPDATE));
    EXPECT_TRUE(FrontServer::hasPermanentHandler(protocol::SC_TEMPLATE_RELOAD_NOTIFY));
}

// The template cache's start runs first in the connect sequence; an error in it stops the sequence there.
class ConnectSequenceTest : public DataFixture {
protected:
    // Writes no rows: each test sets up its own database, or none, before it binds.
    void SetUp() override {
        DataFixture::SetUp();
        conn = std::make_shared<FakeConnection>();
        native::setConnectionModules({nullptr, [c = conn](native::ConnectionCallbacks) { return c; }});
        FrontServer::evtOnConnect.attachRaw([c = connectCount] { ++*c; });
        writeResource("config/drama.xml", fixture::kDrama);
        writeResource("localized.txt", fixture::kLocalized);
    }

    // Runs the connect sequence and gives the message of the error that stopped it, or "" if it
    // ran through. guard() passes a thrown error to the handler, which is removed again before
    // returning.
    std::string bind() {
        auto message = std::make_shared<std::string>();
        engine::setErrorHandler([message](const std::string& m, const std::string&) { *message = m; });
        engine::guard([] { FrontServer::bindToExist(); });
        engine::setErrorHandler(nullptr);
        return *message;
    }

    std::shared_ptr<FakeConnection> conn;
    std::shared_ptr<int> connectCount = std::make_shared<int>(0);
    int& connected = *connectCount;
};

TEST_F(ConnectSequenceTest, GoodDatabaseInitialisesEveryModel) {
    writeRows(fixture::rows());
    EXPECT_EQ(bind(), "");
    EXPECT_EQ(connected, 1);
    EXPECT_EQ(TemplateLoader::gves().size(), 2u);
    // The handlers of models that start after the template cache; the failing cases below check
    // that they are missing.
    EXPECT_TRUE(FrontServer::hasPermanentHandler(protocol::SC_CHARACTER_UPDATE));
    EXPECT_TRUE(FrontServer::hasPermanentHandler(protocol::SC_CHARGE_RANK_LIST_RESPONSE));
}

// The cases share one fixture, and `connected` is not reset between them, so it has to stay 0
// through the whole loop.
TEST_F(ConnectSequenceTest, EachTemplateErrorStopsTheConnect) {
    struct Case {
        const char* name;
        std::function<void(ConnectSequenceTest&)> setUp;
        const char* error;
    };
    const Case cases[] = {
        {"open database fail", [](ConnectSequenceTest&) {}, "open database fail"},
        {"init database fail",
         [](ConnectSequenceTest& t) {
             std::filesystem::create_directories(t.dbFolder());
             // The file exists, so opening it succeeds; SQLite notices that the content is not a
             // database when it first reads it. That separates this error from the one before.
             std::ofstream(t.dbPath(), std::ios::binary) << std::string(4096, 'x');
         },
         "init database fail"},
        {"missing row",
         [](ConnectSequenceTest& t) {
             t.writeRows({{"gvereward", fixture::kReward}});
         },
         "template not found: gve"},
        {"missing element",
         [](ConnectSequenceTest& t) {
             auto rows = fixture::rows();
             rows["item"] = "<i><equips/></i>";
             t.writeRows(rows);
         },
         "template item: no props element"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Closed before the folder is deleted, so that the loader does not go on using the
        // previous case's file, which Windows would also refuse to delete while open.
        TemplateLoader::closeDatabase();
        std::filesystem::remove_all(dbFolder());
        c.setUp(*this);
        const std::string err = bind();
        // rfind with position 0 can match at the start alone, so the message must begin with the
        // expected text.
        EXPECT_EQ(err.rfind(c.error, 0), 0u) << err;
        EXPECT_EQ(connected, 0);
        // The link itself is up: the error ends the sequence after connecting and before the
        // connect event.
        EXPECT_TRUE(FrontServer::isConnected());
        // The models after the template cache were not initialised: none registered its handlers.
        EXPECT_FALSE(FrontServer::hasPermanentHandler(protocol::SC_CHARACTER_UPDATE));
        EXPECT_FALSE(FrontServer::hasPermanentHandler(protocol::SC_GUIDE_UPDATE_STEP));
        EXPECT_FALSE(FrontServer::hasPermanentHandler(protocol::SC_CHARGE_RANK_LIST_RESPONSE));
    }
}
