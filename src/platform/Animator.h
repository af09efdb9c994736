// A small animator: boolean parameters by name, named states each entered while its parameter is
// on and each playing one short move (a local scale or local position from one value to another),
// and behaviours attached to states that are told when their state is entered.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/Component.h"
#include "platform/Handle.h"
#include "platform/Math.h"
#include "platform/Tween.h"

namespace engine {

class Animator;
class AnimatorState;

// Attached to a state; the animator calls it when the state is entered. A behaviour commonly
// switches the parameter that entered the state back off, so that it is entered only once.
class StateMachineBehaviour {
 public:
  virtual ~StateMachineBehaviour() = default;
  virtual void onStateEnter(Animator& /*animator*/, const AnimatorState& /*state*/) {}
};

// What a state plays: one property of the animated object from `from` to `to`.
struct AnimatorMotion {
  // AnchoredPosition moves an interface element's layout (x, y of the values); an object without
  // a RectTransform is then moved by its local position instead.
  enum class Property { LocalScale, LocalPosition, AnchoredPosition };
  Property property = Property::LocalScale;
  Vec3 from{1, 1, 1};
  Vec3 to{1, 1, 1};
  float duration = 0.25f;  // game seconds; 0 or less jumps to `to` on entry
  Ease ease = Ease::OutQuad;
};

class AnimatorState {
 public:
  AnimatorState(std::string name, std::string parameter, AnimatorMotion motion)
      : name_(std::move(name)), parameter_(std::move(parameter)), motion_(motion) {}

  const std::string& name() const { return name_; }
  // The parameter that enters this state while it is on.
  const std::string& parameter() const { return parameter_; }
  const AnimatorMotion& motion() const { return motion_; }

  template <class T, class... Args>
  T& addBehaviour(Args&&... args) {
    auto owned = std::make_unique<T>(std::forward<Args>(args)...);
    T& ref = *owned;
    behaviours_.push_back(std::move(owned));
    return ref;
  }

 private:
  friend class Animator;
  std::string name_;
  std::string parameter_;
  AnimatorMotion motion_;
  std::vector<std::unique_ptr<StateMachineBehaviour>> behaviours_;
};

class Animator : public Component {
 public:
  // The object the states move; the animator's own object when empty (or once it is gone).
  Handle<GameObject> target;

  // Declares a parameter (again: sets its value).
  void addParameter(std::string_view name, bool value = false);
  // A state entered while `parameter` is on; declares the parameter when it is new. States are
  // tested in the order added. The reference stays valid for the animator's life.
  AnimatorState& addState(std::string name, std::string parameter, AnimatorMotion motion);

  bool hasParameter(std::string_view name) const;
  // An unknown name gets one error line naming the animator's object and the parameter (and
  // reads as false).
  bool getBool(std::string_view name) const;
  void setBool(std::string_view name, bool value);

  // The state entered last; null before the first entry.
  const AnimatorState* currentState() const { return current_; }
  // Whether the current state's move is still running.
  bool isPlaying() const { return current_ != nullptr && playing_; }
  // States entered so far (re-entries count).
  int entryCount() const { return entries_; }

  // Once a frame: the first state (in order added) whose parameter is on is entered, restarted
  // if it is the current one (so a parameter left on restarts its state every frame; behaviours
  // switch it off); its behaviours are told; then the current move advances by the frame's
  // game time.
  void update() override;

 private:
  struct Parameter {
    std::string name;
    bool value = false;
  };
  Parameter* find(std::string_view name);
  const Parameter* find(std::string_view name) const;
  void enter(AnimatorState& state);
  void apply(float fraction);
  Transform& animated() const;

  std::vector<Parameter> parameters_;
  std::vector<std::unique_ptr<AnimatorState>> states_;
  AnimatorState* current_ = nullptr;
  float elapsed_ = 0;
  bool playing_ = false;
  int entries_ = 0;
};

}  // namespace engine
