// A redirect: as soon as its scene runs it loads the classic match of the run's language.
#pragma once

#include "platform/Component.h"

namespace tt {

class EmptyScene : public engine::Component {
 public:
  void start() override;
};

}  // namespace tt
