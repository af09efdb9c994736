// Tests of the interface painter in an offscreen GL ES window: images fill their rects, sprites
// show the right way up, texts in both fonts land in their rects, caches stay bounded.
#include "platform/sdl/GlCanvas.h"

#define GL_GLEXT_PROTOTYPES 1
#include <GLES3/gl3.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Gui.h"
#include "platform/RectTransform.h"
#include "platform/Services.h"
#include "platform/UiGraphics.h"
#include "platform/sdl/GlRenderer.h"
#include "platform/sdl/SdlFrontEnd.h"
#include "support/LogCapture.h"
#include "support/Offscreen.h"

namespace engine::sdl {
namespace {

using tt::test::kAddressSanitizer;
using tt::test::OffscreenDriver;

constexpr int kWidth = 320, kHeight = 180;
const std::string kLatin = "Score 11:9";
const std::string kChinese = "比分 十一比九";

// The framebuffer's pixels, rows from the bottom, as glReadPixels gives them.
struct Pixels {
  std::vector<uint8_t> rgba;
  const uint8_t* at(int x, int y) const {
    return &rgba[(static_cast<size_t>(y) * kWidth + static_cast<size_t>(x)) * 4];
  }
  // Pixels brighter than the black clear in any channel.
  bool lit(int x, int y, int threshold = 40) const {
    const uint8_t* p = at(x, y);
    return std::max({p[0], p[1], p[2]}) > threshold;
  }
  // The box of lit pixels (x0, y0 inclusive, x1, y1 exclusive) and their count.
  struct Box {
    int x0 = kWidth, y0 = kHeight, x1 = 0, y1 = 0, count = 0;
  };
  Box litBox(int threshold = 40) const {
    Box b;
    for (int y = 0; y < kHeight; ++y)
      for (int x = 0; x < kWidth; ++x)
        if (lit(x, y, threshold)) {
          b.x0 = std::min(b.x0, x), b.y0 = std::min(b.y0, y);
          b.x1 = std::max(b.x1, x + 1), b.y1 = std::max(b.y1, y + 1);
          ++b.count;
        }
    return b;
  }
};

Pixels readPixels() {
  Pixels p;
  p.rgba.resize(static_cast<size_t>(kWidth) * kHeight * 4);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, kWidth, kHeight, GL_RGBA, GL_UNSIGNED_BYTE, p.rgba.data());
  return p;
}

void clearToBlack() {
  glViewport(0, 0, kWidth, kHeight);
  glClearColor(0, 0, 0, 1);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

CanvasDraw image(Rect rect, Color color, Rect fill = {0, 0, 1, 1}) {
  CanvasDraw d;
  d.rect = rect;
  d.color = color;
  d.fillRect = fill;
  return d;
}

CanvasDraw text(const std::string& s, Rect rect, float pixels, int alignX, int alignY, Color c) {
  CanvasDraw d;
  d.kind = CanvasDraw::Kind::Text;
  d.rect = rect;
  d.color = c;
  d.text = &s;
  d.fontPixels = pixels;
  d.alignX = alignX;
  d.alignY = alignY;
  return d;
}

// A window with a GL ES 3 context (the engine's renderer is there too, unused unless stepped).
class GlCanvasTest : public testing::Test {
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

TEST_F(GlCanvasTest, ImageColourFillsExactlyTheFilledPartOfItsRect) {
  struct Case {
    Rect fill;
    int x0, y0, x1, y1;  // the pixels expected coloured
  } cases[] = {
      {{0, 0, 1, 1}, 40, 30, 140, 80},        // whole rect
      {{0, 0, 0.5f, 1}, 40, 30, 90, 80},      // horizontal fill 0.5 from the left
      {{0.5f, 0, 0.5f, 1}, 90, 30, 140, 80},  // ... from the right
      {{0, 0.6f, 1, 0.4f}, 40, 60, 140, 80},  // vertical fill from the top
  };
  GlCanvas canvas;
  for (const Case& c : cases) {
    clearToBlack();
    canvas.drawList({image({40, 30, 100, 50}, {1.0f, 0.5f, 0.25f, 1}, c.fill)}, kWidth, kHeight);
    const Pixels px = readPixels();
    const Pixels::Box box = px.litBox();
    EXPECT_EQ(box.x0, c.x0);
    EXPECT_EQ(box.y0, c.y0);
    EXPECT_EQ(box.x1, c.x1);
    EXPECT_EQ(box.y1, c.y1);
    EXPECT_EQ(box.count, (c.x1 - c.x0) * (c.y1 - c.y0)) << "not filled solid";
    const uint8_t* p = px.at((c.x0 + c.x1) / 2, (c.y0 + c.y1) / 2);
    EXPECT_EQ(p[0], 255);
    EXPECT_NEAR(p[1], 128, 1);
    EXPECT_NEAR(p[2], 64, 1);
  }
}

TEST_F(GlCanvasTest, LaterDrawsPaintOverEarlierOnesBlendedByAlpha) {
  GlCanvas canvas;
  canvas.drawList({image({20, 20, 100, 100}, {1, 0, 0, 1}), image({60, 60, 100, 100}, {0, 1, 0, 1}),
                   image({100, 20, 60, 30}, {0, 0, 1, 0.5f})},
                  kWidth, kHeight);
  const Pixels px = readPixels();
  const uint8_t* red = px.at(30, 30);
  const uint8_t* overlap = px.at(100, 100);
  const uint8_t* halfBlue = px.at(110, 30);  // half blue over red
  EXPECT_EQ(red[0], 255);
  EXPECT_EQ(overlap[0], 0);
  EXPECT_EQ(overlap[1], 255);
  EXPECT_NEAR(halfBlue[0], 128, 2);
  EXPECT_NEAR(halfBlue[2], 128, 2);
}

TEST_F(GlCanvasTest, SpriteShowsTheRightWayUpAndFollowsItsVersion) {
  // Quadrants of 2x2 texels, rows from the top: red, green / blue, white (so the quadrants'
  // middles sample one colour under linear filtering).
  auto sprite = std::make_shared<Texture>();
  sprite->width = sprite->height = 4;
  const uint8_t quadrant[4][3] = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {255, 255, 255}};
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 4; ++x) {
      const uint8_t* c = quadrant[(y / 2) * 2 + x / 2];
      sprite->rgba.insert(sprite->rgba.end(), {c[0], c[1], c[2], 255});
    }
  GlCanvas canvas;
  CanvasDraw whole = image({0, 0, 100, 100}, {1, 1, 1, 1});
  whole.texture = sprite.get();
  // The bottom-left quarter of the sprite (v up) stretched over a second rect.
  CanvasDraw quarter = image({200, 0, 80, 80}, {1, 1, 1, 1});
  quarter.texture = sprite.get();
  quarter.uv = {0, 0, 0.5f, 0.5f};
  canvas.drawList({whole, quarter}, kWidth, kHeight);
  Pixels px = readPixels();
  struct Probe {
    int x, y;
    uint8_t r, g, b;
  } probes[] = {{25, 75, 255, 0, 0},
                {75, 75, 0, 255, 0},
                {25, 25, 0, 0, 255},
                {75, 25, 255, 255, 255},
                {240, 40, 0, 0, 255}};
  for (const Probe& p : probes) {
    const uint8_t* got = px.at(p.x, p.y);
    EXPECT_NEAR(got[0], p.r, 2) << p.x << "," << p.y;
    EXPECT_NEAR(got[1], p.g, 2) << p.x << "," << p.y;
    EXPECT_NEAR(got[2], p.b, 2) << p.x << "," << p.y;
  }
  EXPECT_EQ(canvas.spriteCount(), 1u);

  // New pixels under the same version stay as uploaded; a new version uploads them.
  std::fill(sprite->rgba.begin(), sprite->rgba.end(), uint8_t{0});
  for (size_t i = 3; i < sprite->rgba.size(); i += 4) sprite->rgba[i] = 255;
  clearToBlack();
  canvas.drawList({whole}, kWidth, kHeight);
  EXPECT_EQ(readPixels().at(25, 75)[0], 255);
  ++sprite->version;
  clearToBlack();
  canvas.drawList({whole}, kWidth, kHeight);
  EXPECT_EQ(readPixels().at(25, 75)[0], 0);

  // A new sprite where a dead one lived (same address, same version) is uploaded afresh.
  std::optional<Texture> slot;
  const auto solid = [&](uint8_t r, uint8_t g, uint8_t b) {
    slot.emplace();
    slot->width = slot->height = 1;
    slot->rgba = {r, g, b, 255};
    CanvasDraw d = image({0, 0, 10, 10}, {1, 1, 1, 1});
    d.texture = &*slot;
    clearToBlack();
    canvas.drawList({d}, kWidth, kHeight);
    const uint8_t* p = readPixels().at(5, 5);
    return std::array<uint8_t, 3>{p[0], p[1], p[2]};
  };
  EXPECT_EQ(solid(255, 0, 0), (std::array<uint8_t, 3>{255, 0, 0}));
  EXPECT_EQ(solid(0, 0, 255), (std::array<uint8_t, 3>{0, 0, 255}));

  // Unseen for long enough, its GL texture goes.
  for (uint64_t i = 0; i < GlCanvas::kUnseenFrames + 60; ++i) canvas.draw(kWidth, kHeight);
  EXPECT_EQ(canvas.spriteCount(), 0u);
}

// Where the glyphs land for each alignment, in both fonts, from both passes.
TEST_F(GlCanvasTest, TextGlyphsLandInsideTheirRectAsAligned) {
  struct Case {
    const std::string* s;
    int alignX, alignY;
    bool gui;  // through the immediate pass (rect from the top left, centred vertically)
  } cases[] = {
      {&kLatin, 0, 0, false},   {&kLatin, -1, 1, false},    {&kLatin, 1, -1, false},
      {&kChinese, 0, 0, false}, {&kChinese, -1, -1, false}, {&kLatin, 0, 0, true},
      {&kLatin, 1, 0, true},    {&kChinese, -1, 0, true},
  };
  // From the bottom left: pixels 40..280 x 30..110 (from the top: rows 70..150).
  const Rect rect{40, 30, 240, 80};
  const Color tint{1, 0.8f, 0, 1};
  GlCanvas canvas;
  for (const Case& c : cases) {
    SCOPED_TRACE(*c.s + " align " + std::to_string(c.alignX) + "," + std::to_string(c.alignY) +
                 (c.gui ? " gui" : " canvas"));
    clearToBlack();
    if (c.gui) {
      const Rect fromTop{rect.x, kHeight - rect.y - rect.height, rect.width, rect.height};
      canvas.drawGuiText(*c.s, fromTop, 28, c.alignX, tint, kWidth, kHeight);
    } else {
      canvas.drawList({text(*c.s, rect, 28, c.alignX, c.alignY, tint)}, kWidth, kHeight);
    }
    const Pixels px = readPixels();
    const Pixels::Box box = px.litBox();
    // Glyphs there, all inside the rect.
    ASSERT_GT(box.count, 150);
    EXPECT_GE(box.x0, 40);
    EXPECT_LE(box.x1, 280);
    EXPECT_GE(box.y0, 30);
    EXPECT_LE(box.y1, 110);
    // A line of 28-pixel text: about that tall, and far wider than one glyph.
    EXPECT_GT(box.y1 - box.y0, 14);
    EXPECT_LT(box.y1 - box.y0, 34);
    EXPECT_GT(box.x1 - box.x0, 90);
    // The alignment puts the ink near the chosen edge or in the middle (glyphs' side bearings
    // and the line's ascent and descent leave a few pixels).
    const float midX = (box.x0 + box.x1) * 0.5f, midY = (box.y0 + box.y1) * 0.5f;
    if (c.alignX < 0) {
      EXPECT_LE(box.x0, 40 + 4);
    }
    if (c.alignX > 0) {
      EXPECT_GE(box.x1, 280 - 4);
    }
    if (c.alignX == 0) {
      EXPECT_NEAR(midX, 160, 4);
    }
    if (c.alignY < 0) {
      EXPECT_LE(box.y0, 30 + 10);
    }
    if (c.alignY > 0) {
      EXPECT_GE(box.y1, 110 - 8);
    }
    if (c.alignY == 0) {
      EXPECT_NEAR(midY, 70, 6);
    }
    // White glyphs tinted: the strongest pixel is the tint.
    int best = 0;
    for (int y = box.y0; y < box.y1; ++y)
      for (int x = box.x0; x < box.x1; ++x) best = std::max<int>(best, px.at(x, y)[0]);
    EXPECT_EQ(best, 255);
    for (int y = box.y0; y < box.y1; ++y)
      for (int x = box.x0; x < box.x1; ++x) {
        const uint8_t* p = px.at(x, y);
        ASSERT_LE(p[2], 1) << "blue in a yellow tint at " << x << "," << y;
        ASSERT_NEAR(p[1], p[0] * 0.8f, 2) << x << "," << y;
      }
  }
}

// A T's bar is its widest row: it must come out on top in both passes.
TEST_F(GlCanvasTest, TextIsDrawnUpright) {
  const std::string tees = "TTTT";
  GlCanvas canvas;
  for (const bool gui : {false, true}) {
    SCOPED_TRACE(gui ? "gui" : "canvas");
    clearToBlack();
    if (gui) {
      canvas.drawGuiText(tees, {0, 0, kWidth, kHeight}, 40, 0, {}, kWidth, kHeight);
    } else {
      canvas.drawList({text(tees, {0, 0, kWidth, kHeight}, 40, 0, 0, {})}, kWidth, kHeight);
    }
    const Pixels px = readPixels();
    const Pixels::Box box = px.litBox();
    ASSERT_GT(box.count, 100);
    int widestRow = -1, widest = 0;
    for (int y = box.y0; y < box.y1; ++y) {
      int n = 0;
      for (int x = box.x0; x < box.x1; ++x) n += px.lit(x, y) ? 1 : 0;
      if (n > widest) widest = n, widestRow = y;
    }
    EXPECT_GE(widestRow, box.y1 - (box.y1 - box.y0) / 4);
  }
}

TEST_F(GlCanvasTest, TextTexturesAreReusedThenFreedWhenUnused) {
  GlCanvas canvas;
  const Rect rect{0, 0, kWidth, kHeight};
  for (int frame = 0; frame < 10; ++frame) {
    canvas.draw(kWidth, kHeight);
    canvas.drawGuiText(kLatin, rect, 20, 0, {}, kWidth, kHeight);
    canvas.drawGuiText(kChinese, rect, 20, 0, {}, kWidth, kHeight);
  }
  EXPECT_EQ(canvas.text().textureCount(), 2u);
  EXPECT_EQ(canvas.text().fontCount(), 2u);
  // Another size is another texture, from the same font set to that size.
  canvas.drawGuiText(kLatin, rect, 21.4f, 0, {}, kWidth, kHeight);
  EXPECT_EQ(canvas.text().textureCount(), 3u);
  EXPECT_EQ(canvas.text().fontCount(), 2u);
  for (uint64_t i = 0; i < GlText::kUnusedFrames + 40; ++i) canvas.draw(kWidth, kHeight);
  EXPECT_EQ(canvas.text().textureCount(), 0u);

  // Faster than they age out, new texts evict the least recently drawn past the bound.
  std::string s;
  for (size_t frame = 0; frame < 100; ++frame) {
    canvas.draw(kWidth, kHeight);
    for (int k = 0; k < 4; ++k) {
      s = "n" + std::to_string(frame * 4 + static_cast<size_t>(k));
      canvas.drawGuiText(s, rect, 12, 0, {}, kWidth, kHeight);
    }
  }
  EXPECT_EQ(canvas.text().textureCount(), GlText::kMaxTextures);
  // The last drawn is still there: drawing it again adds nothing.
  canvas.drawGuiText(s, rect, 12, 0, {}, kWidth, kHeight);
  EXPECT_EQ(canvas.text().textureCount(), GlText::kMaxTextures);
}

TEST_F(GlCanvasTest, OneFontServesEverySizeOfItsFaceAsSizesAlternate) {
  GlText text;
  struct Drawn {
    int width, height;
  };
  auto draw = [&](const char* s, float px) {
    const TextTexture* t = text.get(s, px);
    return t ? Drawn{t->width, t->height} : Drawn{0, 0};
  };
  const Drawn small = draw("Hold 11:9", 20);
  const Drawn large = draw("Hold 11:8", 40);
  const Drawn smallAgain = draw("Hold 11:7", 20);
  const Drawn chinese = draw("比分", 30);
  const Drawn largeAgain = draw("Hold 11:6", 40);
  ASSERT_GT(small.height, 0);
  EXPECT_EQ(smallAgain.height, small.height);
  EXPECT_EQ(largeAgain.height, large.height);
  EXPECT_NEAR(large.height, 2 * small.height, 3);
  EXPECT_NEAR(large.width, 2 * small.width, small.width / 10);  // hinting rounds each glyph
  EXPECT_GT(chinese.height, small.height);
  EXPECT_EQ(text.fontCount(), 2u);
}

TEST_F(GlCanvasTest, ATextTallerThanACoveragePageIsDrawnFromATextureOfItsOwn) {
  GlCanvas canvas;
  const TextTexture* shortText = canvas.text().get("Hold", 28);
  ASSERT_NE(shortText, nullptr);
  const int pageHeight = shortText->texHeight;
  const TextTexture* tall = canvas.text().get("1\n2\n3", 120);
  ASSERT_NE(tall, nullptr);
  ASSERT_GT(tall->height, pageHeight);
  EXPECT_EQ(tall->texHeight, tall->height);
  EXPECT_EQ(canvas.text().pageCount(), 1u);
  // Centred on the window, which shows its middle line: a "2" as tall as the font's digits.
  clearToBlack();
  const Rect rect{0, 0, kWidth, kHeight};
  canvas.drawGuiText("1\n2\n3", rect, 120, 0, {1, 1, 1, 1}, kWidth, kHeight);
  const Pixels px = readPixels();
  const Pixels::Box box = px.litBox();
  ASSERT_GT(box.count, 500);
  EXPECT_NEAR((box.y0 + box.y1) / 2, kHeight / 2, 20);
  EXPECT_NEAR((box.x0 + box.x1) / 2, kWidth / 2, 20);
  EXPECT_GT(box.y1 - box.y0, 60);
}

TEST_F(GlCanvasTest, SizesThatAreNoSizeDrawNothingAndAnEndlessOneIsHeldToTheLargest) {
  GlText text;
  for (const float size : {0.0f, -3.0f, std::nanf("")}) EXPECT_EQ(text.get(kLatin, size), nullptr);
  EXPECT_EQ(text.textureCount(), 0u);
  const TextTexture* huge = text.get("W", std::numeric_limits<float>::infinity());
  ASSERT_NE(huge, nullptr);
  EXPECT_GT(huge->height, GlText::kMaxPixels / 2);
  EXPECT_LT(huge->height, GlText::kMaxPixels * 2);
}

TEST_F(GlCanvasTest, AMissingFontIsSaidOnceAndOnlyItsTextsAreLeftOut) {
  const tt::test::LogCapture log;
  GlCanvas canvas("/nonexistent/fonts/NoSuchSans.ttf");
  const Rect rect{0, 0, kWidth, kHeight};
  for (int i = 0; i < 3; ++i) canvas.drawGuiText(kLatin, rect, 24, 0, {}, kWidth, kHeight);
  EXPECT_EQ(readPixels().litBox().count, 0);
  ASSERT_EQ(log.errors().size(), 1u);
  EXPECT_NE(log.errors()[0].find("/nonexistent/fonts/NoSuchSans.ttf"), std::string::npos);
  canvas.drawGuiText(kChinese, rect, 24, 0, {}, kWidth, kHeight);
  EXPECT_GT(readPixels().litBox().count, 100);
  EXPECT_EQ(log.errors().size(), 1u);
}

TEST_F(GlCanvasTest, GlStateIsPutBack) {
  GlCanvas canvas;
  GLuint vao = 0;
  glGenVertexArrays(1, &vao);
  glBindVertexArray(vao);
  glEnable(GL_DEPTH_TEST);
  glDisable(GL_BLEND);
  glBlendFunc(GL_ONE, GL_ZERO);
  glViewport(5, 6, 70, 80);
  glUseProgram(0);
  canvas.drawList(
      {image({0, 0, 10, 10}, {1, 1, 1, 1}), text(kLatin, {0, 0, 200, 40}, 20, 0, 0, {})}, kWidth,
      kHeight);
  canvas.drawGuiText(kChinese, {0, 0, 200, 40}, 20, 0, {}, kWidth, kHeight);
  GLint value = -1, viewport[4] = {};
  glGetIntegerv(GL_VERTEX_ARRAY_BINDING, &value);
  EXPECT_EQ(value, static_cast<GLint>(vao));
  glGetIntegerv(GL_CURRENT_PROGRAM, &value);
  EXPECT_EQ(value, 0);
  EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));
  EXPECT_FALSE(glIsEnabled(GL_BLEND));
  glGetIntegerv(GL_BLEND_SRC_RGB, &value);
  EXPECT_EQ(value, GL_ONE);
  glGetIntegerv(GL_VIEWPORT, viewport);
  EXPECT_EQ(viewport[0], 5);
  EXPECT_EQ(viewport[3], 80);
  glBindVertexArray(0);
  glDeleteVertexArrays(1, &vao);
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

// The immediate pass's text reaches the window through the renderer's hook.
class DrawsText : public Component {
 public:
  void onGUI() override {
    gui().setColor({0, 1, 1, 1});
    gui().drawText({10, 10, 300, 40}, "Hello 你好", 24, -1);
  }
};

TEST_F(GlCanvasTest, ImmediatePassTextShowsInTheWindow) {
  engine_.world().createObject("writer").addComponent<DrawsText>();
  Pixels::Box box;
  front_->afterDraw = [&] { box = readPixels().litBox(); };
  ASSERT_TRUE(front_->step());
  // From the top left (10, 10, 300, 40) is, from the bottom left, rows 130..170.
  ASSERT_GT(box.count, 100);
  EXPECT_GE(box.x0, 10);
  EXPECT_LE(box.x0, 14);
  EXPECT_GE(box.y0, 130);
  EXPECT_LE(box.y1, 170);
}

// A scene's canvas reaches the window through the renderer: siblings in order, fills, texts.
TEST_F(GlCanvasTest, ACanvasIsDrawnInHierarchyOrderOverTheScene) {
  World& w = engine_.world();
  GameObject& root = w.createObject("Canvas");
  root.addComponent<RectTransform>();
  root.addComponent<Canvas>().scaleMode = Canvas::ScaleMode::ConstantPixelSize;
  const auto child = [&](const char* name, Vec2 position, Vec2 size) -> GameObject& {
    GameObject& o = w.createObject(name, &root.transform());
    o.addComponent<RectTransform>().place({0, 0}, position, size);
    return o;
  };
  child("Back", {20, 20}, {200, 100}).addComponent<Image>().color = {1, 0, 0, 1};
  Image& front = child("Front", {120, 60}, {150, 100}).addComponent<Image>();
  front.color = {0, 1, 0, 1};
  front.fillMethod = Image::FillMethod::Horizontal;
  front.setFillAmount(0.5f);  // 120..195
  Text& label = child("Label", {20, 130}, {140, 40}).addComponent<Text>();
  label.text = "Hi 你好";
  label.fontSize = 24;
  label.alignX = -1;

  Pixels px;
  front_->afterDraw = [&] { px = readPixels(); };
  ASSERT_TRUE(front_->step());
  ASSERT_FALSE(px.rgba.empty());
  struct Probe {
    int x, y;
    uint8_t r, g;
  } probes[] = {{50, 50, 255, 0},    // the back image alone
                {150, 100, 0, 255},  // the front one over it
                {210, 100, 255, 0},  // the front one's unfilled part shows the back one
                {230, 100, 0, 0},    // past both
                {194, 150, 0, 255}, {196, 150, 0, 0}};  // the fill's edge
  for (const Probe& p : probes) {
    EXPECT_NEAR(px.at(p.x, p.y)[0], p.r, 30) << p.x << "," << p.y;
    EXPECT_NEAR(px.at(p.x, p.y)[1], p.g, 30) << p.x << "," << p.y;
  }
  // The label's glyphs, white, inside its rect (20..160 x 130..170).
  int glyphs = 0, outside = 0;
  for (int y = 121; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x) {
      if (x >= 120 && x < 195 && y < 160) continue;  // the front image
      const uint8_t* p = px.at(x, y);
      if (p[0] < 100 || p[2] < 100) continue;
      (x >= 20 && x < 160 && y >= 130 && y < 170 ? glyphs : outside)++;
    }
  EXPECT_GT(glyphs, 100);
  EXPECT_EQ(outside, 0);
}

}  // namespace

// Font choice needs no GL: any CJK character picks the Chinese font.
TEST(GlText, FaceFollowsTheCharacters) {
  struct Case {
    const char* s;
    GlText::Face face;
  } cases[] = {
      {"", GlText::Face::Latin},
      {"Score 11:9", GlText::Face::Latin},
      {"Zürich é ñ", GlText::Face::Latin},
      {"比分", GlText::Face::Cjk},
      {"Score 比分", GlText::Face::Cjk},
      {"\xEF\xBC\x91", GlText::Face::Cjk},    // full-width digit one
      {"\xE3\x80\x82", GlText::Face::Cjk},    // ideographic full stop
      {"\xE6\xAF", GlText::Face::Latin},      // a cut-off sequence reads as bytes
      {"\xE2\x80\x94", GlText::Face::Latin},  // em dash
  };
  for (const Case& c : cases) EXPECT_EQ(GlText::faceFor(c.s), c.face) << c.s;
}

TEST(GlText, WithoutItsFontATextIsNotDrawnAndSaidOnce) {
  const tt::test::LogCapture log;
  GlText text("/nonexistent/NoSuchSans.ttf", "/nonexistent/NoSuchHei.ttc");
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(text.get("Hello", 20), nullptr);
    EXPECT_EQ(text.get("你好", 20), nullptr);
  }
  EXPECT_EQ(text.get("", 20), nullptr);
  ASSERT_EQ(log.errors().size(), 2u);
  EXPECT_NE(log.errors()[0].find("NoSuchSans.ttf"), std::string::npos);
  EXPECT_NE(log.errors()[1].find("NoSuchHei.ttc"), std::string::npos);
  EXPECT_EQ(text.textureCount(), 0u);
}

}  // namespace engine::sdl
