// The base of every engine object that a checked handle can refer to (game objects, components).
#pragma once

#include "platform/Handle.h"

namespace engine {

class Object {
 public:
  Object();
  virtual ~Object();
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;

  ObjectId objectId() const { return id_; }

 private:
  ObjectId id_;
};

}  // namespace engine
