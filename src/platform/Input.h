// One touch with its phases, the pointer-down edge and the back key, fed from an event queue.
#pragma once

#include <cstddef>
#include <vector>

#include "platform/Math.h"

namespace engine {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
  int fingerId = 0;
  Vec2 position{0, 0};       // screen pixels, origin at the bottom left
  Vec2 deltaPosition{0, 0};  // movement since the last frame
  TouchPhase phase = TouchPhase::Stationary;
};

struct InputEvent {
  enum class Type { TouchDown, TouchMove, TouchUp, TouchCancel, BackDown, BackUp, Resize };
  Type type = Type::TouchMove;
  Vec2 position{0, 0};  // touches: screen pixels, bottom-left origin; Resize: new width, height
};

class Input {
 public:
  Input() { queue_.reserve(64); }

  // Real devices, scripts and the bot all enter here.
  void push(const InputEvent& e) { queue_.push_back(e); }
  // The frame's poll: takes queued events until one would hide a phase already seen this frame
  // (a press and release in one frame become Began now and Ended next frame).
  void beginFrame();

  int touchCount() const { return touching_ ? 1 : 0; }
  Touch getTouch(int index) const { return index == 0 ? touch_ : Touch{}; }
  // The pointer (first touch) went down this frame.
  bool pointerDown() const { return pointerDown_; }
  bool pointerUp() const { return pointerUp_; }
  bool pointerHeld() const {
    return touching_ && touch_.phase != TouchPhase::Ended && touch_.phase != TouchPhase::Canceled;
  }
  Vec2 pointerPosition() const { return touch_.position; }
  bool backKeyDown() const { return backDown_; }
  bool backKeyUp() const { return backUp_; }
  bool backKeyHeld() const { return backHeld_; }

  // Only the first touch is ever reported; the switch is kept for callers that set it.
  bool multiTouchEnabled = false;

  // Resize events seen this frame (the front end applies them to the device).
  bool resized() const { return resized_; }
  Vec2 resizedTo() const { return resizeTo_; }
  size_t queued() const { return queue_.size() - head_; }

 private:
  std::vector<InputEvent> queue_;
  size_t head_ = 0;
  Touch touch_;
  bool touching_ = false;
  bool pointerDown_ = false, pointerUp_ = false;
  bool backDown_ = false, backUp_ = false, backHeld_ = false;
  bool resized_ = false;
  Vec2 resizeTo_{0, 0};
};

}  // namespace engine
