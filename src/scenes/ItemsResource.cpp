// The "items" text resource: the paddles and balls of the legacy menu's item list.
#include "scenes/ItemsResource.h"

#include "platform/TextResources.h"

namespace tt::scenes {

const char* itemsXml() {
  return R"(<?xml version="1.0" encoding="utf-8"?>
<ItemCollection>
  <Items>
    <Item name="Training paddle">
      <Damage>8</Damage>
      <Durability>120</Durability>
    </Item>
    <Item name="Carbon blade">
      <Damage>14.5</Damage>
      <Durability>80</Durability>
    </Item>
    <Item name="Tournament rubber">
      <Damage>12.25</Damage>
      <Durability>60</Durability>
    </Item>
    <Item name="Three-star ball">
      <Damage>1</Damage>
      <Durability>200</Durability>
    </Item>
  </Items>
</ItemCollection>
)";
}

void provideItems(engine::TextResources& resources) {
  if (!resources.find(kItemsResource)) resources.add(kItemsResource, itemsXml());
}

}  // namespace tt::scenes
