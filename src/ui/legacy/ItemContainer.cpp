// Reading the legacy item list with pugixml.
#include "ui/legacy/ItemContainer.h"

#include <charconv>
#include <pugixml.hpp>

#include "platform/Services.h"
#include "platform/TextResources.h"

namespace tt {

namespace {

std::string_view trimmed(std::string_view s) {
  const char* space = " \t\r\n";
  const size_t first = s.find_first_not_of(space);
  if (first == std::string_view::npos) return {};
  return s.substr(first, s.find_last_not_of(space) - first + 1);
}

// A decimal number of an element, 0 when the element is absent; false when its text is not one.
bool readNumber(const pugi::xml_node& item, const char* element, float& out) {
  const pugi::xml_node node = item.child(element);
  if (!node) return true;
  const std::string_view text = trimmed(node.child_value());
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), out);
  return !text.empty() && error == std::errc() && end == text.data() + text.size();
}

std::optional<ItemContainer> fail(std::string* error, std::string reason) {
  if (error) *error = std::move(reason);
  return std::nullopt;
}

}  // namespace

std::optional<ItemContainer> ItemContainer::Load(std::string_view path, std::string* error) {
  const engine::TextResources* resources = engine::services().text;
  const std::string* text = resources ? resources->find(path) : nullptr;
  if (!text) return fail(error, "text resource \"" + std::string(path) + "\" is missing");
  return Parse(*text, path, error);
}

std::optional<ItemContainer> ItemContainer::Parse(std::string_view xml, std::string_view path,
                                                  std::string* error) {
  const std::string name = "text resource \"" + std::string(path) + "\"";
  pugi::xml_document doc;
  const pugi::xml_parse_result parsed = doc.load_buffer(xml.data(), xml.size());
  if (!parsed)
    return fail(error, name + " is not well-formed XML: " + parsed.description() + " at offset " +
                           std::to_string(parsed.offset));
  const pugi::xml_node root = doc.document_element();
  if (std::string_view(root.name()) != "ItemCollection")
    return fail(error, name + ": the root element is <" + root.name() + ">, not <ItemCollection>");

  ItemContainer container;
  for (const pugi::xml_node& node : root.child("Items").children("Item")) {
    Item item;
    item.name = node.attribute("name").as_string();
    for (const auto& [element, field] :
         {std::pair{"Damage", &item.damage}, std::pair{"Durability", &item.durability}}) {
      if (!readNumber(node, element, *field))
        return fail(error, name + ": item \"" + item.name + "\" has a " + element + " of \"" +
                               std::string(trimmed(node.child(element).child_value())) +
                               "\", not a decimal number");
    }
    container.items.push_back(std::move(item));
  }
  return container;
}

}  // namespace tt
