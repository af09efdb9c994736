// The full-screen overlay that every scene opens with and that fades away frame by frame.
#pragma once

#include "platform/Component.h"
#include "platform/Handle.h"
#include "platform/Math.h"

namespace engine {
struct Texture;
}

namespace tt {

class SceneFadeIn : public engine::Component {
 public:
  // The single overlay, which survives scene loads; reads empty once it is destroyed.
  static inline engine::Handle<SceneFadeIn> Instance;

  // The overlay picture, set by the scene that makes the overlay.
  const engine::Texture* _fadeIn = nullptr;

 private:
  float _alpha = 0;
  engine::Rect _rect;
  float _decreaseValue = 0;
  bool _flag_canWork = false;

 public:
  // Shows the overlay again at full opacity, fading by `newValue` a frame, over the screen's
  // size as it is now.
  void reset(float newValue);
  void _disableSelf();

  void awake() override;
  void update() override;
  void onGUI() override;
  void onDestroy() override;
};

}  // namespace tt
