// Grey, highlight and outline programs and the tint walk that hands them to a subtree.
#include "ColorRenderer.h"

#include "engine/Texture2D.h"

#include <algorithm>

namespace {

const char* kVertex = R"(attribute vec4 a_position;
attribute vec2 a_texCoord;
attribute vec4 a_color;
uniform mat4 u_projection;
varying vec4 v_fragmentColor;
varying vec2 v_texCoord;
void main()
{
    gl_Position = u_projection * a_position;
    v_fragmentColor = a_color;
    v_texCoord = a_texCoord;
}
)";

const char* kGrayFragment = R"(#ifdef GL_ES
precision mediump float;
#endif
varying vec4 v_fragmentColor;
varying vec2 v_texCoord;
uniform sampler2D u_texture;
void main()
{
    vec4 c = v_fragmentColor * texture2D(u_texture, v_texCoord);
    float g = dot(c.rgb, vec3(0.299, 0.587, 0.114));
    gl_FragColor = vec4(g, g, g, c.a);
}
)";

const char* kHlFragment = R"(#ifdef GL_ES
precision mediump float;
#endif
varying vec4 v_fragmentColor;
varying vec2 v_texCoord;
uniform sampler2D u_texture;
void main()
{
    gl_FragColor = texture2D(u_texture, v_texCoord) * 1.4;
}
)";

const char* kOutlineFragment = R"(#ifdef GL_ES
precision mediump float;
#endif
varying vec4 v_fragmentColor;
varying vec2 v_texCoord;
uniform sampler2D u_texture;
void main()
{
    float d = 0.01;
    vec4 n = texture2D(u_texture, v_texCoord);
    vec4 a = texture2D(u_texture, v_texCoord + vec2(-d, -d));
    a += texture2D(u_texture, v_texCoord + vec2(d, -d));
    a += texture2D(u_texture, v_texCoord + vec2(d, d));
    a += texture2D(u_texture, v_texCoord + vec2(-d, d));
    a *= 1.75;
    a.rgb = vec3(0.0, a.a, 0.0);
    vec4 r = a * (1.0 - n.a) + n * n.a;
    gl_FragColor = v_fragmentColor * r;
}
)";

const char* kStandardFragment = R"(#ifdef GL_ES
precision lowp float;
#endif
varying vec4 v_fragmentColor;
varying vec2 v_texCoord;
uniform sampler2D u_texture;
void main()
{
    gl_FragColor = v_fragmentColor * texture2D(u_texture, v_texCoord);
}
)";

float sat(float v) { return std::clamp(v, 0.f, 1.f); }

engine::Color4F saturate(const engine::Color4F& c) { return {sat(c.r), sat(c.g), sat(c.b), sat(c.a)}; }

engine::Color4F tap(const engine::FragmentInput& in, float dx, float dy) {
    if (!in.texture) return {0.f, 0.f, 0.f, 0.f};
    return engine::sampleTexture(*in.texture, engine::Vec2(in.texCoord.x + dx, in.texCoord.y + dy));
}

// The outline program is kept here, not in the program cache.
engine::ShaderProgramPtr& outlineSlot() {
    static engine::ShaderProgramPtr program;
    return program;
}

} // namespace

const char* ColorRenderer::vertexSource() { return kVertex; }
const char* ColorRenderer::grayFragmentSource() { return kGrayFragment; }
const char* ColorRenderer::hlFragmentSource() { return kHlFragment; }
const char* ColorRenderer::outlineFragmentSource() { return kOutlineFragment; }

engine::Color4F ColorRenderer::grayFragment(const engine::FragmentInput& in) {
    const engine::Color4F& v = in.vertexColor;
    engine::Color4F c{v.r * in.texel.r, v.g * in.texel.g, v.b * in.texel.b, v.a * in.texel.a};
    float g = 0.299f * c.r + 0.587f * c.g + 0.114f * c.b;
    return saturate({g, g, g, c.a});
}

engine::Color4F ColorRenderer::hlFragment(const engine::FragmentInput& in) {
    const engine::Color4F& t = in.texel;
    return saturate({t.r * 1.4f, t.g * 1.4f, t.b * 1.4f, t.a * 1.4f});
}

engine::Color4F ColorRenderer::outlineFragment(const engine::FragmentInput& in) {
    const float d = OUTLINE_OFFSET;
    const engine::Color4F n = in.texel;
    engine::Color4F a{0.f, 0.f, 0.f, 0.f};
    for (auto [dx, dy] : {std::pair{-d, -d}, std::pair{d, -d}, std::pair{d, d}, std::pair{-d, d}}) {
        engine::Color4F s = tap(in, dx, dy);
        a.r += s.r;
        a.g += s.g;
        a.b += s.b;
        a.a += s.a;
    }
    a.a *= 1.75f;
    a = {0.f, a.a, 0.f, a.a};
    const float keep = 1.f - n.a;
    engine::Color4F r{a.r * keep + n.r * n.a, a.g * keep + n.g * n.a, a.b * keep + n.b * n.a,
                      a.a * keep + n.a * n.a};
    const engine::Color4F& v = in.vertexColor;
    return saturate({v.r * r.r, v.g * r.g, v.b * r.b, v.a * r.a});
}

engine::ShaderProgramPtr ColorRenderer::lookup(const std::string& name, const char* fragmentSource,
                                               engine::ShaderProgram::FragmentFn fragment) {
    auto* cache = engine::ProgramCache::getInstance();
    if (auto program = cache->getProgram(name)) return program;
    auto program = std::make_shared<engine::ShaderProgram>(name, kVertex, fragmentSource, std::move(fragment));
    program->updateUniforms();
    cache->addProgram(program, name);
    return program;
}

engine::ShaderProgramPtr ColorRenderer::grayProgram() { return lookup(GRAY_PROGRAM_NAME, kGrayFragment, &grayFragment); }
engine::ShaderProgramPtr ColorRenderer::hlProgram() { return lookup(HL_PROGRAM_NAME, kHlFragment, &hlFragment); }
// The cache always holds the standard program, so this finds it and compiles nothing.
engine::ShaderProgramPtr ColorRenderer::normalProgram() { return lookup(NORMAL_PROGRAM_NAME, kStandardFragment, nullptr); }

engine::ShaderProgramPtr ColorRenderer::outlineProgram() {
    auto& slot = outlineSlot();
    if (!slot) {
        slot = std::make_shared<engine::ShaderProgram>("outline", kVertex, kOutlineFragment, &outlineFragment);
        slot->updateUniforms();
    }
    return slot;
}

void ColorRenderer::tint(const engine::ShaderProgramPtr& program, const engine::NodePtr& node, bool includeChildren) {
    if (!node || node->getTag() == KEEP_PROGRAM_TAG) return;
    node->setShaderProgram(program);
    if (!includeChildren) return;
    // A copy: nothing here changes the children, but a program hand-out must not depend on that.
    std::vector<engine::NodePtr> children = node->getChildren();
    for (const auto& child : children) {
        if (child->getTag() == KEEP_PROGRAM_TAG) continue;
        if (child->getChildrenCount() == 0) child->setShaderProgram(program);
        else tint(program, child, true);
    }
}

void ColorRenderer::changeToGray(const engine::NodePtr& node, bool includeChildren) {
    tint(grayProgram(), node, includeChildren);
}
void ColorRenderer::changeToHl(const engine::NodePtr& node, bool includeChildren) {
    tint(hlProgram(), node, includeChildren);
}
void ColorRenderer::changeToNormal(const engine::NodePtr& node, bool includeChildren) {
    tint(normalProgram(), node, includeChildren);
}
void ColorRenderer::labelFilter(const engine::NodePtr& label) {
    if (label) label->setShaderProgram(outlineProgram());
}
