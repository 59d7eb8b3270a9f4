// The area selector and picker: rows of two per group, the recent row, the group marks, pickers made before
// the list arrived, and a selection that renames the selector and closes every picker.
#include "FrontendScenario.h"

#include "scene/welcome/AreaItem.h"

#include "engine/UserDefault.h"
#include "engine/ui/Layout.h"

namespace {

class AreaPickerTest : public FrontendScenario {
protected:
    // The area ids of the pane's rows, left to right.
    static std::vector<std::vector<int>> rowsOf(const engine::ui::ListViewPtr& pane) {
        std::vector<std::vector<int>> rows;
        for (const auto& row : pane->getItems()) {
            std::vector<int> ids;
            for (const auto& item : frontend::nodesOf<AreaItem>(row)) ids.push_back(item->areaInfo.id);
            rows.push_back(ids);
        }
        return rows;
    }
    static std::vector<int> idsOf(const engine::ui::ListViewPtr& list) {
        std::vector<int> ids;
        for (const auto& item : list->getItems()) ids.push_back(std::static_pointer_cast<AreaItem>(item)->areaInfo.id);
        return ids;
    }
    SelectAreaWindowPtr openPicker(const WelcomeScenePtr& scene) {
        const size_t before = pickers().size();
        tap(scene->getSelector());
        EXPECT_EQ(pickers().size(), before + 1);
        return pickers().back();
    }
};

TEST_F(AreaPickerTest, GroupsFillThePaneInRowsOfTwo) {
    server->setAreaListDocument(R"(<arealist>
  <group id="1" name="Five"><area id="1" n="A"/><area id="2" n="B"/><area id="3" n="C"/><area id="4" n="D"/><area id="5" n="E"/></group>
  <group id="2" name="One"><area id="6" n="F"/></group>
  <group id="3" name="Four"><area id="7" n="G"/><area id="8" n="H"/><area id="9" n="I"/><area id="10" n="J"/></group>
  <group id="4" name="None"/>
</arealist>)");
    auto picker = openPicker(showLogin());
    ASSERT_EQ(picker->getGroupButtons().size(), 4u);
    EXPECT_EQ(picker->getGroupButtons()[2]->getTitleText(), "Four");
    EXPECT_TRUE(picker->getAreaPane()->getItems().empty()) << "the pane is empty until a group is chosen";

    struct Case {
        size_t group;
        std::vector<std::vector<int>> rows;
    };
    for (const Case& c : {Case{1, {{1, 2}, {3, 4}, {5}}}, Case{2, {{6}}}, Case{3, {{7, 8}, {9, 10}}}, Case{4, {}},
                          Case{1, {{1, 2}, {3, 4}, {5}}}}) {
        SCOPED_TRACE(c.group);
        picker->selectAreaGroup(c.group);
        EXPECT_EQ(rowsOf(picker->getAreaPane()), c.rows);
        for (const auto& row : picker->getAreaPane()->getItems()) {
            const auto items = frontend::nodesOf<AreaItem>(row);
            const engine::Size item = items.front()->getContentSize();
            EXPECT_EQ(row->getContentSize(), engine::Size(item.width * 2, item.height));
            if (items.size() == 2) {
                EXPECT_LT(items[0]->getPosition().x, items[1]->getPosition().x);
            }
        }
        EXPECT_EQ(picker->getAreaPane()->getInnerContainerPosition().y,
                  picker->getAreaPane()->getMinContainerPosition().y)
            << "not scrolled to the top";
    }
}

// A press that begins on a group unmarks the others; the release on it marks it and fills the pane.
TEST_F(AreaPickerTest, GroupMarksFollowThePressAndTheRelease) {
    auto picker = openPicker(showLogin());
    const auto& buttons = picker->getGroupButtons();
    ASSERT_EQ(buttons.size(), 3u);
    auto normalOf = [&](size_t i) { return buttons[i]->getNormalImage().getName(); };
    auto* d = engine::Director::getInstance();

    tap(buttons[1]);
    EXPECT_EQ(normalOf(1), "scene/welcome/server_p.png");
    EXPECT_EQ(rowsOf(picker->getAreaPane()), (std::vector<std::vector<int>>{{6}}));

    // Press on group 1 and slide off it: group 2 loses its mark at once, group 1 gets none.
    d->touchBegan(centreOf(buttons[0]));
    EXPECT_EQ(normalOf(1), "scene/welcome/server_n.png");
    d->touchMoved(centreOf(buttons[0]) + engine::Vec2(400, 0));
    d->touchEnded(centreOf(buttons[0]) + engine::Vec2(400, 0));
    EXPECT_EQ(normalOf(0), "scene/welcome/server_n.png");
    EXPECT_EQ(rowsOf(picker->getAreaPane()), (std::vector<std::vector<int>>{{6}}));

    tap(buttons[0]);
    EXPECT_EQ(normalOf(0), "scene/welcome/server_p.png");
    EXPECT_EQ(normalOf(1), "scene/welcome/server_n.png");
    EXPECT_EQ(rowsOf(picker->getAreaPane()).size(), 3u);
}

// Two pickers; an area picked in one renames the selector and closes both. The next picker shows it as the
// most recent area, the previous one after it; a recent id the list lacks is left out.
TEST_F(AreaPickerTest, ASelectionClosesEveryPickerAndBecomesRecent) {
    auto scene = showLogin();
    auto first = openPicker(scene);
    EXPECT_TRUE(first->getRecentRow()->getItems().empty());
    EXPECT_EQ(first->getRecentRow()->getContentSize().width, 0);
    openPicker(scene); // the picker blocks no touch outside its controls
    ASSERT_EQ(pickers().size(), 2u);
    tap(pickers()[1]->getGroupButtons()[0]);
    auto items = frontend::nodesOf<AreaItem>(pickers()[1]->getAreaPane());
    ASSERT_EQ(items.size(), 5u);
    tap(items[2]->getButton());
    EXPECT_TRUE(pickers().empty());
    EXPECT_EQ(scene->getSelector()->getLabel()->getString(), "Cedar");
    EXPECT_EQ(engine::UserDefault::getInstance()->getIntegerForKey("recentArea1"), 3);

    auto* defaults = engine::UserDefault::getInstance();
    defaults->setIntegerForKey("recentArea2", 6);
    auto next = openPicker(scene);
    EXPECT_EQ(idsOf(next->getRecentRow()), (std::vector<int>{3, 6}));
    const float item = next->getRecentRow()->getItems()[0]->getContentSize().width;
    EXPECT_EQ(next->getRecentRow()->getContentSize().width, 2 * item);
    tap(next->getCloseButton());
    EXPECT_TRUE(pickers().empty());

    defaults->setIntegerForKey("recentArea1", 99);
    EXPECT_EQ(idsOf(openPicker(scene)->getRecentRow()), (std::vector<int>{6}));
}

// A picker opened before the list arrived shows no groups and stays so; closed and opened again it has them.
TEST_F(AreaPickerTest, APickerKeepsTheListAsItWasWhenOpened) {
    server->setAreaListStatus(500);
    auto scene = showLogin(false);
    waitUntil("the area list request", [&] { return server->httpRequestCount() == 1; });
    auto early = openPicker(scene);
    EXPECT_TRUE(early->getGroupButtons().empty());
    EXPECT_EQ(scene->getSelector()->getLabel()->getString(), "...");

    server->setAreaListStatus(200);
    ServerListLoader::reload();
    waitUntil("the area list", [&] { return !ServerListLoader::groups.empty(); });
    EXPECT_TRUE(early->getGroupButtons().empty());
    tap(early->getCloseButton());
    EXPECT_EQ(openPicker(scene)->getGroupButtons().size(), 3u);
}

} // namespace
