// What the GL ES 3 painters share: building a program from a vertex and a fragment shader's
// source, the unit quad they draw rectangles with, and the white pixel untextured draws sample.
#pragma once

#include <cstddef>

namespace engine::sdl {

// The linked program, or 0 after one error line (naming `what`) with the driver's log.
unsigned linkProgram(const char* vertexSource, const char* fragmentSource, const char* what);

// A vertex array of the unit square's four corners (triangle strip, attribute 0, two floats) and
// its buffer. Leaves the new vertex array bound.
void makeUnitQuad(unsigned& vao, unsigned& vbo);

// A 1x1 white RGBA texture, sampled nearest. Leaves it bound to GL_TEXTURE_2D.
unsigned makeWhiteTexture();

// Writes `bytes` of `data` at the start of the buffer bound to `target` (GL_ARRAY_BUFFER, ...),
// first growing its storage, to at least twice what it was, when it holds less than that.
// `capacity` is the storage's size in bytes, kept by the caller. A steady frame's upload then
// takes no new storage from the driver.
void uploadGrowing(unsigned target, size_t& capacity, const void* data, size_t bytes);

}  // namespace engine::sdl
