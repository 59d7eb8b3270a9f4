// Scenario fixture of the developer front end: the model scenario (layer link over loopback TCP to the
// simulated server, the simulated game as host, a writable directory of the test's own) with the build
// configuration pointed at that server (its port in place of "7850", the hub at its HTTP port), helpers to
// show the login scene, tap controls, type into fields and read toasts, and the demo's area list.
#pragma once

#include "layer/dal/ModelScenario.h"

#include "dal/ServerListLoader.h"
#include "scene/mian/MainScene.h"
#include "scene/welcome/SelectAreaWindow.h"
#include "scene/welcome/WelcomeScene.h"
#include "ui/Alert.h"

#include "native/Configure.h"

#include "engine/Label.h"
#include "engine/Scene.h"
#include "engine/ui/Text.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace frontend {

// Three groups: five areas, one, none.
inline std::string areaListDocument() {
    return R"(<?xml version="1.0" encoding="UTF-8"?>
<arealist>
  <group id="1" name="Dawn" sort="1">
    <area id="1" n="Amber"/><area id="2" n="Birch"/><area id="3" n="Cedar"/><area id="4" n="Dune"/><area id="5" n="Ember"/>
  </group>
  <group id="2" name="Dusk" sort="2"><area id="6" n="Frost"/></group>
  <group id="3" name="Far" sort="3"/>
</arealist>)";
}

// Every node of a subtree, depth first.
inline void walk(const engine::NodePtr& node, const std::function<void(const engine::NodePtr&)>& visit) {
    visit(node);
    for (const auto& child : node->getChildren()) walk(child, visit);
}

// Every text a subtree shows (labels and text widgets).
inline std::vector<std::string> textsOf(const engine::NodePtr& node) {
    std::vector<std::string> texts;
    walk(node, [&](const engine::NodePtr& n) {
        if (auto* label = dynamic_cast<engine::Label*>(n.get())) texts.push_back(label->getString());
    });
    return texts;
}

template <class T> std::vector<std::shared_ptr<T>> nodesOf(const engine::NodePtr& root) {
    std::vector<std::shared_ptr<T>> found;
    walk(root, [&](const engine::NodePtr& n) {
        if (auto t = std::dynamic_pointer_cast<T>(n)) found.push_back(t);
    });
    return found;
}

} // namespace frontend

class FrontendScenario : public ModelScenario {
protected:
    void SetUp() override {
        ModelScenario::SetUp();
        auto& cfg = native::Configure();
        cfg.frontServerAddress = "127.0.0.1";
        cfg.frontServerPort = port();
        cfg.hub = {{"http://127.0.0.1:" + std::to_string(server->httpPort()), 1}};
        server->setAreaListDocument(frontend::areaListDocument());
    }

    // Makes a new login scene the running one and waits until the area list it asked for has arrived.
    WelcomeScenePtr showLogin(bool awaitList = true) {
        const size_t before = server->httpRequestCount();
        auto scene = WelcomeScene::create();
        engine::Director::getInstance()->runWithScene(scene);
        if (awaitList)
            waitUntil("the area list",
                      [&] { return server->httpRequestCount() > before && !ServerListLoader::groups.empty(); });
        return scene;
    }

    static uint64_t frame() { return engine::Director::getInstance()->getFrameCount(); }
    // Runs frames until `seconds` of driven time have passed since the frame `since`.
    static void advanceSince(uint64_t since, double seconds) {
        auto* d = engine::Director::getInstance();
        while (double(d->getFrameCount() - since) * d->getAnimationInterval() < seconds - 1e-9) d->stepFrame();
    }

    engine::ScenePtr running() const { return engine::Director::getInstance()->getRunningScene(); }

    static engine::Vec2 centreOf(const engine::NodePtr& node) {
        const engine::Size s = node->getContentSize();
        return node->convertToWorldSpace(engine::Vec2(s.width / 2, s.height / 2));
    }
    void tap(const engine::NodePtr& node) { driver->tap(node); }
    // The field emptied, then a tap on it and the keyboard types the text.
    void type(const engine::ui::TextFieldPtr& field, const std::string& text) {
        field->setString("");
        driver->type(field, text);
    }
    void awaitMainScene() {
        waitUntil("the main-city scene", [&] { return std::dynamic_pointer_cast<MainScene>(running()) != nullptr; });
    }

    // The text of the toast shown now, if any.
    std::optional<std::string> toastText() const {
        engine::NodePtr toast = Alert::toast();
        if (!toast) return std::nullopt;
        std::string text;
        for (const auto& t : frontend::textsOf(toast)) text += t;
        return text;
    }
    bool indicatorShown() const { return Alert::indicator() != nullptr; }

    std::vector<SelectAreaWindowPtr> pickers() const { return frontend::nodesOf<SelectAreaWindow>(running()); }
    size_t loginRequests() const { return server->requestsOf(protocol::CS_LOGIN).size(); }
};
