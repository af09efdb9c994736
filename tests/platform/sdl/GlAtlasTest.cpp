// Tests of sprites packed into shared pages, drawn in an offscreen GL ES window: no neighbour
// bleeds into a scaled sprite, new versions upload, freed space and empty pages go.
#include "platform/sdl/GlAtlas.h"

#define GL_GLEXT_PROTOTYPES 1
#include <GLES3/gl3.h>
#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "platform/Engine.h"
#include "platform/Gui.h"
#include "platform/sdl/GlCanvas.h"
#include "platform/sdl/SdlFrontEnd.h"
#include "support/Offscreen.h"

namespace engine::sdl {
namespace {

using tt::test::kAddressSanitizer;
using tt::test::OffscreenDriver;

constexpr int kWidth = 320, kHeight = 240;
using Rgb = std::array<uint8_t, 3>;

std::shared_ptr<Texture> solid(int w, int h, Rgb c) {
  auto t = std::make_shared<Texture>();
  t->width = w;
  t->height = h;
  for (int i = 0; i < w * h; ++i) t->rgba.insert(t->rgba.end(), {c[0], c[1], c[2], 255});
  return t;
}

CanvasDraw spriteDraw(Rect rect, const Texture* t) {
  CanvasDraw d;
  d.rect = rect;
  d.color = {1, 1, 1, 1};
  d.texture = t;
  return d;
}

std::vector<uint8_t> readPixels() {
  std::vector<uint8_t> rgba(static_cast<size_t>(kWidth) * kHeight * 4);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, kWidth, kHeight, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
  return rgba;
}

void clearToBlack() {
  glViewport(0, 0, kWidth, kHeight);
  glClearColor(0, 0, 0, 1);
  glClear(GL_COLOR_BUFFER_BIT);
}

// Pixels (from the bottom left) of the rect that are not the colour; none expected.
int wrongPixels(const std::vector<uint8_t>& px, Rect r, Rgb c) {
  int wrong = 0;
  for (int y = static_cast<int>(r.y); y < static_cast<int>(r.y + r.height); ++y)
    for (int x = static_cast<int>(r.x); x < static_cast<int>(r.x + r.width); ++x) {
      const uint8_t* p = &px[(static_cast<size_t>(y) * kWidth + static_cast<size_t>(x)) * 4];
      for (int k = 0; k < 3; ++k) wrong += std::abs(p[k] - c[static_cast<size_t>(k)]) > 1;
    }
  return wrong;
}

class GlAtlasTest : public testing::Test {
 protected:
  void SetUp() override {
    // Mesa's drivers keep allocations past exit that LeakSanitizer would count against us.
    if (kAddressSanitizer) GTEST_SKIP() << "GL drivers leak at exit under AddressSanitizer";
    front_ = std::make_unique<SdlFrontEnd>(engine_);
    std::string error;
    if (!front_->open(kWidth, kHeight, &error)) GTEST_SKIP() << "no GL ES 3 context: " << error;
    clearToBlack();
  }

  const OffscreenDriver offscreen_;
  Engine engine_;
  std::unique_ptr<SdlFrontEnd> front_;
};

// Solid sprites of several sizes packed side by side, drawn magnified, shrunk and sliced: every
// pixel of each quad is its own sprite's colour, as when each had a clamped texture of its own.
TEST_F(GlAtlasTest, PackedSpritesShowNoNeighbourAtTheirEdges) {
  struct Case {
    int w, h;
    Rgb colour;
    Rect rect;  // where it is drawn
    int slices = 0;
  } cases[] = {
      {8, 8, {255, 0, 0}, {4, 4, 64, 64}},           // magnified 8x
      {12, 8, {0, 255, 0}, {80, 4, 30, 20}},         // magnified 2.5x
      {5, 7, {0, 0, 255}, {120, 4, 35, 49}},         // magnified 7x
      {3, 3, {255, 255, 0}, {170, 4, 50, 40}},       // stretched unevenly
      {40, 20, {0, 255, 255}, {230, 4, 20, 10}},     // shrunk by 2
      {30, 30, {255, 0, 255}, {4, 100, 13, 13}},     // shrunk unevenly
      {24, 8, {255, 128, 0}, {30, 100, 200, 40}, 6}  // sliced: ends kept, middle stretched
  };
  std::vector<std::shared_ptr<Texture>> sprites;
  std::vector<CanvasDraw> draws;
  for (const Case& c : cases) {
    sprites.push_back(solid(c.w, c.h, c.colour));
    sprites.back()->sliceLeft = sprites.back()->sliceRight = c.slices;
    draws.push_back(spriteDraw(c.rect, sprites.back().get()));
  }
  GlCanvas canvas;
  canvas.drawList(draws, kWidth, kHeight);
  // They share a page, side by side: a fault in the borders would show.
  ASSERT_EQ(canvas.spriteCount(), std::size(cases));
  ASSERT_EQ(canvas.spritePageCount(), 1u);
  const std::vector<uint8_t> px = readPixels();
  for (const Case& c : cases)
    EXPECT_EQ(wrongPixels(px, c.rect, c.colour), 0) << c.w << "x" << c.h << " sprite";
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(GlAtlasTest, ANewVersionUploadsAndFreedSpritesGiveTheirPagesBack) {
  GlCanvas canvas;
  auto a = solid(16, 16, {255, 0, 0}), b = solid(16, 16, {0, 0, 255});
  const Rect ra{10, 10, 40, 40}, rb{60, 10, 40, 40};
  canvas.drawList({spriteDraw(ra, a.get()), spriteDraw(rb, b.get())}, kWidth, kHeight);
  ASSERT_EQ(wrongPixels(readPixels(), ra, {255, 0, 0}), 0);

  // New pixels and a new version: uploaded in place, the neighbour untouched.
  for (size_t i = 0; i < a->rgba.size(); i += 4) a->rgba[i] = 0, a->rgba[i + 1] = 255;
  ++a->version;
  clearToBlack();
  canvas.drawList({spriteDraw(ra, a.get()), spriteDraw(rb, b.get())}, kWidth, kHeight);
  std::vector<uint8_t> px = readPixels();
  EXPECT_EQ(wrongPixels(px, ra, {0, 255, 0}), 0);
  EXPECT_EQ(wrongPixels(px, rb, {0, 0, 255}), 0);
  EXPECT_EQ(canvas.spritePageCount(), 1u);

  // Unseen for long enough, a goes; b, drawn every frame, stays where it is.
  for (uint64_t i = 0; i < GlCanvas::kUnseenFrames + 60; ++i) {
    canvas.draw(kWidth, kHeight);
    canvas.drawList({spriteDraw(rb, b.get())}, kWidth, kHeight);
  }
  EXPECT_EQ(canvas.spriteCount(), 1u);
  clearToBlack();
  canvas.drawList({spriteDraw(rb, b.get())}, kWidth, kHeight);
  EXPECT_EQ(wrongPixels(readPixels(), rb, {0, 0, 255}), 0);
  // A frame that draws nothing, then the scene-change release: the page holds nothing, it goes.
  canvas.draw(kWidth, kHeight);
  canvas.releaseUnseen();
  EXPECT_EQ(canvas.spriteCount(), 0u);
  EXPECT_EQ(canvas.spritePageCount(), 0u);
}

// More sprites than a page holds, most then dropped at a scene change: the few left are moved
// onto one page and still draw as they did.
TEST_F(GlAtlasTest, TheSpritesLeftAfterASceneChangeArePackedOntoFewerPages) {
  GlCanvas canvas;
  std::vector<std::shared_ptr<Texture>> sprites;
  std::vector<CanvasDraw> draws;
  for (int i = 0; i < 40; ++i) {
    sprites.push_back(solid(100, 100, {static_cast<uint8_t>(40 + i * 5), 0, 0}));
    draws.push_back(spriteDraw({0, 0, 4, 4}, sprites.back().get()));
  }
  canvas.draw(kWidth, kHeight);
  canvas.drawList(draws, kWidth, kHeight);
  ASSERT_GE(canvas.spritePageCount(), 2u);

  const int kept[] = {3, 17, 30, 39};
  std::vector<CanvasDraw> keptDraws;
  for (size_t k = 0; k < std::size(kept); ++k)
    keptDraws.push_back(spriteDraw({10.0f + 60.0f * static_cast<float>(k), 10, 50, 50},
                                   sprites[static_cast<size_t>(kept[k])].get()));
  canvas.draw(kWidth, kHeight);
  canvas.drawList(keptDraws, kWidth, kHeight);
  canvas.releaseUnseen();
  EXPECT_EQ(canvas.spriteCount(), std::size(kept));
  EXPECT_EQ(canvas.spritePageCount(), 1u);

  clearToBlack();
  canvas.draw(kWidth, kHeight);
  canvas.drawList(keptDraws, kWidth, kHeight);
  const std::vector<uint8_t> px = readPixels();
  for (size_t k = 0; k < std::size(kept); ++k)
    EXPECT_EQ(wrongPixels(px, keptDraws[k].rect, {static_cast<uint8_t>(40 + kept[k] * 5), 0, 0}), 0)
        << "sprite " << kept[k];
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

}  // namespace
}  // namespace engine::sdl
