// The legacy menu's button components: one per on-screen button, each forwarding its click to
// one operation of the menu's controller (UI_Playing.instance). The item buttons of the country
// lists are ItemBtn.
#pragma once

#include "platform/Component.h"

namespace tt {

class main_PlayBtn : public engine::Component {
 public:
  void OnClick();
};

class main_ChallengeBtn : public engine::Component {
 public:
  void OnClick();
};

class main_SetBtn : public engine::Component {
 public:
  void OnClick();
};

class main_HelpBtn : public engine::Component {
 public:
  void OnClick();
};

class ConfirmBtn : public engine::Component {
 public:
  void OnClick();
};

class CancelBtn : public engine::Component {
 public:
  void OnClick();
};

class set_backBtn : public engine::Component {
 public:
  void OnClick();
};

class set_soundOnBtn : public engine::Component {
 public:
  void OnClick();
};

class set_soundOffBtn : public engine::Component {
 public:
  void OnClick();
};

class set_vibrateOnBtn : public engine::Component {
 public:
  void OnClick();
};

class set_vibrateOffBtn : public engine::Component {
 public:
  void OnClick();
};

class set_followCameraOnBtn : public engine::Component {
 public:
  void OnClick();
};

class set_followCameraOffBtn : public engine::Component {
 public:
  void OnClick();
};

class ClickBtn : public engine::Component {
 public:
  void OnClick();
};

class NoviceBtn : public engine::Component {
 public:
  void OnClick();
};

class IntermediateBtn : public engine::Component {
 public:
  void OnClick();
};

class HardBtn : public engine::Component {
 public:
  void OnClick();
};

class LevelChoose_backBtn : public engine::Component {
 public:
  void OnClick();
};

class Select_backBtn : public engine::Component {
 public:
  void OnClick();
};

}  // namespace tt
