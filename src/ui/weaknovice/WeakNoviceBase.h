// Base of every feature guide and forced-step guide: a full-window layer with a guide type and an end event.
// show(parent) closes the native windows and tip pop-ups, attaches the guide as the last child of parent (or
// of the running scene) and records its done flag; finish() records the flag again, fires evtFinish while
// the guide still exists, then detaches it. finish() acts once per guide: a later call does nothing, so an
// owner's handler never runs twice. A guide type that is absent, END or NONE records nothing.
#pragma once

#include "dal/Novice.h"
#include "shared/Event.h"

#include "engine/Layer.h"

#include <memory>
#include <optional>

class WeakNoviceBase;
using WeakNoviceBasePtr = std::shared_ptr<WeakNoviceBase>;

class WeakNoviceBase : public engine::Layer {
public:
    static WeakNoviceBasePtr create();

    virtual void show(const engine::NodePtr& parent = nullptr);
    virtual void finish();

    std::optional<Novice::WeakNoviceType> noviceType;
    Event<> evtFinish;

    // True once finish() has run (it then does nothing more).
    bool isFinished() const { return finished_; }

protected:
    WeakNoviceBase() = default;
    friend class engine::Node;

    // The two halves of show(), for subclasses that replace it: close the native windows and tip pop-ups;
    // attach to parent or the running scene and record the done flag.
    void _closeNativeWindows();
    void _attach(const engine::NodePtr& parent);
    void _recordDone();

private:
    bool finished_ = false;
};
