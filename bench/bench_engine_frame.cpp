// Frame cost of the software renderer: a 960x640 frame made of a window-size textured quad and 200 sprites
// (alpha-blended, some rotated, scaled or tinted), against a plain memcpy of the frame buffer. The ratio
// of the two, measured in the same run, is printed at the end. Both frames report their heap allocations.
// Also one snapshot of that frame written to a file, against the same write on one thread, libpng's
// defaults and the raw bytes.
#include "CountingAllocator.h"

#include "engine/Director.h"
#include "engine/Renderer.h"
#include "engine/Scene.h"
#include "engine/Sprite.h"
#include "engine/Texture2D.h"

#include "RatioReporter.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

using namespace engine;

namespace {

constexpr int W = 960, H = 640, SPRITES = 200;

struct Scene {
    std::shared_ptr<Texture2D> background, sprite;
    std::vector<Renderer::TexturedQuad> quads;
};

Scene& scene() {
    static Scene s = [] {
        Scene sc;
        Image bg(W, H);
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x) bg.setPixel(x, y, {uint8_t(x), uint8_t(y), uint8_t(x ^ y), 255});
        sc.background = std::make_shared<Texture2D>(std::move(bg));
        // A 64x64 sprite: opaque disc with a soft edge on a transparent square.
        Image sp(64, 64);
        for (int y = 0; y < 64; ++y)
            for (int x = 0; x < 64; ++x) {
                float d = std::hypot(x - 31.5f, y - 31.5f);
                uint8_t a = d < 28 ? 255 : d < 32 ? uint8_t((32 - d) * 64) : 0;
                sp.setPixel(x, y, {uint8_t(200 - x), uint8_t(3 * y), 90, a});
            }
        sc.sprite = std::make_shared<Texture2D>(std::move(sp));

        Renderer::TexturedQuad bgq;
        bgq.texture = sc.background.get();
        bgq.texRect = Rect(0, 0, W, H);
        bgq.size = Size(W, H);
        sc.quads.push_back(bgq);
        for (int i = 0; i < SPRITES; ++i) {
            Renderer::TexturedQuad q;
            q.texture = sc.sprite.get();
            q.texRect = Rect(0, 0, 64, 64);
            q.size = Size(64, 64);
            float x = float((i * 97) % (W - 64)), y = float((i * 53) % (H - 64));
            if (i % 4 == 0) {
                float r = float(i) * 0.1f, s = 0.75f + float(i % 5) * 0.1f;
                q.toTarget = {s * std::cos(r), -s * std::sin(r), s * std::sin(r), s * std::cos(r), x + 32, y};
            } else {
                q.toTarget = {1, 0, 0, 1, x, y};
            }
            if (i % 3 == 0) q.color = {255, 180, 120, 200};
            q.flipX = i % 2;
            sc.quads.push_back(q);
        }
        return sc;
    }();
    return s;
}

void BM_FrameMemcpy(benchmark::State& state) {
    Image src(W, H, {1, 2, 3, 255}), dst(W, H);
    for (auto _ : state) {
        std::memcpy(dst.data(), src.data(), src.byteSize());
        benchmark::DoNotOptimize(dst.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(src.byteSize()));
}
BENCHMARK(BM_FrameMemcpy);

void BM_Frame960x640With200Sprites(benchmark::State& state) {
    Scene& sc = scene();
    Renderer r;
    r.resize(W, H);
    for (const auto& q : sc.quads) r.drawTexturedQuad(q); // the first frame keeps the tinted texels
    const size_t before = g_allocations.load();
    for (auto _ : state) {
        for (const auto& q : sc.quads) r.drawTexturedQuad(q);
        benchmark::DoNotOptimize(r.frameBuffer().data());
        benchmark::ClobberMemory();
    }
    state.counters["allocs/frame"] = double(g_allocations.load() - before) / double(state.iterations());
}
BENCHMARK(BM_Frame960x640With200Sprites);

// The same frame through the scene graph: a scene holding a window-size sprite and 200 sprites, drawn by
// the director (visit, queue by global z-order, draw).
void BM_SceneFrame960x640With200Sprites(benchmark::State& state) {
    Scene& sc = scene();
    Director* director = Director::getInstance();
    director->setWinSize(Size(W, H));
    auto root = engine::Scene::create();
    auto bg = Sprite::createWithTexture(sc.background);
    bg->setPosition(W / 2.f, H / 2.f);
    root->addChild(bg);
    for (int i = 0; i < SPRITES; ++i) {
        auto s = Sprite::createWithTexture(sc.sprite);
        s->setPosition(float((i * 97) % (W - 64)) + 32, float((i * 53) % (H - 64)) + 32);
        if (i % 4 == 0) {
            s->setRotation(float(i) * 5.7f);
            s->setScale(0.75f + float(i % 5) * 0.1f);
        }
        if (i % 3 == 0) {
            s->setColor(Color3B{255, 180, 120});
            s->setOpacity(200);
        }
        s->setFlippedX(i % 2);
        root->addChild(s);
    }
    director->runWithScene(root);
    director->renderFrame(); // the first frame sizes the draw queue
    const size_t before = g_allocations.load();
    for (auto _ : state) {
        director->renderFrame();
        benchmark::DoNotOptimize(director->getRenderer().frameBuffer().data());
        benchmark::ClobberMemory();
    }
    state.counters["allocs/frame"] = double(g_allocations.load() - before) / double(state.iterations());
    Director::reset();
}
BENCHMARK(BM_SceneFrame960x640With200Sprites);

// One 960x640 snapshot of the frame written as the demo writes its pictures (Image::saveSnapshotPNG,
// opaque), against the same image written by libpng's defaults and its raw bytes written to a new file.
const Image& snapshotFrame() {
    static const Image frame = [] {
        Renderer r;
        r.resize(W, H);
        for (const auto& q : scene().quads) r.drawTexturedQuad(q);
        return r.frameBuffer();
    }();
    return frame;
}

std::string snapshotPath(const char* name) {
    return (std::filesystem::temp_directory_path() / (std::string("bench_snapshot_") + name)).string();
}

void BM_SnapshotWrite960x640(benchmark::State& state) {
    const std::string path = snapshotPath("fast.png");
    for (auto _ : state) snapshotFrame().saveSnapshotPNG(path, true);
    state.counters["bytes"] = double(std::filesystem::file_size(path));
    std::filesystem::remove(path);
}
BENCHMARK(BM_SnapshotWrite960x640);

// The same write by its caller alone, without the kept helper threads (same bytes).
void BM_SnapshotWriteOneThread960x640(benchmark::State& state) {
    const std::string path = snapshotPath("alone.png");
    const int helpers = Image::snapshotHelpers();
    Image::setSnapshotHelpers(0);
    for (auto _ : state) snapshotFrame().saveSnapshotPNG(path, true);
    Image::setSnapshotHelpers(helpers);
    state.counters["bytes"] = double(std::filesystem::file_size(path));
    std::filesystem::remove(path);
}
BENCHMARK(BM_SnapshotWriteOneThread960x640);

void BM_SnapshotLibpngDefaults960x640(benchmark::State& state) {
    const std::string path = snapshotPath("default.png");
    for (auto _ : state) snapshotFrame().savePNG(path);
    state.counters["bytes"] = double(std::filesystem::file_size(path));
    std::filesystem::remove(path);
}
BENCHMARK(BM_SnapshotLibpngDefaults960x640);

void BM_SnapshotRawBytes960x640(benchmark::State& state) {
    const std::string path = snapshotPath("raw.bin");
    const Image& img = snapshotFrame();
    for (auto _ : state) {
        std::filesystem::remove(path); // a new file each time, as the snapshot writer makes
        std::FILE* f = std::fopen(path.c_str(), "wb");
        if (!f || std::fwrite(img.data(), 1, img.byteSize(), f) != img.byteSize()) state.SkipWithError("write failed");
        if (f) std::fclose(f);
    }
    std::filesystem::remove(path);
}
BENCHMARK(BM_SnapshotRawBytes960x640);

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    RatioReporter reporter(RatioReporter::Clock::REAL);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    if (auto copy = reporter.time("BM_FrameMemcpy")) {
        for (const char* name : {"BM_Frame960x640With200Sprites", "BM_SceneFrame960x640With200Sprites"}) {
            if (auto frame = reporter.time(name))
                std::printf("%s / memcpy ratio: %.1f (frame %.3f ms, memcpy %.3f ms)\n", name, *frame / *copy,
                            *frame / 1e6, *copy / 1e6);
        }
    }
    if (auto fast = reporter.time("BM_SnapshotWrite960x640")) {
        std::printf("snapshot write: %.2f ms\n", *fast / 1e6);
        for (const char* name :
             {"BM_SnapshotWriteOneThread960x640", "BM_SnapshotLibpngDefaults960x640", "BM_SnapshotRawBytes960x640"})
            if (auto base = reporter.time(name))
                std::printf("BM_SnapshotWrite960x640 / %s ratio: %.2f\n", name, *fast / *base);
    }
    benchmark::Shutdown();
    return 0;
}
