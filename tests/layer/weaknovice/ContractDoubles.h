// Test doubles of the three forms of guide class that the seams start (running scene with the native done
// check, menu layer, building-open), each ending at the first tap anywhere once its one step is drawn. They
// keep the seam's contract: create() gives a guide whose evtFinish exists, show() takes no argument from the
// dispatcher, and every end fires evtFinish once, also from inside show().
#pragma once

#include "ui/weaknovice/BuildingOpenBase.h"
#include "ui/weaknovice/WeakNoviceBase.h"

#include "native/Bridge.h"

#include "engine/Director.h"
#include "engine/EventDispatcher.h"
#include "engine/Scene.h"

#include <memory>
#include <string>
#include <vector>

namespace guidetest {

// Names of the doubles shown so far, in order ("running 4", "menu 20", "building 16").
inline std::vector<std::string>& shownDoubles() {
    static std::vector<std::string> shown;
    return shown;
}

// Claims every touch; the first one ends the guide.
inline void endOnFirstTap(WeakNoviceBase& guide) {
    auto l = engine::EventListenerTouchOneByOne::create();
    l->setSwallowTouches(true);
    l->onTouchBegan = [&guide](engine::Touch*) {
        guide.finish();
        return true;
    };
    engine::Director::getInstance()->getEventDispatcher().addEventListenerWithSceneGraphPriority(l, &guide);
}

// Running-scene form: asks CHECK_FINISH_NOVICE(type, flag); a truthy answer outside test mode ends it at once.
class RunningSceneDouble : public WeakNoviceBase {
public:
    static std::shared_ptr<RunningSceneDouble> create(Novice::WeakNoviceType type, bool flag = true) {
        auto g = engine::Node::createNode<RunningSceneDouble>();
        g->noviceType = type;
        g->flag_ = flag;
        endOnFirstTap(*g);
        return g;
    }
    void show(const engine::NodePtr&) override {
        shownDoubles().push_back("running " + std::to_string(static_cast<int>(*noviceType)));
        if (g_CppFun(ScriptFunType::CHECK_FINISH_NOVICE, *noviceType, flag_).asFlag() && !g_isTestMode) {
            finish();
            return;
        }
        WeakNoviceBase::show(nullptr);
    }

protected:
    RunningSceneDouble() = default;
    friend class engine::Node;
    bool flag_ = true;
};

// Menu-layer form: no done check; attaches under the given parent, else under the main menu layer (id 28 for
// the main scene layer), else the running scene.
class MenuLayerDouble : public WeakNoviceBase {
public:
    static std::shared_ptr<MenuLayerDouble> create(Novice::WeakNoviceType type) {
        auto g = engine::Node::createNode<MenuLayerDouble>();
        g->noviceType = type;
        endOnFirstTap(*g);
        return g;
    }
    void show(const engine::NodePtr& parent) override {
        shownDoubles().push_back("menu " + std::to_string(static_cast<int>(*noviceType)));
        engine::NodePtr host = parent;
        if (!host) {
            auto scene = engine::Director::getInstance()->getRunningScene();
            engine::NodePtr mainLayer = scene ? scene->getChildByTag(MAIN_SCENE_LAYER_TAG) : nullptr;
            if (mainLayer) host = g_CppFun(ScriptFunType::MAIN_GET_MENU_LAYER, mainLayer).asNode();
        }
        WeakNoviceBase::show(host);
    }

protected:
    MenuLayerDouble() = default;
    friend class engine::Node;
};

// Building-open form: the base's opening, then one step on the building that the next tap ends.
class BuildingOpenDouble : public BuildingOpenBase {
public:
    static std::shared_ptr<BuildingOpenDouble> create(Novice::WeakNoviceType type, protocol::BuildingType building) {
        auto g = engine::Node::createNode<BuildingOpenDouble>();
        g->noviceType = type;
        g->buildingType = building;
        g->_findBuilding();
        return g;
    }
    void show(const engine::NodePtr& parent) override {
        shownDoubles().push_back("building " + std::to_string(static_cast<int>(*noviceType)));
        BuildingOpenBase::show(parent);
    }
    void pointBuilding() override {
        BuildingOpenBase::pointBuilding();
        touchEnable = true;
    }
    void nextStep() override {
        touchEnable = false;
        finish();
    }

protected:
    BuildingOpenDouble() = default;
    friend class engine::Node;
};

} // namespace guidetest
