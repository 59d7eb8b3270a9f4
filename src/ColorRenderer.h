// Draws a node, and optionally its subtree, grey, highlighted or normal again by giving it a shader program;
// can give a text label a green outline. Each program is compiled at most once per process: grey and
// highlight live in the engine's program cache by name, the outline program in this module.
#pragma once

#include "engine/Node.h"
#include "engine/ShaderProgram.h"

#include <string>

class ColorRenderer {
public:
    // A node with this tag keeps its own program, and so does its whole subtree, in every tint walk.
    static constexpr int KEEP_PROGRAM_TAG = 900;
    static constexpr const char* GRAY_PROGRAM_NAME = "CUSTOM_SHADER_NAME_POSITION_TEXTURE_COLOR_GRAY";
    static constexpr const char* HL_PROGRAM_NAME = "CUSTOM_SHADER_NAME_POSITION_TEXTURE_COLOR_HL";
    // Name of the platform's standard program (textured, vertex-coloured, no model-view-projection step).
    static constexpr const char* NORMAL_PROGRAM_NAME = engine::ProgramCache::SHADER_POSITION_TEXTURE_COLOR_NO_MVP;
    // Texture-coordinate offset of the outline's four diagonal taps.
    static constexpr float OUTLINE_OFFSET = 0.01f;

    static void changeToGray(const engine::NodePtr& node, bool includeChildren);
    static void changeToHl(const engine::NodePtr& node, bool includeChildren);
    static void changeToNormal(const engine::NodePtr& node, bool includeChildren);
    // Gives the outline program to that label alone, whatever its tag.
    static void labelFilter(const engine::NodePtr& label);

    // The programs themselves (compiled on first use).
    static engine::ShaderProgramPtr grayProgram();
    static engine::ShaderProgramPtr hlProgram();
    static engine::ShaderProgramPtr normalProgram();
    static engine::ShaderProgramPtr outlineProgram();

    // The fragment arithmetic the renderer runs per texel (GLSL twins below).
    static engine::Color4F grayFragment(const engine::FragmentInput& in);
    static engine::Color4F hlFragment(const engine::FragmentInput& in);
    static engine::Color4F outlineFragment(const engine::FragmentInput& in);
    // The same arithmetic over a row of texels, byte for byte; the programs draw through these.
    static void graySpan(const engine::FragmentSpan& span);
    static void hlSpan(const engine::FragmentSpan& span);
    static void outlineSpan(const engine::FragmentSpan& span);

    static const char* vertexSource();
    static const char* grayFragmentSource();
    static const char* hlFragmentSource();
    static const char* outlineFragmentSource();

private:
    // The program cached under the name, else the shared vertex stage with this fragment stage, compiled,
    // linked and cached under the name.
    static engine::ShaderProgramPtr lookup(const std::string& name, const char* fragmentSource,
                                           engine::ShaderProgram::FragmentFn fragment,
                                           engine::ShaderProgram::SpanFn span);
    static void tint(const engine::ShaderProgramPtr& program, const engine::NodePtr& node, bool includeChildren);
};
