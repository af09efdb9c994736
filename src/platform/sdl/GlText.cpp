// Rendering texts with SDL2_ttf into coverage pictures on shared pages, kept while drawn.
#include "platform/sdl/GlText.h"

#define GL_GLEXT_PROTOTYPES 1
#include <GLES3/gl3.h>
#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>

#include "platform/Log.h"

namespace engine::sdl {

namespace {

// Decodes one UTF-8 sequence at s[i] and moves i past it; a malformed byte reads as itself.
uint32_t nextCodePoint(std::string_view s, size_t& i) {
  const uint8_t b0 = static_cast<uint8_t>(s[i]);
  const size_t extra = b0 >= 0xF0 ? 3 : b0 >= 0xE0 ? 2 : b0 >= 0xC0 ? 1 : 0;
  if (extra == 0 || i + extra >= s.size()) {
    ++i;
    return b0;
  }
  uint32_t cp = b0 & (0x3Fu >> extra);
  for (size_t k = 1; k <= extra; ++k) {
    const uint8_t b = static_cast<uint8_t>(s[i + k]);
    if ((b & 0xC0) != 0x80) {
      ++i;
      return b0;
    }
    cp = (cp << 6) | (b & 0x3Fu);
  }
  i += 1 + extra;
  return cp;
}

bool isCjk(uint32_t cp) {
  return (cp >= 0x2E80 && cp <= 0x9FFF) ||  // radicals, punctuation, kana, unified ideographs
         (cp >= 0xF900 && cp <= 0xFAFF) ||  // compatibility ideographs
         (cp >= 0xFF00 && cp <= 0xFFEF) ||  // full-width forms
         (cp >= 0x20000 && cp <= 0x2FFFF);  // the rarer ideographs
}

}  // namespace

GlText::GlText(std::string latinFont, std::string cjkFont)
    : paths_{std::move(latinFont), std::move(cjkFont)} {
  fonts_.reserve(2);
  textures_.reserve(kMaxTextures);
  cString_.reserve(256);
}

GlText::~GlText() {
  for (const Font& f : fonts_) TTF_CloseFont(f.font);
  // SDL2_ttf counts its users: let go of ours only, and only while it is still up.
  if (ttfStarted_ && TTF_WasInit() > 0) TTF_Quit();
}

GlText::Face GlText::faceFor(std::string_view utf8) {
  for (size_t i = 0; i < utf8.size();)
    if (isCjk(nextCodePoint(utf8, i))) return Face::Cjk;
  return Face::Latin;
}

size_t GlText::KeyHash::operator()(const KeyView& k) const {
  size_t h = std::hash<std::string_view>{}(k.text);
  const size_t extra = (static_cast<size_t>(k.face) << 24) ^
                       (static_cast<size_t>(static_cast<uint8_t>(k.align)) << 16) ^
                       static_cast<size_t>(static_cast<uint16_t>(k.pixels));
  return h ^ (extra + 0x9E3779B97F4A7C15ull + (h << 6) + (h >> 2));
}

TTF_Font* GlText::font(Face face, int pixels) {
  const int f = static_cast<int>(face);
  if (missing_[f] || ttfFailed_) return nullptr;
  // One open font per face, set to the size asked: each open font is a FreeType face of its
  // own (a few hundred kilobytes), and a text is rendered once, then kept as a texture.
  for (Font& open : fonts_) {
    if (open.face != face) continue;
    if (open.pixels != pixels) {
      if (TTF_SetFontSize(open.font, pixels) != 0) {
        logError(std::string("font size ") + std::to_string(pixels) + " cannot be set (" +
                 TTF_GetError() + "): the text is not drawn");
        return nullptr;
      }
      open.pixels = pixels;
    }
    return open.font;
  }
  if (!ttfStarted_) {
    if (TTF_Init() != 0) {
      ttfFailed_ = true;
      logError(std::string("SDL2_ttf does not start, texts are not drawn: ") + TTF_GetError());
      return nullptr;
    }
    ttfStarted_ = true;
  }
  // Point sizes are pixels at SDL2_ttf's default 72 dpi. The Chinese font is face 0 of its
  // collection.
  TTF_Font* opened = TTF_OpenFontIndex(paths_[f].c_str(), pixels, 0);
  if (opened == nullptr) {
    missing_[f] = true;
    logError("font " + paths_[f] + " does not open (" + TTF_GetError() +
             "): " + (face == Face::Cjk ? "Chinese" : "Latin") + " texts are not drawn");
    return nullptr;
  }
  fonts_.push_back({face, pixels, opened});
  return opened;
}

const TextTexture* GlText::get(std::string_view utf8, float fontPixels, int alignX) {
  if (utf8.empty() || !(fontPixels > 0.0f)) return nullptr;
  const int pixels =
      std::max(1, static_cast<int>(std::lround(std::min(fontPixels, float{kMaxPixels}))));
  const bool lines = utf8.find('\n') != std::string_view::npos;
  // Alignment changes the picture only when there are lines to align among themselves.
  const KeyView key{faceFor(utf8), static_cast<int8_t>(lines ? std::clamp(alignX, -1, 1) : 0),
                    static_cast<int16_t>(pixels), utf8};
  auto it = textures_.find(key);
  if (it == textures_.end()) {
    if (missing_[static_cast<int>(key.face)] || ttfFailed_) return nullptr;
    TextTexture made = render(key);
    if (missing_[static_cast<int>(key.face)] || ttfFailed_) return nullptr;
    makeRoom(static_cast<size_t>(made.width) * static_cast<size_t>(made.height));
    texels_ += static_cast<size_t>(made.width) * static_cast<size_t>(made.height);
    it = textures_.emplace(Key{key.face, key.align, key.pixels, std::string(utf8)}, made).first;
  }
  it->second.lastUsed = frame_;
  return it->second.id != 0 ? &it->second : nullptr;
}

TextTexture GlText::render(const KeyView& key) {
  TextTexture out;
  out.lastUsed = frame_;
  TTF_Font* f = font(key.face, key.pixels);
  if (f == nullptr) return out;
  cString_.assign(key.text);
  const SDL_Color white{255, 255, 255, 255};
  SDL_Surface* surface = nullptr;
  if (key.text.find('\n') != std::string_view::npos) {
    TTF_SetFontWrappedAlign(f, key.align < 0   ? TTF_WRAPPED_ALIGN_LEFT
                               : key.align > 0 ? TTF_WRAPPED_ALIGN_RIGHT
                                               : TTF_WRAPPED_ALIGN_CENTER);
    // A wrap length of 0 breaks at the newlines only.
    surface = TTF_RenderUTF8_Blended_Wrapped(f, cString_.c_str(), white, 0);
  } else {
    surface = TTF_RenderUTF8_Blended(f, cString_.c_str(), white);
  }
  // A text that will not render is remembered as empty, so it is not tried again every frame.
  if (surface == nullptr) return out;
  GLint maxSize = 0;
  glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxSize);
  if (surface->w <= 0 || surface->h <= 0 || surface->w > maxSize || surface->h > maxSize ||
      surface->format->BytesPerPixel != 4) {
    SDL_FreeSurface(surface);
    return out;
  }
  // Blended surfaces are 32-bit with the glyphs' coverage in alpha: keep that channel alone.
  const size_t w = static_cast<size_t>(surface->w), h = static_cast<size_t>(surface->h);
  coverage_.resize(w * h);
  SDL_LockSurface(surface);
  const uint32_t mask = surface->format->Amask;
  const int shift = surface->format->Ashift;
  for (size_t y = 0; y < h; ++y) {
    const auto* row = reinterpret_cast<const uint32_t*>(
        static_cast<const uint8_t*>(surface->pixels) + y * static_cast<size_t>(surface->pitch));
    uint8_t* dst = &coverage_[y * w];
    for (size_t x = 0; x < w; ++x) dst[x] = static_cast<uint8_t>((row[x] & mask) >> shift);
  }
  SDL_UnlockSurface(surface);
  const int width = surface->w, height = surface->h;
  SDL_FreeSurface(surface);
  out.handle = atlas_.add(coverage_.data(), width, height);
  if (out.handle == 0) return out;
  const GlAtlas::Place& at = atlas_.place(out.handle);
  out.id = at.texture;
  out.width = width;
  out.height = height;
  out.x = at.x;
  out.y = at.y;
  out.texWidth = at.texWidth;
  out.texHeight = at.texHeight;
  return out;
}

void GlText::release(TextTexture& t) {
  atlas_.remove(t.handle);
  texels_ -= static_cast<size_t>(t.width) * static_cast<size_t>(t.height);
  t = {};
}

void GlText::makeRoom(size_t texels) {
  while (textures_.size() >= kMaxTextures || (texels_ + texels > kMaxTexels && texels_ > 0)) {
    auto oldest = textures_.end();
    for (auto it = textures_.begin(); it != textures_.end(); ++it)
      if (it->second.lastUsed < frame_ &&
          (oldest == textures_.end() || it->second.lastUsed < oldest->second.lastUsed))
        oldest = it;
    // Everything cached is on screen this frame: let the cache grow rather than flicker.
    if (oldest == textures_.end()) return;
    release(oldest->second);
    textures_.erase(oldest);
  }
}

void GlText::releaseUnused() {
  releaseUnusedFor(0);
  compact();
}

void GlText::compact() {
  if (!atlas_.compact()) return;
  for (auto& [key, t] : textures_) {
    if (t.handle == 0) continue;
    const GlAtlas::Place& at = atlas_.place(t.handle);
    t.id = at.texture;
    t.x = at.x;
    t.y = at.y;
  }
}

void GlText::nextFrame() {
  ++frame_;
  // Sweeping twice a second is enough to keep the memory bounded.
  if (frame_ % 30 == 0) releaseUnusedFor(kUnusedFrames);
}

void GlText::releaseUnusedFor(uint64_t frames) {
  for (auto it = textures_.begin(); it != textures_.end();) {
    if (frame_ - it->second.lastUsed > frames) {
      release(it->second);
      it = textures_.erase(it);
    } else {
      ++it;
    }
  }
}

}  // namespace engine::sdl
