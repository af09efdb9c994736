// Small builders for interface elements in the scenes.
#include "scenes/UiKit.h"

#include "platform/Button.h"
#include "platform/Canvas.h"
#include "platform/EventSystem.h"
#include "platform/GameObject.h"
#include "platform/RectTransform.h"
#include "platform/UiGraphics.h"
#include "platform/World.h"
#include "scenes/art/Artwork.h"

namespace tt::scenes::ui {

using engine::Color;
using engine::Vec2;

engine::GameObject& canvasRoot(engine::World& world, const char* name) {
  engine::GameObject& root = world.createObject(name);
  root.addComponent<engine::RectTransform>();
  engine::Canvas& canvas = root.addComponent<engine::Canvas>();
  canvas.scaleMode = engine::Canvas::ScaleMode::ScaleWithScreenSize;
  canvas.referenceResolution = {1280, 720};
  canvas.matchWidthOrHeight = 0.5f;
  world.createObject("EventSystem", &root.transform()).addComponent<engine::EventSystem>();
  return root;
}

engine::RectTransform& element(engine::World& world, const char* name, engine::Transform& parent,
                               Vec2 at, Vec2 size, Vec2 anchor) {
  engine::GameObject& o = world.createObject(name, &parent);
  engine::RectTransform& r = o.addComponent<engine::RectTransform>();
  r.anchorMin = r.anchorMax = anchor;
  r.pivot = {0.5f, 0.5f};
  r.anchoredPosition = at;
  r.sizeDelta = size;
  return r;
}

engine::RectTransform& filling(engine::World& world, const char* name, engine::Transform& parent) {
  engine::RectTransform& r =
      world.createObject(name, &parent).addComponent<engine::RectTransform>();
  r.fill();
  return r;
}

engine::Image& image(engine::RectTransform& rect, std::shared_ptr<const engine::Texture> sprite,
                     Color colour) {
  engine::Image& i = rect.gameObject().addComponent<engine::Image>();
  i.sprite = std::move(sprite);
  i.color = colour;
  return i;
}

engine::Text& text(engine::World& world, const char* name, engine::Transform& parent,
                   const std::string& value, float size, Vec2 at, Vec2 box, Color colour,
                   int alignX) {
  engine::RectTransform& r = element(world, name, parent, at, box);
  engine::Text& t = r.gameObject().addComponent<engine::Text>();
  t.text = value;
  t.fontSize = size;
  t.color = colour;
  t.alignX = alignX;
  return t;
}

engine::GameObject& button(engine::World& world, const char* name, engine::Transform& parent,
                           const std::string& label, Vec2 at, Vec2 size, Color colour,
                           std::function<void()> onClick, float fontSize, Vec2 anchor) {
  engine::RectTransform& r = element(world, name, parent, at, size, anchor);
  image(r, buttonFace(colour, size));
  r.gameObject().addComponent<engine::Button>().addListener(std::move(onClick));
  if (!label.empty()) text(world, "Text", r.transform(), label, fontSize, {0, 2}, size, kInk);
  return r.gameObject();
}

std::shared_ptr<const engine::Texture> buttonFace(Color colour, Vec2 size) {
  return art::Artwork::button(static_cast<int>(size.x), static_cast<int>(size.y), colour);
}

std::shared_ptr<const engine::Texture> card(Vec2 size) {
  return art::Artwork::panel(static_cast<int>(size.x), static_cast<int>(size.y));
}

std::shared_ptr<const engine::Texture> padlock() { return art::Artwork::icon(art::Icon::lock, 64); }

}  // namespace tt::scenes::ui
