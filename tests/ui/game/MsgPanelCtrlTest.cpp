// Tests of the match's banners in the real scene: the flash and exponential fade of the picture
// and its caption, the one warning flag two overlapping banners share, and the paddle tracking
// that holds while a banner shows.
#include "ui/game/MsgPanelCtrl.h"

#include <gtest/gtest.h>

#include "paddles/PlayerMoveController.h"
#include "platform/Camera.h"
#include "platform/Physics.h"
#include "ui/game/MatchUiTest.h"

namespace tt {
namespace {

using Banner = MsgPanelCtrl::Banner;

class MsgPanelCtrlTest : public test::MatchUiTest {
 protected:
  float alphaOf(Banner b) { return msg().imageOf(b)->color.a; }
  float captionAlphaOf(Banner b) {
    return on<engine::Text>(std::string("MsgPanel/") + MsgPanelCtrl::imageNameOf(b) + "/Text")
        .color.a;
  }

  // The player's tap serve: finger down at the back, up, and down again 0.3 further forward.
  Vec2 screenFor(float x, float z) {
    engine::GameObject* surface = engine::world().find("TouchSurface");
    const auto* box = surface->getComponent<engine::BoxCollider>();
    const float top = surface->transform().position().y + box->size().y * 0.5f;
    const engine::Vec3 s = engine::Camera::main()->worldToScreenPoint({x / 0.9f, top, z});
    return {s.x, s.y};
  }
  void tapServe() {
    using T = engine::InputEvent::Type;
    for (auto [type, z] : {std::pair{T::TouchDown, -0.74f}, std::pair{T::TouchUp, -0.74f},
                           std::pair{T::TouchDown, -0.44f}, std::pair{T::TouchUp, -0.44f}}) {
      engine_.input().push({type, screenFor(0, z)});
      frame();
    }
  }
};

// A change of service and, 0.2 s later, a game point: the first to end clears the shared flag
// while the second still shows.
TEST_F(MsgPanelCtrlTest, OverlappingBannersShareOneWarningFlag) {
  start("SCENE_CLASSIC_EN");
  ASSERT_TRUE(frameUntil([&] { return !ui().isShowWarning; }, 200)) << "the start banner ends";
  EXPECT_EQ(alphaOf(Banner::GameStart), 0.0f) << "and rests transparent again";

  trace_.clear();
  msg().showChangeService();
  EXPECT_TRUE(ui().isShowWarning);
  EXPECT_EQ(alphaOf(Banner::ChangeService), 1.0f);
  frame(13);  // 0.2 s
  msg().showGamePoint();
  frame(13);  // the change of service at 0.4 s of its 0.8: exponential, so still nearly opaque
  EXPECT_GT(alphaOf(Banner::ChangeService), 0.9f);
  EXPECT_EQ(captionAlphaOf(Banner::ChangeService), alphaOf(Banner::ChangeService));
  frame(26);  // 0.8 s: the change of service is over
  EXPECT_EQ(alphaOf(Banner::ChangeService), 0.0f);
  EXPECT_FALSE(ui().isShowWarning) << "the first banner to end clears the flag";
  EXPECT_GT(alphaOf(Banner::GamePoint), 0.5f) << "the game point still shows";
  frame(13);  // 1.0 s: the game point has faded too
  EXPECT_EQ(alphaOf(Banner::GamePoint), 0.0f);
  EXPECT_EQ(captionAlphaOf(Banner::GamePoint), 0.0f);

  const auto banners = trace_.of("banner");
  ASSERT_EQ(banners.size(), 2u);
  EXPECT_EQ(banners[0].str("name"), "showChangeService");
  EXPECT_EQ(banners[1].str("name"), "showGamePoint");
}

// The game-start banner holds the paddle tracking for its second: a tap serve does nothing until
// it has faded, and then serves.
TEST_F(MsgPanelCtrlTest, TheStartBannerHoldsTheTrackingUntilItHasFaded) {
  start("SCENE_CLASSIC_EN");
  ASSERT_TRUE(ui().isShowWarning);
  trace_.clear();
  tapServe();
  EXPECT_TRUE(trace_.of("serve").empty());
  ASSERT_TRUE(frameUntil([&] { return !ui().isShowWarning; }, 200));
  EXPECT_GE(now(), 1.0);
  tapServe();
  const auto serves = trace_.of("serve");
  ASSERT_EQ(serves.size(), 1u);
  EXPECT_EQ(serves[0].str("by"), "player");
}

// The end of a rally kills every tween, a banner's fade with them: its warning goes too, so the
// paddle is not held for the rest of the match.
TEST_F(MsgPanelCtrlTest, ABannerCutShortStillReleasesThePaddle) {
  start("SCENE_CLASSIC_EN");
  ASSERT_TRUE(frameUntil([&] { return !ui().isShowWarning; }, 200));
  msg().showChangeService();
  frame(5);
  ASSERT_TRUE(ui().isShowWarning);
  engine_.tweens().killAll();
  frame(1);
  EXPECT_FALSE(ui().isShowWarning);
}

}  // namespace
}  // namespace tt
