// Shader programs and the program cache. The GLSL text is kept for the record (and for validation by
// tools); drawing runs each program's fragment function.
#include "engine/ShaderProgram.h"

#include <atomic>

#include "engine/Texture2D.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

// Pairs each program's GLSL text with a callable fragment function, and provides the nearest-texel
// lookup that yields a texture's colour. The constructors fall back to a plain
// texel-times-vertex-colour function when none is given, and count every program except the one
// ProgramCache builds for itself. That cache is created on first use and maps names to shared
// programs. The count lives here and is read through compileCount.
int g_compiled = 0;
// The cache's own standard program is built in, not compiled on anyone's behalf.
bool g_buildingBuiltin = false;

const char* kStandardVertex = R"(attribute vec4 a_position;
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

// The fallback fragment function in the constructor computes this same product, so the two have to
// change together.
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

} // namespace

Color4F sampleTexture(const Texture2D& texture, Vec2 texCoord) {
    const Image& img = texture.image();
    if (img.empty()) return {0.f, 0.f, 0.f, 0.f};
    // Nearest texel, clamped to the edge; NaN maps to the first texel.
    auto index = [](float t, int n) {
        float f = std::floor(t * float(n));
        // Written as a negation so that NaN, which fails every comparison, ends up here along with
        // negative values.
        if (!(f >= 0.f)) return 0;
        // Comparing as float before the cast keeps huge coordinates from overflowing int. With n =
        // 4, t = 0.5 gives 2, and t = 1 gives 4, which becomes 3.
        if (f >= float(n - 1)) return n - 1;
        return int(f);
    };
    int x = index(texCoord.x, img.width());
    int y = index(texCoord.y, img.height());
    // Texels are stored row by row, four bytes each; size_t keeps the offset of a large image from
    // overflowing int.
    const uint8_t* p = img.data() + (size_t(y) * size_t(img.width()) + size_t(x)) * 4;
    constexpr float k = 1.f / 255.f;
    return {p[0] * k, p[1] * k, p[2] * k, p[3] * k};
}

// Inverse of the lookup in sampleTexture: x = 1 in a width of 4 gives 0.375, which samples back to
// texel 1. Aiming at the middle keeps float rounding away from texel borders. The image must not
// be empty, as its sizes are divisors.
Vec2 texelCentre(const Texture2D& texture, int x, int y) {
    const Image& img = texture.image();
    const double invW = 1.0 / img.width(), invH = 1.0 / img.height();
    return {float((x + 0.5) * invW), float((y + 0.5) * invH)};
}

namespace {
uint64_t nextProgramId() {
    // Ids start at 1 and differ even between programs of the same name. Only uniqueness matters,
    // so relaxed ordering is enough.
    static std::atomic<uint64_t> next{1};
    return next.fetch_add(1, std::memory_order_relaxed);
}
} // namespace

ShaderProgram::ShaderProgram(std::string name, std::string vertexSource, std::string fragmentSource,
                             FragmentFn fragment)
    : ShaderProgram(std::move(name), std::move(vertexSource), std::move(fragmentSource), std::move(fragment), nullptr) {
}

ShaderProgram::ShaderProgram(std::string name, std::string vertexSource, std::string fragmentSource,
                             FragmentFn fragment, SpanFn span)
    : name_(std::move(name)), vertexSource_(std::move(vertexSource)), fragmentSource_(std::move(fragmentSource)),
      fragment_(std::move(fragment)), span_(std::move(span)), id_(nextProgramId()) {
    if (!fragment_) {
        // A program without a fragment function draws like the standard one.
        fragment_ = [](const FragmentInput& in) {
            return Color4F{in.texel.r * in.vertexColor.r, in.texel.g * in.vertexColor.g, in.texel.b * in.vertexColor.b,
                           in.texel.a * in.vertexColor.a};
        };
    }
    if (!g_buildingBuiltin) ++g_compiled;
}

int ShaderProgram::compileCount() { return g_compiled; }

ProgramCache* ProgramCache::getInstance() {
    static ProgramCache cache;
    return &cache;
}

ProgramCache::ProgramCache() {
    g_buildingBuiltin = true;
    auto standard = std::make_shared<ShaderProgram>(SHADER_POSITION_TEXTURE_COLOR_NO_MVP, kStandardVertex,
                                                    kStandardFragment, nullptr);
    g_buildingBuiltin = false;
    programs_[SHADER_POSITION_TEXTURE_COLOR_NO_MVP] = standard;
    // Both names share one object, so looking up either gives the same program and id.
    programs_[SHADER_POSITION_TEXTURE_COLOR] = standard;
    standard_ = standard;
}

ShaderProgramPtr ProgramCache::getProgram(const std::string& name) const {
    auto it = programs_.find(name);
    return it == programs_.end() ? nullptr : it->second;
}

// Replaces an existing entry of that name, but standard_ keeps pointing at the built-in program.
void ProgramCache::addProgram(const ShaderProgramPtr& program, const std::string& name) {
    if (program) programs_[name] = program;
}

} // namespace engine
