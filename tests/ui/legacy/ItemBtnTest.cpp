// The country buttons of the legacy menu: what their names give, and what a click does with it.
#include "ui/legacy/ItemBtn.h"

#include <gtest/gtest.h>

#include <string>

#include "data/GameData.h"
#include "ui/legacy/LegacyMenuTestScene.h"

namespace tt::test {
namespace {

namespace p = legacy_paths;

TEST(ItemBtnName, GivesTheListDigitAndTheNumberAfterEightCharacters) {
  struct Case {
    const char* name;
    bool ok;
    int which;
    int num;
  };
  const Case cases[] = {
      {"No2_Item7", true, 2, 7},
      {"No1_Item10", true, 1, 10},
      {"No1_Item4", true, 1, 4},
      {"Ab2_Xxxx3", true, 2, 3},
      {"No1_Item007", true, 1, 7},
      {"No1_Item", false, 0, 0},
      {"No1_ItemX", false, 0, 0},
      {"No1_Item4a", false, 0, 0},
      {"No1_Item-4", false, 0, 0},
      {"No1_Item 4", false, 0, 0},
      {"No1_Item+4", false, 0, 0},
      {"NoX_Item3", false, 0, 0},
      {"No3_Item3", false, 0, 0},
      {"No0_Item3", false, 0, 0},
      {"No1", false, 0, 0},
      {"", false, 0, 0},
      {"No1_Item99999999999", false, 0, 0},
  };
  for (const Case& c : cases) {
    int which = 0, num = 0;
    EXPECT_EQ(ItemBtn::parseName(c.name, which, num), c.ok) << c.name;
    EXPECT_EQ(which, c.which) << c.name;
    EXPECT_EQ(num, c.num) << c.name;
  }
}

class ItemBtnTest : public LegacyMenuFixture {};

TEST_F(ItemBtnTest, AnOwnCountryButtonStoresItAndOpensTheOpponents) {
  openMenu();
  steps({p::kPlay, p::kNovice});
  AllLines log;
  click(p::own(4));
  EXPECT_EQ(GameData::readownCountry(), 4);
  EXPECT_EQ(screen(), currentScene::selectOpponent);
  ASSERT_FALSE(log.debug.empty());
  EXPECT_EQ(log.debug.front(), "1");

  log.debug.clear();
  click(p::opp(4), 0);
  EXPECT_EQ(GameData::readoppCountry(), 4);
  ASSERT_FALSE(log.debug.empty());
  EXPECT_EQ(log.debug.front(), "2");
  ASSERT_TRUE(menu().async);
  EXPECT_EQ(menu().async->sceneName, "Scene_Game_English");
  EXPECT_TRUE(log.errors.empty());
}

TEST_F(ItemBtnTest, AButtonWhoseNameDoesNotParseSaysSoOnceAndDoesNothing) {
  AllLines log;
  loadMenu();
  at(p::own(4))->name = "No1_ItemFour";
  frames(30);
  // The list's buttons start when the list first opens.
  steps({p::kPlay, p::kNovice});
  ASSERT_EQ(log.errors.size(), 1u);
  EXPECT_NE(log.errors[0].find("\"No1_ItemFour\""), std::string::npos) << log.errors[0];
  const std::string bad = std::string(p::kOwnList) + "/No1_ItemFour";
  click(bad);
  click(bad);
  EXPECT_EQ(screen(), currentScene::selectCountry);
  EXPECT_EQ(GameData::readownCountry(), 1);
  EXPECT_EQ(log.errors.size(), 1u);
  // Its neighbours still work.
  click(p::own(5));
  EXPECT_EQ(GameData::readownCountry(), 5);
}

}  // namespace
}  // namespace tt::test
