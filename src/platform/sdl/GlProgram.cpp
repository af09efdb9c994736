// Builds a GL ES 3 program from a vertex and a fragment shader's source.
#include "platform/sdl/GlProgram.h"

#define GL_GLEXT_PROTOTYPES 1
#include <GLES3/gl3.h>

#include <string>

#include "platform/Log.h"

namespace engine::sdl {

namespace {

GLuint compile(GLenum kind, const char* source, const char* what) {
  const GLuint shader = glCreateShader(kind);
  glShaderSource(shader, 1, &source, nullptr);
  glCompileShader(shader);
  GLint ok = 0;
  glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    char log[1024] = {};
    glGetShaderInfoLog(shader, sizeof log, nullptr, log);
    logError(std::string(what) + " shader does not compile: " + log);
    glDeleteShader(shader);
    return 0;
  }
  return shader;
}

}  // namespace

unsigned linkProgram(const char* vertexSource, const char* fragmentSource, const char* what) {
  const GLuint vs = compile(GL_VERTEX_SHADER, vertexSource, what);
  const GLuint fs = compile(GL_FRAGMENT_SHADER, fragmentSource, what);
  GLuint program = 0;
  if (vs && fs) {
    program = glCreateProgram();
    glAttachShader(program, vs);
    glAttachShader(program, fs);
    glLinkProgram(program);
    GLint ok = 0;
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    if (!ok) {
      char log[1024] = {};
      glGetProgramInfoLog(program, sizeof log, nullptr, log);
      logError(std::string(what) + " shaders do not link: " + log);
      glDeleteProgram(program);
      program = 0;
    }
  }
  if (vs) glDeleteShader(vs);
  if (fs) glDeleteShader(fs);
  return program;
}

}  // namespace engine::sdl
