// The legacy loading screen.
#include "scenes/LegacyLoadingScene.h"

#include "data/GameData.h"
#include "platform/GameObject.h"
#include "platform/RectTransform.h"
#include "platform/UiGraphics.h"
#include "platform/World.h"
#include "scenes/FadeOverlay.h"
#include "scenes/LoadingScene.h"
#include "scenes/UiKit.h"
#include "ui/legacy/LoadingController.h"

namespace tt::scenes {

void buildLegacyLoadingScene(engine::World& world) {
  const bool english = GameData::IsEN;
  ensureFadeOverlay(world);
  engine::GameObject& canvasObject = ui::canvasRoot(world);
  engine::Transform& canvas = canvasObject.transform();

  ui::image(ui::filling(world, "Bg", canvas), loadingPicture()).raycastTarget = false;
  ui::text(world, "Title", canvas, english ? "TABLE TENNIS" : "乒乓球", english ? 72 : 84, {0, 250},
           {1000, 100}, ui::kInk);
  ui::text(world, "Subtitle", canvas, english ? "Classic edition" : "经典版", 28, {0, 185},
           {1000, 40}, {0.85f, 0.9f, 1, 0.9f});
  ui::text(world, "Loading", canvas, english ? "Loading…" : "加载中…", 26, {0, -255}, {600, 36},
           ui::kInk);

  // The bar: a dark trough and a warm fill that grows from the left with the shown progress.
  engine::RectTransform& bar = ui::element(world, "ProgressBG", canvas, {0, -300}, {520, 22});
  ui::image(bar, nullptr, {0.1f, 0.12f, 0.2f, 0.85f});
  engine::Image& fill =
      ui::image(ui::filling(world, "ProgressFill", bar.transform()), nullptr, ui::kOrange);
  fill.fillMethod = engine::Image::FillMethod::Horizontal;
  fill.setFillAmount(0);
  engine::Text& percent =
      ui::text(world, "ProgressText", canvas, "0%", 20, {300, -300}, {80, 30}, {1, 1, 1, 0.9f});

  LoadingController& controller =
      world.createObject("LoadingController").addComponent<LoadingController>();
  controller.progressFill = &fill;
  controller.progressText = &percent;
}

}  // namespace tt::scenes
