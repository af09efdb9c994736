// Small pictures packed into shared GL textures ("pages"), so that a frame of many pictures binds
// few textures (llvmpipe keeps binning memory for every change of bound texture in a frame).
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace engine::sdl {

class GlAtlas {
 public:
  enum class Format : uint8_t {
    Rgba8,  // pictures, sampled linear; each page has a white block for plain colours
    R8      // text coverage, sampled nearest
  };

  // Where a picture lives: its own pixels at (x, y) (rows from the top at increasing y) in a
  // texture of texWidth x texHeight texels.
  struct Place {
    unsigned texture = 0;
    int x = 0, y = 0, width = 0, height = 0;
    int texWidth = 0, texHeight = 0;
  };

  // Pages are pageWidth x pageHeight texels. Pictures get `border` texels of their edge pixels
  // replicated around them, so filtering at their edges samples what clamp-to-edge would. A
  // picture with a side above maxSide, or that does not fit a page with its border, keeps a
  // texture of its own. No GL call is made until the first add().
  GlAtlas(Format format, int pageWidth, int pageHeight, int border, int maxSide);
  ~GlAtlas();
  GlAtlas(const GlAtlas&) = delete;
  GlAtlas& operator=(const GlAtlas&) = delete;

  // Uploads a picture (rows from the top, tightly packed: 4 or 1 bytes a texel); returns its
  // handle (never 0), or 0 when it cannot be held (no size, above the GL limit). Needs a current
  // GL context. Keeps the active unit's 2D texture binding.
  uint32_t add(const uint8_t* pixels, int width, int height);
  // New pixels for a picture: in place when the size is the same. Returns the handle to use
  // from now on (0 as add()).
  uint32_t replace(uint32_t handle, const uint8_t* pixels, int width, int height);
  // Frees a picture's space; a page with nothing left on it is deleted.
  void remove(uint32_t handle);
  const Place& place(uint32_t handle) const { return entries_[handle].place; }

  // Moves the live pictures into fresh pages (GPU copies) when freed holes waste a fair part of
  // a page or the pictures would fit in fewer pages. Places change: look them up again.
  // Returns whether anything moved.
  bool compact();

  size_t pageCount() const;
  size_t count() const { return live_; }
  int pageWidth() const { return pageWidth_; }
  int pageHeight() const { return pageHeight_; }
  // Where on every Rgba8 page a white texel is (its middle, in texels from the top left, across
  // and down alike).
  float whiteTexel() const { return static_cast<float>(border_) + 0.5f; }
  bool isPage(unsigned texture) const;

  // A texture as pages are made: the format's filtering (linear for pictures, nearest for
  // coverage), clamped; pixels rows from the top, tightly packed (null: undefined). Keeps the
  // active unit's 2D texture binding.
  static unsigned makeTexture(Format format, int width, int height, const uint8_t* pixels);

 private:
  struct Span {
    int x, width;
  };
  struct Shelf {
    int y, height, cursor, live;
    std::vector<Span> holes;  // freed spans below the cursor, in x order
  };
  struct Page {
    unsigned id = 0;  // 0: a free slot
    int top = 0;      // the first row no shelf uses
    int live = 0;
    std::vector<Shelf> shelves;
  };
  struct Entry {
    Place place;
    int page = -1;  // -1: its own texture (or a free handle when place.texture is 0)
    int shelf = -1;
    bool live = false;
  };

  // Finds room for a box of w x h texels (borders included) on a page; false when none.
  bool allocate(int w, int h, int& page, int& shelf, int& x, int& y);
  bool allocateOn(Page& p, int w, int h, int& shelf, int& x, int& y);
  int newPage();

  void freeSpace(Entry& e);
  void upload(unsigned texture, int x, int y, const uint8_t* pixels, int width, int height);
  uint32_t newHandle();
  int bytesPerTexel() const { return format_ == Format::Rgba8 ? 4 : 1; }

  Format format_;
  int pageWidth_, pageHeight_, border_, maxSide_;
  std::vector<Page> pages_;
  std::vector<Entry> entries_;  // index = handle; entry 0 unused
  std::vector<uint32_t> freeHandles_;
  size_t live_ = 0;
  std::vector<uint8_t> padded_;  // a picture with its border, for the upload
  unsigned framebuffer_ = 0;     // reads old pages while compacting
};

}  // namespace engine::sdl
