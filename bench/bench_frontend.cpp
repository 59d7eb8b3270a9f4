// Costs of the developer front end, each against a baseline measured in the same run:
// - filling the area picker's pane with a group of 500 areas (rows of two area items) against pushing 500
//   bare buttons in rows of two into a list view;
// - one drag frame of the main city (a move of the map and a draw of both map images and the 13 buildings)
//   against a frame that moves and draws the two map images alone.
#include "RatioReporter.h"

#include "dal/ServerListLoader.h"
#include "scene/mian/MainScene.h"
#include "scene/welcome/AreaItem.h"
#include "scene/welcome/SelectAreaWindow.h"
#include "scene/welcome/WelcomeScene.h"

#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/Layer.h"
#include "engine/Scene.h"
#include "engine/Sprite.h"
#include "engine/ui/Button.h"
#include "engine/ui/Layout.h"
#include "engine/ui/ListView.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

namespace {

constexpr int kAreas = 500;

void useResources() {
    engine::FileUtils::getInstance()->setDefaultResourceRootPath(GL_RES_DIR);
    WelcomeScene::loadSheets();
}

// Makes the scene the running one; a frame completes the switch from a scene already running.
void run(const engine::ScenePtr& scene) {
    engine::Director::getInstance()->runWithScene(scene);
    engine::Director::getInstance()->stepFrame();
}

engine::ScenePtr runEmptyScene() {
    auto scene = engine::Scene::create();
    run(scene);
    return scene;
}

void BM_SelectAreaGroup500(benchmark::State& state) {
    useResources();
    AreaGroup group;
    group.id = 1;
    group.name = "Dawn";
    for (int i = 1; i <= kAreas; ++i) {
        AreaInfo a;
        a.id = i;
        a.name = "Area " + std::to_string(i);
        group.areas.push_back(a);
    }
    ServerListLoader::groups = {group};
    auto scene = runEmptyScene();
    auto picker = SelectAreaWindow::create();
    scene->addChild(picker);
    for (auto _ : state) {
        picker->selectAreaGroup(1);
        benchmark::DoNotOptimize(picker->getAreaPane()->getItems().size());
    }
    scene->removeAllChildren();
}

void BM_ListViewOf500BareButtonsInRowsOfTwo(benchmark::State& state) {
    useResources();
    auto scene = runEmptyScene();
    auto list = engine::ui::ListView::create();
    list->setDirection(engine::ui::ScrollView::Direction::VERTICAL);
    list->setContentSize(engine::Size(266, 290));
    scene->addChild(list);
    for (auto _ : state) {
        list->removeAllItems();
        for (int i = 0; i < kAreas; i += 2) {
            auto row = engine::ui::Layout::create();
            for (int k = 0; k < 2; ++k) {
                auto button = engine::ui::Button::create(AreaItem::NORMAL_FRAME, AreaItem::PRESSED_FRAME, "",
                                                         engine::ui::TextureResType::PLIST);
                button->setPosition(65 + 130 * k, 23);
                row->addChild(button);
            }
            row->setContentSize(engine::Size(260, 46));
            list->pushBackCustomItem(row);
        }
        list->refreshView();
        list->jumpToTop();
        benchmark::DoNotOptimize(list->getItems().size());
    }
    scene->removeAllChildren();
}

// A finger held on the grass moves back and forth; each frame the map follows and the scene is drawn.
void BM_MainCityDragFrame(benchmark::State& state) {
    engine::FileUtils::getInstance()->setDefaultResourceRootPath(GL_RES_DIR);
    auto* d = engine::Director::getInstance();
    auto scene = MainScene::create();
    run(scene);
    scene->getCityLayer()->getMap()->setPosition(-600, -300);
    const engine::Vec2 start(480, 60);
    d->touchBegan(start);
    float dx = 4;
    for (auto _ : state) {
        dx = -dx;
        d->touchMoved(start + engine::Vec2(dx, dx));
        d->renderFrame();
    }
    d->touchEnded(start);
}

void BM_MapImagesAloneFrame(benchmark::State& state) {
    engine::FileUtils::getInstance()->setDefaultResourceRootPath(GL_RES_DIR);
    auto* d = engine::Director::getInstance();
    auto scene = runEmptyScene();
    auto map = engine::Layer::create();
    auto left = engine::Sprite::create(CityMap::LEFT_IMAGE);
    left->setAnchorPoint({0, 0});
    map->addChild(left);
    auto right = engine::Sprite::create(CityMap::RIGHT_IMAGE);
    right->setAnchorPoint({0, 0});
    right->setPosition(left->getContentSize().width, 0);
    map->addChild(right);
    scene->addChild(map);
    map->setPosition(-600, -300);
    float dx = 4;
    for (auto _ : state) {
        dx = -dx;
        map->setPosition(map->getPosition() + engine::Vec2(dx, dx));
        d->renderFrame();
    }
}

BENCHMARK(BM_SelectAreaGroup500)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ListViewOf500BareButtonsInRowsOfTwo)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MainCityDragFrame)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MapImagesAloneFrame)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    RatioReporter reporter(RatioReporter::Clock::REAL);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const std::pair<const char*, const char*> pairs[] = {
        {"BM_SelectAreaGroup500", "BM_ListViewOf500BareButtonsInRowsOfTwo"},
        {"BM_MainCityDragFrame", "BM_MapImagesAloneFrame"},
    };
    for (auto [name, baseline] : pairs) {
        auto t = reporter.time(name), b = reporter.time(baseline);
        if (t && b) std::printf("%s / %s: %.2f (goal at most 1.5)\n", name, baseline, *t / *b);
    }
    benchmark::Shutdown();
    return 0;
}
