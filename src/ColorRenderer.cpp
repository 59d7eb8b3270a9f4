// Grey, highlight and outline programs and the tint walk that hands them to a subtree.
#include "ColorRenderer.h"

#include "engine/Texture2D.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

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

float sat(float v) { return std::clamp(v, 0.f, 1.f); }

engine::Color4F saturate(const engine::Color4F& c) { return {sat(c.r), sat(c.g), sat(c.b), sat(c.a)}; }

engine::Color4F tap(const engine::FragmentInput& in, float dx, float dy) {
    if (!in.texture) return {0.f, 0.f, 0.f, 0.f};
    return engine::sampleTexture(*in.texture, engine::Vec2(in.texCoord.x + dx, in.texCoord.y + dy));
}

// The outline from the texel, the alphas of its four diagonal taps (in tap order) and the vertex colour.
// Only the taps' alpha counts: their colour is replaced by green.
engine::Color4F outlineMix(const engine::Color4F& n, const float tapAlpha[4], const engine::Color4F& v) {
    float a = 0.f;
    for (int i = 0; i < 4; ++i) a += tapAlpha[i];
    a *= 1.75f;
    const engine::Color4F t{0.f, a, 0.f, a};
    const float keep = 1.f - n.a;
    engine::Color4F r{t.r * keep + n.r * n.a, t.g * keep + n.g * n.a, t.b * keep + n.b * n.a, t.a * keep + n.a * n.a};
    return saturate({v.r * r.r, v.g * r.g, v.b * r.b, v.a * r.a});
}

// The texel index sampleTexture takes along an axis of n texels at coordinate c: floor(c * n) clamped
// to the edge (the floor is the truncation wherever it is not clamped).
int tapIndex(float c, int n) {
    const float x = c * float(n);
    if (!(x >= 0.f)) return 0;
    if (x >= float(n - 1)) return n - 1;
    return int(x);
}

// The outline's tap indices along an axis of n texels: for texel i, sampleTexture's index at its centre
// (texelCentre's arithmetic) minus and plus the offset.
struct TapTable {
    int n = 0;
    std::vector<int> minus, plus;
    void prepare(int size, float d) {
        if (size == n) return;
        n = size;
        minus.resize(size_t(n));
        plus.resize(size_t(n));
        const double inv = 1.0 / n;
        for (int i = 0; i < n; ++i) {
            const float c = float((i + 0.5) * inv);
            minus[size_t(i)] = tapIndex(c + -d, n);
            plus[size_t(i)] = tapIndex(c + d, n);
        }
    }
};

constexpr float kUnit = 1.f / 255.f; // byte to 0..1, as the renderer converts texels and colours

engine::Color4F unitColor(const uint8_t* p) { return {p[0] * kUnit, p[1] * kUnit, p[2] * kUnit, p[3] * kUnit}; }

void storeBytes(uint8_t* out, const engine::Color4F& c) {
    out[0] = engine::fragmentByte(c.r);
    out[1] = engine::fragmentByte(c.g);
    out[2] = engine::fragmentByte(c.b);
    out[3] = engine::fragmentByte(c.a);
}

#if defined(__SSE2__)
// fragmentByte of four lanes, as 32-bit integers: clamped, times 255, rounded half away from zero by
// truncating and adding one where the dropped part is at least a half (exact below 2^23).
inline __m128i fragmentBytes(__m128 v) {
    v = _mm_min_ps(_mm_max_ps(v, _mm_setzero_ps()), _mm_set1_ps(1.f));
    const __m128 x = _mm_mul_ps(v, _mm_set1_ps(255.f));
    const __m128i i = _mm_cvttps_epi32(x);
    const __m128 up = _mm_cmpge_ps(_mm_sub_ps(x, _mm_cvtepi32_ps(i)), _mm_set1_ps(0.5f));
    return _mm_sub_epi32(i, _mm_castps_si128(up)); // a true lane is -1
}

// One channel of four RGBA pixels (32-bit lanes) as 0..1 floats, as the renderer converts bytes.
inline __m128 channel(__m128i px, int shift) {
    const __m128i b = _mm_and_si128(_mm_srli_epi32(px, shift), _mm_set1_epi32(0xFF));
    return _mm_mul_ps(_mm_cvtepi32_ps(b), _mm_set1_ps(kUnit));
}
#endif

// The outline program is kept here, not in the program cache.
engine::ShaderProgramPtr& outlineSlot() {
    static engine::ShaderProgramPtr program;
    return program;
}

} // namespace

// The shared vertex stage is the standard program's.
const char* ColorRenderer::vertexSource() {
    return engine::ProgramCache::getInstance()->standardProgram()->vertexSource().c_str();
}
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
    float alpha[4];
    int i = 0;
    for (auto [dx, dy] : {std::pair{-d, -d}, std::pair{d, -d}, std::pair{d, d}, std::pair{-d, d}})
        alpha[i++] = tap(in, dx, dy).a;
    return outlineMix(in.texel, alpha, in.vertexColor);
}

#if defined(__SSE2__)
namespace {

// Grey, four texels at a time with grayFragment's operations in its order, so every lane rounds alike.
// White: the tint's colour is 1, whose products are exact and skipped. KeepAlpha: the result's alpha is
// the texel's. Returns how many texels were shaded.
template <bool White, bool KeepAlpha> int graySpanFour(const engine::FragmentSpan& span) {
    const engine::Color4F& v = span.vertexColor;
    const __m128 vr = _mm_set1_ps(v.r), vg = _mm_set1_ps(v.g), vb = _mm_set1_ps(v.b), va = _mm_set1_ps(v.a);
    const __m128 wr = _mm_set1_ps(0.299f), wg = _mm_set1_ps(0.587f), wb = _mm_set1_ps(0.114f);
    const __m128i alphaMask = _mm_set1_epi32(int(0xFF000000u));
    const uint8_t* texels = span.texels;
    uint8_t* out = span.out;
    const int n = span.count & ~3;
    for (int i = 0; i < n; i += 4) {
        const __m128i px = _mm_loadu_si128(reinterpret_cast<const __m128i*>(texels + size_t(i) * 4));
        __m128 cr = channel(px, 0), cg = channel(px, 8), cb = channel(px, 16);
        if constexpr (!White) {
            cr = _mm_mul_ps(vr, cr);
            cg = _mm_mul_ps(vg, cg);
            cb = _mm_mul_ps(vb, cb);
        }
        const __m128 g = _mm_add_ps(_mm_add_ps(_mm_mul_ps(wr, cr), _mm_mul_ps(wg, cg)), _mm_mul_ps(wb, cb));
        const __m128i gb = fragmentBytes(g);
        __m128i alpha;
        if constexpr (KeepAlpha) alpha = _mm_and_si128(px, alphaMask);
        else alpha = _mm_slli_epi32(fragmentBytes(_mm_mul_ps(va, channel(px, 24))), 24);
        const __m128i o =
            _mm_or_si128(_mm_or_si128(gb, _mm_slli_epi32(gb, 8)), _mm_or_si128(_mm_slli_epi32(gb, 16), alpha));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + size_t(i) * 4), o);
    }
    return n;
}

} // namespace
#endif

void ColorRenderer::graySpan(const engine::FragmentSpan& span) {
    int i = 0;
#if defined(__SSE2__)
    // Under an opaque tint the alpha byte comes back unchanged, if the fragment function says so for all
    // 256 of them.
    static const bool opaqueKeepsAlpha = [] {
        engine::FragmentInput in;
        in.vertexColor = {1.f, 1.f, 1.f, 1.f};
        for (int b = 0; b < 256; ++b) {
            in.texel = {0.f, 0.f, 0.f, b * kUnit};
            if (engine::fragmentByte(grayFragment(in).a) != b) return false;
        }
        return true;
    }();
    const engine::Color4F& v = span.vertexColor;
    const bool white = v.r == 1.f && v.g == 1.f && v.b == 1.f, keep = v.a == 1.f && opaqueKeepsAlpha;
    if (white) i = keep ? graySpanFour<true, true>(span) : graySpanFour<true, false>(span);
    else i = keep ? graySpanFour<false, true>(span) : graySpanFour<false, false>(span);
#endif
    engine::FragmentInput in;
    in.vertexColor = span.vertexColor;
    for (; i < span.count; ++i) {
        in.texel = unitColor(span.texels + size_t(i) * 4);
        storeBytes(span.out + size_t(i) * 4, grayFragment(in));
    }
}

void ColorRenderer::hlSpan(const engine::FragmentSpan& span) {
    // Each channel's result depends on that channel's byte alone: one table per channel, made by the
    // fragment function itself.
    using Table = std::array<std::array<uint8_t, 256>, 4>;
    static const Table table = [] {
        Table t{};
        engine::FragmentInput in;
        for (int b = 0; b < 256; ++b) {
            in.texel = {b * kUnit, b * kUnit, b * kUnit, b * kUnit};
            const engine::Color4F c = hlFragment(in);
            t[0][b] = engine::fragmentByte(c.r);
            t[1][b] = engine::fragmentByte(c.g);
            t[2][b] = engine::fragmentByte(c.b);
            t[3][b] = engine::fragmentByte(c.a);
        }
        return t;
    }();
    int i = 0;
#if defined(__SSE2__)
    // The tables are min(255, (7 b + 2) / 5) on every channel (b x 1.4, rounded): computed in 16-bit lanes
    // eight channels at a time, division by 5 as (x * 52429) >> 18, saturation by the pack. Used only once
    // checked against the tables over all 256 bytes.
    static const bool integerForm = [] {
        for (int b = 0; b < 256; ++b) {
            const int v = std::min(255, (((7 * b + 2) * 52429) >> 18));
            for (const auto& channel : table)
                if (channel[b] != v) return false;
        }
        return true;
    }();
    if (integerForm) {
        const __m128i zero = _mm_setzero_si128(), seven = _mm_set1_epi16(7), two = _mm_set1_epi16(2);
        const __m128i fifth = _mm_set1_epi16(short(52429));
        auto scale = [&](__m128i b) {
            const __m128i x = _mm_add_epi16(_mm_mullo_epi16(b, seven), two);
            return _mm_srli_epi16(_mm_mulhi_epu16(x, fifth), 2);
        };
        for (; i + 4 <= span.count; i += 4) {
            const __m128i px = _mm_loadu_si128(reinterpret_cast<const __m128i*>(span.texels + size_t(i) * 4));
            const __m128i out =
                _mm_packus_epi16(scale(_mm_unpacklo_epi8(px, zero)), scale(_mm_unpackhi_epi8(px, zero)));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(span.out + size_t(i) * 4), out);
        }
    }
#endif
    const uint8_t* s = span.texels + size_t(i) * 4;
    uint8_t* o = span.out + size_t(i) * 4;
    for (; i < span.count; ++i, s += 4, o += 4) {
        o[0] = table[0][s[0]];
        o[1] = table[1][s[1]];
        o[2] = table[2][s[2]];
        o[3] = table[3][s[3]];
    }
}

void ColorRenderer::outlineSpan(const engine::FragmentSpan& span) {
    if (!span.texture || span.texture->image().empty()) {
        std::memset(span.out, 0, size_t(span.count) * 4);
        return;
    }
    const engine::Image& img = span.texture->image();
    const int w = img.width(), h = img.height();
    const uint8_t* data = img.data();
    const size_t stride = size_t(w) * 4;
    const float d = OUTLINE_OFFSET;
    // Tap columns depend on the texel's column and the texture's width alone (tap rows likewise), so they
    // are tabled per width and height and kept while the size stays.
    static TapTable columns, rows;
    columns.prepare(w, d);
    rows.prepare(h, d);
    constexpr int kBlock = 64;
    alignas(16) int32_t alpha[4][kBlock]; // alpha bytes of each texel's four taps, in tap order
    for (int first = 0; first < span.count; first += kBlock) {
        const int m = std::min(kBlock, span.count - first);
        for (int j = 0; j < m; ++j) {
            const int x = span.column(first + j), y = span.row(first + j);
            const uint8_t* rowM = data + size_t(rows.minus[size_t(y)]) * stride + 3;
            const uint8_t* rowP = data + size_t(rows.plus[size_t(y)]) * stride + 3;
            const size_t xm = size_t(columns.minus[size_t(x)]) * 4, xp = size_t(columns.plus[size_t(x)]) * 4;
            alpha[0][j] = rowM[xm];
            alpha[1][j] = rowM[xp];
            alpha[2][j] = rowP[xp];
            alpha[3][j] = rowP[xm];
        }
        const uint8_t* texels = span.texels + size_t(first) * 4;
        uint8_t* out = span.out + size_t(first) * 4;
        int j = 0;
#if defined(__SSE2__)
        // Four texels at a time with outlineMix's operations in its order, so every lane rounds alike.
        const engine::Color4F& v = span.vertexColor;
        const __m128 vr = _mm_set1_ps(v.r), vg = _mm_set1_ps(v.g), vb = _mm_set1_ps(v.b), va = _mm_set1_ps(v.a);
        const __m128 zero = _mm_setzero_ps(), one = _mm_set1_ps(1.f), unit = _mm_set1_ps(kUnit);
        for (; j + 4 <= m; j += 4) {
            __m128 a = zero;
            for (const auto& tap : alpha) {
                const __m128i t = _mm_load_si128(reinterpret_cast<const __m128i*>(tap + j));
                a = _mm_add_ps(a, _mm_mul_ps(_mm_cvtepi32_ps(t), unit));
            }
            a = _mm_mul_ps(a, _mm_set1_ps(1.75f));
            const __m128i px = _mm_loadu_si128(reinterpret_cast<const __m128i*>(texels + size_t(j) * 4));
            const __m128 nr = channel(px, 0), ng = channel(px, 8), nb = channel(px, 16), na = channel(px, 24);
            const __m128 keep = _mm_sub_ps(one, na);
            const __m128 rr = _mm_add_ps(_mm_mul_ps(zero, keep), _mm_mul_ps(nr, na));
            const __m128 rg = _mm_add_ps(_mm_mul_ps(a, keep), _mm_mul_ps(ng, na));
            const __m128 rb = _mm_add_ps(_mm_mul_ps(zero, keep), _mm_mul_ps(nb, na));
            const __m128 ra = _mm_add_ps(_mm_mul_ps(a, keep), _mm_mul_ps(na, na));
            const __m128i o = _mm_or_si128(
                _mm_or_si128(fragmentBytes(_mm_mul_ps(vr, rr)), _mm_slli_epi32(fragmentBytes(_mm_mul_ps(vg, rg)), 8)),
                _mm_or_si128(_mm_slli_epi32(fragmentBytes(_mm_mul_ps(vb, rb)), 16),
                             _mm_slli_epi32(fragmentBytes(_mm_mul_ps(va, ra)), 24)));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(out + size_t(j) * 4), o);
        }
#endif
        for (; j < m; ++j) {
            const float a[4] = {alpha[0][j] * kUnit, alpha[1][j] * kUnit, alpha[2][j] * kUnit, alpha[3][j] * kUnit};
            storeBytes(out + size_t(j) * 4, outlineMix(unitColor(texels + size_t(j) * 4), a, span.vertexColor));
        }
    }
}

engine::ShaderProgramPtr ColorRenderer::lookup(const std::string& name, const char* fragmentSource,
                                               engine::ShaderProgram::FragmentFn fragment,
                                               engine::ShaderProgram::SpanFn span) {
    auto* cache = engine::ProgramCache::getInstance();
    if (auto program = cache->getProgram(name)) return program;
    auto program = std::make_shared<engine::ShaderProgram>(name, vertexSource(), fragmentSource, std::move(fragment),
                                                           std::move(span));
    program->updateUniforms();
    cache->addProgram(program, name);
    return program;
}

engine::ShaderProgramPtr ColorRenderer::grayProgram() {
    return lookup(GRAY_PROGRAM_NAME, kGrayFragment, &grayFragment, &graySpan);
}
engine::ShaderProgramPtr ColorRenderer::hlProgram() {
    return lookup(HL_PROGRAM_NAME, kHlFragment, &hlFragment, &hlSpan);
}
// The cache always holds the standard program under this name, so nothing is compiled.
engine::ShaderProgramPtr ColorRenderer::normalProgram() {
    auto* cache = engine::ProgramCache::getInstance();
    if (auto program = cache->getProgram(NORMAL_PROGRAM_NAME)) return program;
    return cache->standardProgram();
}

engine::ShaderProgramPtr ColorRenderer::outlineProgram() {
    auto& slot = outlineSlot();
    if (!slot) {
        slot = std::make_shared<engine::ShaderProgram>("outline", vertexSource(), kOutlineFragment, &outlineFragment,
                                                       &outlineSpan);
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
