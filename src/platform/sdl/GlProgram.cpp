// Builds GL ES 3 programs, the unit quad and the white pixel the painters share.
#include "platform/sdl/GlProgram.h"

// Turns shader sources into linked programs and makes or fills the GL objects painters draw with.
// Both build stages report failure as id 0 after logging, so callers test the id. No state is kept
// here: ids pass to the caller, who must delete them, and a GL context must be current.
#define GL_GLEXT_PROTOTYPES 1
#include <GLES3/gl3.h>

#include <algorithm>
#include <cstdint>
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
  // Compiled even when the vertex shader failed, so one run logs the errors of both.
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
  // An attached shader is only marked for deletion and lives until its program goes, so the linked
  // program stays usable.
  if (vs) glDeleteShader(vs);
  if (fs) glDeleteShader(fs);
  return program;
}

void makeUnitQuad(unsigned& vao, unsigned& vbo) {
  const float corners[] = {0, 0, 1, 0, 0, 1, 1, 1};
  glGenVertexArrays(1, &vao);
  glGenBuffers(1, &vbo);
  glBindVertexArray(vao);
  glBindBuffer(GL_ARRAY_BUFFER, vbo);
  glBufferData(GL_ARRAY_BUFFER, sizeof corners, corners, GL_STATIC_DRAW);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, nullptr);
}

unsigned makeWhiteTexture() {
  const uint8_t white[4] = {255, 255, 255, 255};
  GLuint id = 0;
  glGenTextures(1, &id);
  glBindTexture(GL_TEXTURE_2D, id);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
  // The default minifying filter expects mipmaps; with this single level the texture would be
  // incomplete and sample black.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  return id;
}

void uploadGrowing(unsigned target, size_t& capacity, const void* data, size_t bytes) {
  if (bytes > capacity) {
    // With capacity 100, a write of 120 bytes allocates 200, and one of 500 allocates 500. The old
    // contents are dropped, so data must hold everything the next draw reads.
    capacity = std::max(bytes, 2 * capacity);
    glBufferData(target, static_cast<GLsizeiptr>(capacity), nullptr, GL_DYNAMIC_DRAW);
  }
  glBufferSubData(target, 0, static_cast<GLsizeiptr>(bytes), data);
}

}  // namespace engine::sdl
