// Packing pictures into shared GL textures in shelves, freeing their space, re-packing pages.
#include "platform/sdl/GlAtlas.h"

// Packs pictures into shared page textures and maps each handle to the place of its pixels. add()
// reserves a box through allocate() and allocateOn(), which look for room on shelves, and upload()
// then writes the picture with its border; a picture too large for that gets a texture of its own.
// remove() turns the box into a hole or shortens its shelf, and compact() repacks the survivors
// once the waste adds up. Entries refer to pages and shelves by index, so both must keep their
// positions while pictures live on them.
#define GL_GLEXT_PROTOTYPES 1
#include <GLES3/gl3.h>

#include <algorithm>
#include <cstring>
#include <utility>

namespace engine::sdl {

namespace {

// The active unit's 2D texture, put back when the upload or copy is done.
class KeepTexture {
 public:
  // Reads the binding of the unit active now, and the destructor binds on the unit active then, so
  // the active unit must not change during this object's life.
  KeepTexture() { glGetIntegerv(GL_TEXTURE_BINDING_2D, &texture_); }
  ~KeepTexture() { glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(texture_)); }
  KeepTexture(const KeepTexture&) = delete;
  KeepTexture& operator=(const KeepTexture&) = delete;

 private:
  GLint texture_ = 0;
};

}  // namespace

GlAtlas::GlAtlas(Format format, int pageWidth, int pageHeight, int border, int maxSide)
    : format_(format),
      pageWidth_(pageWidth),
      pageHeight_(pageHeight),
      border_(border),
      maxSide_(maxSide) {
  pages_.reserve(8);
  entries_.reserve(256);
  entries_.emplace_back();  // handle 0 means none
  freeHandles_.reserve(256);
}

GlAtlas::~GlAtlas() {
  // Pictures on pages go with their page, so just the entries holding a texture of their own are
  // deleted one by one.
  for (const Entry& e : entries_)
    if (e.live && e.page < 0) glDeleteTextures(1, &e.place.texture);
  for (const Page& p : pages_)
    if (p.id != 0) glDeleteTextures(1, &p.id);
  if (framebuffer_ != 0) glDeleteFramebuffers(1, &framebuffer_);
}

size_t GlAtlas::pageCount() const {
  size_t n = 0;
  // Slots of deleted pages stay in the vector with id 0, so its size would count too many.
  for (const Page& p : pages_) n += p.id != 0 ? 1 : 0;
  return n;
}

bool GlAtlas::isPage(unsigned texture) const {
  // Free slots have id 0 too, and would match a query for no texture.
  if (texture == 0) return false;
  for (const Page& p : pages_)
    if (p.id == texture) return true;
  return false;
}

// Hands out the handle freed last before growing the table. Growing may move entries_, so no
// reference to an Entry or Place may be held across this call.
uint32_t GlAtlas::newHandle() {
  if (!freeHandles_.empty()) {
    const uint32_t h = freeHandles_.back();
    freeHandles_.pop_back();
    return h;
  }
  entries_.emplace_back();
  return static_cast<uint32_t>(entries_.size() - 1);
}

// (x, y) is the corner of the picture itself: the write starts border_ texels before it, and the
// caller must have reserved the whole padded box.
void GlAtlas::upload(unsigned texture, int x, int y, const uint8_t* pixels, int width, int height) {
  // The picture with its edge pixels replicated `border_` texels out on every side.
  const int b = border_, bpp = bytesPerTexel();
  const int pw = width + 2 * b, ph = height + 2 * b;
  padded_.resize(static_cast<size_t>(pw) * static_cast<size_t>(ph) * static_cast<size_t>(bpp));
  for (int row = 0; row < ph; ++row) {
    // Border rows clamp to the nearest picture row: with a border of 1 and a height of 2, the four
    // padded rows take source rows 0, 0, 1, 1.
    const int from = std::clamp(row - b, 0, height - 1);
    const uint8_t* src = pixels + static_cast<size_t>(from) * static_cast<size_t>(width * bpp);
    uint8_t* dst = &padded_[static_cast<size_t>(row) * static_cast<size_t>(pw * bpp)];
    // Border rows pass through here as well, so the corners get the picture's corner texels.
    for (int k = 0; k < b; ++k) {
      std::memcpy(dst + k * bpp, src, static_cast<size_t>(bpp));
      std::memcpy(dst + (b + width + k) * bpp, src + (width - 1) * bpp, static_cast<size_t>(bpp));
    }
    std::memcpy(dst + b * bpp, src, static_cast<size_t>(width * bpp));
  }
  const KeepTexture keep;
  glBindTexture(GL_TEXTURE_2D, texture);
  // Rows are tightly packed. GL's default alignment of 4 would skip bytes after each row of
  // one-byte texels whose width is not a multiple of 4.
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  const GLenum format = format_ == Format::Rgba8 ? GL_RGBA : GL_RED;
  glTexSubImage2D(GL_TEXTURE_2D, 0, x - b, y - b, pw, ph, format, GL_UNSIGNED_BYTE, padded_.data());
}

unsigned GlAtlas::makeTexture(Format format, int width, int height, const uint8_t* pixels) {
  const KeepTexture keep;
  unsigned id = 0;
  glGenTextures(1, &id);
  glBindTexture(GL_TEXTURE_2D, id);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  const bool rgba = format == Format::Rgba8;
  glTexImage2D(GL_TEXTURE_2D, 0, rgba ? GL_RGBA8 : GL_R8, width, height, 0,
               rgba ? GL_RGBA : GL_RED, GL_UNSIGNED_BYTE, pixels);
  // Pictures filter; coverage is drawn 1:1 and kept as FreeType made it.
  const GLint filter = rgba ? GL_LINEAR : GL_NEAREST;
  // The default minifying filter expects mipmaps, which are not made here; without this the
  // texture would be incomplete.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  return id;
}

// Reuses a deleted page's slot if there is one, so the page indices held by entries stay valid.
int GlAtlas::newPage() {
  int index = -1;
  for (size_t i = 0; i < pages_.size(); ++i)
    if (pages_[i].id == 0) index = static_cast<int>(i);
  if (index < 0) {
    pages_.emplace_back();
    index = static_cast<int>(pages_.size() - 1);
  }
  Page& p = pages_[static_cast<size_t>(index)];
  p = Page{};
  p.shelves.reserve(32);
  p.id = makeTexture(format_, pageWidth_, pageHeight_, nullptr);
  if (format_ == Format::Rgba8) {
    // Plain-colour quads sample this white texel of whichever page is bound.
    int shelf = 0, x = 0, y = 0;
    // The first box on an empty page lands at (0, 0), which puts the white texel at (border_,
    // border_), where whiteTexel() expects it. The block counts in its shelf's live but not in the
    // page's, so the shelf stays while the page can still be deleted once its pictures are gone.
    allocateOn(p, 1 + 2 * border_, 1 + 2 * border_, shelf, x, y);
    const uint8_t white[4] = {255, 255, 255, 255};
    upload(p.id, x + border_, y + border_, white, 1, 1);
  }
  return index;
}

// Changes nothing on the page when it returns false, so allocate() can go on to the next one.
bool GlAtlas::allocateOn(Page& p, int w, int h, int& shelf, int& x, int& y) {
  // The lowest shelf that takes the box without wasting much of its height.
  int best = -1;
  bool fromHole = false;
  size_t hole = 0;
  for (size_t i = 0; i < p.shelves.size(); ++i) {
    const Shelf& s = p.shelves[i];
    // A shelf in use may be at most about half again as tall as the box: for h = 20 the limit is
    // 32. An empty shelf of any sufficient height will do, as no picture there fixes its use.
    if (s.height < h || (s.live > 0 && s.height > h + h / 2 + 2)) continue;
    if (best >= 0 && p.shelves[static_cast<size_t>(best)].height <= s.height) continue;
    // Holes are tried before the free end of the shelf, and the first one wide enough wins.
    for (size_t k = 0; k < s.holes.size(); ++k) {
      if (s.holes[k].width >= w) {
        best = static_cast<int>(i), fromHole = true, hole = k;
        break;
      }
    }
    if (best == static_cast<int>(i)) continue;
    if (s.cursor + w <= pageWidth_) best = static_cast<int>(i), fromHole = false;
  }
  if (best < 0) {
    if (p.top + h > pageHeight_ || w > pageWidth_) return false;
    p.shelves.push_back({p.top, h, 0, 0, {}});
    p.shelves.back().holes.reserve(8);
    p.top += h;
    best = static_cast<int>(p.shelves.size() - 1);
  }
  Shelf& s = p.shelves[static_cast<size_t>(best)];
  if (fromHole) {
    Span& span = s.holes[hole];
    x = span.x;
    // The box takes the hole's left end, so the holes stay in x order; a hole used up is erased.
    span.x += w;
    span.width -= w;
    if (span.width == 0) s.holes.erase(s.holes.begin() + static_cast<std::ptrdiff_t>(hole));
  } else {
    x = s.cursor;
    s.cursor += w;
  }
  y = s.y;
  ++s.live;
  shelf = best;
  return true;
}

bool GlAtlas::allocate(int w, int h, int& page, int& shelf, int& x, int& y) {
  for (size_t i = 0; i < pages_.size(); ++i) {
    if (pages_[i].id == 0 || !allocateOn(pages_[i], w, h, shelf, x, y)) continue;
    page = static_cast<int>(i);
    return true;
  }
  page = newPage();
  return allocateOn(pages_[static_cast<size_t>(page)], w, h, shelf, x, y);
}

uint32_t GlAtlas::add(const uint8_t* pixels, int width, int height) {
  if (width <= 0 || height <= 0 || pixels == nullptr) return 0;
  const uint32_t handle = newHandle();
  // Taken after newHandle(), which may have moved the table; nothing below adds an entry, so the
  // reference holds.
  Entry& e = entries_[handle];
  e = Entry{};
  const int w = width + 2 * border_, h = height + 2 * border_;
  if (width <= maxSide_ && height <= maxSide_ && w <= pageWidth_ && h <= pageHeight_) {
    int page = 0, shelf = 0, x = 0, y = 0;
    allocate(w, h, page, shelf, x, y);
    e.page = page;
    e.shelf = shelf;
    e.place = {pages_[static_cast<size_t>(page)].id,
               x + border_,
               y + border_,
               width,
               height,
               pageWidth_,
               pageHeight_};
    ++pages_[static_cast<size_t>(page)].live;
    upload(e.place.texture, e.place.x, e.place.y, pixels, width, height);
  } else {
    GLint maxSize = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxSize);
    if (width > maxSize || height > maxSize) {
      // The entry was reset above and live_ not yet raised, so returning the handle undoes
      // everything.
      freeHandles_.push_back(handle);
      return 0;
    }
    // Too big to share a page: a texture of its own, clamped as the page's borders are.
    const unsigned id = makeTexture(format_, width, height, pixels);
    e.page = -1;
    e.place = {id, 0, 0, width, height, width, height};
  }
  e.live = true;
  ++live_;
  return handle;
}

// A dead or unknown handle acts as a plain add(). With null pixels a live picture is removed and
// the result is 0.
uint32_t GlAtlas::replace(uint32_t handle, const uint8_t* pixels, int width, int height) {
  if (handle == 0 || handle >= entries_.size() || !entries_[handle].live)
    return add(pixels, width, height);
  Entry& e = entries_[handle];
  if (e.place.width == width && e.place.height == height && pixels != nullptr) {
    if (e.page >= 0) {
      upload(e.place.texture, e.place.x, e.place.y, pixels, width, height);
    } else {
      const KeepTexture keep;
      glBindTexture(GL_TEXTURE_2D, e.place.texture);
      glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
      glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, width, height,
                      format_ == Format::Rgba8 ? GL_RGBA : GL_RED, GL_UNSIGNED_BYTE, pixels);
    }
    return handle;
  }
  // Removing first lets add() reuse the space and, as the handle freed last is taken first, the
  // same handle.
  remove(handle);
  return add(pixels, width, height);
}

// Expects an entry that lives on a page, with its place still filled in. The box it frees includes
// the border.
void GlAtlas::freeSpace(Entry& e) {
  Page& p = pages_[static_cast<size_t>(e.page)];
  Shelf& s = p.shelves[static_cast<size_t>(e.shelf)];
  const int x = e.place.x - border_, w = e.place.width + 2 * border_;
  if (--s.live == 0) {
    s.cursor = 0;
    s.holes.clear();
    // Empty shelves at the top give their rows back.
    while (!p.shelves.empty() && p.shelves.back().live == 0) {
      // Popping from the back alone keeps the indices of the shelves below. An empty shelf in the
      // middle keeps its height and waits for a box that fits.
      p.top = p.shelves.back().y;
      p.shelves.pop_back();
    }
  } else if (x + w == s.cursor) {
    // The end of the used part moves back over any hole it now touches: with the cursor at 30 and
    // a hole at 10 to 18, freeing 18 to 30 leaves the cursor at 10.
    s.cursor = x;
    while (!s.holes.empty() && s.holes.back().x + s.holes.back().width == s.cursor) {
      s.cursor = s.holes.back().x;
      s.holes.pop_back();
    }
  } else {
    // Kept in x order, merged with the holes it touches.
    auto it = std::lower_bound(s.holes.begin(), s.holes.end(), x,
                               [](const Span& a, int v) { return a.x < v; });
    // With holes at 0 to 10 and 16 to 20, freeing 10 to 16 joins the right one first, giving 10 to
    // 20, then the left, giving 0 to 20.
    it = s.holes.insert(it, Span{x, w});
    if (it + 1 != s.holes.end() && it->x + it->width == (it + 1)->x) {
      it->width += (it + 1)->width;
      s.holes.erase(it + 1);
    }
    if (it != s.holes.begin() && (it - 1)->x + (it - 1)->width == it->x) {
      (it - 1)->width += it->width;
      s.holes.erase(it);
    }
  }
  if (--p.live == 0) {
    // The slot stays, marked free by id 0, so that other pages keep their index.
    glDeleteTextures(1, &p.id);
    p = Page{};
  }
}

void GlAtlas::remove(uint32_t handle) {
  if (handle == 0 || handle >= entries_.size() || !entries_[handle].live) return;
  Entry& e = entries_[handle];
  if (e.page >= 0) {
    freeSpace(e);
  } else {
    glDeleteTextures(1, &e.place.texture);
  }
  // Comes after freeSpace(), which reads the place. The handle may soon name another picture, so
  // callers must drop it.
  e = Entry{};
  --live_;
  freeHandles_.push_back(handle);
}

bool GlAtlas::compact() {
  // Worth it when the holes amount to a quarter of a page, or the pictures would fit in fewer
  // pages than they take.
  const long pageArea = static_cast<long>(pageWidth_) * pageHeight_;
  long liveArea = 0, holeArea = 0;
  size_t pages = 0;
  for (const Page& p : pages_) {
    if (p.id == 0) continue;
    ++pages;
    for (const Shelf& s : p.shelves)
      for (const Span& h : s.holes) holeArea += static_cast<long>(h.width) * s.height;
  }
  for (const Entry& e : entries_)
    if (e.live && e.page >= 0)
      liveArea += static_cast<long>(e.place.width + 2 * border_) * (e.place.height + 2 * border_);
  // Asks that the live boxes fill less than three quarters of one page fewer: with 3 pages, less
  // than 1.5 pages' worth. The margin allows for packing that is never perfect.
  const bool fewer = pages > 1 && liveArea * 4 < static_cast<long>(pages - 1) * pageArea * 3;
  if (!fewer && holeArea * 4 < pageArea) return false;

  // Tallest first packs shelves tightly.
  std::vector<uint32_t> order;
  order.reserve(live_);
  for (uint32_t h = 1; h < entries_.size(); ++h)
    if (entries_[h].live && entries_[h].page >= 0) order.push_back(h);
  std::sort(order.begin(), order.end(), [&](uint32_t a, uint32_t b) {
    return entries_[a].place.height > entries_[b].place.height;
  });
  // With pages_ empty, allocate() can use nothing but fresh pages, and the old textures keep their
  // texels until the copies are done.
  std::vector<Page> old = std::move(pages_);
  pages_.clear();
  pages_.reserve(8);
  struct Move {
    uint32_t handle;
    unsigned from;
    int fromX, fromY;
  };
  std::vector<Move> moves;
  moves.reserve(order.size());
  for (const uint32_t h : order) {
    Entry& e = entries_[h];
    // Notes the old place before the lines below overwrite it.
    moves.push_back({h, e.place.texture, e.place.x, e.place.y});
    const int w = e.place.width + 2 * border_, hh = e.place.height + 2 * border_;
    int page = 0, shelf = 0, x = 0, y = 0;
    allocate(w, hh, page, shelf, x, y);
    e.page = page;
    e.shelf = shelf;
    e.place.texture = pages_[static_cast<size_t>(page)].id;
    e.place.x = x + border_;
    e.place.y = y + border_;
    ++pages_[static_cast<size_t>(page)].live;
  }
  // Copy each picture with its border from the old page, read through a framebuffer.
  std::sort(moves.begin(), moves.end(),
            [](const Move& a, const Move& b) { return a.from < b.from; });
  GLint readFramebuffer = 0;
  glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &readFramebuffer);
  {
    const KeepTexture keep;
    if (framebuffer_ == 0) glGenFramebuffers(1, &framebuffer_);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, framebuffer_);
    unsigned attached = 0;
    for (const Move& m : moves) {
      if (m.from != attached) {
        glFramebufferTexture2D(GL_READ_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, m.from, 0);
        attached = m.from;
      }
      const Entry& e = entries_[m.handle];
      glBindTexture(GL_TEXTURE_2D, e.place.texture);
      // Source and target both start at the border, so the replicated edges travel along and need
      // no rebuilding.
      glCopyTexSubImage2D(GL_TEXTURE_2D, 0, e.place.x - border_, e.place.y - border_,
                          m.fromX - border_, m.fromY - border_, e.place.width + 2 * border_,
                          e.place.height + 2 * border_);
    }
    // Detached while still bound, so the framebuffer does not hold on to an old page deleted
    // below.
    glFramebufferTexture2D(GL_READ_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, 0, 0);
  }
  glBindFramebuffer(GL_READ_FRAMEBUFFER, static_cast<GLuint>(readFramebuffer));
  for (const Page& p : old)
    if (p.id != 0) glDeleteTextures(1, &p.id);
  return true;
}

}  // namespace engine::sdl
