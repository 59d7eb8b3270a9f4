// The forced tutorial's world in the simulated game: the world a held step implies, the first screen after
// login, quests handed in through a notice in the message queue, travel to the main city, the nickname request.
#include "Art.h"
#include "Skin.h"
#include "NativeGameState.h"

#include "native/Hooks.h"

#include "engine/Director.h"
#include "engine/Label.h"

#include <array>

namespace sim {
namespace {

using protocol::BuildingType;
using Step = protocol::ForceNoviceType;

int stepOf(Step s) { return static_cast<int>(s); }

// The weapon a class picks up on the map (the archer is the server's default class).
constexpr int kDefaultWeapon = 12401;

struct QuestDef {
    int id;
    Step handIn; // the step at which the quest is handed in
};
constexpr std::array<QuestDef, 6> kQuests{{{1001, Step::FIRST_FIGHT_TASK_COMMIT},
                                           {1002, Step::RESCUE_BATTLE_TASK_COMMIT},
                                           {1003, Step::THIRD_BATTLE_COMMIT_TASK},
                                           {1004, Step::UPGRADE_EXCHEQUER_COMMIT_TASK},
                                           {1005, Step::UPGRADE_BARRACK_COMMIT_TASK},
                                           {1006, Step::CAMPAIGN_SELECT_COMMIT_TASK}}};

} // namespace

void NativeGame::applyHeldStep(int step) {
    State& s = *s_;
    auto past = [step](Step goal) { return step > stepOf(goal); };
    if (past(Step::FIRST_BATTLE)) s.deadMonsters[TUTORIAL_MAP].insert(4000);
    if (past(Step::RESCUE_BATTLE)) {
        s.deadMonsters[TUTORIAL_MAP].insert(4001);
        if (s.skillBar.size() < 2) s.skillBar.push_back(2);
    }
    if (past(Step::THIRD_BATTLE)) s.deadMonsters[TUTORIAL_MAP].insert(4002);
    if (past(Step::PICKUP_WEAPON)) {
        s.weaponOnMap = false;
        if (!past(Step::EQUIP_WEAPON)) s.gridItems.try_emplace(20, kDefaultWeapon);
    }
    if (past(Step::EQUIP_WEAPON)) {
        s.weaponWorn = true;
        s.gridItems.erase(20);
    }
    if (past(Step::UPGRADE_EXCHEQUER)) {
        int& level = s.buildingLevels[protocol::toWire(BuildingType::COUNCIL)];
        level = std::max(level, 2);
    }
    if (past(Step::UPGRADE_BARRACK)) {
        int& level = s.buildingLevels[protocol::toWire(BuildingType::BARRACK)];
        level = std::max(level, 2);
    }
    if (past(Step::CAMPAIGN_SELECT)) s.firstStageWon = true;
    for (const QuestDef& q : kQuests)
        if (past(q.handIn)) s.questsHeld.erase(q.id);
    s.stepMirror = step;
}

void NativeGame::enterFirstScreen(int step) {
    if (step <= stepOf(Step::THIRD_BATTLE)) enterMap(TUTORIAL_MAP);
    else enterMainCity();
}

void NativeGame::reloadScreen() {
    bool was = s_->deferSwitch;
    s_->deferSwitch = true;
    switch (s_->screen) {
    case Screen::MAP: enterMap(s_->mapId); break;
    case Screen::MAIN_CITY: enterMainCity(); break;
    // A battle starts again against what it was fought against: a stage from the city, or the map monster.
    case Screen::BATTLE:
        if (s_->battleFrom == Screen::MAIN_CITY) startStoryBattle();
        else if (s_->battleMonster) startBattle(s_->battleMonster);
        else enterBattle(s_->gameType, s_->autoFightOffered);
        break;
    case Screen::NONE: break;
    }
    s_->deferSwitch = was;
}

std::optional<int> NativeGame::gridItem(int grid) const {
    auto it = s_->gridItems.find(grid);
    if (it == s_->gridItems.end()) return std::nullopt;
    return it->second;
}

void NativeGame::travelToCity() {
    if (s_->screen != Screen::MAP) return;
    bool was = s_->deferSwitch;
    s_->deferSwitch = true;
    enterMainCity();
    s_->deferSwitch = was;
}

// Nickname.
void NativeGame::setServerSender(ServerSender sender) { s_->sender = std::move(sender); }

void NativeGame::confirmNickname(const std::string& name) {
    if (!s_->sender) {
        setNickName(name);
        return;
    }
    // The name is the server's to accept: the event follows its answer.
    s_->pendingNickname = name;
    s_->sender(protocol::CS_SET_NICKNAME, {{protocol::WireType::STRING, name}});
}

bool NativeGame::nicknameAwaitingAnswer() const { return !s_->pendingNickname.empty(); }

void NativeGame::nicknameAnswered(bool ok) {
    if (s_->pendingNickname.empty()) return;
    std::string name = std::move(s_->pendingNickname);
    s_->pendingNickname.clear();
    // A refused name leaves the dialog open for another try.
    if (ok) setNickName(name);
}

void NativeGame::playPickUpEffect(engine::Vec2 mapPoint) {
    if (!s_->mapLayer) return;
    auto glow = art::box(art::PICKUP_GLOW, engine::Size(80, 80), "");
    glow->setName("pickUpEffect");
    skin::dress(glow, "scene/sim/glow.png");
    glow->setPosition(mapPoint.x - 40, mapPoint.y - 40);
    s_->mapLayer->addChild(glow, 4);
    std::weak_ptr<engine::Node> weak = glow;
    engine::Director::getInstance()->getScheduler().scheduleOnce(
        [weak](float) {
            if (auto g = weak.lock()) g->removeFromParent();
        },
        nullptr, 1.f);
}

// Quests.
void NativeGame::checkQuestGoals() {
    State& s = *s_;
    if (!s.stepMirror) return;
    for (const QuestDef& q : kQuests) {
        if (*s.stepMirror != stepOf(q.handIn) || !questHeld(q.id)) continue;
        bool met = false;
        switch (q.id) {
        case 1001: met = s.deadMonsters[TUTORIAL_MAP].count(4000) > 0; break;
        case 1002: met = s.deadMonsters[TUTORIAL_MAP].count(4001) > 0; break;
        case 1003: met = s.screen == Screen::MAIN_CITY; break;
        case 1004: met = buildingLevel(BuildingType::COUNCIL) >= 2; break;
        case 1005: met = buildingLevel(BuildingType::BARRACK) >= 2; break;
        case 1006: met = s.firstStageWon; break;
        default: break;
        }
        if (!met) continue;
        if (s.noticesQueued.insert(q.id).second) {
            native::MessageQueue::Message m;
            m.kind = native::MessageQueue::Message::Kind::POPUP;
            m.payload = native::BridgeValue(q.id);
            s.queue.push(std::move(m));
        } else {
            // Shown before on a screen since left (or about to be, its replacement waiting for the next
            // frame): show it again on this one.
            auto it = s.noticeNodes.find(q.id);
            if (it != s.noticeNodes.end() && it->second->getParent() != s.scene.get()) showQuestNotice(q.id);
        }
    }
}

engine::NodePtr NativeGame::questNotice() const {
    for (const auto& [id, node] : s_->noticeNodes)
        if (node->isRunning()) return node;
    return nullptr;
}

void NativeGame::showQuestNotice(int questId) {
    State& s = *s_;
    if (!s.scene) return;
    if (auto old = s.noticeNodes[questId]) old->removeFromParent();
    engine::Size win = engine::Director::getInstance()->getWinSize();
    engine::Size size(420, 150);
    auto notice = art::box(art::NOTICE_BG, size, "");
    notice->setName("QuestNotice");
    skin::dress(notice, "ui/sim/notice.png", 40);
    notice->setPosition(win.width / 2 - size.width / 2, win.height - size.height - 90);
    auto text = engine::Label::createWithSystemFont("Quest " + std::to_string(questId) + " complete!", "", 20);
    text->setPosition(size.width / 2, size.height - 40);
    notice->addChild(text);
    auto ok = makeButton("quest_notice_ok", engine::Size(140, 48), "Hand in", false,
                         [this, questId] { handInQuest(questId); });
    ok->setPosition(size.width / 2 - 70, 18);
    notice->addChild(ok);
    registerNoviceNode("SIM_QUEST_NOTICE_OK", ok);
    s.scene->addChild(notice); // a pop-up at z 0, above what was opened before it
    s.noticeNodes[questId] = notice;
}

void NativeGame::handInQuest(int questId) {
    State& s = *s_;
    setQuestHeld(questId, false);
    s.noticesQueued.erase(questId);
    auto it = s.noticeNodes.find(questId);
    if (it != s.noticeNodes.end()) {
        it->second->removeFromParent();
        s.noticeNodes.erase(it);
    }
    reloadScreen();
}

} // namespace sim
