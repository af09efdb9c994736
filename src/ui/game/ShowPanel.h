// Which panel is in front, the one the back key acts on; shared by the match and the menus.
#pragma once

#include <cstdint>

namespace tt {

class ShowPanel {
 public:
  enum class Panel : int32_t {
    None,
    MainPanel,
    SetPanel,
    HelpPanel,
    LevelPanel,
    PlayerCountryPanel,
    EnemyCountryPanel,
    QuitPanel,
    GamePanel,
    PausePanel,
    RevivePanel,
    OtherPanel
  };
  // Static so that it outlives scene loads; each scene's panel manager sets it when created.
  static inline Panel CurrentPanel = Panel::None;
};

// The enumerator's own name ("GamePanel"), as the trace writes it.
inline const char* panelName(ShowPanel::Panel panel) {
  switch (panel) {
    case ShowPanel::Panel::None:
      return "None";
    case ShowPanel::Panel::MainPanel:
      return "MainPanel";
    case ShowPanel::Panel::SetPanel:
      return "SetPanel";
    case ShowPanel::Panel::HelpPanel:
      return "HelpPanel";
    case ShowPanel::Panel::LevelPanel:
      return "LevelPanel";
    case ShowPanel::Panel::PlayerCountryPanel:
      return "PlayerCountryPanel";
    case ShowPanel::Panel::EnemyCountryPanel:
      return "EnemyCountryPanel";
    case ShowPanel::Panel::QuitPanel:
      return "QuitPanel";
    case ShowPanel::Panel::GamePanel:
      return "GamePanel";
    case ShowPanel::Panel::PausePanel:
      return "PausePanel";
    case ShowPanel::Panel::RevivePanel:
      return "RevivePanel";
    case ShowPanel::Panel::OtherPanel:
      return "OtherPanel";
  }
  return "None";
}

}  // namespace tt
