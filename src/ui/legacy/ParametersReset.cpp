// The legacy screens' switch reset on state entry.
#include "ui/legacy/ParametersReset.h"

#include "platform/GameObject.h"

namespace tt {

namespace {

struct Row {
  const char* object;
  const char* state;
  const char* parameter;
};

constexpr Row kRows[] = {
    {"Main_Parent", "ScaleToShow", "MainScene_Show"},
    {"Main_Parent", "ScaleToHide", "MainScene_Hide"},
    {"Set_Parent", "ScaleToShow", "SetScene_Show"},
    {"Set_Parent", "ScaleToHide", "SetScene_Hide"},
    {"Help_Parent", "ScaleToShow", "HelpScene_Show"},
    {"Help_Parent", "ScaleToHide", "HelpScene_Hide"},
    {"LevelChoose_Parent", "ScaleToShow", "LevelChooseScene_Show"},
    {"LevelChoose_Parent", "ScaleToHide", "LevelChooseScene_Hide"},
    {"Camera_viewUI", "CamMoveForard", "Cam_moveForard"},
    {"Camera_viewUI", "CamMoveBack", "Cam_moveBack"},
    {"Quit_Parent", "ScaleToShow", "QuitScene_Show"},
    {"Quit_Parent", "ScaleToHide", "QuitScene_Hide"},
};

}  // namespace

const char* ParametersReset::parameterFor(std::string_view object, std::string_view state) {
  for (const Row& r : kRows)
    if (object == r.object && state == r.state) return r.parameter;
  return nullptr;
}

void ParametersReset::onStateEnter(engine::Animator& animator, const engine::AnimatorState& state) {
  if (const char* parameter = parameterFor(animator.gameObject().name, state.name()))
    animator.setBool(parameter, false);
}

}  // namespace tt
