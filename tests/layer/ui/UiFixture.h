// Shared set-up of the UI toolkit tests: a running scene inside the simulated native game (which answers the
// asset loader), the common sheets loaded through their asset rule, the language and text tables, touch
// helpers at window points and a control beneath everything that records the touches reaching it.
#pragma once

#include "AssetsMgr.h"
#include "dal/TextTable.h"
#include "lang/Language.h"

#include "sim/NativeGame.h"

#include "engine/Director.h"
#include "engine/EventDispatcher.h"
#include "engine/LayerColor.h"
#include "engine/Log.h"
#include "engine/Scene.h"
#include "engine/Touch.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace uitest {

class UiFixture : public ::testing::Test {
protected:
    engine::Director* director = engine::Director::getInstance();
    sim::NativeGame game;
    std::shared_ptr<engine::Scene> scene;
    // Full-window control at the bottom of the scene; counts the touches that reach it.
    std::shared_ptr<engine::LayerColor> beneath;
    int beneathTouches = 0;

    void SetUp() override {
        engine::Log::startCapture();
        director->setRenderEnabled(false);
        selectLanguage("en");
        TextTable::load();
        scene = makeScene();
        director->runWithScene(scene);
        bool loaded = false;
        AssetsMgr::loadAssets("uiCommon", [&](bool ok) { loaded = ok; });
        ASSERT_TRUE(loaded);
    }
    void TearDown() override {
        engine::Log::stopCapture();
        engine::Director::reset();
    }

    // A scene with the recording control beneath everything.
    std::shared_ptr<engine::Scene> makeScene() {
        auto s = engine::Scene::create();
        engine::Size win = director->getWinSize();
        beneath = engine::LayerColor::create(engine::Color4B{40, 60, 40, 255}, win.width, win.height);
        s->addChild(beneath, -100);
        auto l = engine::EventListenerTouchOneByOne::create();
        l->setSwallowTouches(true);
        l->onTouchBegan = [this](engine::Touch*) {
            ++beneathTouches;
            return true;
        };
        director->getEventDispatcher().addEventListenerWithSceneGraphPriority(l, beneath.get());
        return s;
    }

    engine::Vec2 centre() const {
        engine::Size win = director->getWinSize();
        return {win.width / 2, win.height / 2};
    }
    // Window point of a node's local point.
    static engine::Vec2 world(const engine::NodePtr& node, engine::Vec2 local = {}) {
        return node->convertToWorldSpace(local);
    }
    // Window point of the centre of a node's content rectangle.
    static engine::Vec2 worldCentre(const engine::NodePtr& node) {
        engine::Size s = node->getContentSize();
        return node->convertToWorldSpace(engine::Vec2(s.width / 2, s.height / 2));
    }
    engine::EventDispatcher::Result tap(engine::Vec2 p) { return director->tap(p); }

    bool logged(const std::string& line) const {
        for (const auto& l : engine::Log::captured())
            if (l == line) return true;
        return false;
    }
};

} // namespace uitest
