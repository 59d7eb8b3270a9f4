// The simulated game's dialogue player: one dialogue at a time, drawn as a box over the running scene.
#include "Art.h"
#include "Skin.h"
#include "NativeGameState.h"

#include "engine/Director.h"
#include "engine/EventDispatcher.h"
#include "engine/Label.h"
#include "engine/Scheduler.h"
#include "engine/Touch.h"

namespace sim {
namespace {

// What the native dialogue box says: the elder speaks; the tutorial's two native dialogues (the third battle's
// opening and its end) have their own lines, the campaign's others one of a few.
struct NativeLine {
    const char* speaker;
    const char* text;
};

NativeLine nativeLine(int dramaId) {
    switch (dramaId) {
    case 6: return {"Elda", "The goblin chief guards the bridge. Use your new skill on him!"};
    case 8: return {"Elda", "The chief is beaten. The road to the city is open."};
    default: break;
    }
    static const char* const lines[] = {"Stay on the road, Thane. The wilds are full of eyes.",
                                        "Well fought. Your people will hear of this.",
                                        "Something stirs ahead. Be ready.", "Rest a moment, then press on."};
    return {"Elda", lines[static_cast<unsigned>(dramaId) % 4]};
}

} // namespace

std::optional<int> NativeGame::playingDrama() const { return s_->drama; }
engine::NodePtr NativeGame::dramaBox() const { return s_->dramaBox; }
std::vector<int> NativeGame::waitingDramas() const {
    std::vector<int> out;
    for (const auto& d : s_->dramaQueue) out.push_back(d.id);
    return out;
}
void NativeGame::setDramaSeconds(float seconds) { s_->dramaSeconds = seconds; }
std::vector<int> NativeGame::playedDramas() const { return s_->dramas; }

void NativeGame::playDrama(int dramaId, std::function<void(int)> callback) {
    s_->levelCalls.push_back("playDrama(" + std::to_string(dramaId) + ")");
    uint64_t seq = ++s_->lastDramaSeq;
    if (s_->drama) {
        s_->dramaQueue.push_back({dramaId, std::move(callback), seq});
        return;
    }
    startDrama(dramaId, std::move(callback), seq);
}

void NativeGame::startDrama(int dramaId, std::function<void(int)> callback, uint64_t seq) {
    s_->drama = dramaId;
    s_->dramaSeq = seq;
    s_->dramas.push_back(dramaId);
    s_->dramaCallback = std::move(callback);
    s_->dramaTimer = engine::Director::getInstance()->getScheduler().scheduleOnce(
        [this](float) {
            s_->dramaTimer = 0;
            endDrama();
        },
        nullptr, s_->dramaSeconds);
    showDramaBox();
}

// A full-window catcher that takes every touch, so that nothing beneath is tapped while the dialogue is up,
// holding the dialogue's panel along the bottom; a tap on the panel ends the dialogue.
void NativeGame::showDramaBox() {
    if (s_->dramaLayer) s_->dramaLayer->removeFromParent();
    s_->dramaLayer = s_->dramaBox = nullptr;
    if (!s_->drama || !s_->scene) return;
    engine::Size win = engine::Director::getInstance()->getWinSize();
    auto box = art::box(engine::Color4B{0, 0, 0, 60}, win, "");
    box->setName("DramaBox");
    auto panel = art::box(engine::Color4B{24, 24, 36, 235}, engine::Size(win.width - 80, 150), "");
    panel->setName("dramaPanel");
    skin::dress(panel, "ui/sim/dialogue.png", 30);
    panel->setPosition(40, 24);
    auto portrait = art::box(engine::Color4B{150, 120, 200, 255}, engine::Size(100, 110), "");
    skin::dress(portrait, "ui/sim/portrait.png");
    portrait->setPosition(20, 20);
    panel->addChild(portrait);
    const NativeLine line = nativeLine(*s_->drama);
    auto title = engine::Label::createWithSystemFont(line.speaker, "", 22);
    title->setAnchorPoint(engine::Vec2(0, 1));
    title->setPosition(140, 130);
    title->setTextColor(engine::Color4B{252, 228, 150, 255});
    panel->addChild(title);
    auto text = engine::Label::createWithSystemFont(line.text, "", 20);
    text->setAnchorPoint(engine::Vec2(0, 1));
    text->setPosition(140, 92);
    panel->addChild(text);
    auto hint = engine::Label::createWithSystemFont("tap to go on", "", 14);
    hint->setAnchorPoint(engine::Vec2(1, 0));
    hint->setPosition(win.width - 100, 12);
    panel->addChild(hint);
    box->addChild(panel);

    auto listener = engine::EventListenerTouchOneByOne::create();
    listener->setSwallowTouches(true);
    engine::Node* raw = box.get();
    engine::Node* rawPanel = panel.get();
    listener->onTouchBegan = [raw](engine::Touch*) { return raw->isRunning(); };
    uint64_t seq = s_->dramaSeq;
    listener->onTouchEnded = [this, seq, rawPanel](engine::Touch* t) {
        engine::Vec2 p = rawPanel->convertToNodeSpace(t->getLocation());
        const engine::Size& size = rawPanel->getContentSize();
        bool onPanel = p.x >= 0 && p.y >= 0 && p.x <= size.width && p.y <= size.height;
        if (onPanel && s_->drama && s_->dramaSeq == seq) endDrama();
    };
    engine::Director::getInstance()->getEventDispatcher().addEventListenerWithSceneGraphPriority(listener, raw);
    s_->scene->addChild(box); // z 0, opened last: above what was open before
    s_->dramaLayer = box;
    s_->dramaBox = panel;
    registerNoviceNode("SIM_DRAMA_BOX", panel); // tapped by this name where a step waits on the dialogue
}

void NativeGame::endDrama() {
    if (!s_->drama) return;
    if (s_->dramaTimer) engine::Director::getInstance()->getScheduler().unschedule(s_->dramaTimer);
    s_->dramaTimer = 0;
    if (s_->dramaLayer) s_->dramaLayer->removeFromParent();
    s_->dramaLayer = s_->dramaBox = nullptr;
    s_->drama.reset();
    uint64_t ended = s_->dramaSeq;
    auto cb = std::move(s_->dramaCallback);
    s_->dramaCallback = nullptr;
    if (cb) cb(-1);
    // A dialogue that waited starts now, unless the callback started one of its own.
    if (!s_->drama && !s_->dramaQueue.empty()) {
        State::DramaCall next = std::move(s_->dramaQueue.front());
        s_->dramaQueue.pop_front();
        startDrama(next.id, std::move(next.callback), next.seq);
    }
    // The attack held for this dialogue goes on.
    if (s_->heldAttack && s_->heldAttackDrama == ended) {
        int monsterId = *s_->heldAttack;
        s_->heldAttack.reset();
        // The switch happens on the next frame: this may run inside a tap or a timer.
        bool was = s_->deferSwitch;
        s_->deferSwitch = true;
        startBattle(monsterId);
        s_->deferSwitch = was;
    }
}

} // namespace sim
