// Scenario fixture of the raid and ranking windows: the data models' loopback fixture with the language
// tables, the layer's entry points in the hook table, the main city on screen and the player logged in.
// Windows are opened the way the native game opens them (the guild window, the recharge window hook) and
// driven through the shared driver; the trace keeps the packets sent and the bridge ids a test asks for.
#pragma once

#include "../dal/ModelScenario.h"

#include "EntryPoints.h"
#include "dal/GVE.h"
#include "lang/Language.h"
#include "ui/Alert.h"
#include "ui/gve/GVEPanel.h"

#include "native/Hooks.h"
#include "sim/NativeGame.h"

#include "engine/Scene.h"
#include "engine/ui/Text.h"

#include <algorithm>
#include <string>
#include <vector>

class RaidScenario : public ModelScenario {
protected:
    void SetUp() override {
        ModelScenario::SetUp();
        selectLanguage("en");
        EntryPoints::registerAll();
        prepareTemplates();
        game->enterMainCity();
        connectAndLogin();
    }
    void TearDown() override {
        native::resetLayerHooks();
        ModelScenario::TearDown();
    }
    // Runs before the connect reads the templates (a test may build its own database).
    virtual void prepareTemplates() {}

    // Opens the guild window (the native game then creates the panel in it) and waits for the first build.
    GVEPanelPtr openPanel() {
        engine::NodePtr guild = game->openGuildRaidPanel();
        GVEPanelPtr panel;
        waitUntil("the raid panel's first build", [&] {
            panel = std::dynamic_pointer_cast<GVEPanel>(guild->getChildByTag(GVEPanel::TAG));
            return panel && panel->isInit;
        });
        barrier();
        return panel;
    }
    // Asks for the window record again and waits for the reply.
    void refreshWindow() {
        int before = replies;
        GVE::evtEnterGVE.attachRawOnce([this](const gve::GVEInfo&) { ++replies; });
        GVE::enterGVE();
        waitUntil("a window reply", [&] { return replies > before; });
    }

    // Adds the bridge calls of these ids to the trace.
    void traceBridgeIds(std::initializer_list<ScriptFunType> ids) {
        driver->traceOnly({driver::TraceKind::SEND, driver::TraceKind::NOTE, driver::TraceKind::BRIDGE});
        for (ScriptFunType id : ids) driver->traceBridge(id);
    }

    // The packets sent, in order.
    std::vector<std::string> sent() const {
        std::vector<std::string> out;
        for (const auto& l : trace())
            if (l.rfind("send ", 0) == 0) out.push_back(l);
        return out;
    }
    size_t sentCount(const std::string& prefix) const {
        size_t n = 0;
        for (const auto& l : trace()) n += l.rfind("send " + prefix, 0) == 0;
        return n;
    }
    std::vector<std::string> bridgeLines() const {
        std::vector<std::string> out;
        for (const auto& l : trace())
            if (l.rfind("bridge ", 0) == 0) out.push_back(l);
        return out;
    }
    // The text of the toast shown now, or "" without one.
    static std::string toastText() {
        engine::NodePtr toast = Alert::toast();
        if (!toast) return "";
        for (const auto& c : toast->getChildren())
            if (auto t = std::dynamic_pointer_cast<engine::ui::Text>(c)) return t->getString();
        return "";
    }
    // Windows of the layer on the running scene, of one type.
    template <class W> std::vector<std::shared_ptr<W>> windowsOf() const {
        std::vector<std::shared_ptr<W>> out;
        for (const auto& c : game->scene()->getChildren())
            if (auto w = std::dynamic_pointer_cast<W>(c)) out.push_back(w);
        return out;
    }
    template <class W> std::shared_ptr<W> awaitWindow(const std::string& what) {
        std::shared_ptr<W> w;
        waitUntil(what, [&] {
            auto all = windowsOf<W>();
            if (!all.empty()) w = all.back();
            return w != nullptr;
        });
        return w;
    }

    int replies = 0;
};
