// The legacy menu's controller.
#include "ui/legacy/UI_Playing.h"

#include <array>
#include <string>

#include "data/GameData.h"
#include "platform/Device.h"
#include "platform/GameObject.h"
#include "platform/Input.h"
#include "platform/Log.h"
#include "platform/RectTransform.h"
#include "platform/SceneManager.h"
#include "platform/Services.h"
#include "platform/Time.h"
#include "platform/World.h"
#include "presentation/SceneFadeIn.h"
#include "ui/legacy/ProgressiveLoad.h"

namespace tt {

namespace {

void show(engine::GameObject* o) { UI_Playing::place(o, UI_Playing::kShown); }
void hide(engine::GameObject* o) { UI_Playing::place(o, UI_Playing::kHidden); }

void setActive(engine::GameObject* o, bool on) {
  if (o) o->setActive(on);
}

// An option's pair: the on-object shows while the option is on, the off-object while it is off.
void showPair(engine::GameObject* on, engine::GameObject* off, bool value) {
  setActive(on, value);
  setActive(off, !value);
}

void restartFade() {
  if (SceneFadeIn* fade = SceneFadeIn::Instance.get()) fade->reset(0.04f);
}

}  // namespace

void UI_Playing::place(engine::GameObject* object, engine::Vec3 localPosition) {
  if (!object) return;
  object->transform().setLocalPosition(localPosition);
  if (auto* r = object->getComponent<engine::RectTransform>())
    r->anchoredPosition = {localPosition.x, localPosition.y};
}

engine::GameObject* UI_Playing::_innerFind(const std::string& path) {
  engine::Transform* t = transform().find(path);
  if (!t)
    engine::logError("legacy menu: no object \"" + path + "\" under \"" + gameObject().name + "\"");
  return t ? &t->gameObject() : nullptr;
}

void UI_Playing::awake() {
  engine::input().multiTouchEnabled = false;
  instance = this;
  engine::time().setTimeScale(1);

  const std::string group = std::string("/") + kContainer;
  main1 = _innerFind("Panel_Main/MainScene1" + group);
  main2 = _innerFind("Panel_Main/MainScene2" + group);
  set1 = _innerFind("Panel_Set/SettingScene1" + group);
  set2 = _innerFind("Panel_Set/SettingScene2" + group);
  help1 = _innerFind("Panel_Help/Help" + group);
  levelChoose1 = _innerFind("Panel_LevelChoose/LevelChoose1" + group);
  levelChoose2 = _innerFind("Panel_LevelChoose/LevelChoose2" + group);
  selectCountryBackBtn = _innerFind("Panel_SelectCountry/SeletCountry" + group);
  engine::World& world = gameObject().world();
  selectCamObj = world.find("Camera_viewUI");
  SelectCountOffset = world.find("SelectCountOffset");
  SelectOpponentOffset = world.find("SelectOpponentOffset");
  locks.clear();
  for (int i = 2; i <= 10; ++i) locks.push_back(world.find("No2_Lock" + std::to_string(i)));
  auto child = [](engine::GameObject* parent, const char* name) -> engine::GameObject* {
    engine::Transform* t = parent ? parent->transform().find(name) : nullptr;
    return t ? &t->gameObject() : nullptr;
  };
  set_soundOn = child(set2, "SoundOnBtn");
  set_soundOff = child(set2, "SoundOffBtn");
  set_vibrateOn = child(set2, "VibrateOnBtn");
  set_vibrateOff = child(set2, "VibrateOffBtn");
  set_followCameraOn = child(set2, "FollowCameraOnBtn");
  set_followCameraOff = child(set2, "FollowCameraOffBtn");
  help_label1 = child(help1, "Label1");
  help_label2 = child(help1, "Label2");
  loading1 = _innerFind("Panel/Texture");
  loading2 = _innerFind("Panel/Bg");
  black = _innerFind("Panel_Quit/QuitScene/black");
  reset();
}

void UI_Playing::onDestroy() {
  if (instance.get() == this) instance.reset();
}

void UI_Playing::reset() {
  _currenScene = currentScene::main;
  resetSet();
  resetHelp();
  setActive(selectCamObj, false);
  restartFade();
}

void UI_Playing::resetSet() {
  showPair(set_soundOn, set_soundOff, GameData::soundOn);
  showPair(set_vibrateOn, set_vibrateOff, GameData::vibrateOn);
  showPair(set_followCameraOn, set_followCameraOff, GameData::followCameraOn);
}

void UI_Playing::resetHelp() {
  help_flagClickCount = 0;
  setActive(help_label1, true);
  setActive(help_label2, false);
}

void UI_Playing::resetSelectCountry() {
  const std::array<bool, 9>* table = nullptr;
  switch (GameData::gameLevel) {
    case 0:
      table = &GameData::locksNovice;
      break;
    case 1:
      table = &GameData::locksIntermediate;
      break;
    case 2:
      table = &GameData::locksHard;
      break;
    default:
      return;
  }
  for (size_t i = 0; i < table->size() && i < locks.size(); ++i) {
    setActive(locks[i], (*table)[i]);
    if (GameData::gameLevel == 0) engine::logDebug((*table)[i] ? "1" : "2");
  }
}

void UI_Playing::showLoading() {
  place(loading1, {0, 0, -11});
  place(loading2, {0, 0, -10});
}

void UI_Playing::showblack() { setActive(black, true); }

void UI_Playing::changeTweenState() {
  restartFade();
  flag_TweenIsPlaying = true;
  // A second transition in a row replaces the first's wait: the effect is that of one.
  cancelInvoke("TweenPlayOver");
  invoke("TweenPlayOver", kTransitionLock, [this] { TweenPlayOver(); });
}

void UI_Playing::TweenPlayOver() { flag_TweenIsPlaying = false; }

void UI_Playing::update() {
  legacy::showJindu(flag_displayjindu, progressFill, progressText, shownPercent_);
  if (engine::input().backKeyUp() && !flag_TweenIsPlaying) _backKey();
}

void UI_Playing::_backKey() {
  switch (_currenScene) {
    case currentScene::main:
      changeTweenState();
      showblack();
      _currenScene = currentScene::quit;
      break;
    case currentScene::quit:
      changeTweenState();
      _currenScene = currentScene::main;
      break;
    case currentScene::set:
      hide(set1);
      hide(set2);
      changeTweenState();
      show(main1);
      show(main2);
      _currenScene = currentScene::main;
      break;
    case currentScene::help:
      hide(help1);
      changeTweenState();
      show(main1);
      show(main2);
      _currenScene = currentScene::main;
      break;
    case currentScene::levelChoose:
      hide(levelChoose1);
      hide(levelChoose2);
      changeTweenState();
      show(main1);
      show(main2);
      _currenScene = currentScene::main;
      break;
    case currentScene::selectCountry:
      setActive(selectCamObj, false);
      changeTweenState();
      show(levelChoose1);
      show(levelChoose2);
      hide(SelectCountOffset);
      hide(selectCountryBackBtn);
      _currenScene = currentScene::levelChoose;
      break;
    case currentScene::selectOpponent:
      hide(SelectOpponentOffset);
      changeTweenState();
      _currenScene = currentScene::selectCountry;
      break;
  }
}

// ---- Button operations -------------------------------------------------------------------------

void UI_Playing::main_playBtnClick() {
  if (flag_TweenIsPlaying) return;
  hide(main1);
  hide(main2);
  changeTweenState();
  show(levelChoose1);
  show(levelChoose2);
  _currenScene = currentScene::levelChoose;
}

void UI_Playing::main_ChallengeBtnClick() {
  if (flag_TweenIsPlaying) return;
  hide(main1);
  hide(main2);
  showLoading();
  startRoutine(loadChallengeScene(GameData::IsEN ? GameData::SCENE_CHALLENGE_EN
                                                 : GameData::SCENE_CHALLENGE_CN));
}

void UI_Playing::main_setBtnClick() {
  if (flag_TweenIsPlaying) return;
  resetSet();
  hide(main1);
  hide(main2);
  changeTweenState();
  show(set1);
  show(set2);
  _currenScene = currentScene::set;
}

void UI_Playing::main_helpBtnClick() {
  if (flag_TweenIsPlaying) return;
  resetHelp();
  hide(main1);
  hide(main2);
  changeTweenState();
  show(help1);
  _currenScene = currentScene::help;
}

void UI_Playing::set_backBtnClick() {
  if (flag_TweenIsPlaying) return;
  hide(set1);
  hide(set2);
  changeTweenState();
  show(main1);
  show(main2);
  _currenScene = currentScene::main;
}

void UI_Playing::set_soundOnBtnClick() {
  if (flag_TweenIsPlaying) return;
  showPair(set_soundOn, set_soundOff, false);
  GameData::saveSound(false);
}

void UI_Playing::set_soundOffBtnClick() {
  if (flag_TweenIsPlaying) return;
  showPair(set_soundOn, set_soundOff, true);
  GameData::saveSound(true);
}

void UI_Playing::set_vibrateOnBtnClick() {
  if (flag_TweenIsPlaying) return;
  showPair(set_vibrateOn, set_vibrateOff, false);
  GameData::saveVibrate(false);
}

void UI_Playing::set_vibrateOffBtnClick() {
  if (flag_TweenIsPlaying) return;
  showPair(set_vibrateOn, set_vibrateOff, true);
  GameData::saveVibrate(true);
}

void UI_Playing::set_followCameraOnBtnClick() {
  if (flag_TweenIsPlaying) return;
  showPair(set_followCameraOn, set_followCameraOff, false);
  GameData::saveFollowCamera(false);
}

void UI_Playing::set_followCameraOffBtnClick() {
  if (flag_TweenIsPlaying) return;
  showPair(set_followCameraOn, set_followCameraOff, true);
  GameData::saveFollowCamera(true);
}

void UI_Playing::help_ClickBtnClick() {
  if (flag_TweenIsPlaying) return;
  if (help_flagClickCount == 0) {
    setActive(help_label1, false);
    setActive(help_label2, true);
    help_flagClickCount = 1;
  } else if (help_flagClickCount == 1) {
    hide(help1);
    changeTweenState();
    show(main1);
    show(main2);
    _currenScene = currentScene::main;
  }
}

void UI_Playing::_chooseLevel(int level) {
  if (flag_TweenIsPlaying) return;
  setActive(selectCamObj, true);
  show(selectCountryBackBtn);
  GameData::saveGameLevel(level);
  resetSelectCountry();
  hide(levelChoose1);
  hide(levelChoose2);
  changeTweenState();
  _currenScene = currentScene::selectCountry;
}

void UI_Playing::levelChoose_NoviceBtnClick() { _chooseLevel(0); }
void UI_Playing::levelChange_IntermediateBtnClick() { _chooseLevel(1); }
void UI_Playing::levelChange_HardBtnClick() { _chooseLevel(2); }

void UI_Playing::levelChange_backBtnClick() {
  if (flag_TweenIsPlaying) return;
  hide(levelChoose1);
  hide(levelChoose2);
  changeTweenState();
  show(main1);
  show(main2);
  _currenScene = currentScene::main;
}

void UI_Playing::ownCountryChoose_ItemBtnClick(int ownCountry) {
  if (flag_TweenIsPlaying) return;
  GameData::saveownCountry(ownCountry);
  hide(SelectCountOffset);
  changeTweenState();
  _currenScene = currentScene::selectOpponent;
}

void UI_Playing::oppCountryChoose_ItemBtnClick(int oppCountry) {
  if (flag_TweenIsPlaying) return;
  hide(selectCountryBackBtn);
  setActive(selectCamObj, false);
  GameData::saveoppCountry(oppCountry);
  showLoading();
  startRoutine(loadScene(GameData::IsEN ? "Scene_Game_English" : "Scene_Game_Chinese"));
}

void UI_Playing::select_backBtnClick() {
  if (flag_TweenIsPlaying) return;
  if (_currenScene == currentScene::selectCountry) {
    setActive(selectCamObj, false);
    hide(SelectCountOffset);
    hide(selectCountryBackBtn);
    changeTweenState();
    show(levelChoose1);
    show(levelChoose2);
    _currenScene = currentScene::levelChoose;
  } else if (_currenScene == currentScene::selectOpponent) {
    hide(SelectOpponentOffset);
    changeTweenState();
    _currenScene = currentScene::selectCountry;
  }
}

void UI_Playing::quit_CancelBtnClick() {
  if (flag_TweenIsPlaying) return;
  changeTweenState();
  _currenScene = currentScene::main;
}

void UI_Playing::quit_ConfirmBtnClick() {
  if (flag_TweenIsPlaying) return;
  engine::device().quit();
}

// ---- Loads -------------------------------------------------------------------------------------

engine::Routine UI_Playing::loadScene(std::string scene) {
  return legacy::progressiveLoad(std::move(scene), async, flag_jindu, flag_displayjindu);
}

engine::Routine UI_Playing::loadChallengeScene(std::string scene) {
  return legacy::progressiveLoad(std::move(scene), async, flag_jindu, flag_displayjindu);
}

}  // namespace tt
