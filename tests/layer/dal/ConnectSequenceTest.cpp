// The connect sequence with the real models over loopback TCP: order of initialisation, what each model
// registers, the pushes after login, and a dropped connection followed by a reconnection.
#include "ModelScenario.h"

#include "dal/ChargeRank.h"
#include "dal/GVE.h"
#include "dal/Guild.h"
#include "dal/Novice.h"
#include "dal/ServerTimer.h"
#include "dal/Spell.h"

using protocol::ForceNoviceType;

namespace {

// Picks the connect and model initialisation lines out of the captured log by exact match, keeping
// their order and repeats. Tests can so compare both the sequence and how often it ran; a changed
// log text in one of these models must be changed here too.
std::vector<std::string> initLines() {
    static const std::vector<std::string> kModelLines = {"onConnect", "character onInit", "Novice onInit",
                                                         "ChargeRank onInit"};
    std::vector<std::string> out;
    for (const auto& l : engine::Log::captured())
        if (std::find(kModelLines.begin(), kModelLines.end(), l) != kModelLines.end()) out.push_back(l);
    return out;
}

} // namespace

TEST_F(ModelScenario, ConnectInitialisesTheModelsInOrderThenFiresTheConnectEvent) {
    std::vector<std::string> order;
    // These are the registered names; the log lines compared further down show the order in which
    // the initialisers really ran.
    for (auto& m : FrontServer::modelInits()) order.push_back(m.name);
    EXPECT_EQ(order, (std::vector<std::string>{"TemplateLoader", "Character", "Spell", "Novice", "GVE", "Guild",
                                               "ServerTimer", "ChargeRank"}));

    // Stays false if the connect event never fires as well as if the templates are missing when it
    // does, so one check after connect() covers both.
    bool seenTemplates = false;
    FrontServer::evtOnConnect.attachRaw([&] {
        // The connect event comes after every model: the last one's handlers are in place already.
        EXPECT_TRUE(FrontServer::hasPermanentHandler(protocol::SC_CHARGE_RANK_MY_RANK));
        seenTemplates = TemplateLoader::findGve(1) != nullptr;
    });
    connect();
    EXPECT_TRUE(seenTemplates);
    EXPECT_EQ(initLines(),
              (std::vector<std::string>{"onConnect", "character onInit", "Novice onInit", "ChargeRank onInit"}));
    // The streamed text is evaluated only when the check fails, so front() is not called on an
    // empty list.
    EXPECT_TRUE(errors.empty()) << errors.front();

    // Every code a model handles has its permanent handler; the building model and the keep-alive are off.
    for (auto code : {protocol::SC_CHARACTER_UPDATE,
                      protocol::SC_CHARACTER_LEVEL_UP,
                      protocol::SC_SET_NICKNAME_RESPONSE,
                      protocol::SC_WALLET_UPDATE,
                      protocol::SC_SPELL_UPDATE,
                      protocol::SC_SPELLBAR_UPDATE,
                      protocol::SC_GUIDE_UPDATE_STEP,
                      protocol::SC_GUIDE_UPDATE_FLAG,
                      protocol::SC_GVE_OPEN_WINDOW_RESPONSE,
                      protocol::SC_GVE_PROGRESS_INFO,
                      protocol::SC_GVE_OPEN,
                      protocol::SC_GVE_CHANGE_TARGET_RESPONSE,
                      protocol::SC_GAME_START,
                      protocol::SC_GVE_CHEST_LIST_RESPONSE,
                      protocol::SC_GVE_SELECT_CHEST_ID_RESPONSE,
                      protocol::SC_GVE_BUY_COUNT_RESPONSE,
                      protocol::SC_GVE_RANGE_FETCH_RESPONSE,
                      protocol::SC_GVE_RANGE_FETCH_RESPONSE_MYSELF,
                      protocol::SC_GUILD_INFO,
                      protocol::SC_GUILD_GAIN_GUILD_HONOR,
                      protocol::SC_TIME_SYNC,
                      protocol::SC_CHARGE_RANK_LIST_RESPONSE,
                      protocol::SC_CHARGERANKING_STATE_UPDATE,
                      protocol::SC_CHARGE_RANK_MY_RANK}) {
        EXPECT_TRUE(FrontServer::hasPermanentHandler(code)) << protocol::packetCodeName(code);
    }
    // The login response and the end of a GVE have no permanent handler either. A code that gains
    // one has to move from this list to the one above.
    for (auto code : {protocol::SC_BUILDING_UPDATE, protocol::SC_BUILDING_RES_FLAG_UPDATE, protocol::SC_PING,
                      protocol::SC_LOGIN_RESPONSE, protocol::SC_GVE_END}) {
        EXPECT_FALSE(FrontServer::hasPermanentHandler(code)) << protocol::packetCodeName(code);
    }
}

TEST_F(ModelScenario, BindToTheGamesConnectionRunsTheSameSequence) {
    sim::net::NetService::instance().openGameConnection("127.0.0.1", port());
    // The connection is opened outside FrontServer and must be up before the binding, since the
    // checks after it do not wait for anything.
    waitUntil("sim::net::NetService::instance().gameConnection()->isConnected()",
              [] { return sim::net::NetService::instance().gameConnection()->isConnected(); });
    // Already up: the models are initialised within the call.
    FrontServer::bindToExist();
    EXPECT_TRUE(FrontServer::isConnected());
    // Only the number of lines is checked, one each for the connection and three models; their
    // order is covered by the test before.
    EXPECT_EQ(initLines().size(), 4u);
    login();
    EXPECT_EQ(Character::info.nickname, kUser);
}

TEST_F(ModelScenario, LoginPushesFillEveryModel) {
    connect();
    // Nothing is read before it exists.
    EXPECT_FALSE(Novice::currStep.has_value());
    EXPECT_FALSE(Character::info.wallet.has_value());
    // Without a wallet the sum is 0 rather than an error, and so even a price of 1 is not covered.
    EXPECT_EQ(Character::getDiamondAll(), 0u);
    EXPECT_FALSE(Character::isDiamondEnough(1));
    EXPECT_EQ(ServerTimer::getTimeStamp(), 0);
    EXPECT_FALSE(Guild::info.chairmanId.has_value());

    // The server's record is filled before login, because the login pushes are built from it.
    // Changes made after login() would not be in them.
    auto& p = player();
    p.character.level = 9;
    p.character.wallet.diamond = 40;
    p.character.wallet.diamondBind = 2;
    p.forcedStep = protocol::toWire(ForceNoviceType::RESCUE);
    p.doneFlags = {3, 26};
    p.spell.spellTreeNo = 2;
    login();

    EXPECT_EQ(Character::info.uid, p.character.uid);
    EXPECT_EQ(Character::info.level, 9);
    ASSERT_TRUE(Character::info.wallet.has_value());
    // Free and bound diamonds are added: 40 + 2 = 42.
    EXPECT_EQ(Character::getDiamondAll(), 42u);
    // An optional compared with a plain value is unequal when empty, so this check needs no
    // has_value() before it.
    EXPECT_EQ(Novice::currStep, ForceNoviceType::RESCUE);
    EXPECT_TRUE(Novice::checkWeakNovice(3));
    EXPECT_TRUE(Novice::checkWeakNovice(Novice::WeakNoviceType::AUTO_FIGHT));
    // Flag 4 is not in doneFlags; without this check, an answer of true for every flag would pass.
    EXPECT_FALSE(Novice::checkWeakNovice(4));
    EXPECT_EQ(Spell::m_spellTreeNo, 2);
    // This has to stop the test on failure, since the next line dereferences the optional.
    ASSERT_TRUE(Guild::info.chairmanId.has_value());
    EXPECT_EQ(*Guild::info.chairmanId, p.guild->chairmanId);
    EXPECT_EQ(ServerTimer::getTimeStamp(), serverClock);
    // The server's time is moved onto the local clock. With a server clock of 1000, a closing at
    // 1600 and a local clock of 5000, the client holds 5600.
    EXPECT_EQ(ChargeRank::_closeTime, localClock + (p.chargeRank.closeAt - serverClock));
    EXPECT_TRUE(errors.empty());
}

TEST_F(ModelScenario, LoginTokenAppearsInNoLogLine) {
    connectAndLogin();
    // The text searched for must be the token the scenario logs in with. If that one changes,
    // change it in both loops, or they pass without looking for it. Client and server logs are
    // searched separately.
    for (const auto& l : engine::Log::captured()) EXPECT_EQ(l.find("s3cret-token"), std::string::npos) << l;
    for (const auto& l : serverLog) EXPECT_EQ(l.find("s3cret-token"), std::string::npos) << l;
}

TEST_F(ModelScenario, DroppedConnectionAndReconnectionLoseNothing) {
    connectAndLogin();
    Novice::completeCurrentStep(true);
    Novice::completeWeakNovice(Novice::WeakNoviceType::ARENA);
    auto holder = engine::Node::create();
    Character::setNickname("Aldric", holder, [](uint8_t) {});
    // Both requests must have reached the server before the connection is dropped, or the progress
    // could be lost on the way and the checks after reconnecting would fail.
    awaitRequests(protocol::CS_SET_NICKNAME);
    awaitRequests(protocol::CS_GUIDE_SET_FLAG);
    // A copy, because currStep is reset further down and the value is needed again after the
    // second login.
    const auto stepAfter = *Novice::currStep;

    bool closed = false;
    FrontServer::evtOnClose.attachRaw([&] { closed = true; });
    // The server side ends the connection, so the client learns of it only while events are
    // processed; hence the wait on the close event.
    server->dropPlayer(kUser);
    waitUntil("closed", [&] { return closed; });
    EXPECT_FALSE(FrontServer::isConnected());
    EXPECT_FALSE(FrontServer::hasConnection());

    // While down: nothing goes out and the models keep what they hold.
    driver->clearTrace();
    // A step completed while disconnected is neither sent nor queued, which the empty trace shows
    // here and the last MAZE check confirms after the reconnection.
    Novice::completeWeakNovice(Novice::WeakNoviceType::MAZE);
    EXPECT_TRUE(trace().empty());
    EXPECT_EQ(Novice::currStep, stepAfter);

    // Fresh client-side values prove that the server's pushes bring the state back.
    Novice::currStep.reset();
    Novice::flags.clear();
    Character::info = CharacterInfo{};
    connectAndLogin();

    // The log has been captured since the first connection, so 2 means one initialisation per
    // connection. A model set up twice on reconnecting would give 3.
    EXPECT_EQ(loggedCount("character onInit"), 2u);
    EXPECT_EQ(loggedCount("Novice onInit"), 2u);
    EXPECT_EQ(loggedCount("ChargeRank onInit"), 2u);
    EXPECT_EQ(initLines(),
              (std::vector<std::string>{"onConnect", "character onInit", "Novice onInit", "ChargeRank onInit",
                                        "onConnect", "character onInit", "Novice onInit", "ChargeRank onInit"}));
    EXPECT_EQ(Novice::currStep, stepAfter);
    EXPECT_TRUE(Novice::checkWeakNovice(Novice::WeakNoviceType::ARENA));
    // The local flags were cleared, so only the server could bring this one back, and it never
    // received it. ARENA was sent before the drop and does return.
    EXPECT_FALSE(Novice::checkWeakNovice(Novice::WeakNoviceType::MAZE));
    EXPECT_EQ(Character::info.nickname, "Aldric");
    // Compares the server's own record too, so the step was really stored there and not merely
    // kept by the client.
    EXPECT_EQ(player().forcedStep, protocol::toWire(stepAfter));
    EXPECT_TRUE(errors.empty());
}

TEST_F(ModelScenario, MalformedFrameFromTheServerReachesTheErrorHandlerAndLaterPacketsArrive) {
    connectAndLogin();
    // A well-framed packet whose only field carries an unknown type code.
    const uint16_t code = protocol::SC_GUIDE_UPDATE_STEP;
    // The first four bytes give the length of what follows: two bytes of packet code, high byte
    // first, and two of content make 4. A correct length lets the reader find the start of the
    // next frame even though this content cannot be read.
    std::vector<std::uint8_t> bad = {0, 0, 0, 4, uint8_t(code >> 8), uint8_t(code & 0xFF), 0xEE, 0x01};
    pushRawToClient(bad);
    // A good packet with the same code follows on the same connection. The step can only change if
    // the bad frame was skipped whole and the handler is still in place.
    pushToClient(protocol::SC_GUIDE_UPDATE_STEP,
                 server::packets::guideStep(protocol::toWire(ForceNoviceType::BECOME_THANE)));
    barrier();
    // Exactly one error: the bad frame is reported once and the good one behind it raises none.
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(Novice::currStep, ForceNoviceType::BECOME_THANE);
    EXPECT_TRUE(FrontServer::isConnected());
}
