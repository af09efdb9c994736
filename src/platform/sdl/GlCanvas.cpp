// Painting the interface: canvas images and texts and the immediate pass's texts as quads.
#include "platform/sdl/GlCanvas.h"

#include "platform/sdl/GlProgram.h"

// Turns canvas draws and texts into textured quads and paints them in order. build() and
// textQuad() look up each picture's or text's place and append Quads; drawQuads() then saves the
// GL state, and quad() gathers vertices that go out in one draw call until bind() has to change a
// texture. Pictures sit on unit 0 and texts on unit 1, so alternating between them does not break
// a run. prepare() must come before drawPrepared(), because the quads kept between them hold
// texture names and coordinates already worked out. A frame counter stamps each sprite used, which
// decides what is freed later.
#define GL_GLEXT_PROTOTYPES 1
#include <GLES3/gl3.h>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <string>
#include <utility>

#include "platform/Gui.h"
#include "platform/Log.h"

namespace engine::sdl {

namespace {

// Rects arrive in framebuffer pixels from the bottom left; texture coordinates per quad.
constexpr const char* kVertex = R"(#version 300 es
layout(location = 0) in vec2 aPixel;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
layout(location = 3) in float aCoverage;
uniform vec2 uScreen;
out vec2 vUv;
out vec4 vColor;
out float vCoverage;
void main() {
  vUv = aUv;
  vColor = aColor;
  vCoverage = aCoverage;
  gl_Position = vec4(aPixel / uScreen * 2.0 - 1.0, 0.0, 1.0);
}
)";

// Both textures are sampled for each fragment and vCoverage, 0 or 1 at all corners of a quad,
// picks one of them. That is why both units need a usable texture even when a quad needs just one.
constexpr const char* kFragment = R"(#version 300 es
precision mediump float;
in highp vec2 vUv;
in vec4 vColor;
in float vCoverage;
uniform sampler2D uTex;
uniform sampler2D uText;
out vec4 fragColor;
void main() {
  // Pictures on one unit, texts on the other, so switching between them binds nothing.
  vec4 t = texture(uTex, vUv);
  // A text texture holds coverage alone (red channel): white glyphs with that alpha.
  float c = texture(uText, vUv).r;
  fragColor = mix(t, vec4(1.0, 1.0, 1.0, c), vCoverage) * vColor;
}
)";

// Floats a vertex: pixel xy, uv, colour rgba, coverage.
constexpr int kFloats = 9;

// The GL state the painter changes, read at the start of a call and put back at its end, so
// the renderer's passes before and after see what they left.
class SavedState {
 public:
  // Must be made before begin(), which overwrites this state. It leaves unit 0 active.
  SavedState() {
    glGetIntegerv(GL_CURRENT_PROGRAM, &program_);
    glGetIntegerv(GL_VERTEX_ARRAY_BINDING, &vao_);
    glGetIntegerv(GL_ARRAY_BUFFER_BINDING, &buffer_);
    blend_ = glIsEnabled(GL_BLEND);
    depthTest_ = glIsEnabled(GL_DEPTH_TEST);
    cullFace_ = glIsEnabled(GL_CULL_FACE);
    scissor_ = glIsEnabled(GL_SCISSOR_TEST);
    glGetIntegerv(GL_BLEND_SRC_RGB, &blendFunc_[0]);
    glGetIntegerv(GL_BLEND_DST_RGB, &blendFunc_[1]);
    glGetIntegerv(GL_BLEND_SRC_ALPHA, &blendFunc_[2]);
    glGetIntegerv(GL_BLEND_DST_ALPHA, &blendFunc_[3]);
    glGetIntegerv(GL_BLEND_EQUATION_RGB, &equation_[0]);
    glGetIntegerv(GL_BLEND_EQUATION_ALPHA, &equation_[1]);
    glGetIntegerv(GL_VIEWPORT, viewport_);
    // Read before the switches below, which would otherwise hide the caller's active unit.
    glGetIntegerv(GL_ACTIVE_TEXTURE, &unit_);
    glActiveTexture(GL_TEXTURE1);
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &texture1_);
    glActiveTexture(GL_TEXTURE0);
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &texture_);
  }
  ~SavedState() {
    glUseProgram(static_cast<GLuint>(program_));
    glBindVertexArray(static_cast<GLuint>(vao_));
    glBindBuffer(GL_ARRAY_BUFFER, static_cast<GLuint>(buffer_));
    enable(GL_BLEND, blend_);
    enable(GL_DEPTH_TEST, depthTest_);
    enable(GL_CULL_FACE, cullFace_);
    enable(GL_SCISSOR_TEST, scissor_);
    glBlendFuncSeparate(static_cast<GLenum>(blendFunc_[0]), static_cast<GLenum>(blendFunc_[1]),
                        static_cast<GLenum>(blendFunc_[2]), static_cast<GLenum>(blendFunc_[3]));
    glBlendEquationSeparate(static_cast<GLenum>(equation_[0]), static_cast<GLenum>(equation_[1]));
    glViewport(viewport_[0], viewport_[1], viewport_[2], viewport_[3]);
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(texture1_));
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(texture_));
    // Last, since restoring the two bindings changes the active unit.
    glActiveTexture(static_cast<GLenum>(unit_));
  }
  SavedState(const SavedState&) = delete;
  SavedState& operator=(const SavedState&) = delete;

 private:
  static void enable(GLenum cap, GLboolean on) { on ? glEnable(cap) : glDisable(cap); }

  GLint program_ = 0, vao_ = 0, buffer_ = 0, unit_ = 0, texture_ = 0, texture1_ = 0;
  GLint blendFunc_[4] = {}, equation_[2] = {}, viewport_[4] = {};
  GLboolean blend_ = GL_FALSE, depthTest_ = GL_FALSE, cullFace_ = GL_FALSE, scissor_ = GL_FALSE;
};

// Where a box of `size` starts in a span [start, start + length) for an alignment -1, 0, 1,
// on a whole pixel so that glyphs land 1:1 on the framebuffer's pixels.
float alignedStart(float start, float length, float size, int align) {
  // In a span from 10 of length 101, a box of 20 starts at 10, 51 (50.5 rounded up) or 91. A box
  // larger than the span sticks out on both sides when centred.
  const float s = align < 0   ? start
                  : align > 0 ? start + length - size
                              : start + (length - size) * 0.5f;
  return std::floor(s + 0.5f);
}

}  // namespace

GlCanvas::GlCanvas(std::string latinFont, std::string cjkFont)
    : text_(std::move(latinFont), std::move(cjkFont)) {
  program_ = linkProgram(kVertex, kFragment, "interface");
  // Without a program the uniform lookups are skipped, and the painting methods return early on
  // program_ == 0.
  if (program_) {
    uScreen_ = glGetUniformLocation(program_, "uScreen");
    uTex_ = glGetUniformLocation(program_, "uTex");
    uText_ = glGetUniformLocation(program_, "uText");
  }
  GLint previousVao = 0;
  glGetIntegerv(GL_VERTEX_ARRAY_BINDING, &previousVao);

  // Quads go in runs, two triangles each, their corners' data in one buffer.
  GLint previousBuffer = 0;
  glGetIntegerv(GL_ARRAY_BUFFER_BINDING, &previousBuffer);
  glGenVertexArrays(1, &vao_);
  glGenBuffers(1, &vbo_);
  glBindVertexArray(vao_);
  glBindBuffer(GL_ARRAY_BUFFER, vbo_);
  const GLsizei stride = kFloats * sizeof(float);
  const int sizes[] = {2, 2, 4, 1};
  // Offsets run 0, 2, 4, 8 floats and the sizes add up to kFloats; a new attribute has to change
  // the sizes, kFloats, the shader and quad() together. Each pointer call records the buffer bound
  // at that moment in the vertex array, so vbo_ must be bound here.
  for (GLuint i = 0, offset = 0; i < 4; offset += static_cast<GLuint>(sizes[i]), ++i) {
    glEnableVertexAttribArray(i);
    glVertexAttribPointer(i, sizes[i], GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(offset * sizeof(float)));
  }
  // The vertex array has already recorded vbo_ for its attributes, so putting the caller's buffer
  // back does not disturb it.
  glBindBuffer(GL_ARRAY_BUFFER, static_cast<GLuint>(previousBuffer));
  // Room for 256 quads of six vertices.
  vertices_.reserve(256 * 6 * kFloats);
  glBindVertexArray(static_cast<GLuint>(previousVao));

  // Made as pages are, so that drawing with them needs no sampling code of its own.
  uint8_t white[16];
  std::fill(std::begin(white), std::end(white), uint8_t{255});
  const uint8_t blank[4] = {};
  white_ = GlAtlas::makeTexture(GlAtlas::Format::Rgba8, 2, 2, white);
  blank_ = GlAtlas::makeTexture(GlAtlas::Format::R8, 2, 2, blank);

  draws_.reserve(128);
  sprites_.reserve(64);
}

GlCanvas::~GlCanvas() {
  glDeleteTextures(1, &white_);
  glDeleteTextures(1, &blank_);
  glDeleteBuffers(1, &vbo_);
  glDeleteVertexArrays(1, &vao_);
  if (program_) glDeleteProgram(program_);
}

// Returns null for a picture without size or with too few bytes, and build() then paints plain
// colour. The pointer leads into the atlas's table, which another upload may move, so use it
// before the next call.
const GlAtlas::Place* GlCanvas::sprite(const Texture* tex) {
  if (tex->width <= 0 || tex->height <= 0 ||
      tex->rgba.size() < static_cast<size_t>(tex->width) * static_cast<size_t>(tex->height) * 4)
    return nullptr;
  GpuSprite& gpu = sprites_[tex];
  // Stamped on each use, even when nothing is uploaded; freeSpritesUnseenFor() goes by this.
  gpu.lastSeen = frame_;
  // Uploads again when the version or the serial differs. A failed upload leaves handle 0, so the
  // next use tries again.
  if (gpu.handle == 0 || gpu.version != tex->version || gpu.serial != tex->serial) {
    gpu.serial = tex->serial;
    gpu.version = tex->version;
    gpu.handle = atlas_.replace(gpu.handle, tex->rgba.data(), tex->width, tex->height);
    if (gpu.handle == 0) return nullptr;
  }
  return &atlas_.place(gpu.handle);
}

// Draws one quad for each kind of texture and sampling shape, so the driver meets these
// combinations here and not in the middle of a frame.
void GlCanvas::warmUp(int width, int height) {
  if (program_ == 0 || width <= 0 || height <= 0) return;
  const SavedState saved;
  begin(width, height);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  // Holds 3 x 3 texels of four bytes, so no sampling shape may be larger than that.
  const uint8_t blank[4 * 3 * 3] = {};
  for (const bool coverage : {false, true}) {
    // Power-of-two sides or not, beside a page-like texture on the other unit (a sprite or
    // text too big for a page has a texture of its own).
    for (const auto& [w, h] : kSamplingShapes) {
      unsigned id = 0;
      glGenTextures(1, &id);
      bind(coverage ? 1 : 0, id);
      if (coverage) {
        glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, w, h, 0, GL_RED, GL_UNSIGNED_BYTE, blank);
      } else {
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, blank);
      }
      const GLint filter = coverage ? GL_NEAREST : GL_LINEAR;
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
      bind(coverage ? 0 : 1, coverage ? white_ : blank_);
      // Spans -64 to -48 on both axes, off the screen, so no pixel changes.
      quad({{-64, -64, 16, 16}, {0, 0, 1, 1}, {1, 1, 1, 1}, id, coverage});
      // The quad must be drawn before its texture is deleted.
      flush();
      // Forgets the name in bound_ as well: GL may hand the same name out for the next shape, and
      // bind() would then take it for already bound.
      bind(coverage ? 1 : 0, 0);
      glDeleteTextures(1, &id);
    }
  }
}

// Sets up everything the quads need and assumes nothing about what ran before. The caller holds a
// SavedState, as none of this is undone here.
void GlCanvas::begin(int width, int height) {
  glViewport(0, 0, width, height);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  glDisable(GL_SCISSOR_TEST);
  glEnable(GL_BLEND);
  glBlendEquation(GL_FUNC_ADD);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  glUseProgram(program_);
  glUniform2f(uScreen_, static_cast<float>(width), static_cast<float>(height));
  glUniform1i(uTex_, 0);
  glUniform1i(uText_, 1);
  // Unit 0 stays the active one from here on; bind() relies on that and restores it.
  glActiveTexture(GL_TEXTURE0);
  glBindVertexArray(vao_);
  glBindBuffer(GL_ARRAY_BUFFER, vbo_);
  // No real texture has this name, so the first bind() on each unit reaches GL whatever was bound
  // outside.
  bound_[0] = bound_[1] = ~0u;
  vertices_.clear();
}

// Needs vao_ and vbo_ bound, as begin() leaves them. The vector keeps its storage for the next
// run.
void GlCanvas::flush() {
  if (vertices_.empty()) return;
  uploadGrowing(GL_ARRAY_BUFFER, vboBytes_, vertices_.data(), vertices_.size() * sizeof(float));
  glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(vertices_.size() / kFloats));
  vertices_.clear();
}

void GlCanvas::bind(int unit, unsigned texture) {
  if (bound_[unit] == texture) return;
  // The quads gathered so far were for the texture bound before.
  flush();
  bound_[unit] = texture;
  if (unit == 1) glActiveTexture(GL_TEXTURE1);
  glBindTexture(GL_TEXTURE_2D, texture);
  if (unit == 1) glActiveTexture(GL_TEXTURE0);
}

void GlCanvas::quad(const Quad& q) {
  // The unit a quad does not sample still needs a texture of a kind the warm-up drew with.
  if (bound_[0] == ~0u) bind(0, white_);
  if (bound_[1] == ~0u) bind(1, blank_);
  Rect uv = q.texCoords;
  if (q.coverage) {
    bind(1, q.texture);
  } else if (q.texture != 0) {
    bind(0, q.texture);
  } else if (atlas_.isPage(bound_[0])) {
    // Plain colour from the bound page's white texel: no rebinding between sprites and colours.
    const float t = atlas_.whiteTexel();
    // A rect of no size makes all corners sample one point. With a border of 1 on a 1024 x 512
    // page that is (1.5 / 1024, 1.5 / 512), the middle of the white texel.
    uv = {t / static_cast<float>(atlas_.pageWidth()), t / static_cast<float>(atlas_.pageHeight()),
          0, 0};
  } else {
    bind(0, white_);
    uv = {0.5f, 0.5f, 0, 0};
  }
  const float coverage = q.coverage ? 1.0f : 0.0f;
  const Rect& p = q.pixels;
  const float corners[4][2] = {{0, 0}, {1, 0}, {0, 1}, {1, 1}};
  // Two triangles that share the diagonal from corner 1 to corner 2, so a quad adds six vertices,
  // or 54 floats.
  for (const int c : {0, 1, 2, 2, 1, 3}) {
    const float cx = corners[c][0], cy = corners[c][1];
    const float v[kFloats] = {p.x + cx * p.width,
                              p.y + cy * p.height,
                              uv.x + cx * uv.width,
                              uv.y + cy * uv.height,
                              q.color.r,
                              q.color.g,
                              q.color.b,
                              q.color.a,
                              coverage};
    vertices_.insert(vertices_.end(), std::begin(v), std::end(v));
  }
}

void GlCanvas::textQuad(std::string_view text, Rect rect, float fontPixels, int alignX, int alignY,
                        Color color, std::vector<Quad>& out) {
  // The quad takes the size of the text's texture, not of the rect: the rect just places it, and a
  // long text runs past it unscaled.
  const TextTexture* t = text_.get(text, fontPixels, alignX);
  if (t == nullptr) return;
  const float w = static_cast<float>(t->width), h = static_cast<float>(t->height);
  const float x = alignedStart(rect.x, rect.width, w, alignX);
  const float y = alignedStart(rect.y, rect.height, h, alignY);
  // The texture's rows run from the top, the quad's v from the bottom.
  const float tw = static_cast<float>(t->texWidth), th = static_cast<float>(t->texHeight);
  // Starts at the bottom row and has a negative height. A text at y = 4, 10 high, in a texture 100
  // high runs from v = 0.14 at the quad's bottom to 0.04 at its top.
  const Rect uv{static_cast<float>(t->x) / tw, (static_cast<float>(t->y) + h) / th, w / tw,
                -h / th};
  out.push_back({{x, y, w, h}, uv, color, t->id, true});
}

// Appends in the order of the draws, which is the painting order, and leaves it to the caller to
// clear `out`.
void GlCanvas::build(const std::vector<CanvasDraw>& draws, std::vector<Quad>& out) {
  for (const CanvasDraw& d : draws) {
    if (d.kind == CanvasDraw::Kind::Text) {
      if (d.text != nullptr)
        textQuad(*d.text, d.rect, d.fontPixels, d.alignX, d.alignY, d.color, out);
      continue;
    }
    ImagePiece pieces[3];
    const int n = imagePieces(d, pieces);
    // No pieces means nothing of the image shows, so its sprite is neither uploaded nor stamped as
    // seen.
    if (n == 0) continue;
    const GlAtlas::Place* at = d.texture != nullptr ? sprite(d.texture) : nullptr;
    // With no texture, or one that sprite() turns down, the first piece is filled with the draw's
    // colour.
    if (at == nullptr) {
      out.push_back({pieces[0].pixels, {0, 0, 0, 0}, d.color, 0, false});
      continue;
    }
    // Rows were uploaded from the top, so GL's t runs down the picture while v runs up; the
    // sprite's part of its page is its own texels.
    const float sx = static_cast<float>(at->width) / static_cast<float>(at->texWidth);
    const float sy = static_cast<float>(at->height) / static_cast<float>(at->texHeight);
    const float x0 = static_cast<float>(at->x) / static_cast<float>(at->texWidth);
    const float y0 = static_cast<float>(at->y) / static_cast<float>(at->texHeight);
    for (int i = 0; i < n; ++i) {
      const Rect& uv = pieces[i].uv;
      // Maps the piece's uv into the sprite's part of the page. With y0 = 0.05 and sy = 0.1, uv.y
      // = 0 gives 0.15, the picture's bottom row, and a full height of 1 ends at 0.05, its top
      // row.
      out.push_back({pieces[i].pixels,
                     {x0 + uv.x * sx, y0 + (1.0f - uv.y) * sy, uv.width * sx, -uv.height * sy},
                     d.color,
                     at->texture,
                     false});
    }
  }
}

void GlCanvas::drawQuads(const std::vector<Quad>& quads, int width, int height) {
  if (quads.empty() || program_ == 0 || width <= 0 || height <= 0) return;
  // Declared before begin() and destroyed after the last flush(), so the caller's state returns
  // once all is drawn.
  const SavedState saved;
  begin(width, height);
  for (const Quad& q : quads) quad(q);
  flush();
}

void GlCanvas::freeSpritesUnseenFor(uint64_t frames) {
  for (auto it = sprites_.begin(); it != sprites_.end();) {
    // lastSeen never passes frame_, so the unsigned difference cannot wrap. With frames = 0, just
    // the sprites used in the current frame stay.
    if (frame_ - it->second.lastSeen > frames) {
      atlas_.remove(it->second.handle);
      it = sprites_.erase(it);
    } else {
      ++it;
    }
  }
}

// Call it after the prepared quads are drawn, not between prepare() and drawPrepared(): compact()
// moves pictures and deletes old pages, while quads_ keeps the former names and coordinates.
void GlCanvas::releaseUnseen() {
  freeSpritesUnseenFor(0);
  // What is left was drawn this frame; holes the old scene left are packed away.
  atlas_.compact();
  text_.releaseUnused();
}

void GlCanvas::prepare(int width, int height) {
  // Advanced before build(), so that sprites used in this frame carry its number.
  ++frame_;
  text_.nextFrame();
  // Runs before the quads are built, so none of them can refer to a sprite freed here.
  if (frame_ % 60 == 0) freeSpritesUnseenFor(kUnseenFrames);
  // Cleared ahead of the early return, so drawPrepared() does not repaint the previous frame's
  // quads.
  quads_.clear();
  if (program_ == 0 || width <= 0 || height <= 0) return;
  canvasDrawList(draws_);
  build(draws_, quads_);
}

void GlCanvas::drawPrepared(int width, int height) { drawQuads(quads_, width, height); }

void GlCanvas::draw(int width, int height) {
  prepare(width, height);
  drawPrepared(width, height);
}

// Uses scratch_ and leaves frame_ and quads_ alone, so it may run between prepare() and
// drawPrepared().
void GlCanvas::drawList(const std::vector<CanvasDraw>& draws, int width, int height) {
  if (draws.empty() || program_ == 0 || width <= 0 || height <= 0) return;
  scratch_.clear();
  build(draws, scratch_);
  drawQuads(scratch_, width, height);
}

// On a screen 600 high, a rect at y = 10 and 30 high gets its bottom edge at 560.
void GlCanvas::guiTextQuad(std::string_view text, Rect rect, float fontPixels, int alignX,
                           Color tint, int height, std::vector<Quad>& out) {
  // The pass's rects run from the top; texts are vertically centred.
  const Rect fromBottom{rect.x, static_cast<float>(height) - rect.y - rect.height, rect.width,
                        rect.height};
  textQuad(text, fromBottom, fontPixels, alignX, 0, tint, out);
}

// Goes the same way as drawGuiText() without drawing, so the result matches the pixels painted
// there, counted from the bottom left. Empty when there is no text to show.
Rect GlCanvas::guiTextPixels(std::string_view text, Rect rect, float fontPixels, int alignX,
                             int height) {
  if (text.empty() || program_ == 0) return {};
  scratch_.clear();
  guiTextQuad(text, rect, fontPixels, alignX, Color{1, 1, 1, 1}, height, scratch_);
  return scratch_.empty() ? Rect{} : scratch_.front().pixels;
}

// Paints at once, with a state save and restore for each call, so it can be mixed with other
// drawing in the pass's order.
void GlCanvas::drawGuiText(std::string_view text, Rect rect, float fontPixels, int alignX,
                           Color tint, int width, int height) {
  if (text.empty() || program_ == 0 || width <= 0 || height <= 0) return;
  scratch_.clear();
  guiTextQuad(text, rect, fontPixels, alignX, tint, height, scratch_);
  drawQuads(scratch_, width, height);
}

}  // namespace engine::sdl
