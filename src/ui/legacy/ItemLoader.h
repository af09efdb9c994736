// Reads the legacy item list from the "items" text resource once and writes each item's name to
// the log; nothing else uses the items.
#pragma once

#include "platform/Component.h"

namespace tt {

class ItemLoader : public engine::Component {
 public:
  static constexpr const char* path = "items";

  // The names go to the debug log in list order; a missing or malformed resource gets one error
  // line with the reason and no names.
  void start() override;
};

}  // namespace tt
