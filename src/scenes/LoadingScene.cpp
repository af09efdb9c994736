// The start-up scene and the redirect scene.
#include "scenes/LoadingScene.h"

#include <memory>

#include "platform/Canvas.h"
#include "platform/GameObject.h"
#include "platform/RectTransform.h"
#include "platform/UiGraphics.h"
#include "platform/World.h"
#include "scenes/FadeOverlay.h"
#include "scenes/art/Picture.h"
#include "ui/menu/EmptyScene.h"
#include "ui/menu/LoadManager.h"

namespace tt::scenes {

namespace {

using engine::Color;
using engine::GameObject;
using engine::Vec2;

}  // namespace

// A hall's dark blue fading down to the floor, a table seen from its end, a red paddle and a
// ball in flight. Shared while a scene shows it, painted again for the next that does: a match,
// which does not, need not keep its 0.9 MB.
std::shared_ptr<const engine::Texture> loadingPicture() {
  static std::weak_ptr<const engine::Texture> shown;
  if (std::shared_ptr<const engine::Texture> picture = shown.lock()) return picture;
  const std::shared_ptr<const engine::Texture> picture = [] {
    const int w = 640, h = 360;
    art::Picture p(w, h);
    p.fillGradient({0, 0, float(w), float(h)}, {0.05f, 0.09f, 0.20f, 1}, {0.02f, 0.03f, 0.07f, 1});
    // Floor and the table in perspective.
    p.fillGradient({0, 250, float(w), 110}, {0.30f, 0.12f, 0.08f, 1}, {0.18f, 0.07f, 0.05f, 1});
    const Vec2 table[] = {{200, 170}, {440, 170}, {520, 265}, {120, 265}};
    p.fillPolygon(table, {0.07f, 0.30f, 0.62f, 1});
    const Vec2 rim[] = {{120, 265}, {520, 265}, {520, 273}, {120, 273}};
    p.fillPolygon(rim, {0.04f, 0.18f, 0.40f, 1});
    p.fillLine({200, 170}, {440, 170}, 2, {1, 1, 1, 1});
    p.fillLine({440, 170}, {520, 265}, 2.5f, {1, 1, 1, 1});
    p.fillLine({120, 265}, {200, 170}, 2.5f, {1, 1, 1, 1});
    p.fillLine({120, 265}, {520, 265}, 3, {1, 1, 1, 1});
    p.fillLine({320, 170}, {320, 265}, 1.5f, {1, 1, 1, 0.9f});
    // The net across the middle of the table.
    p.fillRect({150, 200, 340, 14}, {0.9f, 0.9f, 0.95f, 0.55f});
    p.fillRect({150, 198, 340, 3}, {1, 1, 1, 1});
    // Legs.
    p.fillRect({140, 273, 8, 60}, {0.12f, 0.12f, 0.14f, 1});
    p.fillRect({492, 273, 8, 60}, {0.12f, 0.12f, 0.14f, 1});
    // The paddle: red rubber on a wooden handle, tilted.
    p.fillLine({468, 150}, {500, 205}, 16, {0.55f, 0.36f, 0.18f, 1});
    p.fillCircle({450, 118}, 42, {0.80f, 0.10f, 0.12f, 1});
    p.strokeCircle({450, 118}, 42, 3, {0.35f, 0.05f, 0.05f, 1});
    // The ball and its little trail.
    for (int i = 0; i < 6; ++i)
      p.fillCircle({260.0f + i * 22.0f, 110.0f - i * 6.0f}, 3.0f + i * 0.8f,
                   {1, 0.75f, 0.3f, 0.12f + 0.08f * i});
    p.fillCircle({392, 76}, 11, {1, 0.62f, 0.12f, 1});
    p.fillCircle({388, 72}, 4, {1, 0.9f, 0.7f, 0.8f});
    return std::shared_ptr<const engine::Texture>(p.toTexture("LoadingPicture"));
  }();
  shown = picture;
  return picture;
}

namespace {

engine::RectTransform& element(engine::World& world, const char* name, engine::Transform& parent) {
  GameObject& o = world.createObject(name, &parent);
  return o.addComponent<engine::RectTransform>();
}

engine::Text& text(engine::World& world, const char* name, engine::Transform& parent,
                   const char* value, float size, Vec2 at, Vec2 box, Color colour) {
  engine::RectTransform& r = element(world, name, parent);
  r.place({0.5f, 0.5f}, at, box);
  engine::Text& t = r.gameObject().addComponent<engine::Text>();
  t.text = value;
  t.fontSize = size;
  t.color = colour;
  return t;
}

// One language's screen: the picture, the title and the "loading" line.
void screen(engine::World& world, engine::Transform& canvas, const char* name, const char* title,
            const char* subtitle, const char* loading) {
  engine::RectTransform& root = element(world, name, canvas);
  root.fill();
  engine::Image& art = root.gameObject().addComponent<engine::Image>();
  art.sprite = loadingPicture();
  text(world, "Title", root.transform(), title, 72, {0, 250}, {900, 100}, {1, 1, 1, 1});
  text(world, "Subtitle", root.transform(), subtitle, 28, {0, 185}, {900, 40},
       {0.85f, 0.9f, 1, 0.9f});
  text(world, "Loading", root.transform(), loading, 26, {0, -255}, {600, 36}, {0.9f, 0.92f, 1, 1});
}

}  // namespace

void buildLoadingScene(engine::World& world) {
  ensureFadeOverlay(world);
  GameObject& canvasObject = world.createObject("Canvas");
  canvasObject.addComponent<engine::RectTransform>();
  canvasObject.addComponent<engine::Canvas>();
  engine::Transform& canvas = canvasObject.transform();

  // Built inactive-neutral: the manager turns on the one of the run's language when it wakes.
  screen(world, canvas, "LoadCN", "乒乓球", "指尖上的乒乓球大赛", "加载中…");
  screen(world, canvas, "LoadEN", "TABLE TENNIS", "A rally at your fingertip", "Loading…");

  // The progress bar under both screens: a frame, a fill that grows from the left, a percentage.
  engine::RectTransform& bar = element(world, "ProgressBG", canvas);
  bar.place({0.5f, 0.5f}, {0, -300}, {520, 22});
  bar.gameObject().addComponent<engine::Image>().color = {0.1f, 0.12f, 0.2f, 0.85f};
  engine::RectTransform& fillRect = element(world, "ProgressFill", bar.transform());
  fillRect.fill();
  engine::Image& fill = fillRect.gameObject().addComponent<engine::Image>();
  fill.color = {1.0f, 0.62f, 0.12f, 1};
  fill.fillMethod = engine::Image::FillMethod::Horizontal;
  fill.setFillAmount(0);
  engine::Text& percent =
      text(world, "ProgressText", canvas, "0%", 20, {300, -300}, {80, 30}, {1, 1, 1, 0.9f});

  LoadManager& manager = world.createObject("LoadManager").addComponent<LoadManager>();
  manager.progressFill = &fill;
  manager.progressText = &percent;
}

void buildEmptyScene(engine::World& world) {
  world.createObject("EmptyScene").addComponent<EmptyScene>();
}

}  // namespace tt::scenes
