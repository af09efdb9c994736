// A scenery behaviour that holds a renderer and a value; nothing in the game reads them.
#pragma once

#include "platform/Component.h"

namespace engine {
class MeshRenderer;
}

namespace tt {

class HuanyingAlaphChange : public engine::Component {
 public:
  engine::MeshRenderer* render = nullptr;
  float a = 0;
};

}  // namespace tt
