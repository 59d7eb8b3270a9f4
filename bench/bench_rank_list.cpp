// The damage ranking's guild list at 50 and 5,000 rows: refresh() (every row rebuilt, each reloading its
// three sheets) plus the first frame, against the same rows built from the same node kinds added to a plain
// node and drawn once; and one scroll frame at 5,000 rows against 50. The ratios of the same run are printed
// at the end (targets 1.5 and 1.5). The refresh is also measured with the clipping views visiting every row
// (no skip of the rows outside the clip), which shows what the list's own placement costs.
#include "dal/GVE.h"
#include "ui/gve/RankListWindow.h"
#include "ui/gve/RaidUi.h"

#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/Label.h"
#include "engine/Scene.h"
#include "engine/SpriteFrameCache.h"

#include "RatioReporter.h"

#include <benchmark/benchmark.h>

#include <cstdio>

namespace {

void holdRanking(size_t rows) {
    GVE::rankGuild.rank_list.clear();
    for (size_t i = 0; i < rows; ++i) {
        gve::rankEntry e;
        e.uid = static_cast<uint32_t>(1000 + i);
        e.nickname = "Player " + std::to_string(i + 1);
        e.profession = static_cast<uint8_t>(i % 3 == 0 ? 1 : i % 3 == 1 ? 2 : 4);
        e.gender = static_cast<uint8_t>(i % 2);
        e.guildname = "Loopback Guild";
        e.damage = static_cast<uint32_t>(1'000'000 - i);
        e.rank = static_cast<uint32_t>(i + 1);
        GVE::rankGuild.rank_list.push_back(e);
    }
}

std::shared_ptr<engine::Scene> sceneWith(const engine::NodePtr& node) {
    auto* d = engine::Director::getInstance();
    auto scene = engine::Scene::create();
    scene->addChild(node);
    d->runWithScene(scene);
    d->stepFrame();
    return scene;
}

constexpr engine::Size kListSize{760, 330};

void BM_GuildListRefresh(benchmark::State& state) {
    holdRanking(static_cast<size_t>(state.range(0)));
    auto list = GuildRankList::create(kListSize);
    auto scene = sceneWith(list);
    auto* d = engine::Director::getInstance();
    for (auto _ : state) {
        list->refresh();
        d->renderFrame();
    }
}
BENCHMARK(BM_GuildListRefresh)->Arg(50)->Arg(5000)->Unit(benchmark::kMillisecond);

void BM_GuildListRefreshVisitingEveryRow(benchmark::State& state) {
    engine::ui::Layout::setSkipOutsideClip(false);
    BM_GuildListRefresh(state);
    engine::ui::Layout::setSkipOutsideClip(true);
}
BENCHMARK(BM_GuildListRefreshVisitingEveryRow)->Arg(50)->Arg(5000)->Unit(benchmark::kMillisecond);

// The same rows' node kinds (9-slice background, badge and head sprites, char-map number, four texts) on
// a plain node, built and drawn once.
void BM_PlainRows(benchmark::State& state) {
    holdRanking(static_cast<size_t>(state.range(0)));
    auto root = engine::Node::create();
    auto scene = sceneWith(root);
    auto* d = engine::Director::getInstance();
    for (auto _ : state) {
        root->removeAllChildren();
        float y = 0;
        for (const auto& e : GVE::rankGuild.rank_list) {
            auto row = engine::Node::create();
            row->setContentSize(RankListItem::SIZE);
            row->setPosition(0, y);
            y += RankListItem::SIZE.height;
            row->addChild(raidui::slice("ui/common/item_cell_y.png", RankListItem::SIZE, 16));
            row->addChild(engine::Sprite::create());
            auto number = engine::Label::createWithCharMap(RankListItem::NUMBER_FONT, 21, 26, '0');
            number->setString(std::to_string(e.rank));
            row->addChild(number);
            row->addChild(raidui::frameOrEmpty("ui/commonSub/head_1_0.png"));
            row->addChild(raidui::text(e.nickname, 20));
            row->addChild(raidui::text(e.guildname, 16));
            row->addChild(raidui::text("Highest Damage:", 16));
            row->addChild(raidui::text(std::to_string(e.damage), 18));
            root->addChild(row);
        }
        d->renderFrame();
    }
}
BENCHMARK(BM_PlainRows)->Arg(50)->Arg(5000)->Unit(benchmark::kMillisecond);

void BM_ScrollFrame(benchmark::State& state) {
    holdRanking(static_cast<size_t>(state.range(0)));
    auto list = GuildRankList::create(kListSize);
    auto scene = sceneWith(list);
    auto* d = engine::Director::getInstance();
    float percent = 0;
    for (auto _ : state) {
        percent = percent > 50 ? 0 : percent + 10;
        list->getListView()->jumpToPercentVertical(percent);
        d->renderFrame();
    }
}
BENCHMARK(BM_ScrollFrame)->Arg(50)->Arg(5000)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    engine::FileUtils::getInstance()->setDefaultResourceRootPath(GL_RES_DIR);
    auto* frames = engine::SpriteFrameCache::getInstance();
    for (const char* sheet : {"ui/common.1.plist", "ui/common.2.plist", "ui/commonSub.1.plist", "ui/range.1.plist"})
        frames->addSpriteFramesWithFile(sheet);
    engine::Director::getInstance()->setRenderEnabled(true);
    RatioReporter reporter(RatioReporter::Clock::REAL);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    auto ratio = [&](const char* a, const char* b, double target) {
        auto x = reporter.time(a), y = reporter.time(b);
        if (x && y) std::printf("%s / %s ratio: %.2f (target at most %.1f)\n", a, b, *x / *y, target);
    };
    ratio("BM_GuildListRefresh/50", "BM_PlainRows/50", 1.5);
    ratio("BM_GuildListRefresh/5000", "BM_PlainRows/5000", 1.5);
    ratio("BM_GuildListRefreshVisitingEveryRow/5000", "BM_PlainRows/5000", 1.5);
    ratio("BM_ScrollFrame/5000", "BM_ScrollFrame/50", 1.5);
    benchmark::Shutdown();
    return 0;
}
