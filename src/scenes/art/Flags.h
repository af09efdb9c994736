// The ten countries the player and the opponents play for: their flags, drawn from shapes, and
// their names in both languages. Countries are numbered 1 to 10, for good (stored settings and
// the unlocking order use the numbers): 1 China, 2 Japan, 3 South Korea, 4 Germany, 5 Sweden,
// 6 France, 7 Brazil, 8 Egypt, 9 India, 10 United States.
#pragma once

#include <memory>

#include "platform/Gui.h"

namespace tt::art {

constexpr int kCountryCount = 10;

// The flag of country 1..10 (3:2, 180x120 pixels), painted once per process and shared; a
// number outside 1..10 gives the flag of country 10.
std::shared_ptr<const engine::Texture> flag(int country);
// The country's name, UTF-8; english false gives the Chinese name. Outside 1..10: country 10.
const char* countryName(int country, bool english);

}  // namespace tt::art
