// Tests of the in-game panel manager: which panel each show operation opens and marks as front.
#include "ui/game/GameUIManager.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/Engine.h"
#include "platform/headless/NullRenderer.h"
#include "presentation/SceneFadeIn.h"
#include "scenes/FadeOverlay.h"

namespace tt {
namespace {

constexpr float kFrame = 1.0f / 60;
using Panel = ShowPanel::Panel;

class GameUIManagerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine_.trace().setLineSink([this](std::string_view line) {
      if (line.find("\"ev\":\"panel\"") != std::string_view::npos) panels_.emplace_back(line);
    });
    ShowPanel::CurrentPanel = Panel::None;
  }
  void TearDown() override { ShowPanel::CurrentPanel = Panel::None; }

  engine::Engine engine_;
  std::vector<std::string> panels_;
};

TEST_F(GameUIManagerTest, EachShowActivatesItsPanelAndMarksTheFront) {
  struct Case {
    void (GameUIManager::*show)();
    engine::Transform* GameUIManager::*field;
    const char* object;
    Panel front;
    const char* traced;
  };
  const Case cases[] = {
      {&GameUIManager::showGamePanel, &GameUIManager::gamePanel, "GamePanelObj", Panel::GamePanel,
       "GamePanel"},
      {&GameUIManager::showPausePanel, &GameUIManager::pausePanel, "PausePanelObj",
       Panel::PausePanel, "PausePanel"},
      {&GameUIManager::showRevivePanel, &GameUIManager::revivePanel, "RevivePanelObj",
       Panel::RevivePanel, "RevivePanel"},
      {&GameUIManager::showMsgPanel, &GameUIManager::msgPanel, "MsgPanel", Panel::OtherPanel,
       "MsgPanel"},
      {&GameUIManager::showOverPanel, &GameUIManager::overPanel, "OverPanel", Panel::OtherPanel,
       "OverPanel"},
      {&GameUIManager::showPassPanel, &GameUIManager::passPanel, "PassPanel", Panel::OtherPanel,
       "PassPanel"},
  };
  engine::World& w = engine_.world();
  GameUIManager& ui = w.createObject("Canvas").addComponent<GameUIManager>();
  std::vector<engine::GameObject*> objects;
  for (const Case& c : cases) {
    engine::GameObject& o = w.createObject(c.object);
    o.setActive(false);
    ui.*c.field = &o.transform();
    objects.push_back(&o);
  }
  for (size_t i = 0; i < std::size(cases); ++i) {
    const Case& c = cases[i];
    ShowPanel::CurrentPanel = Panel::None;
    panels_.clear();
    (ui.*c.show)();
    EXPECT_EQ(ShowPanel::CurrentPanel, c.front) << c.object;
    EXPECT_TRUE(objects[i]->activeSelf()) << c.object;
    ASSERT_EQ(panels_.size(), 1u) << c.object;
    EXPECT_NE(panels_[0].find(std::string("\"name\":\"") + c.traced + "\""), std::string::npos)
        << panels_[0];
  }
  // Opening a panel never closes another.
  for (engine::GameObject* o : objects) EXPECT_TRUE(o->activeSelf()) << o->name;
}

TEST_F(GameUIManagerTest, CreationMarksTheGamePanelAndRestartsTheFade) {
  engine_.setRenderer(std::make_unique<engine::headless::NullRenderer>());
  engine::GameObject& overlay = scenes::buildFadeOverlay(engine_.world());
  for (int i = 0; i < 200 && overlay.activeSelf(); ++i) engine_.frame(kFrame);
  ASSERT_FALSE(overlay.activeSelf()) << "the first fade should have run out";
  ShowPanel::CurrentPanel = Panel::PausePanel;

  engine_.world().createObject("Canvas").addComponent<GameUIManager>();
  EXPECT_EQ(ShowPanel::CurrentPanel, Panel::GamePanel);
  EXPECT_TRUE(overlay.activeSelf());
  engine_.frame(kFrame);
  float alpha = -1;
  for (const auto& d : static_cast<engine::headless::NullRenderer&>(*engine_.renderer()).guiDraws())
    if (d.texture == &scenes::fadeOverlayTexture()) alpha = d.tint.a;
  EXPECT_GT(alpha, 0.9f) << "the overlay starts again nearly opaque";
}

}  // namespace
}  // namespace tt
