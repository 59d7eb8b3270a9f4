// Shader programs: GLSL sources kept for the record, and the equivalent fragment function the software
// renderer runs per texel. ProgramCache keeps programs by name; the standard program is preloaded.
#pragma once

#include "engine/Types.h"

#include <functional>
#include <memory>
#include <string>
#include <unordered_map>

namespace engine {

class Texture2D;

struct FragmentInput {
    Color4F vertexColor;    // tint and opacity, 0..1
    Vec2 texCoord;          // 0..1, origin top-left of the texture
    const Texture2D* texture = nullptr; // for programs that sample neighbours
    Color4F texel;          // the sampled texel at texCoord, 0..1 straight alpha
};

// Sample a texture at a coordinate (0..1), clamped to the edge.
Color4F sampleTexture(const Texture2D& texture, Vec2 texCoord);

class ShaderProgram {
public:
    using FragmentFn = std::function<Color4F(const FragmentInput&)>;
    ShaderProgram(std::string name, std::string vertexSource, std::string fragmentSource, FragmentFn fragment);
    const std::string& name() const { return name_; }
    const std::string& vertexSource() const { return vertexSource_; }
    const std::string& fragmentSource() const { return fragmentSource_; }
    Color4F shade(const FragmentInput& in) const { return fragment_(in); }
    // Counts how many programs were compiled in this process (for tests of compile-once rules).
    static int compileCount();
    void updateUniforms() {}

private:
    std::string name_, vertexSource_, fragmentSource_;
    FragmentFn fragment_;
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
