// The one step machine of the feature guides: runs a guide's step table (StepTable.h) on the guide's own
// fields. It shows the guide in its form, keeps the touch rule (the mask sees a touch first; between steps
// every touch that reaches the guide is swallowed), moves on with nextStep, draws each step from its row
// (target, placement, marks, z action) and ends the guide through finish(), once.
//
// Pending step delays hold a weak handle and their step's generation: they do nothing once the guide is
// gone, has ended or has moved on. The timed end holds the guide itself, so it ends even off the scene. A
// shown guide cleaned up without having ended (its scene replaced) ends once on the next frame. A bridge
// answer of the wrong kind, and an error raised while a step draws, reach the error handler once; the first
// counts as no answer, the second ends the guide.
#pragma once

#include "ui/novice/HighLightMask.h"
#include "ui/weaknovice/StepTable.h"
#include "ui/weaknovice/WeakNoviceBase.h"

#include <cstdint>
#include <functional>
#include <optional>

// The guide's step fields, owned by the guide class and worked on by the machine.
struct StepFields {
    int& currStep;
    bool& touchEnable;
    HighLightMaskPtr& mask;
    NoviceCirclePtr& circle;
    NoviceArrowPtr& arrow;
    NoviceGuiderPtr& guider;
};

class StepMachine {
public:
    StepMachine(WeakNoviceBase& guide, const steps::Table& table, StepFields fields);

    // Forms. Running scene: native finished check, base show, step 1 at once. Menu layer: base show under the
    // main menu layer (or the parent given), sheets and animations, currStep 0 and nextStep.
    void showRunningScene();
    void showMenuLayer(const engine::NodePtr& given);
    // Building-open form: step 1, called by the base once the reveal effect has played.
    void pointBuilding(std::function<engine::NodePtr()> building);
    // Draws step 1 without the base show (the guide may still be detached).
    void drawFirstStep();
    // Notes that the guide is on the screen (the building-open base attached it).
    void markShown() { shown_ = true; }

    // The touch rule of the guide's own listener: true claims the touch.
    bool touchBegan();
    // The end of a touch the guide claimed: a consumed advancing tap that ends the guide ends it here, so the
    // guide still holds the touch and nothing beneath gets it.
    void touchEnded();
    // The advancing tap: ends the current step (an event step's taps do not advance).
    void nextStep();
    // True when the advancing tap of the current step is claimed.
    bool consumesAdvancingTap() const;
    // Moves on regardless of the step's tap rule (an event step's event).
    void advance();
    // Removes the step marks that are present and forgets them.
    void clean();
    void moveToTop();
    // The guide's cleanup: a shown guide that has not ended ends on the next frame.
    void onCleanup();

    // For step methods of their own.
    WeakNoviceBase& guide() { return guide_; }
    const steps::Table& table() const { return table_; }
    const steps::Step* current() const;
    // Asks the bridge for a node; an answer of another kind is reported and counts as none.
    engine::NodePtr find(const steps::Target& target);
    engine::Vec2 toGuide(engine::Vec2 world) const;
    // The window scale of a window: none gives 1; an answer that is no scale above 0 is reported and gives 1.
    float windowScale(WindowsType window);
    HighLightMaskPtr addMask(const engine::Rect& rect);
    void addBubble(const steps::BubbleSpec& bubble);
    void listen(Event<>& event, steps::OnEvent action);
    void setTouchEnable(bool on) { f_.touchEnable = on; }
    void record(const std::string& target, std::optional<engine::Rect> rect);
    // The guide's end through finish(), once; pending delays are dropped.
    void finish();
    bool ended() const { return guide_.isFinished(); }

    // Every drawn step goes to the observer (the demo's step log, tests).
    using StepObserver = std::function<void(const steps::StepRecord&)>;
    static void setStepObserver(StepObserver observer);

private:
    void _schedule(float delay, std::function<void()> fn);
    void _draw();
    void _drawRow(const steps::Step& s);
    void _missing(const steps::Step& s, steps::Missing policy, const std::string& what);
    void _end();
    void _applyZ(steps::Z z);
    void _reportWrongKind(const std::string& call, const native::BridgeValue& answer, const char* want);

    WeakNoviceBase& guide_;
    const steps::Table& table_;
    StepFields f_;
    std::function<engine::NodePtr()> building_;
    std::uint64_t generation_ = 0;
    bool shown_ = false;
    bool endPending_ = false;
    bool endOnRelease_ = false;
};
