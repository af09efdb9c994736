// Builds a GL ES 3 program from a vertex and a fragment shader's source; the renderers share it.
#pragma once

namespace engine::sdl {

// The linked program, or 0 after one error line (naming `what`) with the driver's log.
unsigned linkProgram(const char* vertexSource, const char* fragmentSource, const char* what);

}  // namespace engine::sdl
