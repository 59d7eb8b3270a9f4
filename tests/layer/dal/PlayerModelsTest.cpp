// Character, guild, spell, building and clock models over loopback TCP: what each packet changes, which
// events fire, and the requests that reach the server.
#include "ModelScenario.h"

#include "dal/Building.h"
#include "native/Configure.h"
#include "dal/Guild.h"
#include "dal/ServerTimer.h"
#include "dal/Spell.h"

#include <limits>

using protocol::WireType;

TEST_F(ModelScenario, CharacterUpdateFillsTheRecordAndFiresUpdate) {
    connect();
    std::vector<CharacterInfo> updates;
    // The listener copies the record while the event fires, so `updates[0]` shows whether the
    // fields were already filled in at that moment and not just by the end of the test.
    Character::evtUpdate.attachRaw([&](const CharacterInfo& c) { updates.push_back(c); });
    server::CharacterState c;
    c.uid = 77;
    c.profession = protocol::toWire(protocol::ProfessionType::MAGE);
    c.gender = protocol::toWire(protocol::GenderType::FEMALE);
    c.nickname = "Mira";
    c.level = 12;
    c.exp = 5;
    c.vipLevel = 2;
    c.guildId = 9;
    c.guildName = "Owls";
    c.stampExp = 44;
    // Six different numbers make a shifted read visible: gold is the first value and must come out
    // as 1, spiritSoul is the last and must come out as 6.
    c.wallet = {1, 2, 3, 4, 5, 6};
    pushToClient(protocol::SC_CHARACTER_UPDATE, server::packets::characterUpdate(c, serverClock));
    barrier();
    ASSERT_EQ(updates.size(), 1u);
    const CharacterInfo& i = Character::info;
    EXPECT_EQ(i.uid, 77u);
    // Profession and gender are compared with literal wire numbers, not with toWire(), so
    // renumbering an enum fails here: MAGE has to stay 2 and FEMALE 0.
    EXPECT_EQ(i.profession, 2);
    EXPECT_EQ(i.gender, 0);
    EXPECT_EQ(i.nickname, "Mira");
    EXPECT_EQ(i.level, 12);
    EXPECT_EQ(i.exp, 5u);
    EXPECT_EQ(i.vipLevel, 2);
    EXPECT_EQ(i.guildName, "Owls");
    EXPECT_EQ(i.stampExp, 44u);
    ASSERT_TRUE(i.wallet.has_value());
    EXPECT_EQ(i.wallet->gold, 1u);
    EXPECT_EQ(i.wallet->spiritSoul, 6u);
    EXPECT_EQ(updates[0].nickname, "Mira");
}

// No connection is made, so these are the values the models hold before any packet. They are
// static members which other tests in the same process change, so the test depends on each
// scenario starting with the models reset.
TEST_F(ModelScenario, StartUpValuesOfTheCharacter) {
    EXPECT_EQ(Character::info.uid, 0u);
    EXPECT_EQ(Character::info.profession, protocol::toWire(protocol::ProfessionType::ARCHER));
    EXPECT_EQ(Character::info.gender, protocol::toWire(protocol::GenderType::MALE));
    EXPECT_EQ(Character::info.nickname, "");
    EXPECT_EQ(Character::info.level, 0);
    // Experience and wallet are optional: empty means that no packet has supplied them yet, which
    // is not the same as a value of 0.
    EXPECT_FALSE(Character::info.exp.has_value());
    EXPECT_FALSE(Character::info.wallet.has_value());
    EXPECT_EQ(Spell::m_spellTreeNo, 1);
    EXPECT_FALSE(Spell::m_enabledDouble);
    EXPECT_EQ(Spell::m_spellPoint, 0);
    EXPECT_EQ(Guild::honor, 0u);
}

TEST_F(ModelScenario, LevelUpAndWalletChangeTheirFieldsAlone) {
    connectAndLogin();
    // This has to be a copy. The packets below change Character::info in place, so a reference
    // would compare the record with itself and the checks on nickname and uid could not fail.
    const CharacterInfo before = Character::info;
    int updates = 0;
    std::vector<uint16_t> levels;
    Character::evtUpdate.attachRaw([&](const CharacterInfo&) { ++updates; });
    Character::evtLevelUp.attachRaw([&](uint16_t l) { levels.push_back(l); });

    pushToClient(protocol::SC_CHARACTER_LEVEL_UP, {{WireType::USHORT, 31}});
    pushToClient(protocol::SC_WALLET_UPDATE, server::packets::wallet({10, 20, 30, 5, 3, 60}));
    barrier();
    EXPECT_EQ(levels, (std::vector<uint16_t>{31}));
    // The level-up reports through evtLevelUp and the wallet packet changes the record, but
    // neither fires evtUpdate. A view that listens to evtUpdate alone therefore misses both
    // changes.
    EXPECT_EQ(updates, 0);
    EXPECT_EQ(Character::info.level, 31);
    EXPECT_EQ(Character::info.nickname, before.nickname);
    EXPECT_EQ(Character::info.uid, before.uid);
    EXPECT_EQ(Character::info.wallet->gold, 10u);

    // 5 diamonds and 3 bound ones.
    EXPECT_EQ(Character::getDiamondAll(), 8u);
    // The comparison includes the limit: a total of 5 + 3 = 8 covers a price of 8 but not one of
    // 9.
    EXPECT_TRUE(Character::isDiamondEnough(8));
    EXPECT_FALSE(Character::isDiamondEnough(9));
}

TEST_F(ModelScenario, WalletPacketBeforeTheFirstCharacterUpdateCreatesTheWallet) {
    connect();
    // With no wallet the total counts as 0, so a price of 1 is refused while a price of 0 still
    // passes.
    EXPECT_EQ(Character::getDiamondAll(), 0u);
    EXPECT_FALSE(Character::isDiamondEnough(1));
    EXPECT_TRUE(Character::isDiamondEnough(0));
    // Each amount fits in 32 unsigned bits, but their sum does not: cut to 32 bits, 8000000000
    // would become 3705032704.
    pushToClient(protocol::SC_WALLET_UPDATE, server::packets::wallet({0, 0, 0, 4000000000u, 4000000000u, 0}));
    barrier();
    ASSERT_TRUE(Character::info.wallet.has_value());
    // The sum does not wrap at 32 bits.
    EXPECT_EQ(Character::getDiamondAll(), 8000000000ull);
    // The price itself is beyond 32 bits as well, so the parameter must be as wide as the total.
    // It is one below the total and therefore still affordable.
    EXPECT_TRUE(Character::isDiamondEnough(7999999999ll));
}

TEST_F(ModelScenario, NicknameCallbackRunsOnceAndNotForAGoneNode) {
    connectAndLogin();
    // The callback is tied to the life of this node, which is held to the end of the test so that
    // the first two answers can be delivered.
    auto holder = engine::Node::create();
    std::vector<int> codes;
    Character::setNickname("Aldric", holder, [&](uint8_t c) { codes.push_back(c); });
    waitUntil("!codes.empty()", [&] { return !codes.empty(); });
    // Waiting for one code does not rule out a second call. The barrier gives a repeated callback
    // the chance to show up, and lets the character update arrive that carries the new nickname.
    barrier();
    EXPECT_EQ(codes, (std::vector<int>{0}));
    EXPECT_EQ(player().character.nickname, "Aldric");
    EXPECT_EQ(Character::info.nickname, "Aldric"); // the server's character update that followed

    // A refused name: the code is passed on unchanged.
    Character::setNickname("", holder, [&](uint8_t c) { codes.push_back(c); });
    waitUntil("codes.size() == 2", [&] { return codes.size() == 2; });
    EXPECT_EQ(codes.back(), 1);

    // The node is gone before the answer: the callback is skipped.
    {
        auto gone = engine::Node::create();
        // Adding 100 marks this callback's codes, so a call that should have been skipped could
        // not be mistaken for one of the earlier answers 0 and 1.
        Character::setNickname("Brann", gone, [&](uint8_t c) { codes.push_back(100 + c); });
    }
    // The number is the total for this test: "Aldric", the empty name and "Brann" make three
    // requests.
    awaitRequests(protocol::CS_SET_NICKNAME, 3);
    barrier();
    EXPECT_EQ(codes.size(), 2u);
    // Only the callback depends on the node. The request was still sent and the server did rename
    // the character.
    EXPECT_EQ(player().character.nickname, "Brann");
}

TEST_F(ModelScenario, LoginAnswersGoToTheirOwnLogin) {
    // Without a connection: nothing is sent, nothing is queued, and no answer ever comes.
    std::vector<std::string> answers;
    Character::login("dev", kUser, "tok", 4, [&](uint8_t c) { answers.push_back("stale " + std::to_string(c)); });
    EXPECT_TRUE(trace().empty());
    // A callback left queued here would take the first answer of the later connection, and "stale
    // 3" would appear in place of "first 3".
    EXPECT_EQ(FrontServer::oneShotCount(protocol::SC_LOGIN_RESPONSE), 0u);

    connect();
    server->refuseLogins(3);
    Character::login("dev", kUser, "tok", 4, [&](uint8_t c) { answers.push_back("first " + std::to_string(c)); });
    // The refusal has to arrive before the server is switched back to accepting, otherwise the
    // first login could be answered with 0 too.
    waitUntil("answers.size() == 1", [&] { return answers.size() == 1; });
    server->acceptLogins();
    Character::login("dev", kUser, "tok", 4, [&](uint8_t c) { answers.push_back("second " + std::to_string(c)); });
    waitUntil("answers.size() == 2", [&] { return answers.size() == 2; });
    EXPECT_EQ(answers, (std::vector<std::string>{"first 3", "second 0"}));

    // The login request carries the build's settings.
    const auto reqs = server->requestsOf(protocol::CS_LOGIN);
    ASSERT_EQ(reqs.size(), 2u);
    const auto& f = reqs.back().fields;
    ASSERT_EQ(f.size(), 7u);
    EXPECT_EQ(protocol::valueAsString(f[0]), "dev");
    EXPECT_EQ(protocol::valueAsString(f[1]), kUser);
    EXPECT_EQ(protocol::valueAsString(f[3]), "3.5.0");
    EXPECT_EQ(protocol::valueAsString(f[4]), native::Configure().appId);
    EXPECT_EQ(protocol::valueAsInt(f[5]), 4);
    EXPECT_EQ(protocol::valueAsInt(f[6]), 1);
    EXPECT_EQ(protocol::typeOf(f[5]), WireType::USHORT);
}

TEST_F(ModelScenario, LoginAnswerOfADroppedSessionIsNotTakenByTheNextOne) {
    connect();
    // Holding the answer back makes sure that the session ends while its login is still open.
    server->holdReplies(protocol::SC_LOGIN_RESPONSE);
    std::vector<std::string> answers;
    Character::login("dev", kUser, "tok", 4, [&](uint8_t c) { answers.push_back("old " + std::to_string(c)); });
    awaitRequests(protocol::CS_LOGIN);
    bool closed = false;
    // The listener must be attached before the connections are dropped, or the close could pass
    // unnoticed and the wait below would never end well.
    FrontServer::evtOnClose.attachRawOnce([&] { closed = true; });
    server->dropAll();
    waitUntil("closed", [&] { return closed; });
    // The held answer is let go only after the client has seen the close, so it belongs to a
    // session that no longer exists when the next one starts.
    server->releaseReplies(protocol::SC_LOGIN_RESPONSE);

    connect();
    Character::login("dev", kUser, "tok", 4, [&](uint8_t c) { answers.push_back("new " + std::to_string(c)); });
    waitUntil("!answers.empty()", [&] { return !answers.empty(); });
    // After "new 0" has arrived, the barrier leaves room for a late "old" answer, which would make
    // the list longer and fail the comparison.
    barrier();
    EXPECT_EQ(answers, (std::vector<std::string>{"new 0"}));
}

TEST_F(ModelScenario, GuildInfoAndHonourTotal) {
    connectAndLogin();
    server::GuildState g;
    g.guildid = 12;
    g.name = "Owls";
    g.chairmanId = 5;
    g.chairmanNickName = "Oda";
    g.placard = "hi";
    g.honor = 70;
    g.level = 4;
    g.spellLevel = 2;
    // 1 << 40 is 1099511627776, beyond 32 bits, so a read that cut the field to 32 bits would give
    // 0.
    g.deductTime = 1ull << 40;
    g.owe = 9;
    pushToClient(protocol::SC_GUILD_INFO, server::packets::guildInfo(g));
    pushToClient(protocol::SC_GUILD_GAIN_GUILD_HONOR, {{WireType::UINT, 10u}});
    pushToClient(protocol::SC_GUILD_GAIN_GUILD_HONOR, {{WireType::UINT, 15u}});
    barrier();
    EXPECT_EQ(Guild::info.guildid, 12u);
    EXPECT_EQ(Guild::info.name, "Owls");
    EXPECT_EQ(Guild::info.chairmanId, 5u);
    EXPECT_EQ(Guild::info.level, 4);
    EXPECT_EQ(Guild::info.spellLevel, 2);
    EXPECT_EQ(Guild::info.deductTime, 1ull << 40);
    EXPECT_EQ(Guild::info.owe, 9u);
    // Two separate numbers: the gain packets add up in Guild::honor, 10 + 15 = 25, while the honor
    // inside the guild record stays at the 70 that the info packet brought.
    EXPECT_EQ(Guild::info.honor, 70u);
    EXPECT_EQ(Guild::honor, 25u);
}

TEST_F(ModelScenario, SpellUpdateAndSkillBar) {
    connectAndLogin();
    pushToClient(protocol::SC_SPELL_UPDATE, {{WireType::BOOL, true}, {WireType::BYTE, 3}, {WireType::USHORT, 17}});
    barrier();
    EXPECT_TRUE(Spell::m_enabledDouble);
    EXPECT_EQ(Spell::m_spellTreeNo, 3);
    EXPECT_EQ(Spell::m_spellPoint, 17);

    Spell::setBar(2, 1203);
    // The trace is read straight after the call with no wait, so setBar() has to send its request
    // before it returns.
    EXPECT_EQ(trace().back(), "send CS_SPELLBAR_SET(2,1203)");
    // The server's copy of the bar is read only after this log line. Checked at once, the request
    // could still be on its way and at(2) would throw for the absent slot.
    waitUntil("logged(\"技能条信息更新.....\")", [&] { return logged("技能条信息更新....."); });
    EXPECT_EQ(player().spell.bar.at(2), 1203);
}

TEST_F(ModelScenario, BuildingPacketsFindNoHandlerUnlessTheModelIsInitialised) {
    connectAndLogin();
    pushToClient(protocol::SC_BUILDING_UPDATE, {{WireType::USHORT, 1}, {WireType::BYTE, 2}, {WireType::USHORT, 7}});
    pushToClient(protocol::SC_BUILDING_RES_FLAG_UPDATE,
                 {{WireType::BYTE, 1}, {WireType::BYTE, 0}, {WireType::BYTE, 1}});
    barrier();
    // A packet without a handler is dropped quietly; it does not count as an error.
    EXPECT_TRUE(errors.empty());

    // Enabled, it reads both packets with the array and multi-value reads and keeps nothing.
    Building::onInit();
    EXPECT_TRUE(FrontServer::hasPermanentHandler(protocol::SC_BUILDING_UPDATE));
    pushToClient(protocol::SC_BUILDING_UPDATE, {{WireType::USHORT, 1}, {WireType::BYTE, 2}, {WireType::USHORT, 7}});
    pushToClient(protocol::SC_BUILDING_RES_FLAG_UPDATE,
                 {{WireType::BYTE, 1}, {WireType::BYTE, 0}, {WireType::BYTE, 1}});
    // A wrong field type is a clear error, not a misread.
    pushToClient(protocol::SC_BUILDING_UPDATE, {{WireType::USHORT, 1}, {WireType::UINT, 2u}, {WireType::USHORT, 7}});
    barrier();
    // One error from five packets: two met no handler, two were read, and only the one with a UINT
    // where a BYTE belongs failed.
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("SC_BUILDING_UPDATE"), std::string::npos) << errors[0];
}

TEST_F(ModelScenario, ServerClockEstimatesFromTheLastSync) {
    connect();
    EXPECT_EQ(ServerTimer::getTimeStamp(), 0);
    int fired = 0;
    ServerTimer::evtUpdateTime.attachRaw([&] { ++fired; });
    struct Case {
        int32_t dst;
        bool isdst;
    };
    // Only a value above 0 turns daylight saving on. 0 and -1 both mean off, as does the negative
    // "unknown" of C's tm_isdst, and 5 counts just like 1.
    for (const Case c : {Case{1, true}, Case{0, false}, Case{-1, false}, Case{5, true}}) {
        pushToClient(protocol::SC_TIME_SYNC, server::packets::timeSync(5000, -3, c.dst));
        barrier();
        EXPECT_EQ(ServerTimer::isdst, c.isdst) << c.dst;
    }
    EXPECT_EQ(fired, 4);
    EXPECT_EQ(ServerTimer::timezone, -3);
    // The estimate is the server time of the sync plus the local time passed since: 5000 + 0 right
    // after it, and 5000 + 100 = 5100 once the local clock has moved on by 100.
    EXPECT_EQ(ServerTimer::synctime, localClock);
    EXPECT_EQ(ServerTimer::getTimeStamp(), 5000);
    localClock += 100;
    EXPECT_EQ(ServerTimer::getTimeStamp(), 5100);

    // A sync without a time above 0 gives no estimate.
    pushToClient(protocol::SC_TIME_SYNC, server::packets::timeSync(0, 0, 0));
    barrier();
    EXPECT_EQ(ServerTimer::getTimeStamp(), 0);
}

// A server time that the local clock cannot advance without passing the 64-bit range is an error, like the
// raid and ranking times: the sync stores nothing and the estimate goes on from the last good one.
TEST_F(ModelScenario, ServerClockSyncBeyondTheRangeIsAnErrorAndChangesNothing) {
    connect();
    pushToClient(protocol::SC_TIME_SYNC, server::packets::timeSync(5000, -3, 0));
    barrier();
    localClock += 100;
    // The zone of 2 differs from the stored -3, so a sync that was refused only after part of it
    // had been stored would show up below.
    pushToClient(protocol::SC_TIME_SYNC, server::packets::timeSync(std::numeric_limits<int64_t>::max() - 10, 2, 1));
    barrier();
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("SC_TIME_SYNC"), std::string::npos) << errors[0];
    EXPECT_EQ(ServerTimer::timezone, -3);
    // The moment of the last good sync has to survive too: had the refused packet moved it to the
    // present, the estimate would fall back to 5000.
    EXPECT_EQ(ServerTimer::getTimeStamp(), 5100);
}
