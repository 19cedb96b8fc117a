// The first lines of the GPU shaders for the context that is current: GLSL ES 3.00
// with default precisions on OpenGL ES and WebGL 2, GLSL 3.30 on a desktop OpenGL
// 3.3 core context (which has no precision lines to give).
#pragma once
#include <GLES3/gl3.h>

#include <cstring>

namespace yard {

inline const char* glslPrelude(GLenum shaderKind) {
    const auto* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    if (version && std::strncmp(version, "OpenGL ES", 9) != 0) return "#version 330 core\n";
    return shaderKind == GL_FRAGMENT_SHADER ? "#version 300 es\nprecision highp float;\nprecision highp int;\n"
                                            : "#version 300 es\n";
}

}  // namespace yard
