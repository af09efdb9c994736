// Tests of the ten flags and names: size, sharing, the key colours where each flag has them,
// all ten different, and the names in both languages.
#include "scenes/art/Flags.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <set>
#include <string>
#include <vector>

namespace tt::art {
namespace {

struct Rgb {
  int r, g, b;
};

Rgb at(const engine::Texture& t, int x, int y) {
  const uint8_t* p = &t.rgba[(static_cast<size_t>(y) * t.width + x) * 4];
  return {p[0], p[1], p[2]};
}

constexpr Rgb kWhite{255, 255, 255};
constexpr Rgb kBlack{0, 0, 0};

TEST(Flags, EachIsA180By120OpaquePictureMadeOnceAndShared) {
  for (int c = 1; c <= kCountryCount; ++c) {
    SCOPED_TRACE(countryName(c, true));
    const auto f = flag(c);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f, flag(c));
    ASSERT_EQ(f->width, 180);
    ASSERT_EQ(f->height, 120);
    ASSERT_EQ(f->rgba.size(), 180u * 120u * 4u);
    for (size_t i = 3; i < f->rgba.size(); i += 4) ASSERT_EQ(f->rgba[i], 255) << "pixel " << i / 4;
  }
}

TEST(Flags, EachShowsItsKeyColoursAtItsCharacteristicPoints) {
  struct Case {
    int country;
    int x, y;
    Rgb expected;
    const char* what;
  };
  const Rgb chinaRed{238, 28, 37}, chinaYellow{255, 222, 0};
  const Rgb koreaRed{205, 46, 58}, koreaBlue{0, 71, 160};
  const Rgb swedenBlue{0, 106, 167}, swedenYellow{254, 204, 0};
  const Rgb brazilGreen{0, 151, 57}, brazilYellow{254, 221, 0}, brazilBlue{1, 33, 105};
  const Rgb egyptRed{206, 17, 38}, egyptGold{192, 147, 0};
  const Rgb usRed{178, 34, 52}, usBlue{60, 59, 110};
  const Case cases[] = {
      {1, 30, 30, chinaYellow, "the large star's centre"},
      {1, 60, 12, chinaYellow, "the first small star"},
      {1, 60, 54, chinaYellow, "the last small star"},
      {1, 45, 30, chinaRed, "between the stars"},
      {1, 150, 90, chinaRed, "the fly"},
      {2, 90, 60, {188, 0, 45}, "the disc's centre"},
      {2, 90, 30, {188, 0, 45}, "the disc near its top"},
      {2, 10, 10, kWhite, "a corner"},
      {2, 90, 20, kWhite, "just above the disc"},
      {2, 130, 60, kWhite, "just right of the disc"},
      {3, 90, 38, koreaRed, "the upper half of the taegeuk"},
      {3, 90, 82, koreaBlue, "the lower half"},
      {3, 70, 62, koreaRed, "the red head, below the diagonal on the hoist side"},
      {3, 110, 58, koreaBlue, "the blue head, above the diagonal on the fly side"},
      {3, 44, 29, kBlack, "heaven's middle bar"},
      {3, 135, 90, kWhite, "the break in earth's middle bar"},
      {3, 131, 97, kBlack, "earth's middle bar beside its break"},
      {3, 90, 5, kWhite, "the top edge's middle"},
      {4, 90, 20, kBlack, "the top band"},
      {4, 90, 60, {221, 0, 0}, "the middle band"},
      {4, 90, 100, {255, 206, 0}, "the bottom band"},
      {5, 20, 20, swedenBlue, "the upper hoist"},
      {5, 150, 100, swedenBlue, "the lower fly"},
      {5, 68, 60, swedenYellow, "the crossing, towards the hoist"},
      {5, 68, 8, swedenYellow, "the upright"},
      {5, 160, 60, swedenYellow, "the arm towards the fly"},
      {6, 30, 60, {0, 85, 164}, "the hoist"},
      {6, 90, 60, kWhite, "the middle"},
      {6, 150, 60, {239, 65, 53}, "the fly"},
      {7, 10, 10, brazilGreen, "a corner"},
      {7, 40, 60, brazilYellow, "the rhombus towards the hoist"},
      {7, 90, 20, brazilYellow, "the rhombus below its top"},
      {7, 90, 51, kWhite, "the band above the globe's centre"},
      {7, 80, 64, brazilBlue, "the globe below the band"},
      {7, 90, 40, brazilBlue, "the globe above the band"},
      {8, 90, 15, egyptRed, "the top band"},
      {8, 20, 60, kWhite, "the middle band by the hoist"},
      {8, 90, 105, kBlack, "the bottom band"},
      {8, 77, 60, egyptGold, "the eagle's wing on the hoist side"},
      {8, 103, 60, egyptGold, "the eagle's wing on the fly side"},
      {9, 90, 15, {255, 153, 51}, "the top band"},
      {9, 20, 60, kWhite, "the middle band"},
      {9, 90, 105, {19, 136, 8}, "the bottom band"},
      {9, 89, 59, {0, 0, 128}, "the wheel's hub"},
      {10, 170, 4, usRed, "the top stripe"},
      {10, 170, 13, kWhite, "the second stripe"},
      {10, 170, 114, usRed, "the bottom stripe"},
      {10, 100, 60, usRed, "the seventh stripe, beside the canton"},
      {10, 12, 6, usBlue, "the canton between two stars"},
      {10, 6, 6, kWhite, "the first star"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << countryName(c.country, true) << ": " << c.what);
    const Rgb p = at(*flag(c.country), c.x, c.y);
    EXPECT_NEAR(p.r, c.expected.r, 12);
    EXPECT_NEAR(p.g, c.expected.g, 12);
    EXPECT_NEAR(p.b, c.expected.b, 12);
  }
}

TEST(Flags, AllTenDifferClearly) {
  for (int a = 1; a <= kCountryCount; ++a) {
    for (int b = a + 1; b <= kCountryCount; ++b) {
      const auto& fa = flag(a)->rgba;
      const auto& fb = flag(b)->rgba;
      long difference = 0;
      for (size_t i = 0; i < fa.size(); ++i) difference += std::abs(fa[i] - fb[i]);
      EXPECT_GT(difference / static_cast<long>(fa.size()), 10)
          << countryName(a, true) << " and " << countryName(b, true);
    }
  }
}

TEST(Flags, ANumberOutsideOneToTenGivesTheTenth) {
  for (int outside : {0, -3, 11, 1000}) {
    SCOPED_TRACE(outside);
    EXPECT_EQ(flag(outside), flag(kCountryCount));
    EXPECT_STREQ(countryName(outside, true), countryName(kCountryCount, true));
    EXPECT_STREQ(countryName(outside, false), countryName(kCountryCount, false));
  }
  EXPECT_NE(flag(1), flag(kCountryCount));
}

// The code points of a UTF-8 string; -1 for a malformed sequence.
std::vector<long> codePoints(const std::string& s) {
  std::vector<long> out;
  for (size_t i = 0; i < s.size();) {
    const auto byte = static_cast<unsigned char>(s[i]);
    const int extra = byte < 0x80 ? 0 : (byte >> 5) == 6 ? 1 : (byte >> 4) == 14 ? 2 : 3;
    long cp = extra == 0 ? byte : byte & (0x3f >> extra);
    if (i + static_cast<size_t>(extra) >= s.size() && extra > 0) return {-1};
    for (int k = 1; k <= extra; ++k) {
      const auto next = static_cast<unsigned char>(s[i + k]);
      if ((next & 0xc0) != 0x80) return {-1};
      cp = cp << 6 | (next & 0x3f);
    }
    out.push_back(cp);
    i += static_cast<size_t>(extra) + 1;
  }
  return out;
}

TEST(Flags, NamesAreDistinctEnglishAndChineseInCjkCharacters) {
  std::set<std::string> english, chinese;
  for (int c = 1; c <= kCountryCount; ++c) {
    const std::string en = countryName(c, true), zh = countryName(c, false);
    SCOPED_TRACE(en);
    EXPECT_FALSE(en.empty());
    for (char ch : en) EXPECT_TRUE(ch == ' ' || std::isalpha(static_cast<unsigned char>(ch)));
    const std::vector<long> points = codePoints(zh);
    ASSERT_FALSE(points.empty());
    for (long cp : points) {
      EXPECT_TRUE(cp >= 0x4e00 && cp <= 0x9fff) << "U+" << std::hex << cp;
    }
    english.insert(en);
    chinese.insert(zh);
  }
  EXPECT_EQ(english.size(), static_cast<size_t>(kCountryCount));
  EXPECT_EQ(chinese.size(), static_cast<size_t>(kCountryCount));
}

}  // namespace
}  // namespace tt::art
