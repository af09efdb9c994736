// Lets a test install its own engine services and restores the previous ones when it ends.
#pragma once

#include "platform/Services.h"

namespace tt::test {

class ScopedServices {
 public:
  ScopedServices() : saved_(engine::services()) {}
  ~ScopedServices() { engine::services() = saved_; }
  ScopedServices(const ScopedServices&) = delete;
  ScopedServices& operator=(const ScopedServices&) = delete;

 private:
  engine::Services saved_;
};

}  // namespace tt::test
