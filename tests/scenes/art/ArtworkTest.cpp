// Tests of the interface's shared artwork: sharing per arguments, the shapes' colours where they
// should be, distinct icons and the handling of bad sizes.
#include "scenes/art/Artwork.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <set>
#include <vector>

#include "platform/Canvas.h"
#include "scenes/LoadingScene.h"
#include "support/LogCapture.h"

namespace tt::art {
namespace {

struct Rgba {
  int r, g, b, a;
};

Rgba at(const engine::Texture& t, int x, int y) {
  const uint8_t* p = &t.rgba[(static_cast<size_t>(y) * t.width + x) * 4];
  return {p[0], p[1], p[2], p[3]};
}

int brightness(Rgba p) { return p.r + p.g + p.b; }

// The pixel at column x of the picture as a canvas image `width` pixels wide (and as tall as the
// picture) shows it: a picture with slices is stretched between its ends.
Rgba shown(const engine::Texture& t, int width, int x, int y) {
  engine::CanvasDraw d;
  d.texture = &t;
  d.rect = {0, 0, static_cast<float>(width), static_cast<float>(t.height)};
  engine::ImagePiece pieces[3];
  const int n = engine::imagePieces(d, pieces);
  const float px = static_cast<float>(x) + 0.5f;
  for (int i = 0; i < n; ++i) {
    const engine::ImagePiece& p = pieces[i];
    if (px < p.pixels.x || px >= p.pixels.x + p.pixels.width) continue;
    const float u = p.uv.x + p.uv.width * (px - p.pixels.x) / p.pixels.width;
    return at(t, std::clamp(static_cast<int>(u * static_cast<float>(t.width)), 0, t.width - 1), y);
  }
  ADD_FAILURE() << "column " << x << " is not drawn";
  return {};
}

TEST(Artwork, TheSameArgumentsShareOnePictureAndOthersGetTheirOwn) {
  const auto a = Artwork::button(200, 56, palette::primary);
  EXPECT_EQ(a, Artwork::button(200, 56, palette::primary));
  EXPECT_NE(a, Artwork::button(200, 56, palette::secondary));
  EXPECT_NE(a, Artwork::button(201, 56, palette::primary));
  EXPECT_EQ(a->height, 56);
  EXPECT_EQ(Artwork::icon(Icon::lock, 48), Artwork::icon(Icon::lock, 48, palette::textLight));
  EXPECT_NE(Artwork::icon(Icon::lock, 48), Artwork::icon(Icon::lock, 48, palette::gold));
  EXPECT_NE(Artwork::panel(300, 200), Artwork::panel(200, 300));
  EXPECT_EQ(Artwork::panel(300, 200)->height, 200);
}

TEST(Artwork, ButtonsPanelsBannersAndMetersHaveTheirPartsWhereTheyShould) {
  const auto button = Artwork::button(200, 60, palette::primary);
  const Rgba face = shown(*button, 200, 100, 30), lip = shown(*button, 200, 100, 58);
  EXPECT_EQ(face.a, 255);
  EXPECT_NEAR(face.r, 242, 40);  // near the colour given, a little lit or shaded
  EXPECT_NEAR(face.g, 140, 40);
  EXPECT_NEAR(face.b, 40, 40);
  EXPECT_LT(brightness(lip), brightness(face) * 3 / 4) << "the lip is darker";
  EXPECT_EQ(at(*button, 0, 0).a, 0) << "rounded corners";

  const auto panel = Artwork::panel(400, 300);
  const Rgba inside = shown(*panel, 400, 200, 150), border = shown(*panel, 400, 200, 0);
  EXPECT_NEAR(inside.a, 0.88 * 255, 12) << "translucent";
  EXPECT_LT(brightness(inside), 200) << "dark";
  EXPECT_GT(brightness(border), brightness(inside) + 100) << "a pale border";
  EXPECT_EQ(at(*panel, 0, 0).a, 0);

  const auto banner = Artwork::banner(400, 60, palette::danger);
  const Rgba edge = shown(*banner, 400, 200, 0);
  EXPECT_GT(edge.r, 200);
  EXPECT_GT(edge.g, 150);
  EXPECT_LT(edge.b, 120) << "gold along the edge";
  EXPECT_GT(shown(*banner, 400, 200, 40).r, 2 * shown(*banner, 400, 200, 40).g)
      << "its own colour inside";
  EXPECT_EQ(at(*banner, 2, 2).a, 0) << "round ends";

  const auto fill = Artwork::spinMeterFill(150, 14);
  const Rgba top = at(*fill, 75, 6), bottom = at(*fill, 75, 13);
  EXPECT_EQ(bottom.a, 255);
  EXPECT_GT(top.g, bottom.g) << "yellow above, orange below";
  const auto frame = Artwork::spinMeterFrame(156, 20);
  EXPECT_LT(at(*frame, 78, 10).a, 200) << "a see-through trough";
  EXPECT_LT(brightness(at(*frame, 78, 10)), 150);
}

TEST(Artwork, WideButtonsPanelsAndBannersArePaintedNarrowAndDrawnWholeAtTheirWidth) {
  const struct {
    const char* what;
    std::shared_ptr<const engine::Texture> t;
    int width;
  } cases[] = {{"button", Artwork::button(380, 90, palette::primary), 380},
               {"panel", Artwork::panel(520, 420), 520},
               {"banner", Artwork::banner(760, 116, palette::gold), 760}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_LT(c.t->width * 4, c.width) << "painted narrow";
    const int h = c.t->height, w = c.width;
    // Both rounded ends where they belong at the full width, and the middle as solid as the
    // columns next to the ends.
    EXPECT_EQ(shown(*c.t, w, 0, 0).a, 0);
    EXPECT_EQ(shown(*c.t, w, w - 1, 0).a, 0);
    EXPECT_EQ(shown(*c.t, w, w - 1, h - 1).a, 0);
    const int row = h / 2;
    const Rgba middle = shown(*c.t, w, w / 2, row);
    for (int x : {c.t->sliceLeft, w / 3, w - 1 - c.t->sliceRight}) {
      const Rgba p = shown(*c.t, w, x, row);
      EXPECT_EQ(p.a, middle.a) << x;
      EXPECT_EQ(brightness(p), brightness(middle)) << x;
    }
    EXPECT_GT(shown(*c.t, w, w - 2, row).a, 0) << "the right end reaches the edge";
  }
  // A picture no wider than its ends is painted whole.
  EXPECT_EQ(Artwork::button(30, 40, palette::primary)->width, 30);
  EXPECT_EQ(Artwork::button(30, 40, palette::primary)->sliceLeft, 0);
}

TEST(Artwork, EveryIconIsItsOwnShapeInTheColourGiven) {
  std::set<std::vector<uint8_t>> seen;
  for (int i = 0; i <= static_cast<int>(Icon::cameraOff); ++i) {
    const Icon which = static_cast<Icon>(i);
    SCOPED_TRACE(toString(which));
    const auto t = Artwork::icon(which, 64, palette::gold);
    ASSERT_EQ(t->width, 64);
    ASSERT_EQ(t->height, 64);
    int solid = 0;
    for (int y = 0; y < 64; ++y) {
      for (int x = 0; x < 64; ++x) {
        const Rgba p = at(*t, x, y);
        if (p.a < 255) continue;
        ++solid;
        EXPECT_NEAR(p.r, 255, 2);
        EXPECT_NEAR(p.g, 197, 2);
        EXPECT_NEAR(p.b, 61, 2);
      }
    }
    EXPECT_GT(solid, 64 * 64 / 10);
    EXPECT_LT(solid, 64 * 64 * 7 / 10);
    EXPECT_EQ(at(*t, 0, 0).a, 0);
    EXPECT_TRUE(seen.insert(t->rgba).second) << "differs from the icons before it";
  }
  // The padlock's keyhole is cut through, with the body round it.
  const auto lock = Artwork::icon(Icon::lock, 100);
  EXPECT_EQ(at(*lock, 48, 62).a, 0);
  EXPECT_EQ(at(*lock, 35, 62).a, 255);
}

TEST(Artwork, ASizeOutOfRangeIsClampedWithAnErrorLine) {
  test::LogCapture log;
  const auto t = Artwork::button(0, 50000, palette::neutral);
  EXPECT_EQ(t->width, 1);
  EXPECT_EQ(t->height, 2048);
  ASSERT_EQ(log.errors().size(), 2u);
  EXPECT_NE(log.errors()[0].find("button width"), std::string::npos);
  EXPECT_EQ(Artwork::icon(Icon::star, -4)->width, 1);
}

TEST(Artwork, TheLoadingPictureIsSharedWhileShownAndPaintedAlikeAgainAfter) {
  std::shared_ptr<const engine::Texture> shown = tt::scenes::loadingPicture();
  ASSERT_NE(shown, nullptr);
  EXPECT_EQ(tt::scenes::loadingPicture(), shown);
  const std::vector<uint8_t> pixels = shown->rgba;
  const uint64_t serial = shown->serial;
  const std::weak_ptr<const engine::Texture> gone = shown;
  shown.reset();
  EXPECT_TRUE(gone.expired()) << "kept with no scene showing it";
  const std::shared_ptr<const engine::Texture> again = tt::scenes::loadingPicture();
  EXPECT_NE(again->serial, serial);
  EXPECT_EQ(again->rgba, pixels);
}

}  // namespace
}  // namespace tt::art
