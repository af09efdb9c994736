// Timed moves and fades: tweens of a value towards a target over a duration, with easing,
// completion callbacks, and per-target kill, pause and play. Stepped in game time.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "platform/Handle.h"
#include "platform/Math.h"

namespace engine {

class Object;
class Transform;
class RectTransform;
class Graphic;

enum class Ease {
  OutQuad,  // the default: fast start, gentle arrival
  InExpo,
  Linear,
};

// One-time settings of the tween engine (the first init wins; later calls change nothing).
struct TweenSettings {
  bool recycle = false;             // tweens are never reused after they end
  bool tolerateDeadTargets = true;  // a tween whose target was destroyed ends quietly
  bool logErrorsOnly = true;
};

// A reference to a running tween; reads inactive once the tween has completed or been killed.
class Tween {
 public:
  Tween() = default;
  Tween& onComplete(std::function<void()> callback);
  Tween& setEase(Ease ease);
  bool isActive() const;
  void kill();

 private:
  friend class TweenEngine;
  Tween(class TweenEngine* engine, uint32_t id) : engine_(engine), id_(id) {}
  TweenEngine* engine_ = nullptr;
  uint32_t id_ = 0;
};

class TweenEngine {
 public:
  TweenEngine();
  ~TweenEngine();

  void init(const TweenSettings& settings);
  bool initialised() const { return initialised_; }

  // Moves of a transform; the target for kill/pause/play is the transform's game object.
  Tween moveX(Transform& t, float toWorldX, float duration);
  Tween localMoveX(Transform& t, float toLocalX, float duration);
  Tween localMove(Transform& t, Vec3 toLocal, float duration);
  // An interface element's anchored x, and a graphic's colour alpha; the target for
  // kill/pause/play is again the element's game object.
  Tween anchorMoveX(RectTransform& rect, float toX, float duration);
  Tween fade(Graphic& graphic, float toAlpha, float duration);
  // A float from its current value to `to`: the building block for interface moves and fades.
  Tween tweenFloat(Object& target, std::function<float()> get, std::function<void(float)> set,
                   float to, float duration);

  // Kill (without completing), pause and play every tween of one target; counts affected.
  int kill(const Object& target);
  int pause(const Object& target);
  int play(const Object& target);
  int killAll();

  // Advances every playing tween by dt seconds of game time; a tween with a zero or negative
  // duration completes at the first step after it was made.
  void step(float dt);
  int activeCount() const;

 private:
  friend class Tween;
  struct Entry;
  Entry* find(uint32_t id);
  Tween add(Object& target, std::function<float()> get, std::function<void(float)> set, float to,
            float duration);
  // A new entry for a target; it joins the stepped ones at once, or after the step that made it.
  Entry& push(Object& target, float duration);
  Tween handleOf(const Entry& entry);
  void write(Entry& entry, Vec3 value);
  void targetLost();
  // Drops ended entries; only outside a step, when no callback is running.
  void compact();
  template <class F>
  int forEachLive(F&& f);

  std::vector<Entry> entries_;   // in id order
  std::vector<Entry> incoming_;  // made during a step; stepped from the next one
  uint32_t nextId_ = 1;
  bool initialised_ = false;
  TweenSettings settings_;
  bool stepping_ = false;
};

// The eased fraction of an easing curve at time fraction f in [0, 1].
float easeValue(Ease ease, float f);

}  // namespace engine
