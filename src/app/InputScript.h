// Scripted input read from a file: touches, taps on interface elements by path, and the back
// key, each at a frame, pushed into the input queue before that frame as real events would be.
#pragma once

#include <string>
#include <vector>

#include "platform/Math.h"

namespace engine {
class Engine;
}

namespace tt::app {

// One line a step, '#' starts a comment, blank lines are skipped:
//   FRAME down X Y     a touch goes down at pixel (X, Y), origin bottom left
//   FRAME move X Y
//   FRAME up X Y
//   FRAME back         the back key is pressed (and released the next frame)
//   FRAME tap PATH     a press at the middle of the element at PATH under a canvas
//                      ("MainPanel/StartBtn"), released the next frame
// Frames count from 0 and must not go down from one line to the next.
class InputScript {
 public:
  struct Step {
    enum class Kind { Down, Move, Up, Back, Tap };
    long frame = 0;
    Kind kind = Kind::Down;
    engine::Vec2 position{0, 0};
    std::string path;
  };

  // False with one line in `error` ("FILE:LINE: what is wrong") when the file cannot be read or
  // a line is malformed.
  bool load(const std::string& file, std::string& error);
  bool parse(const std::string& text, const std::string& name, std::string& error);

  // Pushes the steps due before frame `frame` (the count of frames run so far). A tap whose
  // element is missing or inactive logs one line and is skipped.
  void beforeFrame(engine::Engine& engine, long frame);

  bool finished() const { return next_ >= steps_.size() && pendingUp_.empty(); }
  const std::vector<Step>& steps() const { return steps_; }

 private:
  struct Pending {
    long frame;
    bool back;
    engine::Vec2 position;
  };
  std::vector<Step> steps_;
  size_t next_ = 0;
  std::vector<Pending> pendingUp_;
};

}  // namespace tt::app
