// Texts as GL textures: SDL2_ttf fonts opened on first need per pixel size, one coverage picture
// per (font, size, string) packed into shared pages, kept while used and freed after a while
// unused.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/sdl/GlAtlas.h"

typedef struct _TTF_Font TTF_Font;

namespace engine::sdl {

// A rendered text: the glyphs' coverage in one channel (GL_R8; the painter reads it as the alpha
// of white, as WebGL2 has no texture swizzle), rows from the top, drawn 1:1 in pixels. It sits
// at (x, y) in the texture `id` of texWidth x texHeight texels (a shared page, mostly).
struct TextTexture {
  unsigned id = 0;  // 0: nothing to draw (the text could not be rendered)
  int width = 0, height = 0;
  int x = 0, y = 0, texWidth = 0, texHeight = 0;
  uint64_t lastUsed = 0;
  uint32_t handle = 0;  // in the atlas
};

class GlText {
 public:
  enum class Face : uint8_t { Latin, Cjk };

  static constexpr const char* kLatinFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
  static constexpr const char* kCjkFont = "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc";
  // A text texture unused for this many frames is freed.
  static constexpr uint64_t kUnusedFrames = 120;
  // Bounds of the cache; past them the least recently used texture not drawn this frame goes.
  static constexpr size_t kMaxTextures = 256;
  static constexpr size_t kMaxTexels = 8u << 20;
  static constexpr int kMaxPixels = 512;

  // The font files may be replaced (tests). No GL call is made until a text is rendered.
  explicit GlText(std::string latinFont = kLatinFont, std::string cjkFont = kCjkFont);
  ~GlText();
  GlText(const GlText&) = delete;
  GlText& operator=(const GlText&) = delete;

  // Any CJK code point picks the Chinese font; everything else is drawn with the Latin one.
  static Face faceFor(std::string_view utf8);

  // The texture of a UTF-8 string at a font size in pixels (rounded); lines ('\n') are aligned
  // among themselves by alignX (-1 left, 0 centre, 1 right). Renders and uploads on first
  // use (needs a current GL context then); null when there is nothing to draw (empty text,
  // no font). Valid until the next call.
  const TextTexture* get(std::string_view utf8, float fontPixels, int alignX = 0);

  // Once a frame: ages the cache and frees the textures unused for kUnusedFrames.
  void nextFrame();
  // Frees at once every texture not asked for since the last nextFrame() (a new scene's first
  // frame is drawn: the old scene's texts are not coming back).
  void releaseUnused();

  size_t textureCount() const { return textures_.size(); }
  // The shared GL textures the texts are packed in.
  size_t pageCount() const { return atlas_.pageCount(); }
  size_t fontCount() const { return fonts_.size(); }

 private:
  struct KeyView {
    Face face;
    int8_t align;
    int16_t pixels;
    std::string_view text;
    bool operator==(const KeyView&) const = default;
  };
  struct Key {
    Face face;
    int8_t align;
    int16_t pixels;
    std::string text;
    KeyView view() const { return {face, align, pixels, text}; }
  };
  struct KeyHash {
    using is_transparent = void;
    size_t operator()(const KeyView& k) const;
    size_t operator()(const Key& k) const { return (*this)(k.view()); }
  };
  struct KeyEqual {
    using is_transparent = void;
    static KeyView v(const KeyView& k) { return k; }
    static KeyView v(const Key& k) { return k.view(); }
    template <class A, class B>
    bool operator()(const A& a, const B& b) const {
      return v(a) == v(b);
    }
  };
  // An open font and the size it is set to.
  struct Font {
    Face face;
    int pixels;
    TTF_Font* font;
  };

  TTF_Font* font(Face face, int pixels);
  TextTexture render(const KeyView& key);
  void makeRoom(size_t texels);
  void release(TextTexture& t);
  // Frees the textures not asked for in the last `frames` frames.
  void releaseUnusedFor(uint64_t frames);
  // Re-packs the pages when freed space is wasted, and points the texts at their new places.
  void compact();

  std::string paths_[2];
  bool missing_[2] = {false, false};  // the file would not open (said once)
  bool ttfStarted_ = false, ttfFailed_ = false;
  std::vector<Font> fonts_;
  std::unordered_map<Key, TextTexture, KeyHash, KeyEqual> textures_;
  size_t texels_ = 0;
  uint64_t frame_ = 1;
  std::string cString_;            // the text with its terminating NUL, for SDL2_ttf
  std::vector<uint8_t> coverage_;  // one surface's alpha, tightly packed
  // Pages of 1024 x 256 coverage texels (a quarter of a megabyte: a scene's texts take a few
  // hundred rows); a text wider than 1000 texels or taller than a page has its own.
  GlAtlas atlas_{GlAtlas::Format::R8, 1024, 256, 1, 1000};
};

}  // namespace engine::sdl
