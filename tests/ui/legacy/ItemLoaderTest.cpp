// The legacy item list: its XML read through the text resources, the names written in order,
// and one reason line (and no names) for a missing or malformed resource.
#include "ui/legacy/ItemLoader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/World.h"
#include "scenes/ItemsResource.h"
#include "ui/legacy/ItemContainer.h"
#include "ui/legacy/LegacyMenuTestScene.h"

namespace tt::test {
namespace {

// Runs the loader over a resource (null: none of that name); `log` collects what it writes.
void runLoader(const char* xml, AllLines& /*log*/) {
  engine::Engine engine;
  if (xml) engine.textResources().add("items", xml);
  engine.world().createObject("ItemLoader").addComponent<ItemLoader>();
  engine.frame(1.0f / 60);
  engine.frame(1.0f / 60);
}

TEST(ItemLoader, WritesTheNamesInListOrder) {
  AllLines log;
  runLoader(R"(<ItemCollection><Items>
      <Item name="a"><Damage>1.5</Damage><Durability>20</Durability></Item>
      <Item name="b"><Damage>3</Damage><Durability>7.25</Durability></Item>
    </Items></ItemCollection>)",
            log);
  EXPECT_EQ(log.debug, (std::vector<std::string>{"a", "b"}));
  EXPECT_TRUE(log.errors.empty());
}

TEST(ItemLoader, AMissingOrMalformedResourceIsOneReasonAndNoNames) {
  struct Case {
    const char* what;
    const char* xml;
    const char* reason;
  };
  const Case cases[] = {
      {"missing", nullptr, "missing"},
      {"bad XML", "<ItemCollection><Items><Item name=\"a\">", "not well-formed XML"},
      {"empty", "", "not well-formed XML"},
      {"wrong root", "<Things><Items><Item name=\"a\"/></Items></Things>", "<Things>"},
      {"bad number",
       "<ItemCollection><Items><Item name=\"a\"/><Item name=\"b\"><Damage>lots</Damage></Item>"
       "</Items></ItemCollection>",
       "Damage of \"lots\""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    AllLines log;
    runLoader(c.xml, log);
    EXPECT_TRUE(log.debug.empty());
    ASSERT_EQ(log.errors.size(), 1u);
    EXPECT_NE(log.errors[0].find("\"items\""), std::string::npos) << log.errors[0];
    EXPECT_NE(log.errors[0].find(c.reason), std::string::npos) << log.errors[0];
  }
}

TEST(ItemContainer, MissingNumbersStayZero) {
  std::string error;
  const auto container = ItemContainer::Parse(R"(<ItemCollection><Items>
      <Item name="blade"><Durability> 80 </Durability></Item>
      <Item name="ball"><Damage>0.5</Damage></Item>
      <Item name="rubber"/>
    </Items></ItemCollection>)",
                                              "items", &error);
  ASSERT_TRUE(container) << error;
  ASSERT_EQ(container->items.size(), 3u);
  EXPECT_EQ(container->items[0].name, "blade");
  EXPECT_EQ(container->items[0].damage, 0);
  EXPECT_EQ(container->items[0].durability, 80);
  EXPECT_EQ(container->items[1].damage, 0.5f);
  EXPECT_EQ(container->items[1].durability, 0);
  EXPECT_EQ(container->items[2].damage, 0);
  EXPECT_EQ(container->items[2].durability, 0);
  AllLines log;
  runLoader(R"(<ItemCollection><Items><Item name="blade"/></Items></ItemCollection>)", log);
  EXPECT_EQ(log.debug, std::vector<std::string>{"blade"});
}

TEST(ItemContainer, TheShippedListReads) {
  std::string error;
  const auto container = ItemContainer::Parse(scenes::itemsXml(), "items", &error);
  ASSERT_TRUE(container) << error;
  EXPECT_GE(container->items.size(), 2u);
  for (const Item& item : container->items) {
    EXPECT_FALSE(item.name.empty());
    EXPECT_GT(item.durability, 0);
  }
}

}  // namespace
}  // namespace tt::test
