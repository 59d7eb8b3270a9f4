// Shader programs: the tint walk over a card whose children include a tag-900 label, one compile per
// program and process, and the grey, highlight and outline arithmetic against hand-computed texels, both
// through the fragment functions and through the renderer.
#include "ColorRenderer.h"

#include "engine/Director.h"
#include "engine/Label.h"
#include "engine/LayerColor.h"
#include "engine/Renderer.h"
#include "engine/Scene.h"
#include "engine/ShaderProgram.h"
#include "engine/Sprite.h"
#include "engine/Texture2D.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>

namespace {

using engine::Color4B;
using engine::NodePtr;

struct ColorRendererTest : ::testing::Test {
    void TearDown() override { engine::Director::reset(); }
};

// card (Sprite)
// ├── image (Sprite)
// ├── name  (Label, tag 900)
// │    └── badge (Sprite)           kept with its parent
// └── frame (Node)
//      ├── icon (Sprite)
//      └── level (Label, tag 900)   skipped, its sibling changes
struct Card {
    NodePtr card = engine::Sprite::create();
    NodePtr image = engine::Sprite::create();
    NodePtr name = engine::Label::createWithSystemFont("Lord", "", 16);
    NodePtr badge = engine::Sprite::create();
    NodePtr frame = engine::Node::create();
    NodePtr icon = engine::Sprite::create();
    NodePtr level = engine::Label::createWithSystemFont("12", "", 16);
    Card() {
        name->setTag(ColorRenderer::KEEP_PROGRAM_TAG);
        level->setTag(ColorRenderer::KEEP_PROGRAM_TAG);
        card->addChild(image);
        card->addChild(name);
        name->addChild(badge);
        card->addChild(frame);
        frame->addChild(icon);
        frame->addChild(level);
    }
    std::vector<NodePtr> changed() const { return {card, image, frame, icon}; }
    std::vector<NodePtr> kept() const { return {name, badge, level}; }
};

TEST_F(ColorRendererTest, GreyWalkSkipsTag900SubtreesAndCompilesOncePerProcess) {
    const int before = engine::ShaderProgram::compileCount();
    Card a, b;
    ColorRenderer::changeToGray(a.card, true);
    auto grey = engine::ProgramCache::getInstance()->getProgram(ColorRenderer::GRAY_PROGRAM_NAME);
    ASSERT_NE(grey, nullptr);
    for (const auto& n : a.changed()) EXPECT_EQ(n->getShaderProgram(), grey);
    for (const auto& n : a.kept()) EXPECT_EQ(n->getShaderProgram(), nullptr);
    EXPECT_EQ(engine::ShaderProgram::compileCount(), before + 1);

    // The second card takes the cached program: every node holds the same one, nothing is compiled.
    ColorRenderer::changeToGray(b.card, true);
    for (const auto& n : b.changed()) EXPECT_EQ(n->getShaderProgram(), grey);
    EXPECT_EQ(engine::ShaderProgram::compileCount(), before + 1);

    // Normal again is the standard program, whatever the nodes had before; it is never compiled here.
    ColorRenderer::changeToNormal(a.card, true);
    auto standard = engine::ProgramCache::getInstance()->standardProgram();
    for (const auto& n : a.changed()) EXPECT_EQ(n->getShaderProgram(), standard);
    for (const auto& n : a.kept()) EXPECT_EQ(n->getShaderProgram(), nullptr);
    EXPECT_EQ(engine::ShaderProgram::compileCount(), before + 1);

    ColorRenderer::changeToHl(b.card, true);
    ColorRenderer::changeToHl(a.card, true);
    EXPECT_EQ(a.icon->getShaderProgram(),
              engine::ProgramCache::getInstance()->getProgram(ColorRenderer::HL_PROGRAM_NAME));
    EXPECT_EQ(engine::ShaderProgram::compileCount(), before + 2);
}

TEST_F(ColorRendererTest, WithoutChildrenOnlyTheNodeAndATag900NodeNothing) {
    Card c;
    ColorRenderer::changeToGray(c.card, false);
    EXPECT_NE(c.card->getShaderProgram(), nullptr);
    for (const auto& n : {c.image, c.frame, c.icon}) EXPECT_EQ(n->getShaderProgram(), nullptr);

    Card d;
    d.card->setTag(ColorRenderer::KEEP_PROGRAM_TAG);
    ColorRenderer::changeToGray(d.card, true);
    for (const auto& n : d.changed()) EXPECT_EQ(n->getShaderProgram(), nullptr);
}

TEST_F(ColorRendererTest, OutlineIsKeptByTheModuleAndGivenToTheLabelWhateverItsTag) {
    const int before = engine::ShaderProgram::compileCount();
    Card c;
    ColorRenderer::labelFilter(c.level);
    ColorRenderer::labelFilter(c.name);
    EXPECT_EQ(c.level->getShaderProgram(), ColorRenderer::outlineProgram());
    EXPECT_EQ(c.name->getShaderProgram(), c.level->getShaderProgram());
    EXPECT_EQ(c.badge->getShaderProgram(), nullptr) << "the label alone";
    EXPECT_EQ(engine::ShaderProgram::compileCount(), before + 1);
    EXPECT_EQ(engine::ProgramCache::getInstance()->getProgram(ColorRenderer::outlineProgram()->name()), nullptr);
}

engine::Color4F unit(Color4B c) { return {c.r / 255.f, c.g / 255.f, c.b / 255.f, c.a / 255.f}; }

Color4B bytes(engine::Color4F c) {
    auto b = [](float v) { return uint8_t(std::lround(std::clamp(v, 0.f, 1.f) * 255)); };
    return {b(c.r), b(c.g), b(c.b), b(c.a)};
}

// A texture of `size` x `size` texels, transparent but for the given ones.
engine::TexturePtr texture(int size, std::initializer_list<std::tuple<int, int, Color4B>> texels) {
    engine::Image img(size, size);
    for (auto [x, y, c] : texels) img.setPixel(x, y, c);
    return std::make_shared<engine::Texture2D>(std::move(img));
}

engine::FragmentInput at(const engine::TexturePtr& tex, int x, int y, Color4B vertex = {255, 255, 255, 255}) {
    engine::FragmentInput in;
    in.vertexColor = unit(vertex);
    in.texture = tex.get();
    in.texCoord = {(x + 0.5f) / tex->width(), (y + 0.5f) / tex->height()};
    in.texel = engine::sampleTexture(*tex, in.texCoord);
    return in;
}

TEST_F(ColorRendererTest, FragmentArithmeticMatchesHandComputedTexels) {
    // Grey: vertex (255, 128, 255, 255) x texel (200, 100, 50, 255) = (200, 50.2, 50, 255);
    // 0.299 x 200 + 0.587 x 50.196 + 0.114 x 50 = 59.8 + 29.465 + 5.7 = 94.965 -> 95.
    auto t = texture(4, {{1, 1, {200, 100, 50, 255}}, {2, 1, {200, 100, 50, 128}}});
    EXPECT_EQ(bytes(ColorRenderer::grayFragment(at(t, 1, 1, {255, 128, 255, 255}))), (Color4B{95, 95, 95, 255}));
    // White vertex colour: 59.8 + 58.7 + 5.7 = 124.2 -> 124; the alpha of the texel stays.
    EXPECT_EQ(bytes(ColorRenderer::grayFragment(at(t, 2, 1))), (Color4B{124, 124, 124, 128}));

    // Highlight: texel x 1.4 on all four channels, saturating; the vertex colour is not applied.
    auto h = texture(4, {{0, 0, {150, 200, 100, 128}}});
    EXPECT_EQ(bytes(ColorRenderer::hlFragment(at(h, 0, 0, {10, 10, 10, 10}))), (Color4B{210, 255, 140, 179}));

    // Outline in a 100-texel texture (an offset of 0.01 is one texel): one opaque red texel at (50, 50).
    auto o = texture(100, {{50, 50, {255, 0, 0, 255}}, {20, 20, {0, 0, 255, 102}}});
    // Its diagonal neighbour is transparent: a = 1.75 x its one opaque tap -> green, saturated.
    EXPECT_EQ(bytes(ColorRenderer::outlineFragment(at(o, 51, 51))), (Color4B{0, 255, 0, 255}));
    EXPECT_EQ(bytes(ColorRenderer::outlineFragment(at(o, 49, 51))), (Color4B{0, 255, 0, 255}));
    // The opaque texel keeps its own colour; a straight neighbour (no diagonal tap on it) stays clear.
    EXPECT_EQ(bytes(ColorRenderer::outlineFragment(at(o, 50, 50))), (Color4B{255, 0, 0, 255}));
    EXPECT_EQ(bytes(ColorRenderer::outlineFragment(at(o, 51, 50))), (Color4B{0, 0, 0, 0}));
    // A tap of alpha 0.4: a.alpha = 0.7, so (0, 0.7, 0, 0.7) -> (0, 179, 0, 179); the vertex colour scales it.
    EXPECT_EQ(bytes(ColorRenderer::outlineFragment(at(o, 21, 21))), (Color4B{0, 179, 0, 179}));
    EXPECT_EQ(bytes(ColorRenderer::outlineFragment(at(o, 21, 21, {255, 128, 255, 255}))), (Color4B{0, 90, 0, 179}));
}

TEST_F(ColorRendererTest, RendererDrawsGreyAndOutlineNodesWithTheirProgram) {
    auto* director = engine::Director::getInstance();
    const engine::Size win = director->getWinSize();
    auto scene = engine::Scene::create();
    scene->addChild(engine::LayerColor::create(Color4B{0, 0, 0, 255}));
    // A 100 x 100 sprite whose texel (x, y) lands on frame pixel (x, y), and a grey copy beside it.
    auto tex = texture(100, {{50, 50, {255, 0, 0, 255}}, {10, 10, {200, 100, 50, 255}}});
    auto outline = engine::Sprite::createWithTexture(tex);
    outline->setPosition(50, win.height - 50);
    scene->addChild(outline);
    auto grey = engine::Sprite::createWithTexture(tex);
    grey->setPosition(250, win.height - 50);
    grey->setColor({255, 128, 255});
    scene->addChild(grey);
    ColorRenderer::labelFilter(outline);
    ColorRenderer::changeToGray(grey, true);
    director->runWithScene(scene);
    director->renderFrame();
    const engine::Image& fb = director->getRenderer().frameBuffer();
    EXPECT_EQ(fb.pixel(50, 50), (Color4B{255, 0, 0, 255}));
    EXPECT_EQ(fb.pixel(51, 49), (Color4B{0, 255, 0, 255}));
    EXPECT_EQ(fb.pixel(49, 51), (Color4B{0, 255, 0, 255}));
    EXPECT_EQ(fb.pixel(52, 52), (Color4B{0, 0, 0, 255}));
    EXPECT_EQ(fb.pixel(210, 10), (Color4B{95, 95, 95, 255}));
}

// The three programs draw through their span functions; the same fragment function in a program without
// one takes the renderer's per-texel path. Both must give every byte alike, over a card whose texels cover
// every red value, transparent and opaque areas, on a patterned target, for each placement (whole and
// fractional steps, the replayed-addition path, rotation, flips, a rotated sheet frame), tint and blend,
// whether the renderer shades the texels or uses results it kept.
TEST_F(ColorRendererTest, SpanFunctionsDrawTheBytesOfTheFragmentFunctions) {
    engine::Image card(300, 180);
    for (int y = 0; y < 180; ++y)
        for (int x = 0; x < 300; ++x) {
            const bool border = x < 6 || y < 6 || x >= 294 || y >= 174;
            const bool solid = (x - 150) * (x - 150) + (y - 90) * (y - 90) < 40 * 40;
            const uint8_t a = border ? 0 : solid ? 255 : uint8_t((x * 13 + y * 5) & 255);
            card.setPixel(x, y, {uint8_t(x), uint8_t(y * 37 + x), uint8_t(x * x + y * 7), a});
        }
    auto tex = std::make_shared<engine::Texture2D>(std::move(card));
    engine::Image background(400, 300);
    for (int y = 0; y < 300; ++y)
        for (int x = 0; x < 400; ++x)
            background.setPixel(x, y, {uint8_t(x * 3), uint8_t(y * 5), uint8_t(x + y), uint8_t(x * 7 + y * 11)});

    const float c30 = std::cos(0.5235988f), s30 = std::sin(0.5235988f);
    struct Placement {
        const char* name;
        engine::AffineTransform m;
        engine::Rect texRect;
        bool rotated, flipX, flipY;
    };
    const engine::Rect whole(0, 0, 300, 180), part(10, 20, 120, 200);
    const Placement placements[] = {
        {"translated", {1, 0, 0, 1, 50, 60}, whole, false, false, false},
        {"fractional offset", {1, 0, 0, 1, 50.5f, 60.25f}, whole, false, false, false},
        {"doubled", {2, 0, 0, 2, -100, -40}, whole, false, false, false},
        {"halved", {0.5f, 0, 0, 0.5f, 30, 20}, whole, false, false, false},
        {"scaled 1.37", {1.37f, 0, 0, 1.37f, 3.3f, 7.1f}, whole, false, false, false},
        // Node steps of a tenth: ten additions reach 0.9999999999999999, not 1, so the tenth pixel of
        // each row samples texel 0 on the per-texel path, and must here too.
        {"tenths", {10, 0, 0, 10, -0.5f, -0.5f}, whole, false, false, false},
        {"rotated 30 degrees", {c30, s30, -s30, c30, 150, 20}, whole, false, false, false},
        {"rotated 90 degrees", {0, 1, -1, 0, 250, 10}, whole, false, false, false},
        {"flipped", {1, 0, 0, 1, 40, 30}, whole, false, true, true},
        {"rotated frame", {1, 0, 0, 1, 20, 30}, part, true, false, false},
    };
    const Color4B tints[] = {{255, 255, 255, 255}, {200, 128, 64, 200}};
    const engine::BlendFunc blends[] = {engine::BlendFunc::ALPHA_NON_PREMULTIPLIED,
                                        {engine::BlendFactor::ONE, engine::BlendFactor::ONE},
                                        engine::BlendFunc::DISABLE};
    struct Program {
        engine::ShaderProgramPtr fast;
        engine::ShaderProgram::FragmentFn fragment;
    };
    const Program programs[] = {{ColorRenderer::grayProgram(), &ColorRenderer::grayFragment},
                                {ColorRenderer::hlProgram(), &ColorRenderer::hlFragment},
                                {ColorRenderer::outlineProgram(), &ColorRenderer::outlineFragment}};
    engine::Renderer fast, reference;
    fast.resize(400, 300);
    reference.resize(400, 300);
    for (const auto& program : programs) {
        ASSERT_TRUE(program.fast->hasSpan());
        const engine::ShaderProgram perTexel(program.fast->name(), program.fast->vertexSource(),
                                             program.fast->fragmentSource(), program.fragment);
        for (const auto& p : placements)
            for (Color4B tint : tints)
                for (const auto& blend : blends) {
                    engine::Renderer::TexturedQuad q;
                    q.texture = tex.get();
                    q.texRect = p.texRect;
                    q.rotated = p.rotated;
                    q.flipX = p.flipX;
                    q.flipY = p.flipY;
                    q.toTarget = p.m;
                    q.size = p.rotated ? engine::Size(p.texRect.size.height, p.texRect.size.width) : p.texRect.size;
                    q.color = tint;
                    q.blend = blend;
                    // The second draw of a quad takes the results kept from its first; the third follows a
                    // changed texel.
                    for (int draw = 0; draw < 3; ++draw) {
                        if (draw == 2) tex->image().setPixel(150, 90, {uint8_t(tint.a), 7, 9, uint8_t(blend.dst)});
                        fast.frameBuffer() = background;
                        reference.frameBuffer() = background;
                        q.program = program.fast.get();
                        fast.drawTexturedQuad(q);
                        q.program = &perTexel;
                        reference.drawTexturedQuad(q);
                        const engine::Image& a = fast.frameBuffer();
                        const engine::Image& b = reference.frameBuffer();
                        size_t differ = 0;
                        while (differ < a.byteSize() && a.data()[differ] == b.data()[differ]) ++differ;
                        EXPECT_EQ(differ, a.byteSize())
                            << program.fast->name() << ", " << p.name << ", tint alpha " << int(tint.a) << ", blend "
                            << int(blend.src) << "/" << int(blend.dst) << ", draw " << draw
                            << ": first differing pixel (" << differ / 4 % 400 << ", " << differ / 4 / 400 << ")";
                        EXPECT_NE(0, std::memcmp(a.data(), background.data(), a.byteSize())) << p.name << " drew";
                    }
                }
    }
}

TEST_F(ColorRendererTest, GlslSourcesCompileAndLink) {
    if (std::system("command -v glslangValidator >/dev/null 2>&1") != 0) GTEST_SKIP() << "glslangValidator missing";
    auto dir = std::filesystem::temp_directory_path() / ("color_renderer_glsl_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    std::ofstream(dir / "p.vert") << "#version 100\n" << ColorRenderer::vertexSource();
    for (const char* frag : {ColorRenderer::grayFragmentSource(), ColorRenderer::hlFragmentSource(),
                             ColorRenderer::outlineFragmentSource()}) {
        std::ofstream(dir / "p.frag") << "#version 100\n" << frag;
        std::string cmd = "glslangValidator -l '" + (dir / "p.vert").string() + "' '" + (dir / "p.frag").string() +
                          "' >/dev/null 2>&1";
        EXPECT_EQ(std::system(cmd.c_str()), 0) << frag;
    }
    std::filesystem::remove_all(dir);
}

} // namespace
