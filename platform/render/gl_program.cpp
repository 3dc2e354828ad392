/*
 * Builds a GL program from two sources in one call, passing the driver's log back as text on
 * failure. Shaders and programs created on the way are deleted on each failure path, so the caller
 * owns only the program returned.
 */
#include "platform/render/gl_program.h"

#include <vector>

namespace render {

namespace {

std::string shader_log(GLuint s) {
    GLint n = 0;
    glGetShaderiv(s, GL_INFO_LOG_LENGTH, &n);
    // At least one zeroed char, so an empty log still reads as a terminated string.
    std::vector<char> buf(std::size_t(n > 0 ? n : 1));
    glGetShaderInfoLog(s, GLsizei(buf.size()), nullptr, buf.data());
    return buf.data();
}

GLuint compile(GLenum kind, const char* src, std::string& error) {
    GLuint s = glCreateShader(kind);
    glShaderSource(s, 1, &src, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        error = std::string(kind == GL_VERTEX_SHADER ? "vertex" : "fragment") +
                " shader: " + shader_log(s);
        glDeleteShader(s);
        return 0;
    }
    return s;
}

}  // namespace

// Needs a current GL context. On success `error` is left as it was, so test the result instead.
GLuint build_program(const char* vertex, const char* fragment, std::string& error) {
    GLuint vs = compile(GL_VERTEX_SHADER, vertex, error);
    if (!vs) return 0;
    GLuint fs = compile(GL_FRAGMENT_SHADER, fragment, error);
    if (!fs) {
        glDeleteShader(vs);
        return 0;
    }
    GLuint p = glCreateProgram();
    glAttachShader(p, vs);
    glAttachShader(p, fs);
    glLinkProgram(p);
    // GL keeps an attached shader until its program is deleted, so this only gives up our own
    // hold.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(p, GL_LINK_STATUS, &ok);
    if (!ok) {
        GLint n = 0;
        glGetProgramiv(p, GL_INFO_LOG_LENGTH, &n);
        std::vector<char> buf(std::size_t(n > 0 ? n : 1));
        glGetProgramInfoLog(p, GLsizei(buf.size()), nullptr, buf.data());
        error = std::string("link: ") + buf.data();
        glDeleteProgram(p);
        return 0;
    }
    return p;
}

}  // namespace render
