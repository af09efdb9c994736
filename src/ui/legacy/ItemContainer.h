// The legacy item list, read from an XML text resource:
//   <ItemCollection><Items><Item name="..."><Damage>1.5</Damage><Durability>20</Durability>
//   </Item>...</Items></ItemCollection>
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ui/legacy/Item.h"

namespace tt {

class ItemContainer {
 public:
  std::vector<Item> items;

  // Reads the text resource named `path`. No container when the resource is missing, is not
  // well-formed XML, has a root other than "ItemCollection" or holds a number that is not a
  // decimal number; `error` then gets the reason in one line. A missing "Damage" or "Durability"
  // leaves that number at 0.
  static std::optional<ItemContainer> Load(std::string_view path, std::string* error = nullptr);
  // The same from the text itself; `path` names it in the reason.
  static std::optional<ItemContainer> Parse(std::string_view xml, std::string_view path,
                                            std::string* error = nullptr);
};

}  // namespace tt
