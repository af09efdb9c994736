// The interface's shared artwork, painted from shapes: button and panel backgrounds, banner
// strips, the spin meter and the icons, in one palette so that every panel and menu matches.
#pragma once

#include <memory>

#include "platform/Gui.h"
#include "platform/Math.h"

namespace tt::art {

// The palette. Over the blue table and the dark arena: warm, saturated button colours with
// light text; panels as dark translucent navy cards with a pale edge; gold for highlights.
namespace palette {
constexpr engine::Color rgba(int r, int g, int b, float a = 1.0f) {
  return {r / 255.0f, g / 255.0f, b / 255.0f, a};
}
inline constexpr engine::Color primary = rgba(242, 140, 40);      // orange: the main action
inline constexpr engine::Color secondary = rgba(46, 173, 107);    // green: go on, retry, next
inline constexpr engine::Color neutral = rgba(76, 95, 130);       // slate blue: back, settings
inline constexpr engine::Color danger = rgba(217, 74, 61);        // red: quit, no
inline constexpr engine::Color gold = rgba(255, 197, 61);         // stars, banner edges, marks
inline constexpr engine::Color panel = rgba(16, 24, 44, 0.88f);   // cards
inline constexpr engine::Color edge = rgba(190, 215, 255, 0.4f);  // card and meter borders
inline constexpr engine::Color textLight = rgba(255, 255, 255);   // on buttons, panels, banners
inline constexpr engine::Color textDark = rgba(26, 34, 51);       // on gold or white
inline constexpr engine::Color meterLow = rgba(255, 226, 90);     // spin meter, top of the fill
inline constexpr engine::Color meterHigh = rgba(245, 120, 30);    // spin meter, bottom
}  // namespace palette

enum class Icon {
  pause,
  play,
  lock,
  home,
  retry,
  next,
  back,
  star,
  check,
  soundOn,
  soundOff,
  vibrateOn,
  vibrateOff,
  cameraOn,
  cameraOff,
};

// Every picture is painted on first request and shared afterwards: the same arguments give the
// same texture. Sizes are pixels (1 to 2048; others are clamped with an error line). Buttons,
// panels and banners, alike from column to column between their rounded ends, are painted
// narrow with slices (engine::Texture::sliceLeft, sliceRight): a canvas image draws them at the
// width asked for; their height is the one asked for.
class Artwork {
 public:
  Artwork() = delete;

  // A rounded button in the colour: a light-to-dark face with a darker rim, standing on a
  // darker lip along its lower edge (about a tenth of the height) so that it reads as pressable.
  static std::shared_ptr<const engine::Texture> button(int width, int height, engine::Color colour);
  // A dark translucent rounded card with a pale border, behind a panel's contents.
  static std::shared_ptr<const engine::Texture> panel(int width, int height);
  // A wide band with round ends in the colour, edged in gold: behind a match message.
  static std::shared_ptr<const engine::Texture> banner(int width, int height, engine::Color colour);
  // The spin meter's trough (dark, bordered, round ends) and its fill, a warm band meant to be
  // shown partly (a horizontally filled image) inside the trough, kSpinMeterInset from its edges.
  static constexpr int kSpinMeterInset = 3;
  static std::shared_ptr<const engine::Texture> spinMeterFrame(int width, int height);
  static std::shared_ptr<const engine::Texture> spinMeterFill(int width, int height);
  // A square icon in the colour on a transparent ground, with a soft shadow below it.
  static std::shared_ptr<const engine::Texture> icon(Icon which, int size,
                                                     engine::Color colour = palette::textLight);

  // How many pictures have been painted so far (each kept for the run).
  static size_t paintedCount();
};

const char* toString(Icon icon);

}  // namespace tt::art
