// Costs of the UI toolkit's shader programs: the grey tint walk over a raid card (no compile after the
// first), and drawing a 300x180 card with the standard program against the grey, highlight and outline
// ones (which shade through their span functions). Each program/standard draw ratio measured in the same
// run is printed.
#include "ColorRenderer.h"

#include "engine/Director.h"
#include "engine/Label.h"
#include "engine/Renderer.h"
#include "engine/Sprite.h"
#include "engine/Texture2D.h"

#include "RatioReporter.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>

namespace {

engine::TexturePtr cardTexture() {
    static engine::TexturePtr tex = [] {
        engine::Image img(300, 180);
        for (int y = 0; y < 180; ++y)
            for (int x = 0; x < 300; ++x) img.setPixel(x, y, {uint8_t(x), uint8_t(y), uint8_t(x ^ y), 230});
        return std::make_shared<engine::Texture2D>(std::move(img));
    }();
    return tex;
}

// card with an image, a name label (tag 900) and three rows of four icons.
engine::NodePtr makeCard() {
    auto card = engine::Sprite::createWithTexture(cardTexture());
    card->addChild(engine::Sprite::createWithTexture(cardTexture()));
    auto name = engine::Label::createWithSystemFont("Boss", "", 16);
    name->setTag(ColorRenderer::KEEP_PROGRAM_TAG);
    card->addChild(name);
    for (int r = 0; r < 3; ++r) {
        auto row = engine::Node::create();
        for (int i = 0; i < 4; ++i) row->addChild(engine::Sprite::createWithTexture(cardTexture()));
        card->addChild(row);
    }
    return card;
}

void BM_GreyWalk(benchmark::State& state) {
    auto card = makeCard();
    ColorRenderer::changeToGray(card, true); // the one compile
    for (auto _ : state) {
        ColorRenderer::changeToGray(card, true);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_GreyWalk);

void drawCard(benchmark::State& state, void (*program)(const engine::NodePtr&)) {
    auto& renderer = engine::Director::getInstance()->getRenderer();
    renderer.resize(960, 640);
    auto sprite = engine::Sprite::createWithTexture(cardTexture());
    if (program) program(sprite);
    engine::AffineTransform at{1, 0, 0, 1, 300, 200};
    for (auto _ : state) {
        sprite->draw(renderer, at);
        benchmark::ClobberMemory();
    }
}

void BM_DrawCardStandard(benchmark::State& state) { drawCard(state, nullptr); }
void BM_DrawCardGrey(benchmark::State& state) {
    drawCard(state, [](const engine::NodePtr& n) { ColorRenderer::changeToGray(n, false); });
}
void BM_DrawCardHighlight(benchmark::State& state) {
    drawCard(state, [](const engine::NodePtr& n) { ColorRenderer::changeToHl(n, false); });
}
void BM_DrawCardOutline(benchmark::State& state) { drawCard(state, &ColorRenderer::labelFilter); }
BENCHMARK(BM_DrawCardStandard);
BENCHMARK(BM_DrawCardGrey);
BENCHMARK(BM_DrawCardHighlight);
BENCHMARK(BM_DrawCardOutline);

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    RatioReporter reporter; // medians when repetitions are asked for
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const auto standard = reporter.time("BM_DrawCardStandard");
    for (auto [name, label] : {std::pair{"BM_DrawCardGrey", "grey"}, std::pair{"BM_DrawCardHighlight", "highlight"},
                               std::pair{"BM_DrawCardOutline", "outline"}}) {
        const auto t = reporter.time(name);
        if (standard && t) std::printf("%s/standard draw time: %.2f\n", label, *t / *standard);
    }
    std::printf("programs compiled: %d\n", engine::ShaderProgram::compileCount());
    benchmark::Shutdown();
    return 0;
}
