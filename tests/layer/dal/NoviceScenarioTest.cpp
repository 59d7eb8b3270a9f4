// Guide state over loopback TCP: the step and flag packets, completing forced steps through the end (with the
// order of what crosses to the native game and the server), and the done flags.
#include "ModelScenario.h"

#include "dal/Novice.h"
#include "native/Bridge.h"

using protocol::ForceNoviceType;
using protocol::WireType;
using WNT = Novice::WeakNoviceType;

namespace {

// Checks the client's guide state: the forced step in Novice::currStep and the done flags read
// through checkWeakNovice. Server packets overwrite either one, while completing a step or a flag
// changes the local state and can send a request. For a completed step the order of the effects
// matters, so sends, bridge calls and a note from the step event go into one trace that is
// compared as a whole. Packets pushed by a test take effect only once a barrier has run frames;
// direct calls on Novice show their sends at once.
constexpr int kEnd = protocol::toWire(ForceNoviceType::END);

// Builds the flag packet: a count, then that many mask bytes. Bit b of byte i stands for type 8 *
// i + b, so 0x10 in the third byte is type 16 + 4 = 20.
protocol::Body flagBytes(std::vector<uint8_t> masks) {
    protocol::Body b;
    b.addCount(masks.size());
    for (auto m : masks) b.add(WireType::BYTE, m);
    return b;
}

} // namespace

// Adds a connection without login, so that a test decides itself which guide and character packets
// arrive, with no pushes of a login in between.
class NoviceScenario : public ModelScenario {
protected:
    // Connected, not logged in: no character update has arrived, so the level is 0 unless set here.
    void connectAtLevel(std::optional<uint16_t> level) {
        connect();
        if (level) {
            server::CharacterState c;
            c.level = *level;
            pushToClient(protocol::SC_CHARACTER_UPDATE, server::packets::characterUpdate(c, serverClock));
        }
        // Returns only after the character update, if one was sent, has been handled, so the level
        // is in place for the guide packets that follow.
        barrier();
    }
    // Writes the event into the same trace as sends and bridge calls, which lets a test compare
    // their order. Call it once per test, or each firing may be noted twice.
    void traceStepEvent() {
        Novice::evtStepUpdate.attachRaw([this] { driver->note("evtStepUpdate"); });
    }
};

// The level is read when the step packet is handled, so each row sends its character update first.
// Level 15 still takes the step from the packet; from 16 on, END is stored instead.
TEST_F(NoviceScenario, StepPacketStoresTheStepOrEndAboveLevel15) {
    struct Case {
        std::optional<uint16_t> level; // none: before the first character update
        ForceNoviceType expected;
    };
    const Case cases[] = {{std::nullopt, ForceNoviceType::RESCUE},
                          {15, ForceNoviceType::RESCUE},
                          {16, ForceNoviceType::END},
                          {60, ForceNoviceType::END}};
    // One connection serves the whole table, and the levels only rise, so the row without a level
    // has to come first.
    connectAtLevel(std::nullopt);
    traceStepEvent();
    for (const auto& c : cases) {
        if (c.level) {
            server::CharacterState ch;
            ch.level = *c.level;
            pushToClient(protocol::SC_CHARACTER_UPDATE, server::packets::characterUpdate(ch, serverClock));
        }
        pushToClient(protocol::SC_GUIDE_UPDATE_STEP,
                     server::packets::guideStep(protocol::toWire(ForceNoviceType::RESCUE)));
        barrier();
        EXPECT_EQ(Novice::currStep, c.expected) << "level " << (c.level ? *c.level : 0);
    }
    EXPECT_TRUE(logged("update novice step"));
    // Nothing sent, fired or told to the native game.
    EXPECT_TRUE(trace().empty());
    EXPECT_TRUE(game->callsOf(ScriptFunType::NOVICE_SET_C_NVOICE_STEP).empty());
}

// The packet's number is stored without a range check, so currStep can hold a value the enum does
// not name. Code that uses it must cope with values past END, as completeCurrentStep does by doing
// nothing.
TEST_F(NoviceScenario, StepPacketMaySetAnyStepAndBeyondTheEnd) {
    connectAtLevel(std::nullopt);
    pushToClient(protocol::SC_GUIDE_UPDATE_STEP, server::packets::guideStep(200));
    barrier();
    ASSERT_TRUE(Novice::currStep.has_value());
    EXPECT_EQ(protocol::toWire(*Novice::currStep), 200);
    // At or beyond the end nothing moves.
    traceStepEvent();
    Novice::completeCurrentStep(true);
    EXPECT_TRUE(trace().empty());
    EXPECT_EQ(protocol::toWire(*Novice::currStep), 200);
}

TEST_F(NoviceScenario, FlagPacketRewritesTheBytesItCarriesOnly) {
    connectAtLevel(std::nullopt);
    pushToClient(protocol::SC_GUIDE_UPDATE_FLAG, flagBytes({0xFF, 0x00, 0x10})); // types 0-7 and 20
    // Two bytes only: 0x05 sets types 0 and 2, and 0x80 in the second byte sets type 15. The other
    // bits of the first byte were set by 0xFF before and are now cleared, so bytes are replaced
    // and not merged.
    pushToClient(protocol::SC_GUIDE_UPDATE_FLAG, flagBytes({0x05, 0x80}));
    barrier();
    for (int t = 0; t <= 15; ++t) {
        const bool done = t == 0 || t == 2 || t == 15;
        EXPECT_EQ(Novice::checkWeakNovice(t), done) << "type " << t;
    }
    EXPECT_TRUE(Novice::checkWeakNovice(20)); // beyond the last byte: kept
    EXPECT_FALSE(Novice::checkWeakNovice(21));
    EXPECT_TRUE(trace().empty());
}

// When the flags arrive above level 26 without auto-fight done, the client marks it done itself
// and tells the server. Level 26 exactly, the test switch and a flag already set each prevent
// that.
TEST_F(NoviceScenario, FlagPacketAboveLevel26MarksAutoFightDone) {
    struct Case {
        uint16_t level;
        bool testMode;
        bool autoFightDone;
        bool expectSend;
    };
    const Case cases[] = {
        {27, false, false, true}, {26, false, false, false}, {27, true, false, false}, {27, false, true, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE("level " + std::to_string(c.level) + (c.testMode ? " test mode" : "") +
                     (c.autoFightDone ? " done" : ""));
        // Connects in the first row only; later rows reuse the session. The flag set by one row
        // does not reach the next, because each packet rewrites the fourth byte.
        if (!FrontServer::isConnected()) connectAtLevel(c.level);
        server::CharacterState ch;
        ch.level = c.level;
        pushToClient(protocol::SC_CHARACTER_UPDATE, server::packets::characterUpdate(ch, serverClock));
        // Set before the barrier, because the handler reads the switch while the barrier runs
        // frames.
        g_isTestMode = c.testMode;
        pushToClient(protocol::SC_GUIDE_UPDATE_FLAG,
                     flagBytes({0, 0, 0, c.autoFightDone ? uint8_t(0x04) : uint8_t(0)}));
        driver->clearTrace();
        barrier();
        EXPECT_EQ(trace(),
                  c.expectSend ? std::vector<std::string>{"send CS_GUIDE_SET_FLAG(26)"} : std::vector<std::string>{});
        // Switched off before the query, since checkWeakNovice reads the switch too and would
        // report auto-fight as done in the test-mode row.
        g_isTestMode = false;
        EXPECT_EQ(Novice::checkWeakNovice(WNT::AUTO_FIGHT), c.autoFightDone || c.expectSend);
    }
}

// A flag packet cut short is an error and sets no flag, also none of the bytes that arrived.
TEST_F(NoviceScenario, ShortFlagPacketReachesTheErrorHandlerSetsNothingAndLaterPacketsStillApply) {
    connectAtLevel(std::nullopt);
    // Size 3 but one mask byte only.
    protocol::Body shortFlags;
    shortFlags.addCount(3);
    // The one byte that does arrive has the bits of types 0 and 1. Both must stay unset, so the
    // handler has to read the complete packet before it changes a flag.
    shortFlags.add(WireType::BYTE, uint8_t(0x03));
    pushToClient(protocol::SC_GUIDE_UPDATE_FLAG, shortFlags);
    // Sent right behind the short packet to show that the error costs that packet alone and the
    // stream stays in step.
    pushToClient(protocol::SC_GUIDE_UPDATE_STEP, server::packets::guideStep(protocol::toWire(ForceNoviceType::RESCUE)));
    barrier();
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("SC_GUIDE_UPDATE_FLAG"), std::string::npos) << errors[0];
    EXPECT_FALSE(Novice::checkWeakNovice(0));
    EXPECT_FALSE(Novice::checkWeakNovice(1));
    EXPECT_EQ(Novice::currStep, ForceNoviceType::RESCUE);
}

TEST_F(NoviceScenario, CompletingTheLastStepTellsTheNativeGameThenTheServerThenTheRunnersThenTheStep) {
    // Set before the login, as the server sends the stored step among the pushes that follow it.
    player().forcedStep = protocol::toWire(ForceNoviceType::UPGRADE_SKILL);
    connectAndLogin();
    // Confirms the starting point: a level above 15 would have turned the step into END, and
    // completing it would then do nothing.
    ASSERT_EQ(Novice::currStep, ForceNoviceType::UPGRADE_SKILL);
    traceBridge(ScriptFunType::COMPLETE_LAST_FORCE_NOVICE);
    traceBridge(ScriptFunType::NOVICE_SET_C_NVOICE_STEP);
    traceStepEvent();
    // Removes the sends of the login, so that the comparison below sees the effects of one call.
    driver->clearTrace();

    Novice::completeCurrentStep(true);
    EXPECT_EQ(trace(),
              (std::vector<std::string>{"bridge COMPLETE_LAST_FORCE_NOVICE()",
                                        "send CS_GUIDE_SET_STEP(" + std::to_string(kEnd) + ")", "evtStepUpdate",
                                        "bridge NOVICE_SET_C_NVOICE_STEP(" + std::to_string(kEnd) + ")"}));
    EXPECT_EQ(Novice::currStep, ForceNoviceType::END);
    EXPECT_TRUE(game->lastForcedStepCompleted());
    EXPECT_EQ(game->forcedStepMirror(), kEnd);
    // The call has only sent the request. The server's copy of the step changes when the packet
    // has crossed the connection, so it is read after this wait.
    awaitRequests(protocol::CS_GUIDE_SET_STEP);
    EXPECT_EQ(player().forcedStep, kEnd);

    // At the end: nothing at all.
    driver->clearTrace();
    Novice::completeCurrentStep(true);
    EXPECT_TRUE(trace().empty());
    EXPECT_EQ(Novice::currStep, ForceNoviceType::END);
}

// The two arguments switch the request and the event separately. In each row the step still moves
// on and the native game is still told, last of all. COMPLETE_LAST_FORCE_NOVICE is traced too and
// must not appear, as step 5 is not the end.
TEST_F(NoviceScenario, CompletingAStep) {
    struct Case {
        const char* name;
        bool send;
        bool sendEvent;
        std::vector<std::string> expected;
    };
    // From RESCUE (4) to RESCUE_BATTLE (5).
    const Case cases[] = {
        {"send and fire",
         true,
         true,
         {"send CS_GUIDE_SET_STEP(5)", "evtStepUpdate", "bridge NOVICE_SET_C_NVOICE_STEP(5)"}},
        {"no event", true, false, {"send CS_GUIDE_SET_STEP(5)", "bridge NOVICE_SET_C_NVOICE_STEP(5)"}},
        {"no send", false, true, {"evtStepUpdate", "bridge NOVICE_SET_C_NVOICE_STEP(5)"}},
    };
    connectAtLevel(std::nullopt);
    traceBridge(ScriptFunType::COMPLETE_LAST_FORCE_NOVICE);
    traceBridge(ScriptFunType::NOVICE_SET_C_NVOICE_STEP);
    traceStepEvent();
    for (const auto& c : cases) {
        // Puts the step back to 4, because the previous row left it at 5.
        Novice::currStep = ForceNoviceType::RESCUE;
        driver->clearTrace();
        Novice::completeCurrentStep(c.send, c.sendEvent);
        EXPECT_EQ(trace(), c.expected) << c.name;
        EXPECT_EQ(Novice::currStep, ForceNoviceType::RESCUE_BATTLE) << c.name;
    }
}

// A listener of the step event may complete the next step itself. The outer call therefore has to
// read the step again after the event; a value kept from before would set the native game back to
// the older step.
TEST_F(NoviceScenario, NativeGameHearsTheNewestStepWhenARunnerMovedItOn) {
    connectAtLevel(std::nullopt);
    traceBridge(ScriptFunType::NOVICE_SET_C_NVOICE_STEP);
    Novice::currStep = ForceNoviceType::FIRST_CAMPAIGN;
    // The inner call fires no event, so it cannot start the listener again. It moves the step to 3
    // and reports 3; then the outer call goes on and reports 3 as well, not the 2 it had reached.
    Novice::evtStepUpdate.attachRawOnce([] { Novice::completeCurrentStep(false, false); });
    driver->clearTrace();
    Novice::completeCurrentStep(false);
    EXPECT_EQ(trace(),
              (std::vector<std::string>{"bridge NOVICE_SET_C_NVOICE_STEP(3)", "bridge NOVICE_SET_C_NVOICE_STEP(3)"}));
}

// Without a step from the server there is nothing to count on from: the call leaves the optional
// empty instead of starting at the first step, and reports nothing.
TEST_F(NoviceScenario, CompletingBeforeAnyStepDoesNothing) {
    connectAtLevel(std::nullopt);
    traceBridge(ScriptFunType::COMPLETE_LAST_FORCE_NOVICE);
    traceBridge(ScriptFunType::NOVICE_SET_C_NVOICE_STEP);
    traceStepEvent();
    Novice::completeCurrentStep(true);
    EXPECT_TRUE(trace().empty());
    EXPECT_FALSE(Novice::currStep.has_value());
}

// NONE, END and an empty value stand for no guide and are ignored. Any other type used here is
// sent each time, even when it is already done.
TEST_F(NoviceScenario, DoneFlagsGoToTheServerEveryTimeExceptForNoGuide) {
    connectAndLogin();
    driver->clearTrace();
    Novice::completeWeakNovice(WNT::NONE);
    Novice::completeWeakNovice(WNT::END);
    Novice::completeWeakNovice(std::nullopt);
    EXPECT_TRUE(trace().empty());
    EXPECT_FALSE(Novice::checkWeakNovice(WNT::NONE));

    Novice::completeWeakNovice(WNT::MAZE);
    Novice::completeWeakNovice(WNT::MAZE);
    // A plain number works as well as a named type, and 38 is sent as it is.
    Novice::completeWeakNovice(38);
    EXPECT_EQ(trace(), (std::vector<std::string>{"send CS_GUIDE_SET_FLAG(16)", "send CS_GUIDE_SET_FLAG(16)",
                                                 "send CS_GUIDE_SET_FLAG(38)"}));
    // The flag is set locally by the call itself; no answer from the server was awaited.
    EXPECT_TRUE(Novice::checkWeakNovice(WNT::MAZE));
    awaitRequests(protocol::CS_GUIDE_SET_FLAG, 3);
    // Three requests leave two entries, since the server keeps a set and the repeated 16 changes
    // nothing.
    EXPECT_EQ(player().doneFlags, (std::set<uint16_t>{16, 38}));

    // The test switch hides every flag but auto-fight's.
    g_isTestMode = true;
    EXPECT_FALSE(Novice::checkWeakNovice(WNT::MAZE));
    // Auto-fight reads as done under the switch although this test never completed it and the
    // server's set lacks 26.
    EXPECT_TRUE(Novice::checkWeakNovice(WNT::AUTO_FIGHT));
    // The switch is a global, so it is put back for whatever runs next.
    g_isTestMode = false;
}

// Ids need not be unique: of the two dialogues with id 5 the earlier one in the list wins. A
// dialogue without lines still counts as found, so an empty result list and an empty optional mean
// different things.
TEST(NoviceState, FindDramaGivesTheFirstDialogueWithTheId) {
    Drama a{5, {DramaLine{0, "a", false, "A", "first"}}};
    Drama b{5, {DramaLine{1, "b", false, "B", "second"}}};
    Drama c{6, {}};
    DramaFile::setDramas({c, a, b});
    auto lines = Novice::findDrama(5);
    ASSERT_TRUE(lines.has_value());
    ASSERT_EQ(lines->size(), 1u);
    EXPECT_EQ(lines->front().txt, "first");
    EXPECT_TRUE(Novice::findDrama(6).has_value());
    EXPECT_FALSE(Novice::findDrama(7).has_value());
}

TEST(NoviceState, ResumeClearsThePauseFlagThenFiresResume) {
    // Starts as true so that the last check also fails when the event never fires.
    bool pausedWhenFired = true;
    // A listener that asks isPause during the event must already see the guide running, so resume
    // clears the flag before it fires.
    Novice::evtResume.attachRaw([&] { pausedWhenFired = Novice::isPause(); });
    EXPECT_FALSE(Novice::isPause());
    Novice::pause();
    EXPECT_TRUE(Novice::isPause());
    Novice::resume();
    EXPECT_FALSE(Novice::isPause());
    EXPECT_FALSE(pausedWhenFired);
}
