// A small stand-in scene until the real menus and matches exist: it exercises the engine core.
#include "platform/World.h"

namespace tt::scenes {

void buildPlaceholder(engine::World& world) {
  world.createObject("Main Camera");
}

}  // namespace tt::scenes
