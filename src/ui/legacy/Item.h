// One entry of the legacy item list: a name and two numbers.
#pragma once

#include <string>

namespace tt {

struct Item {
  std::string name;
  float damage = 0;
  float durability = 0;
};

}  // namespace tt
