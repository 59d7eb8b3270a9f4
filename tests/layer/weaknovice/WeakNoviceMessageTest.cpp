// Guide-request dispatcher through the simulated game: every row of the dispatch table, the one message
// slot, ends inside show() reported before the hook returns, CHARACTER_CHANGE without a report, the scratch
// button, and guide types whose class is not registered yet. After every scenario the native queue is free.
#include "ContractDoubles.h"
#include "GuideFixture.h"

#include "ui/weaknovice/FunctionOpen.h"
#include "ui/weaknovice/GuideSeams.h"
#include "ui/weaknovice/WeakNoviceMessage.h"

#include "native/Hooks.h"

#include "engine/Scene.h"

#include <map>

namespace {

using F = ScriptFunType;
using W = Novice::WeakNoviceType;
using guidetest::shownDoubles;
using protocol::BuildingType;

class WeakNoviceMessageTest : public guidetest::GuideFixture {
protected:
    void SetUp() override {
        GuideFixture::SetUp();
        registerDoubles();
        shownDoubles().clear();
        game.enterMainCity();
        traceIds({F::WEAKNOVICE_MESSAGE_FINISH, F::MAIN_MESSAGE_QUEUE_PAUSE, F::MAIN_MESSAGE_QUEUE_RESUME,
                  F::FIND_NODE_BY_NAME});
        clearTrace();
    }

    // Every guide type's class and every card's follow-up, as doubles of their form.
    static void registerDoubles() {
        const std::map<W, BuildingType> buildings = {{W::ARENA, BuildingType::ARENA},
                                                     {W::OPEN_WAREHOUSE, BuildingType::WAREHOUSE},
                                                     {W::INSTITUTE_UPGRADE, BuildingType::INSTITUTE},
                                                     {W::MAZE, BuildingType::MAZE},
                                                     {W::REWARD_HALL_OPEN, BuildingType::REWARD_HALL},
                                                     {W::SLAVE, BuildingType::FARM},
                                                     {W::MAZING_TOWER, BuildingType::MAZINGER_TOWER},
                                                     {W::GODDESS, BuildingType::GODDESS},
                                                     {W::NEST, BuildingType::NEST}};
        for (int t = 0; t <= 39; ++t) {
            const W type = static_cast<W>(t);
            if (WeakNoviceMessage::rowOf(t).branch == WeakNoviceMessage::Branch::NOTHING ||
                WeakNoviceMessage::rowOf(t).branch == WeakNoviceMessage::Branch::CARD)
                continue;
            if (auto b = buildings.find(type); b != buildings.end())
                GuideSeams::registerGuide(type, [type, building = b->second] {
                    return guidetest::BuildingOpenDouble::create(type, building);
                });
            else if (type == W::SWEEP)
                GuideSeams::registerGuide(type, [type] { return guidetest::MenuLayerDouble::create(type); });
            else GuideSeams::registerGuide(type, [type] { return guidetest::RunningSceneDouble::create(type); });
        }
        const std::pair<FunctionOpenType, W> followUps[] = {{FunctionOpenType::HOROSCOPE, W::HOLOSCOPE_OPEN},
                                                            {FunctionOpenType::GOLD, W::ALCHEMY},
                                                            {FunctionOpenType::SOUL, W::POLY_SOUL},
                                                            {FunctionOpenType::FRIEND, W::FRIEND},
                                                            {FunctionOpenType::SCRATH, W::SCRATH_OPEN},
                                                            {FunctionOpenType::ARMY, W::NONE},
                                                            {FunctionOpenType::SPELL, W::NONE}};
        for (auto [kind, type] : followUps)
            GuideSeams::registerFollowUp(kind, [type] { return guidetest::MenuLayerDouble::create(type); });
    }

    // Plays whatever the request put on the screen to its end: a card's tap, its flight and burst, then the
    // follow-up's or the guide's step.
    void playThrough() {
        for (int round = 0; round < 3; ++round) {
            d->advance(3);
            d->tapAt(centre());
        }
        d->advance(3);
    }
    std::vector<std::string> reports() const {
        std::vector<std::string> out;
        for (const auto& line : trace())
            if (line.rfind("bridge WEAKNOVICE_MESSAGE_FINISH", 0) == 0) out.push_back(line);
        return out;
    }
};

TEST_F(WeakNoviceMessageTest, EveryRowOfTheDispatchTable) {
    struct Row {
        int type;
        std::string started; // the guide class (and its double's form and type), or the card and its follow-up
        bool reported;
    };
    const std::vector<Row> rows = {
        {0, "UpgradeArmy: running 0", true},
        {1, "QuestIcon: running 1", true},
        {2, "card WORKSHOP", true},
        {3, "StrengthWeapon: running 3", true},
        {4, "BuildingOpenArena: building 4", true},
        {5, "card GUILD", true},
        {6, "card GOLD: menu 6", true},
        {7, "NoviceInlay: running 7", true},
        {8, "BuildingOpenWarehouse: building 8", true},
        {9, "NoviceMakeStone: running 9", true},
        {10, "BuildingOpenTech: building 10", true},
        {11, "", false},
        {12, "NoviceWash: running 12", true},
        {13, "ArmyCharacterchange: running 13", false},
        {14, "NoviceStorySweep: menu 14", true},
        {15, "NoviceMakeEquip: running 15", true},
        {16, "BuildingOpenMaze: building 16", true},
        {17, "card SOUL: menu 17", true},
        {18, "card HOROSCOPE: menu 18", true},
        {19, "card FRIEND: menu 20", true},
        {20, "NoviceFriend: running 20", true},
        {21, "", false},
        {22, "BuildingOpenRewardHall: building 22", true},
        {23, "NoviceMercenary: running 23", true},
        {24, "BuildingOpenSlave: building 24", true},
        {25, "NoviceActiveStory: running 25", true},
        {26, "", false},
        {27, "NoviceSwordsman: running 27", true},
        {28, "card STAMP", true},
        {29, "card TUTORIAL", true},
        {30, "BuildingOpenMazingTower: building 30", true},
        {31, "", false},
        {32, "", false},
        {33, "card SCRATH: menu 33", true},
        {34, "BuildingOpenGoddess: building 34", true},
        {35, "NoviceMercenaryExtend_30: running 35", true},
        {36, "NoviceMercenaryExtend_50: running 36", true},
        {37, "BuildingOpenNest: building 37", true},
        {38, "NoviceMakeEquipNecklace: running 38", true},
        {39, "NoviceUpgradeArmyAndBuild: running 39", true},
        {99, "", false},
        {100, "", false},
        {-1, "", false},
        {4711, "", false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.type);
        game.enterMainCity();
        Novice::flags.clear();
        shownDoubles().clear();
        clearTrace();
        const std::string msg = "msg-" + std::to_string(row.type);
        game.requestGuide(row.type, native::BridgeValue(msg));
        const WeakNoviceMessage::Row dispatch = WeakNoviceMessage::rowOf(row.type);
        std::string started;
        if (dispatch.branch == WeakNoviceMessage::Branch::CARD) {
            auto card = std::dynamic_pointer_cast<FunctionOpen>(game.mainSceneLayer()->getChildren().back());
            ASSERT_TRUE(card) << "a card on the main scene layer";
            started = "card " + std::string(functionOpenTypeName(card->type));
        } else if (dispatch.branch != WeakNoviceMessage::Branch::NOTHING) {
            started = std::string(dispatch.guideClass) + ":";
        }
        playThrough();
        for (const auto& shown : shownDoubles()) started += (started.back() == ':' ? " " : ": ") + shown;
        EXPECT_EQ(started, row.started);
        EXPECT_EQ(reports(), row.reported
                                 ? std::vector<std::string>{"bridge WEAKNOVICE_MESSAGE_FINISH(\"" + msg + "\")"}
                                 : std::vector<std::string>{});
        EXPECT_EQ(*WeakNoviceMessage::msg, native::BridgeValue(msg)) << "every request fills the slot";
        expectQueueFree();
    }
    EXPECT_TRUE(errors.empty());
}

TEST_F(WeakNoviceMessageTest, TwoRequestsInARowBothReportTheLatestMessage) {
    // The native side hands both over while the first guide still runs.
    native::layerHooks().onCreateWeakNovice(0, native::BridgeValue("first"));
    native::layerHooks().onCreateWeakNovice(1, native::BridgeValue("second"));
    EXPECT_EQ(shownDoubles(), (std::vector<std::string>{"running 0", "running 1"}));
    // A request without a branch only replaces the kept message.
    native::layerHooks().onCreateWeakNovice(21, native::BridgeValue("third"));
    d->tapAt(centre()); // the second guide lies on top
    d->tapAt(centre());
    EXPECT_EQ(reports(), (std::vector<std::string>{"bridge WEAKNOVICE_MESSAGE_FINISH(\"third\")",
                                                   "bridge WEAKNOVICE_MESSAGE_FINISH(\"third\")"}));
}

TEST_F(WeakNoviceMessageTest, AGuideOrCardDoneAlreadyIsReportedBeforeTheHookReturns) {
    struct Row {
        const char* name;
        int type;
        std::function<void()> markDone;
    };
    const std::vector<Row> rows = {
        {"card", 18, [] { Novice::flags[18] = true; }},
        {"running-scene guide", 3, [this] { game.setGuideShown(3, true); }},
        {"building-open guide", 16, [] { Novice::flags[16] = true; }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        game.enterMainCity();
        row.markDone();
        clearTrace();
        const size_t children = game.scene()->getChildrenCount() + game.mainSceneLayer()->getChildrenCount();
        native::layerHooks().onCreateWeakNovice(row.type, native::BridgeValue("done"));
        EXPECT_EQ(trace().back(), "bridge WEAKNOVICE_MESSAGE_FINISH(\"done\")");
        EXPECT_EQ(reports().size(), 1u);
        EXPECT_EQ(game.scene()->getChildrenCount() + game.mainSceneLayer()->getChildrenCount(), children)
            << "nothing attached";
        for (const auto& line : trace()) EXPECT_NE(line, "bridge MAIN_MESSAGE_QUEUE_PAUSE()");
    }
}

TEST_F(WeakNoviceMessageTest, TheScratchButtonIsHiddenForTheCardAndShownAgainWhenTheCardWasDone) {
    for (bool done : {false, true}) {
        SCOPED_TRACE(done);
        game.enterMainCity();
        game.openWindow(WindowsType::WINDOWS_FUNCTION);
        engine::NodePtr scratch = game.findNoviceNode(WeakNoviceMessage::SCRATCH_BUTTON);
        ASSERT_TRUE(scratch);
        Novice::flags[static_cast<int>(W::SCRATH_OPEN)] = done;
        bool hiddenAtCard = false;
        FunctionOpenType kind{};
        GuideSeams::registerFollowUp(FunctionOpenType::SCRATH, [&] {
            hiddenAtCard = !scratch->isVisible();
            return guidetest::MenuLayerDouble::create(W::SCRATH_OPEN);
        });
        native::layerHooks().onCreateWeakNovice(33, native::BridgeValue("s"));
        if (!done) {
            auto card = std::dynamic_pointer_cast<FunctionOpen>(game.mainSceneLayer()->getChildren().back());
            ASSERT_TRUE(card);
            kind = card->type;
            EXPECT_EQ(kind, FunctionOpenType::SCRATH);
            EXPECT_FALSE(scratch->isVisible());
            playThrough();
            EXPECT_TRUE(hiddenAtCard) << "still hidden when the follow-up starts: it shows the button itself";
        } else {
            EXPECT_TRUE(scratch->isVisible()) << "the card was done: nothing will show the button again";
        }
        EXPECT_EQ(reports().size(), 1u);
        clearTrace();
    }
}

TEST_F(WeakNoviceMessageTest, TypesWithoutARegisteredClassAreLoggedAndReportedAtOnce) {
    GuideSeams::clear();
    game.requestGuide(4, native::BridgeValue("a"));
    EXPECT_EQ(countLogged("WeakNoviceMessage: no guide class registered for type 4 (BuildingOpenArena)"), 1u);
    EXPECT_EQ(reports(), std::vector<std::string>{"bridge WEAKNOVICE_MESSAGE_FINISH(\"a\")"});
    game.requestGuide(13, native::BridgeValue("b"));
    EXPECT_EQ(countLogged("WeakNoviceMessage: no guide class registered for type 13 (ArmyCharacterchange)"), 1u);
    EXPECT_EQ(reports().size(), 1u) << "CHARACTER_CHANGE never reports";
    // A card whose follow-up is missing ends as a card without one.
    game.requestGuide(18, native::BridgeValue("c"));
    playThrough();
    EXPECT_EQ(countLogged("FunctionOpen: no follow-up guide registered for card HOROSCOPE, the card ends"), 1u);
    EXPECT_EQ(reports().back(), "bridge WEAKNOVICE_MESSAGE_FINISH(\"c\")");
    expectQueueFree();
}

TEST_F(WeakNoviceMessageTest, AGuideWhoseShowRaisesStillEndsAndIsReportedOnce) {
    class Raising : public WeakNoviceBase {
    public:
        void show(const engine::NodePtr& parent) override {
            WeakNoviceBase::show(parent);
            throw engine::TracedError("guide broke");
        }
    };
    GuideSeams::registerGuide(W::TASK_ICON, [] {
        auto g = engine::Node::createNode<Raising>();
        g->noviceType = W::TASK_ICON;
        return g;
    });
    game.requestGuide(1, native::BridgeValue("r"));
    EXPECT_EQ(errors.size(), 1u);
    EXPECT_EQ(reports(), std::vector<std::string>{"bridge WEAKNOVICE_MESSAGE_FINISH(\"r\")"});
    for (const auto& child : game.scene()->getChildren()) EXPECT_FALSE(std::dynamic_pointer_cast<Raising>(child));
    expectQueueFree();
}

} // namespace
