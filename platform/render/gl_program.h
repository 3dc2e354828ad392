#pragma once
// Compiling and linking GLSL programs.
#include <string>

#include <epoxy/gl.h>

namespace render {

// 0 with `error` set when a stage does not compile or the program does not link.
GLuint build_program(const char* vertex, const char* fragment, std::string& error);

}  // namespace render
