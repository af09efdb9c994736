// Turning queued touch and key events into one frame's touch phase and key edges.
#include "platform/Input.h"

namespace engine {

void Input::beginFrame() {
  // A touch that ended or was cancelled last frame is gone now.
  if (touching_ && (touch_.phase == TouchPhase::Ended || touch_.phase == TouchPhase::Canceled))
    touching_ = false;
  pointerDown_ = pointerUp_ = false;
  backDown_ = backUp_ = false;
  resized_ = false;
  touch_.deltaPosition = {0, 0};
  if (touching_) touch_.phase = TouchPhase::Stationary;  // until this frame's events say more
  bool phaseSet = false;  // Began, Ended or Canceled already shown this frame

  while (head_ < queue_.size()) {
    const InputEvent& e = queue_[head_];
    using T = InputEvent::Type;
    bool stop = false;
    switch (e.type) {
      case T::TouchDown:
        if (phaseSet) {
          stop = true;
          break;
        }
        if (touching_) {  // a second press without a release: treat as a move
          touch_.deltaPosition += e.position - touch_.position;
          touch_.position = e.position;
          break;
        }
        touching_ = true;
        touch_ = Touch{0, e.position, {0, 0}, TouchPhase::Began};
        pointerDown_ = true;
        phaseSet = true;
        break;
      case T::TouchMove:
        if (!touching_) break;
        if (phaseSet && touch_.phase != TouchPhase::Began) {
          stop = true;  // a move after the release belongs to no touch of this frame
          break;
        }
        touch_.deltaPosition += e.position - touch_.position;
        touch_.position = e.position;
        if (touch_.phase != TouchPhase::Began) touch_.phase = TouchPhase::Moved;
        break;
      case T::TouchUp:
      case T::TouchCancel:
        if (!touching_) break;
        if (phaseSet) {
          stop = true;
          break;
        }
        touch_.deltaPosition += e.position - touch_.position;
        touch_.position = e.position;
        touch_.phase = e.type == T::TouchUp ? TouchPhase::Ended : TouchPhase::Canceled;
        pointerUp_ = true;
        phaseSet = true;
        break;
      case T::BackDown:
        if (backDown_ || backUp_) {
          stop = true;
          break;
        }
        backDown_ = backHeld_ = true;
        break;
      case T::BackUp:
        if (backUp_ || backDown_) {
          stop = true;
          break;
        }
        backUp_ = true;
        backHeld_ = false;
        break;
      case T::Resize:
        resized_ = true;
        resizeTo_ = e.position;
        break;
    }
    if (stop) break;
    ++head_;
  }
  if (head_ == queue_.size()) {
    queue_.clear();
    head_ = 0;
  }
}

}  // namespace engine
