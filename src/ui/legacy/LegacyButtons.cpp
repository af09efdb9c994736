// The legacy menu's button components: each click goes to its controller operation.
#include "ui/legacy/LegacyButtons.h"

#include "ui/legacy/UI_Playing.h"

namespace tt {

namespace {

// A click with no controller in the scene does nothing.
void forward(void (UI_Playing::*operation)()) {
  if (UI_Playing* controller = UI_Playing::instance.get()) (controller->*operation)();
}

}  // namespace

void main_PlayBtn::OnClick() { forward(&UI_Playing::main_playBtnClick); }
void main_ChallengeBtn::OnClick() { forward(&UI_Playing::main_ChallengeBtnClick); }
void main_SetBtn::OnClick() { forward(&UI_Playing::main_setBtnClick); }
void main_HelpBtn::OnClick() { forward(&UI_Playing::main_helpBtnClick); }
void ConfirmBtn::OnClick() { forward(&UI_Playing::quit_ConfirmBtnClick); }
void CancelBtn::OnClick() { forward(&UI_Playing::quit_CancelBtnClick); }
void set_backBtn::OnClick() { forward(&UI_Playing::set_backBtnClick); }
void set_soundOnBtn::OnClick() { forward(&UI_Playing::set_soundOnBtnClick); }
void set_soundOffBtn::OnClick() { forward(&UI_Playing::set_soundOffBtnClick); }
void set_vibrateOnBtn::OnClick() { forward(&UI_Playing::set_vibrateOnBtnClick); }
void set_vibrateOffBtn::OnClick() { forward(&UI_Playing::set_vibrateOffBtnClick); }
void set_followCameraOnBtn::OnClick() { forward(&UI_Playing::set_followCameraOnBtnClick); }
void set_followCameraOffBtn::OnClick() { forward(&UI_Playing::set_followCameraOffBtnClick); }
void ClickBtn::OnClick() { forward(&UI_Playing::help_ClickBtnClick); }
void NoviceBtn::OnClick() { forward(&UI_Playing::levelChoose_NoviceBtnClick); }
void IntermediateBtn::OnClick() { forward(&UI_Playing::levelChange_IntermediateBtnClick); }
void HardBtn::OnClick() { forward(&UI_Playing::levelChange_HardBtnClick); }
void LevelChoose_backBtn::OnClick() { forward(&UI_Playing::levelChange_backBtnClick); }
void Select_backBtn::OnClick() { forward(&UI_Playing::select_backBtnClick); }

}  // namespace tt
