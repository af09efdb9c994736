// The legacy item list's loader.
#include "ui/legacy/ItemLoader.h"

#include <string>

#include "platform/Log.h"
#include "ui/legacy/ItemContainer.h"

namespace tt {

void ItemLoader::start() {
  std::string error;
  const std::optional<ItemContainer> container = ItemContainer::Load(path, &error);
  if (!container) {
    engine::logError("item list: " + error);
    return;
  }
  for (const Item& item : container->items) engine::logDebug(item.name);
}

}  // namespace tt
