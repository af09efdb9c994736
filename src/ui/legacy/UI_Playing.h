// The legacy menu's controller: one state machine over its screens (main, quit, settings, help,
// difficulty, own country, opponent), the operations its button components forward to, the back
// key, and the progressive loads of the match scenes.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/Component.h"
#include "platform/Handle.h"
#include "platform/Math.h"

namespace engine {
class GameObject;
class Image;
class Text;
struct AsyncOperation;
}  // namespace engine

namespace tt {

enum class currentScene {
  main = 0,
  quit = 1,
  set = 2,
  help = 3,
  levelChoose = 4,
  selectCountry = 5,
  selectOpponent = 6,
};

class UI_Playing : public engine::Component {
 public:
  // The single controller; reads empty once it is destroyed.
  static inline engine::Handle<UI_Playing> instance;

  // Input is locked this long after a screen change, game seconds.
  static constexpr float kTransitionLock = 0.53f;
  // Where a screen's objects stand when shown and when hidden (local positions).
  static constexpr engine::Vec3 kShown{0, 0, 0};
  static constexpr engine::Vec3 kHidden{0, 3000, 0};

  currentScene _currenScene = currentScene::main;
  bool flag_TweenIsPlaying = false;

  engine::GameObject* main1 = nullptr;
  engine::GameObject* main2 = nullptr;
  engine::GameObject* set1 = nullptr;
  engine::GameObject* set2 = nullptr;
  engine::GameObject* help1 = nullptr;
  engine::GameObject* levelChoose1 = nullptr;
  engine::GameObject* levelChoose2 = nullptr;
  engine::GameObject* selectCountryBackBtn = nullptr;
  engine::GameObject* selectCamObj = nullptr;
  engine::GameObject* SelectCountOffset = nullptr;
  engine::GameObject* SelectOpponentOffset = nullptr;
  std::vector<engine::GameObject*> locks;
  engine::GameObject* set_soundOn = nullptr;
  engine::GameObject* set_soundOff = nullptr;
  engine::GameObject* set_vibrateOn = nullptr;
  engine::GameObject* set_vibrateOff = nullptr;
  engine::GameObject* set_followCameraOn = nullptr;
  engine::GameObject* set_followCameraOff = nullptr;
  int help_flagClickCount = 0;
  engine::GameObject* help_label1 = nullptr;
  engine::GameObject* help_label2 = nullptr;
  engine::GameObject* loading1 = nullptr;
  engine::GameObject* loading2 = nullptr;
  engine::GameObject* black = nullptr;
  std::shared_ptr<engine::AsyncOperation> async;
  int flag_jindu = 0;
  float flag_displayjindu = 0;

  // The loading artwork's progress display, when the scene has one: a bar filled with the shown
  // progress and a percentage.
  engine::Image* progressFill = nullptr;
  engine::Text* progressText = nullptr;

  // The fixed name of each screen's container under its path.
  static constexpr const char* kContainer = "Group";

  // Places an object at a local position; an interface element's local position is its anchored
  // position, so the element moves on screen too. A null object is skipped.
  static void place(engine::GameObject* object, engine::Vec3 localPosition);

  void awake() override;
  void update() override;
  void onDestroy() override;

  void reset();
  void resetSet();
  void resetHelp();
  void resetSelectCountry();
  void showLoading();
  void showblack();
  void changeTweenState();
  void TweenPlayOver();

  void main_playBtnClick();
  void main_ChallengeBtnClick();
  void main_setBtnClick();
  void main_helpBtnClick();
  void set_backBtnClick();
  void set_soundOnBtnClick();
  void set_soundOffBtnClick();
  void set_vibrateOnBtnClick();
  void set_vibrateOffBtnClick();
  void set_followCameraOnBtnClick();
  void set_followCameraOffBtnClick();
  void help_ClickBtnClick();
  void levelChoose_NoviceBtnClick();
  void levelChange_IntermediateBtnClick();
  void levelChange_HardBtnClick();
  void levelChange_backBtnClick();
  void ownCountryChoose_ItemBtnClick(int ownCountry);
  void oppCountryChoose_ItemBtnClick(int oppCountry);
  void select_backBtnClick();
  void quit_CancelBtnClick();
  void quit_ConfirmBtnClick();

  engine::Routine loadScene(std::string scene);
  engine::Routine loadChallengeScene(std::string scene);

 private:
  void _chooseLevel(int level);
  void _backKey();
  engine::GameObject* _innerFind(const std::string& path);

  int shownPercent_ = -1;
};

}  // namespace tt
