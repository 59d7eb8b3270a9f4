// Guide-request dispatcher: the type table, starting a guide or card, and the finish report.

#include "ui/weaknovice/WeakNoviceMessage.h"

#include "ui/weaknovice/FunctionOpen.h"
#include "ui/weaknovice/GuideSeams.h"

#include "native/Bridge.h"

#include "engine/Director.h"
#include "engine/Log.h"
#include "engine/Scene.h"

#include <map>

namespace {

using B = WeakNoviceMessage::Branch;
using W = Novice::WeakNoviceType;

// Pairs an enum type with its row, so the list below can be written with enum names; the lookup
// map itself is keyed by int.
struct Entry {
    W type;
    WeakNoviceMessage::Row row;
};

// Leaves the card kind value-initialised; only the CARD branch reads it.
WeakNoviceMessage::Row guide(const char* name) { return {B::GUIDE, name, {}}; }
// Leaves the class name empty; only the guide branches read it, for their log and error texts.
WeakNoviceMessage::Row card(FunctionOpenType kind) { return {B::CARD, "", kind}; }

// Types not listed (INSTITUTE_TECHNOLOGY_UPGRADE, GUILD_DONATE, AUTO_FIGHT, RED_EQUIP, MAZING_SKILL, END,
// NONE and any other value) have no branch.
const std::map<int, WeakNoviceMessage::Row>& table() {
    // Built once, on the first call, by the lambda invoked in place; later calls return the same
    // map.
    static const std::map<int, WeakNoviceMessage::Row> rows = [] {
        const Entry entries[] = {
            {W::ARMY_UPGRADE, guide("UpgradeArmy")},
            {W::TASK_ICON, guide("QuestIcon")},
            {W::WORKSHOP_OPEN, card(FunctionOpenType::WORKSHOP)},
            {W::WEAPON_STRENGTH, guide("StrengthWeapon")},
            {W::ARENA, guide("BuildingOpenArena")},
            {W::GUILD_OPEN, card(FunctionOpenType::GUILD)},
            {W::ALCHEMY, card(FunctionOpenType::GOLD)},
            {W::INLAY, guide("NoviceInlay")},
            {W::OPEN_WAREHOUSE, guide("BuildingOpenWarehouse")},
            {W::MAKE_STONE, guide("NoviceMakeStone")},
            {W::INSTITUTE_UPGRADE, guide("BuildingOpenTech")},
            {W::EQUIP_WASH, guide("NoviceWash")},
            {W::CHARACTER_CHANGE, {B::GUIDE_WITHOUT_REPORT, "ArmyCharacterchange", {}}},
            {W::SWEEP, guide("NoviceStorySweep")},
            {W::MAKE_EQUIP, guide("NoviceMakeEquip")},
            {W::MAZE, guide("BuildingOpenMaze")},
            {W::POLY_SOUL, card(FunctionOpenType::SOUL)},
            {W::HOLOSCOPE_OPEN, card(FunctionOpenType::HOROSCOPE)},
            {W::FRIEND_OPEN, card(FunctionOpenType::FRIEND)},
            {W::FRIEND, guide("NoviceFriend")},
            {W::REWARD_HALL_OPEN, guide("BuildingOpenRewardHall")},
            {W::MERCENARY, guide("NoviceMercenary")},
            {W::SLAVE, guide("BuildingOpenSlave")},
            {W::ACTIVITY, guide("NoviceActiveStory")},
            {W::SWORDSMAN, guide("NoviceSwordsman")},
            {W::STAMP, card(FunctionOpenType::STAMP)},
            {W::TUROTIAL_OPEN, card(FunctionOpenType::TUTORIAL)},
            {W::MAZING_TOWER, guide("BuildingOpenMazingTower")},
            {W::SCRATH_OPEN, card(FunctionOpenType::SCRATH)},
            {W::GODDESS, guide("BuildingOpenGoddess")},
            {W::MERCENARY_30, guide("NoviceMercenaryExtend_30")},
            {W::MERCENARY_50, guide("NoviceMercenaryExtend_50")},
            {W::NEST, guide("BuildingOpenNest")},
            {W::MAKE_EQUIP_NECKLACE, guide("NoviceMakeEquipNecklace")},
            {W::UPGRADE_ARMY_AND_BUILD, guide("NoviceUpgradeArmyAndBuild")},
        };
        std::map<int, WeakNoviceMessage::Row> out;
        // Assignment through operator[] means that a type listed twice would silently keep its
        // later row.
        for (const Entry& e : entries) out[static_cast<int>(e.type)] = e.row;
        return out;
    }();
    return rows;
}

// Null when no scene is running or the scene has no child with the layer's tag.
engine::NodePtr mainSceneLayer() {
    auto scene = engine::Director::getInstance()->getRunningScene();
    return scene ? scene->getChildByTag(MAIN_SCENE_LAYER_TAG) : nullptr;
}

} // namespace

// Takes a plain int because the request's value may match no enumerator; such a value finds no
// entry and gets a default Row, whose branch is NOTHING.
WeakNoviceMessage::Row WeakNoviceMessage::rowOf(int type) {
    auto it = table().find(type);
    return it == table().end() ? Row{} : it->second;
}

// Reads the slot when the guide ends, not when it starts: if request B arrives while A's guide is
// still up, A's end reports B's message. Before the first request an empty BridgeValue is sent.
void WeakNoviceMessage::_sendFinish() {
    g_CppFun(ScriptFunType::WEAKNOVICE_MESSAGE_FINISH, msg.value_or(native::BridgeValue()));
}

void WeakNoviceMessage::onCreateWeakNovice(int type, const native::BridgeValue& message) {
    // Stored before the row is looked up, so a request whose type has no branch still replaces the
    // previous message.
    msg = message;
    const Row row = rowOf(type);
    switch (row.branch) {
    case Branch::NOTHING: return;
    case Branch::GUIDE:
    case Branch::GUIDE_WITHOUT_REPORT: {
        GuideSeams::Factory factory = GuideSeams::guideFactory(static_cast<Novice::WeakNoviceType>(type));
        if (!factory) {
            engine::Log::info("WeakNoviceMessage: no guide class registered for type " + std::to_string(type) + " (" +
                              row.guideClass + ")");
            // CHARACTER_CHANGE stays unreported here too, as it does when its guide runs.
            if (row.branch == Branch::GUIDE) _sendFinish();
            return;
        }
        WeakNoviceBasePtr g = factory();
        if (!g)
            throw engine::TracedError(std::string("WeakNoviceMessage: create() of ") + row.guideClass + " gave none");
        // Must come before show(): UpgradeArmy, for one, calls finish() inside show() when its
        // guide is already done, and a handler attached later would miss that event.
        if (row.branch == Branch::GUIDE) g->evtFinish.attach(g, [] { _sendFinish(); });
        try {
            // No parent is passed, so a guide that uses the base _attach lands on the running
            // scene, not on the main scene layer that cards get.
            g->show();
        } catch (...) {
            // The error goes on to the handler; the guide still ends, so its report goes out and nothing of
            // it is left on the screen.
            if (!g->isFinished()) g->finish();
            // Passes on the original exception; if finish() itself throws, that newer one leaves
            // instead.
            throw;
        }
        return;
    }
    case Branch::CARD: {
        engine::NodePtr layer = mainSceneLayer();
        // The scratch-card button stays hidden until the card's follow-up shows it again.
        std::shared_ptr<engine::NodeObserver> hidden;
        if (row.card == FunctionOpenType::SCRATH) {
            // Without the button, hidden stays null and the finish handler leaves visibility
            // alone.
            if (engine::NodePtr btn = g_CppFun(ScriptFunType::FIND_NODE_BY_NAME, SCRATCH_BUTTON).asNode()) {
                btn->setVisible(false);
                // An observer does not own the button, so the native window may destroy it while
                // the card is up; lock() is therefore checked before use.
                hidden = btn->getObserver();
            }
        }
        FunctionOpenPtr c = FunctionOpen::create(row.card);
        // The handler is stored in the card's own event; capturing the shared pointer there would
        // make the card keep itself alive.
        FunctionOpen* raw = c.get();
        c->evtFinish.attach(c, [raw, hidden] {
            // A card that ends without handing over leaves the button as it found it.
            if (hidden && raw->state() != FunctionOpen::State::HANDED_OVER)
                if (engine::NodePtr btn = hidden->lock()) btn->setVisible(true);
            // Sent whether or not the card handed over, and after the button has been restored.
            _sendFinish();
        });
        c->show(layer);
        return;
    }
    }
}
