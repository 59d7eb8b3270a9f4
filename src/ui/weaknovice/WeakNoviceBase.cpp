// Guide base: closing the native windows, attaching the guide, the done flag and the one finish.

#include "ui/weaknovice/WeakNoviceBase.h"

#include "native/Bridge.h"

#include "engine/Director.h"
#include "engine/Error.h"
#include "engine/Scene.h"

WeakNoviceBasePtr WeakNoviceBase::create() { return engine::Node::createNode<WeakNoviceBase>(); }

void WeakNoviceBase::_closeNativeWindows() {
    g_CppFun(ScriptFunType::MAIN_CLOSE_ALL_BASE_WINDOW);
    g_CppFun(ScriptFunType::MAIN_CLOSE_ALL_TIP_INFO);
}

void WeakNoviceBase::_attach(const engine::NodePtr& parent) {
    engine::NodePtr host = parent;
    if (!host) host = engine::Director::getInstance()->getRunningScene();
    if (!host) throw engine::TracedError("WeakNoviceBase: no running scene to show the guide on");
    host->addChild(shared_from_this());
}

void WeakNoviceBase::_recordDone() {
    if (noviceType) Novice::completeWeakNovice(*noviceType);
}

void WeakNoviceBase::show(const engine::NodePtr& parent) {
    _closeNativeWindows();
    _attach(parent);
    _recordDone();
}

void WeakNoviceBase::finish() {
    if (finished_) return;
    finished_ = true;
    // Detaching may destroy the guide: hold it until finish returns.
    engine::NodePtr self = shared_from_this();
    _recordDone();
    evtFinish.trigger();
    if (getParent()) removeFromParent();
}
