// Tests of the in-game panel manager: which panel each show operation opens and marks as front,
// the back key on every front panel, the interface hit test, the slide and the canvas scaler.
#include "ui/game/GameUIManager.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/Canvas.h"
#include "platform/Engine.h"
#include "platform/headless/NullRenderer.h"
#include "presentation/SceneFadeIn.h"
#include "scenes/FadeOverlay.h"
#include "support/LogCapture.h"
#include "ui/game/MatchUiTest.h"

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

TEST_F(GameUIManagerTest, OnlyAConstantPixelCanvasIsScaledToAHeightOf450) {
  auto& device = dynamic_cast<engine::FixedDevice&>(engine_.device());
  device.height_ = 900;
  for (const auto mode : {engine::Canvas::ScaleMode::ConstantPixelSize,
                          engine::Canvas::ScaleMode::ScaleWithScreenSize}) {
    engine::GameObject& o = engine_.world().createObject("Canvas");
    o.addComponent<engine::RectTransform>();
    auto& canvas = o.addComponent<engine::Canvas>();
    canvas.scaleMode = mode;
    canvas.scaleFactor = 1.5f;
    o.addComponent<GameUIManager>();  // enabled at once, with its canvas already there
    EXPECT_EQ(canvas.scaleFactor,
              mode == engine::Canvas::ScaleMode::ConstantPixelSize ? 2.0f : 1.5f);
    engine_.world().destroy(o);
    engine_.frame(kFrame);
  }
}

// The slide: an interface element's anchored x, deactivated on arrival unless shown; any other
// transform's world x; a missing one is reported and nothing moves.
TEST_F(GameUIManagerTest, SlideMovesAnchoredOrWorldXAndSettlesTheActiveState) {
  engine::World& w = engine_.world();
  GameUIManager& ui = w.createObject("Canvas").addComponent<GameUIManager>();
  for (bool isShow : {true, false}) {
    engine::GameObject& panel = w.createObject("Panel", &ui.transform());
    auto& rect = panel.addComponent<engine::RectTransform>();
    rect.anchoredPosition = {0, 40};
    ui.doTransformMoveX(&panel.transform(), 1000, 0.3f, isShow);
    for (int i = 0; i < 9; ++i) engine_.frame(1.0f / 32);
    EXPECT_GT(rect.anchoredPosition.x, 0.0f);
    EXPECT_LT(rect.anchoredPosition.x, 1000.0f) << "still on its way at 0.28 s";
    EXPECT_TRUE(panel.activeSelf());
    engine_.frame(1.0f / 32);
    EXPECT_EQ(rect.anchoredPosition.x, 1000.0f);
    EXPECT_EQ(rect.anchoredPosition.y, 40.0f);
    EXPECT_EQ(panel.activeSelf(), isShow);
  }
  engine::GameObject& prop = w.createObject("Prop");
  ui.doTransformMoveX(&prop.transform(), -2.5f, 0.2f, false);
  for (int i = 0; i < 8; ++i) engine_.frame(1.0f / 32);
  EXPECT_FLOAT_EQ(prop.transform().position().x, -2.5f);
  EXPECT_TRUE(prop.activeSelf()) << "only interface elements change their active state";

  test::LogCapture log;
  ui.doTransformMoveX(nullptr, 10, 0.2f, true);
  EXPECT_EQ(log.errors(), std::vector<std::string>{"is not exist"});
}

// In the real scene: the back key acts on whichever panel is in front.
class BackKeyTest : public test::MatchUiTest {};

TEST_F(BackKeyTest, PausesResumesAndDeclinesTheReviveAndIsIgnoredOnResults) {
  start("SCENE_CHALLENGE_EN");
  backKey();
  EXPECT_EQ(ShowPanel::CurrentPanel, Panel::PausePanel);
  EXPECT_TRUE(shows("PausePanel"));
  EXPECT_EQ(engine_.time().timeScale(), 0.0f);
  EXPECT_EQ(GameState::state, GameState::State::inGame) << "a pause is no state of the match";
  backKey();
  EXPECT_EQ(ShowPanel::CurrentPanel, Panel::GamePanel);
  EXPECT_FALSE(shows("PausePanel"));
  EXPECT_EQ(engine_.time().timeScale(), 1.0f);
  backKey();
  EXPECT_EQ(ShowPanel::CurrentPanel, Panel::PausePanel) << "the back key pauses again";
  backKey();

  // The revive offer: the back key declines it.
  gc().playerScore = GameController::REVIVE_SCORE;
  endRally(false);
  frame();
  ASSERT_EQ(ShowPanel::CurrentPanel, Panel::RevivePanel);
  trace_.clear();
  backKey();
  EXPECT_EQ(panelsOpened(), std::vector<std::string>{"OverPanel"});
  EXPECT_FALSE(shows("RevivePanel"));
  EXPECT_EQ(ShowPanel::CurrentPanel, Panel::OtherPanel);

  // On a result panel it does nothing.
  ASSERT_TRUE(waitForAdvert());
  trace_.clear();
  backKey();
  EXPECT_TRUE(panelsOpened().empty());
  EXPECT_TRUE(shows("OverPanel"));
  EXPECT_EQ(ShowPanel::CurrentPanel, Panel::OtherPanel);
  EXPECT_EQ(engine_.time().timeScale(), 1.0f);
}

// A touch on the pause button is on the interface, so the paddle does not jump to it; the
// scoreboard and the banners let touches through to the table.
TEST_F(BackKeyTest, TheRayCastSeesButtonsButNotTheDisplay) {
  start("SCENE_CLASSIC_EN");
  msg().showGameStart();  // a banner over the middle of the screen
  frame();
  const struct {
    const char* path;
    bool interface;
  } kCases[] = {{"GamePanel/PauseBtn", true},
                {"GamePanel/PlayerInfoBG/PlayerScore", false},
                {"GamePanel/EnemyInfoBG/EnemyCountry", false},
                {"MsgPanel/GameStartImg", false}};
  for (const auto& c : kCases) {
    engine_.input().push({engine::InputEvent::Type::TouchDown, centreOf(c.path)});
    frame();
    EXPECT_EQ(ui().isRaycastUI(), c.interface) << c.path;
    // Cancelled, not lifted: a lift on the pause button would pause.
    engine_.input().push({engine::InputEvent::Type::TouchCancel, centreOf(c.path)});
    frame();
  }
  // With the pause panel open, its dimmed backdrop takes every touch.
  ASSERT_TRUE(click("GamePanel/PauseBtn"));
  engine_.input().push({engine::InputEvent::Type::TouchDown, {20, 20}});
  frame();
  EXPECT_TRUE(ui().isRaycastUI());
}

}  // namespace
}  // namespace tt
