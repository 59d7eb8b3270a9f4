// Forced-step guide frame: its touch listener, the step marks and the queue freed on an early clean-up.

#include "ui/novice/ForcedGuide.h"

#include "engine/Director.h"
#include "engine/Error.h"
#include "engine/EventDispatcher.h"
#include "engine/Sprite.h"
#include "engine/SpriteFrameCache.h"

// Runs one forced step at a time: subclasses draw a step through _drawStep() and _mark(), and the
// listener built here turns a touch into nextStep() once touchEnable is set. Until then the touch
// is claimed and goes no further. clean() takes the marks down between steps, and onCleanup()
// gives back a held message queue.
bool ForcedGuide::init() {
    if (!WeakNoviceBase::init()) return false;
    listener = engine::EventListenerTouchOneByOne::create();
    listener->setSwallowTouches(true);
    listener->onTouchBegan = [this](engine::Touch*) {
        if (!touchEnable) return true;
        nextStep();
        return false;
    };
    engine::Director::getInstance()->getEventDispatcher().addEventListenerWithSceneGraphPriority(listener, this);
    return true;
}

void ForcedGuide::clean() {
    // Marks gets copies of the pointers, so the guide's own fields must be emptied as well; a
    // second call then finds nothing to remove.
    forced::Marks m{mask, arrow, circle, guider};
    m.clear();
    mask = nullptr;
    arrow = nullptr;
    circle = nullptr;
    guider = nullptr;
}

// Marks already up are not removed here, and a mark the spec leaves out keeps its old field, so
// clean() has to run before the next step is marked.
void ForcedGuide::_mark(const MarkSpec& s, const std::string& who, const std::string& what) {
    auto self = shared_from_this();
    mask = forced::addMask(self, s.rect, nullptr);
    if (s.arrow) arrow = forced::addArrow(self, *s.arrow, s.arrowAt);
    if (s.ring) circle = forced::addCircle(self, *s.ring, s.ringSize, s.ringAt);
    if (s.bubble) {
        guider = forced::addBubble(self, *s.bubble, s.key);
        if (!bubbleFrame.empty())
            if (auto frame = engine::SpriteFrameCache::getInstance()->getSpriteFrameByName(bubbleFrame))
                guider->setGuiderIcon(engine::Sprite::createWithSpriteFrame(frame));
    }
    forced::noteMark(who, std::to_string(currStep), what);
}

void ForcedGuide::_drawStep(const std::function<void()>& draw) {
    if (isFinished()) return;
    try {
        draw();
    } catch (...) {
        engine::reportCurrentException();
        finish();
    }
}

void ForcedGuide::onCleanup() {
    // Gone with the scene before its end: a queue it held goes free once.
    if (!isFinished() && queue.held()) queue.resume();
    WeakNoviceBase::onCleanup();
}
