// What the GL ES 3 painters share: building a program from a vertex and a fragment shader's
// source, the unit quad they draw rectangles with, and the white pixel untextured draws sample.
#pragma once

namespace engine::sdl {

// The linked program, or 0 after one error line (naming `what`) with the driver's log.
unsigned linkProgram(const char* vertexSource, const char* fragmentSource, const char* what);

// A vertex array of the unit square's four corners (triangle strip, attribute 0, two floats) and
// its buffer. Leaves the new vertex array bound.
void makeUnitQuad(unsigned& vao, unsigned& vbo);

// A 1x1 white RGBA texture, sampled nearest. Leaves it bound to GL_TEXTURE_2D.
unsigned makeWhiteTexture();

}  // namespace engine::sdl
