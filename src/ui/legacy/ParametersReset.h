// Attached to the legacy screens' animation states: once a state that a switch started has been
// entered, the switch goes off again, so the state plays once.
#pragma once

#include "platform/Animator.h"

namespace tt {

class ParametersReset : public engine::StateMachineBehaviour {
 public:
  // The parameter switched off when `object`'s animator enters `state`; null for any other pair.
  static const char* parameterFor(std::string_view object, std::string_view state);

  void onStateEnter(engine::Animator& animator, const engine::AnimatorState& state) override;
};

}  // namespace tt
