// The "items" text resource shipped with the game: the legacy menu's item list, as XML.
#pragma once

namespace engine {
class TextResources;
}

namespace tt::scenes {

inline constexpr const char* kItemsResource = "items";

// The resource's text.
const char* itemsXml();
// Adds the resource unless one of that name is there already (a test's own stays).
void provideItems(engine::TextResources& resources);

}  // namespace tt::scenes
