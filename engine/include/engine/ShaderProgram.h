// Shader programs: GLSL sources kept for the record, and the equivalent fragment function the software
// renderer runs per texel (or, when given, a span function that shades a row of texels at once).
// ProgramCache keeps programs by name; the standard program is preloaded.
#pragma once

#include "engine/Types.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>

namespace engine {

class Texture2D;

struct FragmentInput {
    Color4F vertexColor;                // tint and opacity, 0..1
    Vec2 texCoord;                      // 0..1, origin top-left of the texture
    const Texture2D* texture = nullptr; // for programs that sample neighbours
    Color4F texel;                      // the sampled texel at texCoord, 0..1 straight alpha
};

// Sample a texture at a coordinate (0..1), clamped to the edge.
Color4F sampleTexture(const Texture2D& texture, Vec2 texCoord);

// The texture coordinate the renderer gives a fragment drawn from texel (x, y): that texel's centre, so
// that sampling it again is exact.
Vec2 texelCentre(const Texture2D& texture, int x, int y);

// The byte the renderer writes for a fragment channel: clamped to 0..1, then v * 255 rounded to nearest,
// halves away from zero. Written without a library call since it runs per channel of every texel.
inline uint8_t fragmentByte(float v) {
    if (!(v > 0.f)) return 0;
    if (v >= 1.f) return 255;
    const float x = v * 255.f; // in (0, 255): truncation is the floor and x - floor(x) is exact
    const int i = int(x);
    return uint8_t(i + (x - float(i) >= 0.5f ? 1 : 0));
}

// A run of texels shaded in one call: the fast form of a fragment function. For texel i it must write to
// out[4i..4i+3] exactly the bytes the renderer makes of the fragment function's result for that texel
// (fragmentByte of r, g, b, a), so a program draws the same pixels with or without it.
struct FragmentSpan {
    // As in FragmentInput; the renderer's floats are byte * (1.f / 255.f), for the tint and each texel.
    Color4F vertexColor;
    const Texture2D* texture = nullptr; // for programs that sample neighbours
    const uint8_t* texels = nullptr;    // count RGBA texels, the bytes of FragmentInput::texel
    // Texel i lies at column x0 + i * dx and row y0 + i * dy of the texture or, where these are given, at
    // texelX[i] and texelY[i]. Its fragment's texCoord is texelCentre(*texture, column, row).
    const int* texelX = nullptr;
    const int* texelY = nullptr;
    int x0 = 0, y0 = 0, dx = 0, dy = 0;
    int count = 0;
    uint8_t* out = nullptr; // count RGBA results

    int column(int i) const { return texelX ? texelX[i] : x0 + i * dx; }
    int row(int i) const { return texelY ? texelY[i] : y0 + i * dy; }
};

class ShaderProgram {
public:
    using FragmentFn = std::function<Color4F(const FragmentInput&)>;
    using SpanFn = std::function<void(const FragmentSpan&)>;
    ShaderProgram(std::string name, std::string vertexSource, std::string fragmentSource, FragmentFn fragment);
    // With a span function the renderer shades whole rows through it; the fragment function stays the
    // reference it must match byte for byte.
    ShaderProgram(std::string name, std::string vertexSource, std::string fragmentSource, FragmentFn fragment,
                  SpanFn span);
    const std::string& name() const { return name_; }
    const std::string& vertexSource() const { return vertexSource_; }
    const std::string& fragmentSource() const { return fragmentSource_; }
    Color4F shade(const FragmentInput& in) const { return fragment_(in); }
    bool hasSpan() const { return bool(span_); }
    void shadeSpan(const FragmentSpan& span) const { span_(span); }
    // Counts how many programs were compiled in this process (for tests of compile-once rules).
    static int compileCount();
    // Unique to this program in this process: results kept for a program are never taken for another's.
    uint64_t id() const { return id_; }
    void updateUniforms() {}

private:
    std::string name_, vertexSource_, fragmentSource_;
    FragmentFn fragment_;
    SpanFn span_;
    uint64_t id_;
};
using ShaderProgramPtr = std::shared_ptr<ShaderProgram>;

class ProgramCache {
public:
    static constexpr const char* SHADER_POSITION_TEXTURE_COLOR_NO_MVP = "ShaderPositionTextureColor_noMVP";
    static constexpr const char* SHADER_POSITION_TEXTURE_COLOR = "ShaderPositionTextureColor";
    static ProgramCache* getInstance();
    ShaderProgramPtr getProgram(const std::string& name) const;
    void addProgram(const ShaderProgramPtr& program, const std::string& name);
    // The standard textured, vertex-coloured program (texel times vertex colour).
    ShaderProgramPtr standardProgram() const { return standard_; }

private:
    ProgramCache();
    std::unordered_map<std::string, ShaderProgramPtr> programs_;
    ShaderProgramPtr standard_;
};

} // namespace engine
