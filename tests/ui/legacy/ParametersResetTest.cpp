// The legacy screens' switch reset: entering a state switches off exactly its table's parameter.
#include "ui/legacy/ParametersReset.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/World.h"

namespace tt {
namespace {

struct Row {
  const char* object;
  const char* state;
  const char* parameter;  // null: none is switched off
};

const char* const kParameters[] = {
    "MainScene_Show", "MainScene_Hide", "SetScene_Show",         "SetScene_Hide",
    "HelpScene_Show", "HelpScene_Hide", "LevelChooseScene_Show", "LevelChooseScene_Hide",
    "Cam_moveForard", "Cam_moveBack",   "QuitScene_Show",        "QuitScene_Hide",
};

TEST(ParametersReset, EnteringAStateSwitchesOffExactlyItsParameter) {
  const Row rows[] = {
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
      // Any other pair: nothing.
      {"Main_Parent", "CamMoveForard", nullptr},
      {"Camera_viewUI", "ScaleToShow", nullptr},
      {"Quit_Parent", "scaleToShow", nullptr},
      {"Panel", "ScaleToHide", nullptr},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(std::string(r.object) + " " + r.state);
    engine::Engine engine;
    engine::Animator& a = engine.world().createObject(r.object).addComponent<engine::Animator>();
    for (const char* name : kParameters) a.addParameter(name, true);
    a.addState(r.state, "enter", {}).addBehaviour<ParametersReset>();
    a.setBool("enter", true);
    engine.frame(1.0f / 60);
    ASSERT_NE(a.currentState(), nullptr);
    for (const char* name : kParameters)
      EXPECT_EQ(a.getBool(name), r.parameter == nullptr || std::string(name) != r.parameter)
          << name;
    EXPECT_TRUE(a.getBool("enter"));
  }
}

}  // namespace
}  // namespace tt
