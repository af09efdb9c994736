// Small builders for interface elements in the scenes: an element with its layout, an image, a
// text, a button with its label, all under a parent, in canvas units (1280x720 reference).
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/Math.h"
#include "scenes/art/Artwork.h"

namespace engine {
class Button;
class Canvas;
class GameObject;
class Image;
class RectTransform;
class Text;
class Transform;
class World;
struct Texture;
}  // namespace engine

namespace tt::scenes::ui {

// The canvas root ("Canvas") with a screen-size scaler for 1280x720, and its "EventSystem" child.
engine::GameObject& canvasRoot(engine::World& world, const char* name = "Canvas");

// An element pinned at `at` (canvas units from the parent's centre, or from `anchor`) of `size`.
engine::RectTransform& element(engine::World& world, const char* name, engine::Transform& parent,
                               engine::Vec2 at, engine::Vec2 size,
                               engine::Vec2 anchor = {0.5f, 0.5f});
// An element stretched over its whole parent.
engine::RectTransform& filling(engine::World& world, const char* name, engine::Transform& parent);

engine::Image& image(engine::RectTransform& rect, std::shared_ptr<const engine::Texture> sprite,
                     engine::Color colour = {1, 1, 1, 1});
engine::Text& text(engine::World& world, const char* name, engine::Transform& parent,
                   const std::string& value, float size, engine::Vec2 at, engine::Vec2 box,
                   engine::Color colour = {1, 1, 1, 1}, int alignX = 0);

// A rounded, shaded button of `size` in `colour` with a centred label ("Text" child); the click
// runs `onClick`. Returns the button's object.
engine::GameObject& button(engine::World& world, const char* name, engine::Transform& parent,
                           const std::string& label, engine::Vec2 at, engine::Vec2 size,
                           engine::Color colour, std::function<void()> onClick, float fontSize = 30,
                           engine::Vec2 anchor = {0.5f, 0.5f});

// The shared artwork at an element's size (canvas units, painted one pixel each): a button face,
// a dark translucent card, a padlock.
std::shared_ptr<const engine::Texture> buttonFace(engine::Color colour, engine::Vec2 size);
std::shared_ptr<const engine::Texture> card(engine::Vec2 size);
std::shared_ptr<const engine::Texture> padlock();

// The interface palette, as the artwork names it.
inline constexpr engine::Color kOrange = art::palette::primary;
inline constexpr engine::Color kGreen = art::palette::secondary;
inline constexpr engine::Color kGrey = art::palette::neutral;
inline constexpr engine::Color kRed = art::palette::danger;
inline constexpr engine::Color kBlue{0.16f, 0.45f, 0.85f, 1};
inline constexpr engine::Color kInk = art::palette::textLight;

}  // namespace tt::scenes::ui
