// Draws the canvases' images and texts, and the immediate-mode pass's texts, in OpenGL ES 3.
//
// Implements:
//   [x] canvas images in canvasDrawList order over the 3D picture, alpha blended: plain colour
//       or sprite (RGBA rows from the top, uploaded once per Texture and version, re-uploaded
//       when a new sprite takes a dead one's address, freed when unseen for 300 frames); only
//       the fill part of the rect, with the matching part of the sprite; colour multiplied
//   [x] sprites and texts packed into shared pages (GlAtlas.h; sprites with a 2-texel border of
//       their edge pixels, so they filter as clamped alone), pictures on unit 0 and texts on
//       unit 1: a frame rebinds a texture only when a quad's page differs from the bound one
//   [x] canvas texts and immediate-mode texts (SDL2_ttf, GlText.h): DejaVu Sans, or WenQuanYi
//       Micro Hei when the string holds a CJK character; white glyphs tinted by the colour,
//       drawn 1:1 at whole pixels, aligned in the rect (alignX, alignY; '\n' breaks lines);
//       not clipped to the rect; not drawn when the font is missing (said once)
//   [x] pixel-exact placement: rect pixels map to the framebuffer with the origin bottom left
//       (the immediate pass's rects, from the top left, are flipped)
//   [x] GL state put back after each call: program, VAO, blend on/off and function, depth test,
//       cull face, scissor test, viewport, active texture unit, the 2D textures of units 0
//       and 1. Leaves GL_UNPACK_ALIGNMENT at 1.
//   [x] a steady frame allocates nothing (draw list and caches keep their storage)
//   [x] sprites with slices (Texture::sliceLeft, sliceRight): the ends kept, the middle stretched
//   [ ] clipping masks, rich text, per-text bold or outline
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/Canvas.h"
#include "platform/Math.h"
#include "platform/sdl/GlAtlas.h"
#include "platform/sdl/GlText.h"

namespace engine {
struct Texture;
}

namespace engine::sdl {

class GlCanvas {
 public:
  // A sprite unseen for this many frames gives its GL texture back.
  static constexpr uint64_t kUnseenFrames = 300;

  // Needs a current GL ES 3 context. The font files may be replaced (tests).
  GlCanvas(std::string latinFont = GlText::kLatinFont, std::string cjkFont = GlText::kCjkFont);
  ~GlCanvas();
  GlCanvas(const GlCanvas&) = delete;
  GlCanvas& operator=(const GlCanvas&) = delete;

  // One quad as drawn: pixels from the bottom left.
  struct Quad {
    Rect pixels, texCoords;
    Color color;
    unsigned texture;  // 0: plain colour (a white texel of whichever picture page is bound)
    bool coverage;     // a text's coverage texture (bound on unit 1)
  };

  // Once a frame: every canvas of the frame over the 3D picture (screen of width x height
  // pixels); also ages the texture caches. Same as prepare() then drawPrepared().
  void draw(int width, int height);
  // The frame's canvas quads, worked out (textures uploaded) but not drawn yet, so the caller
  // knows which pixels the canvas will cover before it draws anything.
  void prepare(int width, int height);
  const std::vector<Quad>& prepared() const { return quads_; }
  void drawPrepared(int width, int height);
  // Draws a list as draw() does with the frame's (rects in pixels from the bottom left).
  void drawList(const std::vector<CanvasDraw>& draws, int width, int height);
  // One text of the immediate-mode pass; rect in pixels from the top left, as the pass has it;
  // vertically centred.
  void drawGuiText(std::string_view text, Rect rect, float fontPixels, int alignX, Color tint,
                   int width, int height);

  // The pixels (from the bottom left) drawGuiText would cover; empty when it draws nothing.
  Rect guiTextPixels(std::string_view text, Rect rect, float fontPixels, int alignX, int height);

  // Draws a quad outside the screen with a sprite and a text texture of each kind a driver may
  // build its own sampling code for (llvmpipe: the format, and whether each side is a power of
  // two), so that no scene's first frame waits for the building. Changes no pixel.
  void warmUp(int width, int height);
  // Texture sizes with either side a power of two or not, in the four ways.
  static constexpr std::pair<int, int> kSamplingShapes[] = {{2, 2}, {3, 2}, {2, 3}, {3, 3}};

  GlText& text() { return text_; }
  size_t spriteCount() const { return sprites_.size(); }
  // The shared GL textures the sprites are packed in.
  size_t spritePageCount() const { return atlas_.pageCount(); }
  // Frees at once the sprites and texts this frame did not draw (after a new scene's first
  // frame, so the old scene's pictures do not wait out kUnseenFrames beside the new ones).
  void releaseUnseen();

 private:
  struct GpuSprite {
    // The sprite uploaded here (its serial), so a new one at a dead one's address uploads.
    uint64_t serial = 0;
    uint32_t version = 0;
    uint32_t handle = 0;  // in the atlas
    uint64_t lastSeen = 0;
  };

  void begin(int width, int height);
  // Gathers a quad for the current run (coverage: a text's, on unit 1).
  void quad(const Quad& q);
  // Appends the quads of a draw list / a text to `out`.
  void build(const std::vector<CanvasDraw>& draws, std::vector<Quad>& out);
  void textQuad(std::string_view text, Rect rect, float fontPixels, int alignX, int alignY,
                Color color, std::vector<Quad>& out);
  // The immediate-mode pass's text (rect from the top left) as a quad.
  void guiTextQuad(std::string_view text, Rect rect, float fontPixels, int alignX, Color tint,
                   int height, std::vector<Quad>& out);
  void drawQuads(const std::vector<Quad>& quads, int width, int height);
  // Where the sprite's pixels are, uploaded if need be; null when it has none to draw.
  const GlAtlas::Place* sprite(const Texture* texture);
  // Binds a texture on unit 0 or 1 when another is bound, drawing the quads gathered first.
  void bind(int unit, unsigned texture);
  void flush();
  // Gives back the places of the sprites not drawn in the last `frames` frames.
  void freeSpritesUnseenFor(uint64_t frames);

  unsigned program_ = 0;
  int uScreen_ = -1, uTex_ = -1, uText_ = -1;
  unsigned vao_ = 0, vbo_ = 0;
  size_t vboBytes_ = 0;  // the vertex buffer's storage
  // White pictures and blank coverage sampled as pages are (linear / nearest, power of two),
  // bound while no page is.
  unsigned white_ = 0, blank_ = 0;
  // Pages of 512 x 512 RGBA (1 MB); a sprite above 256 texels a side has a texture of its own.
  GlAtlas atlas_{GlAtlas::Format::Rgba8, 512, 512, 2, 256};
  // What units 0 and 1 hold during a draw (~0u: not known yet).
  unsigned bound_[2] = {~0u, ~0u};
  // The corners of the quads gathered for one draw call (a run on the same textures).
  std::vector<float> vertices_;
  GlText text_;
  std::unordered_map<const Texture*, GpuSprite> sprites_;
  std::vector<CanvasDraw> draws_;
  std::vector<Quad> quads_, scratch_;
  uint64_t frame_ = 1;
};

}  // namespace engine::sdl
