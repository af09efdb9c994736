// Painting the interface: canvas images and texts and the immediate pass's texts as quads.
#include "platform/sdl/GlCanvas.h"

#include "platform/sdl/GlProgram.h"

#define GL_GLEXT_PROTOTYPES 1
#include <GLES3/gl3.h>

#include <cmath>
#include <string>
#include <utility>

#include "platform/Gui.h"
#include "platform/Log.h"

namespace engine::sdl {

namespace {

// Rects arrive in framebuffer pixels from the bottom left; texture coordinates per quad.
constexpr const char* kVertex = R"(#version 300 es
layout(location = 0) in vec2 aCorner;
uniform vec4 uRect;
uniform vec4 uUv;
uniform vec2 uScreen;
out vec2 vUv;
void main() {
  vUv = uUv.xy + aCorner * uUv.zw;
  gl_Position = vec4((uRect.xy + aCorner * uRect.zw) / uScreen * 2.0 - 1.0, 0.0, 1.0);
}
)";

constexpr const char* kFragment = R"(#version 300 es
precision mediump float;
in highp vec2 vUv;
uniform sampler2D uTex;
uniform vec4 uColor;
uniform float uCoverage;
out vec4 fragColor;
void main() {
  vec4 t = texture(uTex, vUv);
  // A text texture holds coverage alone (red channel): white glyphs with that alpha.
  fragColor = mix(t, vec4(1.0, 1.0, 1.0, t.r), uCoverage) * uColor;
}
)";

// The GL state the painter changes, read at the start of a call and put back at its end, so
// the renderer's passes before and after see what they left.
class SavedState {
 public:
  SavedState() {
    glGetIntegerv(GL_CURRENT_PROGRAM, &program_);
    glGetIntegerv(GL_VERTEX_ARRAY_BINDING, &vao_);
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
    glGetIntegerv(GL_ACTIVE_TEXTURE, &unit_);
    glActiveTexture(GL_TEXTURE0);
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &texture_);
  }
  ~SavedState() {
    glUseProgram(static_cast<GLuint>(program_));
    glBindVertexArray(static_cast<GLuint>(vao_));
    enable(GL_BLEND, blend_);
    enable(GL_DEPTH_TEST, depthTest_);
    enable(GL_CULL_FACE, cullFace_);
    enable(GL_SCISSOR_TEST, scissor_);
    glBlendFuncSeparate(static_cast<GLenum>(blendFunc_[0]), static_cast<GLenum>(blendFunc_[1]),
                        static_cast<GLenum>(blendFunc_[2]), static_cast<GLenum>(blendFunc_[3]));
    glBlendEquationSeparate(static_cast<GLenum>(equation_[0]), static_cast<GLenum>(equation_[1]));
    glViewport(viewport_[0], viewport_[1], viewport_[2], viewport_[3]);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(texture_));
    glActiveTexture(static_cast<GLenum>(unit_));
  }
  SavedState(const SavedState&) = delete;
  SavedState& operator=(const SavedState&) = delete;

 private:
  static void enable(GLenum cap, GLboolean on) { on ? glEnable(cap) : glDisable(cap); }

  GLint program_ = 0, vao_ = 0, unit_ = 0, texture_ = 0;
  GLint blendFunc_[4] = {}, equation_[2] = {}, viewport_[4] = {};
  GLboolean blend_ = GL_FALSE, depthTest_ = GL_FALSE, cullFace_ = GL_FALSE, scissor_ = GL_FALSE;
};

// Where a box of `size` starts in a span [start, start + length) for an alignment -1, 0, 1,
// on a whole pixel so that glyphs land 1:1 on the framebuffer's pixels.
float alignedStart(float start, float length, float size, int align) {
  const float s = align < 0   ? start
                  : align > 0 ? start + length - size
                              : start + (length - size) * 0.5f;
  return std::floor(s + 0.5f);
}

}  // namespace

GlCanvas::GlCanvas(std::string latinFont, std::string cjkFont)
    : text_(std::move(latinFont), std::move(cjkFont)) {
  program_ = linkProgram(kVertex, kFragment, "interface");
  if (program_) {
    uRect_ = glGetUniformLocation(program_, "uRect");
    uUv_ = glGetUniformLocation(program_, "uUv");
    uScreen_ = glGetUniformLocation(program_, "uScreen");
    uColor_ = glGetUniformLocation(program_, "uColor");
    uTex_ = glGetUniformLocation(program_, "uTex");
    uCoverage_ = glGetUniformLocation(program_, "uCoverage");
  }
  GLint previousVao = 0, previousTexture = 0;
  glGetIntegerv(GL_VERTEX_ARRAY_BINDING, &previousVao);
  glGetIntegerv(GL_TEXTURE_BINDING_2D, &previousTexture);

  makeUnitQuad(vao_, vbo_);
  glBindVertexArray(static_cast<GLuint>(previousVao));

  // Plain-colour images sample one white pixel, so the colour alone shows.
  white_ = makeWhiteTexture();
  glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(previousTexture));

  draws_.reserve(128);
  sprites_.reserve(64);
}

GlCanvas::~GlCanvas() {
  for (auto& [texture, gpu] : sprites_) glDeleteTextures(1, &gpu.id);
  glDeleteTextures(1, &white_);
  glDeleteBuffers(1, &vbo_);
  glDeleteVertexArrays(1, &vao_);
  if (program_) glDeleteProgram(program_);
}

unsigned GlCanvas::sprite(const Texture* tex) {
  if (tex->width <= 0 || tex->height <= 0 ||
      tex->rgba.size() < static_cast<size_t>(tex->width) * static_cast<size_t>(tex->height) * 4)
    return white_;
  GpuSprite& gpu = sprites_[tex];
  gpu.lastSeen = frame_;
  if (gpu.id != 0 && gpu.version == tex->version && gpu.serial == tex->serial) return gpu.id;
  gpu.serial = tex->serial;
  if (gpu.id == 0) glGenTextures(1, &gpu.id);
  gpu.version = tex->version;
  glBindTexture(GL_TEXTURE_2D, gpu.id);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, tex->width, tex->height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
               tex->rgba.data());
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  return gpu.id;
}

void GlCanvas::warmUp(int width, int height) {
  if (program_ == 0 || width <= 0 || height <= 0) return;
  const SavedState saved;
  begin(width, height);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  const uint8_t blank[4 * 3 * 3] = {};
  for (const bool coverage : {false, true}) {
    for (const auto& [w, h] : kSamplingShapes) {
      unsigned id = 0;
      glGenTextures(1, &id);
      glBindTexture(GL_TEXTURE_2D, id);
      // Sprites and texts as sprite() and the text painter make them.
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
      quad({{-64, -64, 16, 16}, {0, 0, 1, 1}, {1, 1, 1, 1}, id, coverage});
      glDeleteTextures(1, &id);
    }
  }
}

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
  glActiveTexture(GL_TEXTURE0);
  glBindVertexArray(vao_);
}

void GlCanvas::quad(const Quad& q) {
  glBindTexture(GL_TEXTURE_2D, q.texture);
  glUniform1f(uCoverage_, q.coverage ? 1.0f : 0.0f);
  glUniform4f(uRect_, q.pixels.x, q.pixels.y, q.pixels.width, q.pixels.height);
  glUniform4f(uUv_, q.texCoords.x, q.texCoords.y, q.texCoords.width, q.texCoords.height);
  glUniform4f(uColor_, q.color.r, q.color.g, q.color.b, q.color.a);
  glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
}

void GlCanvas::textQuad(std::string_view text, Rect rect, float fontPixels, int alignX, int alignY,
                        Color color, std::vector<Quad>& out) {
  const TextTexture* t = text_.get(text, fontPixels, alignX);
  if (t == nullptr) return;
  const float w = static_cast<float>(t->width), h = static_cast<float>(t->height);
  const float x = alignedStart(rect.x, rect.width, w, alignX);
  const float y = alignedStart(rect.y, rect.height, h, alignY);
  // The texture's rows run from the top, the quad's v from the bottom.
  out.push_back({{x, y, w, h}, {0, 1, 1, -1}, color, t->id, true});
}

void GlCanvas::build(const std::vector<CanvasDraw>& draws, std::vector<Quad>& out) {
  for (const CanvasDraw& d : draws) {
    if (d.kind == CanvasDraw::Kind::Text) {
      if (d.text != nullptr)
        textQuad(*d.text, d.rect, d.fontPixels, d.alignX, d.alignY, d.color, out);
      continue;
    }
    ImagePiece pieces[3];
    const int n = imagePieces(d, pieces);
    if (n == 0) continue;
    if (d.texture == nullptr) {
      out.push_back({pieces[0].pixels, {0, 0, 1, 1}, d.color, white_, false});
      continue;
    }
    const unsigned id = sprite(d.texture);
    // Rows were uploaded from the top, so GL's t runs down the picture while v runs up.
    for (int i = 0; i < n; ++i) {
      const Rect& uv = pieces[i].uv;
      out.push_back(
          {pieces[i].pixels, {uv.x, 1.0f - uv.y, uv.width, -uv.height}, d.color, id, false});
    }
  }
}

void GlCanvas::drawQuads(const std::vector<Quad>& quads, int width, int height) {
  if (quads.empty() || program_ == 0 || width <= 0 || height <= 0) return;
  const SavedState saved;
  begin(width, height);
  for (const Quad& q : quads) quad(q);
}

void GlCanvas::freeSpritesUnseenFor(uint64_t frames) {
  for (auto it = sprites_.begin(); it != sprites_.end();) {
    if (frame_ - it->second.lastSeen > frames) {
      glDeleteTextures(1, &it->second.id);
      it = sprites_.erase(it);
    } else {
      ++it;
    }
  }
}

void GlCanvas::releaseUnseen() {
  freeSpritesUnseenFor(0);
  text_.releaseUnused();
}

void GlCanvas::prepare(int width, int height) {
  ++frame_;
  text_.nextFrame();
  if (frame_ % 60 == 0) freeSpritesUnseenFor(kUnseenFrames);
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

void GlCanvas::drawList(const std::vector<CanvasDraw>& draws, int width, int height) {
  if (draws.empty() || program_ == 0 || width <= 0 || height <= 0) return;
  scratch_.clear();
  build(draws, scratch_);
  drawQuads(scratch_, width, height);
}

void GlCanvas::guiTextQuad(std::string_view text, Rect rect, float fontPixels, int alignX,
                           Color tint, int height, std::vector<Quad>& out) {
  // The pass's rects run from the top; texts are vertically centred.
  const Rect fromBottom{rect.x, static_cast<float>(height) - rect.y - rect.height, rect.width,
                        rect.height};
  textQuad(text, fromBottom, fontPixels, alignX, 0, tint, out);
}

Rect GlCanvas::guiTextPixels(std::string_view text, Rect rect, float fontPixels, int alignX,
                             int height) {
  if (text.empty() || program_ == 0) return {};
  scratch_.clear();
  guiTextQuad(text, rect, fontPixels, alignX, Color{1, 1, 1, 1}, height, scratch_);
  return scratch_.empty() ? Rect{} : scratch_.front().pixels;
}

void GlCanvas::drawGuiText(std::string_view text, Rect rect, float fontPixels, int alignX,
                           Color tint, int width, int height) {
  if (text.empty() || program_ == 0 || width <= 0 || height <= 0) return;
  scratch_.clear();
  guiTextQuad(text, rect, fontPixels, alignX, tint, height, scratch_);
  drawQuads(scratch_, width, height);
}

}  // namespace engine::sdl
