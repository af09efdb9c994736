// The legacy menu scene. Every screen is a panel under the controller's object "UI_Root" whose
// containers ("Group") the controller moves into view (local 0, 0, 0) and out of it (0, 3000, 0).
#include "scenes/LegacyMenuScene.h"

#include <string>

#include "data/GameData.h"
#include "platform/Animator.h"
#include "platform/Button.h"
#include "platform/GameObject.h"
#include "platform/RectTransform.h"
#include "platform/Services.h"
#include "platform/UiGraphics.h"
#include "platform/World.h"
#include "scenes/FadeOverlay.h"
#include "scenes/ItemsResource.h"
#include "scenes/LoadingScene.h"
#include "scenes/MenuWords.h"
#include "scenes/UiKit.h"
#include "scenes/art/Flags.h"
#include "ui/legacy/ItemBtn.h"
#include "ui/legacy/ItemLoader.h"
#include "ui/legacy/LegacyButtons.h"
#include "ui/legacy/ParametersReset.h"
#include "ui/legacy/ScreenDirector.h"
#include "ui/legacy/UI_Playing.h"

namespace tt::scenes {

namespace {

using engine::Animator;
using engine::AnimatorMotion;
using engine::Color;
using engine::GameObject;
using engine::Transform;
using engine::Vec2;
using engine::Vec3;
using engine::World;

constexpr Vec2 kBottomLeft{0, 0};
constexpr Vec2 kBackAt{110, 60};

// The menu's texts, with the legacy edition's own subtitle and play button.
struct Words : MenuWords {
  const char* play;
};

Words wordsFor(bool english) {
  Words w{menuWords(english), english ? "PLAY" : "开始游戏"};
  w.subtitle = english ? "Classic edition" : "经典版";
  return w;
}

// A screen-sized element stretched over its parent.
engine::RectTransform& layer(World& world, const char* name, Transform& parent) {
  return ui::filling(world, name, parent);
}

// A screen's container: stretched over its parent, and out of view unless `shown`.
Transform& container(World& world, Transform& parent, bool shown) {
  engine::RectTransform& r = layer(world, UI_Playing::kContainer, parent);
  if (!shown) UI_Playing::place(&r.gameObject(), UI_Playing::kHidden);
  return r.transform();
}

// A button whose click goes to its component `C`.
template <class C>
GameObject& legacyButton(World& world, const char* name, Transform& parent,
                         const std::string& label, Vec2 at, Vec2 size, Color colour,
                         float fontSize = 30, Vec2 anchor = {0.5f, 0.5f}) {
  GameObject& o = ui::button(
      world, name, parent, label, at, size, colour, [] {}, fontSize, anchor);
  C& component = o.addComponent<C>();
  engine::Button* b = o.getComponent<engine::Button>();
  b->removeAllListeners();
  b->addListener([&component] { component.OnClick(); });
  return o;
}

void card(World& world, Transform& parent, Vec2 at, Vec2 size) {
  ui::image(ui::element(world, "BG", parent, at, size), ui::card(size)).raycastTarget = false;
}

void heading(World& world, Transform& parent, const char* text, float y) {
  ui::text(world, "Heading", parent, text, 40, {0, y}, {1000, 60}, ui::kInk);
}

// The animated object of a screen: a state that pops the screen in (a short scale up) and one
// that shrinks it as it goes; the target is the screen's panel.
Animator& screenAnimator(World& world, const char* name, Transform& parent, GameObject& target,
                         const char* showParameter, const char* hideParameter, Vec3 hiddenScale) {
  Animator& a = world.createObject(name, &parent).addComponent<Animator>();
  a.target = &target;
  AnimatorMotion show{AnimatorMotion::Property::LocalScale, hiddenScale, {1, 1, 1}, 0.22f};
  AnimatorMotion hide{AnimatorMotion::Property::LocalScale, {1, 1, 1}, hiddenScale, 0.15f};
  a.addState("ScaleToShow", showParameter, show).addBehaviour<ParametersReset>();
  a.addState("ScaleToHide", hideParameter, hide).addBehaviour<ParametersReset>();
  return a;
}

// A text of several lines, one text element per line (the renderer draws single lines).
void lines(World& world, Transform& parent, const std::string& body, float top, float size) {
  float y = top;
  size_t from = 0;
  while (from <= body.size()) {
    const size_t to = body.find('\n', from);
    const std::string one =
        body.substr(from, to == std::string::npos ? std::string::npos : to - from);
    if (!one.empty()) ui::text(world, "Line", parent, one, size, {0, y}, {1000, 40}, ui::kInk, -1);
    y -= one.empty() ? 22 : 42;
    if (to == std::string::npos) break;
    from = to + 1;
  }
}

// One country list: ten flag buttons "No<list>_Item<n>" in two rows of five, each named below;
// the opponent list has a lock mark "No2_Lock<n>" over each of 2 to 10.
void countryList(World& world, Transform& list, int which, bool english) {
  for (int country = 1; country <= art::kCountryCount; ++country) {
    const int col = (country - 1) % 5, row = (country - 1) / 5;
    const Vec2 at{-440.0f + col * 220.0f, 60.0f - row * 200.0f};
    const std::string name = "No" + std::to_string(which) + "_Item" + std::to_string(country);
    engine::RectTransform& r = ui::element(world, name.c_str(), list, at, {180, 120});
    ui::image(r, art::flag(country));
    r.gameObject().addComponent<engine::Button>();
    ItemBtn& item = r.gameObject().addComponent<ItemBtn>();
    r.gameObject().getComponent<engine::Button>()->addListener([&item] { item.OnClick(); });
    ui::text(world, "Name", r.transform(), art::countryName(country, english), 24, {0, -88},
             {210, 34}, ui::kInk);
    if (which == 2 && country >= 2) {
      const std::string lockName = "No2_Lock" + std::to_string(country);
      engine::RectTransform& lock = layer(world, lockName.c_str(), r.transform());
      ui::image(lock, nullptr, {0.02f, 0.03f, 0.08f, 0.55f}).raycastTarget = false;
      engine::RectTransform& padlock =
          ui::element(world, "Padlock", lock.transform(), {0, 0}, {64, 64});
      ui::image(padlock, ui::padlock()).raycastTarget = false;
    }
  }
}

}  // namespace

void buildLegacyMenuScene(World& world) {
  const bool english = GameData::IsEN;
  const Words w = wordsFor(english);
  ensureFadeOverlay(world);
  provideItems(engine::textResources());

  GameObject& rootObject = ui::canvasRoot(world, "UI_Root");
  Transform& root = rootObject.transform();
  ui::image(layer(world, "Backdrop", root), loadingPicture(), {0.62f, 0.66f, 0.76f, 1})
      .raycastTarget = false;

  // Main: the title above, the four buttons below.
  engine::RectTransform& mainPanel = layer(world, "Panel_Main", root);
  {
    Transform& title =
        container(world, layer(world, "MainScene1", mainPanel.transform()).transform(), true);
    ui::text(world, "Title", title, w.title, english ? 88 : 100, {0, 235}, {1000, 120}, ui::kInk);
    ui::text(world, "Subtitle", title, w.subtitle, 30, {0, 160}, {1000, 44},
             {0.85f, 0.9f, 1, 0.9f});
    Transform& buttons =
        container(world, layer(world, "MainScene2", mainPanel.transform()).transform(), true);
    legacyButton<main_PlayBtn>(world, "PlayBtn", buttons, w.play, {0, 10}, {400, 100}, ui::kOrange,
                               40);
    legacyButton<main_ChallengeBtn>(world, "ChallengeBtn", buttons, w.challenge, {0, -115},
                                    {400, 100}, ui::kBlue, 40);
    legacyButton<main_SetBtn>(world, "SetBtn", buttons, w.settings, {-105, -225}, {190, 70},
                              ui::kGrey, 26);
    legacyButton<main_HelpBtn>(world, "HelpBtn", buttons, w.help, {105, -225}, {190, 70}, ui::kGrey,
                               26);
  }

  // Difficulty.
  engine::RectTransform& levelPanel = layer(world, "Panel_LevelChoose", root);
  {
    Transform& back =
        container(world, layer(world, "LevelChoose1", levelPanel.transform()).transform(), false);
    card(world, back, {0, -10}, {560, 520});
    heading(world, back, w.chooseLevel, 190);
    Transform& buttons =
        container(world, layer(world, "LevelChoose2", levelPanel.transform()).transform(), false);
    legacyButton<NoviceBtn>(world, "NoviceBtn", buttons, w.novice, {0, 70}, {380, 90}, ui::kGreen,
                            34);
    legacyButton<IntermediateBtn>(world, "IntermediateBtn", buttons, w.intermediate, {0, -40},
                                  {380, 90}, ui::kOrange, 34);
    legacyButton<HardBtn>(world, "HardBtn", buttons, w.hard, {0, -150}, {380, 90}, ui::kRed, 34);
    legacyButton<LevelChoose_backBtn>(world, "BackBtn", buttons, w.back, kBackAt, {160, 64},
                                      ui::kGrey, 26, kBottomLeft);
  }

  // Settings: a card with the three rows' labels; the on/off pairs in the second container.
  engine::RectTransform& setPanel = layer(world, "Panel_Set", root);
  {
    Transform& back =
        container(world, layer(world, "SettingScene1", setPanel.transform()).transform(), false);
    card(world, back, {0, -10}, {720, 500});
    heading(world, back, w.settings, 185);
    const char* labels[] = {w.sound, w.vibrate, w.follow};
    for (int i = 0; i < 3; ++i)
      ui::text(world, "Label", back, labels[i], 32, {-120, 80.0f - i * 110.0f}, {320, 60}, ui::kInk,
               -1);
    legacyButton<set_backBtn>(world, "BackBtn", back, w.back, kBackAt, {160, 64}, ui::kGrey, 26,
                              kBottomLeft);
    Transform& pairs =
        container(world, layer(world, "SettingScene2", setPanel.transform()).transform(), false);
    legacyButton<set_soundOnBtn>(world, "SoundOnBtn", pairs, w.on, {170, 80}, {170, 70},
                                 ui::kGreen);
    legacyButton<set_soundOffBtn>(world, "SoundOffBtn", pairs, w.off, {170, 80}, {170, 70},
                                  ui::kGrey);
    legacyButton<set_vibrateOnBtn>(world, "VibrateOnBtn", pairs, w.on, {170, -30}, {170, 70},
                                   ui::kGreen);
    legacyButton<set_vibrateOffBtn>(world, "VibrateOffBtn", pairs, w.off, {170, -30}, {170, 70},
                                    ui::kGrey);
    legacyButton<set_followCameraOnBtn>(world, "FollowCameraOnBtn", pairs, w.on, {170, -140},
                                        {170, 70}, ui::kGreen);
    legacyButton<set_followCameraOffBtn>(world, "FollowCameraOffBtn", pairs, w.off, {170, -140},
                                         {170, 70}, ui::kGrey);
  }

  // Help: a tap anywhere turns to the second page, the next one closes it.
  engine::RectTransform& helpPanel = layer(world, "Panel_Help", root);
  {
    Transform& help =
        container(world, layer(world, "Help", helpPanel.transform()).transform(), false);
    engine::RectTransform& tap = layer(world, "ClickBtn", help);
    ui::image(tap, nullptr, {0, 0, 0, 0.35f});
    ClickBtn& click = tap.gameObject().addComponent<ClickBtn>();
    tap.gameObject().addComponent<engine::Button>().addListener([&click] { click.OnClick(); });
    card(world, help, {0, 0}, {1100, 620});
    const std::pair<const char*, const char*> pages[] = {{w.helpTitle1, w.help1},
                                                         {w.helpTitle2, w.help2}};
    for (int i = 0; i < 2; ++i) {
      const std::string name = "Label" + std::to_string(i + 1);
      Transform& page = layer(world, name.c_str(), help).transform();
      ui::text(world, "Heading", page, pages[i].first, 40, {0, 250}, {1000, 60}, ui::kOrange);
      lines(world, page, pages[i].second, 160, 28);
    }
    ui::text(world, "Hint", help, w.tapOn, 24, {0, -270}, {600, 36}, {0.8f, 0.85f, 1, 0.8f});
  }

  // The country lists, seen through a view that moves on from one list to the next.
  engine::RectTransform& view = layer(world, "Camera_viewUI", root);
  {
    engine::RectTransform& opponents = layer(world, "SelectOpponentOffset", view.transform());
    card(world, opponents.transform(), {0, -20}, {1180, 540});
    heading(world, opponents.transform(), w.chooseOpponent, 205);
    countryList(world, opponents.transform(), 2, english);
    UI_Playing::place(&opponents.gameObject(), UI_Playing::kHidden);
    engine::RectTransform& own = layer(world, "SelectCountOffset", view.transform());
    card(world, own.transform(), {0, -20}, {1180, 540});
    heading(world, own.transform(), w.chooseOwn, 205);
    countryList(world, own.transform(), 1, english);
  }
  engine::RectTransform& selectPanel = layer(world, "Panel_SelectCountry", root);
  {
    Transform& back =
        container(world, layer(world, "SeletCountry", selectPanel.transform()).transform(), false);
    legacyButton<Select_backBtn>(world, "BackBtn", back, w.back, kBackAt, {160, 64}, ui::kGrey, 26,
                                 kBottomLeft);
  }

  // Quit: the dark overlay and the question, out of view until the back key opens them.
  engine::RectTransform& quitPanel = layer(world, "Panel_Quit", root);
  engine::RectTransform& quitScene = layer(world, "QuitScene", quitPanel.transform());
  engine::RectTransform& black = layer(world, "black", quitScene.transform());
  ui::image(black, nullptr, {0, 0, 0, 0.6f});
  black.gameObject().setActive(false);
  engine::RectTransform& dialog =
      ui::element(world, "Dialog", quitScene.transform(), {0, 0}, {640, 320});
  card(world, dialog.transform(), {0, 0}, {640, 320});
  ui::text(world, "Question", dialog.transform(), w.quitQuestion, 38, {0, 60}, {600, 60}, ui::kInk);
  legacyButton<ConfirmBtn>(world, "ConfirmBtn", dialog.transform(), w.yes, {-140, -70}, {220, 80},
                           ui::kRed, 32);
  legacyButton<CancelBtn>(world, "CancelBtn", dialog.transform(), w.no, {140, -70}, {220, 80},
                          ui::kGreen, 32);
  // Shrunk to nothing until the question opens.
  dialog.transform().setLocalScale({0, 0, 1});
  UI_Playing::place(&quitScene.gameObject(), UI_Playing::kHidden);

  // The loading artwork: the picture and, over it, the notice with the shown progress.
  engine::RectTransform& loadingPanel = layer(world, "Panel", root);
  engine::Image* fill = nullptr;
  engine::Text* percent = nullptr;
  {
    engine::RectTransform& bg = layer(world, "Bg", loadingPanel.transform());
    ui::image(bg, loadingPicture());
    UI_Playing::place(&bg.gameObject(), UI_Playing::kHidden);
    engine::RectTransform& notice = layer(world, "Texture", loadingPanel.transform());
    ui::text(world, "Title", notice.transform(), w.title, english ? 72 : 84, {0, 250}, {1000, 100},
             ui::kInk);
    ui::text(world, "Loading", notice.transform(), w.loading, 28, {0, -250}, {600, 40}, ui::kInk);
    engine::RectTransform& bar =
        ui::element(world, "ProgressBG", notice.transform(), {0, -295}, {520, 22});
    ui::image(bar, nullptr, {0.1f, 0.12f, 0.2f, 0.85f});
    engine::RectTransform& fillRect = layer(world, "ProgressFill", bar.transform());
    fill = &ui::image(fillRect, nullptr, {1.0f, 0.62f, 0.12f, 1});
    fill->fillMethod = engine::Image::FillMethod::Horizontal;
    fill->setFillAmount(0);
    percent = &ui::text(world, "ProgressText", notice.transform(), "0%", 20, {300, -295}, {80, 30},
                        {1, 1, 1, 0.9f});
    UI_Playing::place(&notice.gameObject(), UI_Playing::kHidden);
  }

  // The screens' animated objects, under their panels.
  const Vec3 popped{0.92f, 0.92f, 1};
  ScreenDirector& director = rootObject.addComponent<ScreenDirector>();
  director.mainAnimator =
      &screenAnimator(world, "Main_Parent", mainPanel.transform(), mainPanel.gameObject(),
                      "MainScene_Show", "MainScene_Hide", popped);
  director.levelChooseAnimator =
      &screenAnimator(world, "LevelChoose_Parent", levelPanel.transform(), levelPanel.gameObject(),
                      "LevelChooseScene_Show", "LevelChooseScene_Hide", popped);
  director.setAnimator =
      &screenAnimator(world, "Set_Parent", setPanel.transform(), setPanel.gameObject(),
                      "SetScene_Show", "SetScene_Hide", popped);
  director.helpAnimator =
      &screenAnimator(world, "Help_Parent", helpPanel.transform(), helpPanel.gameObject(),
                      "HelpScene_Show", "HelpScene_Hide", popped);
  director.quitAnimator =
      &screenAnimator(world, "Quit_Parent", quitPanel.transform(), dialog.gameObject(),
                      "QuitScene_Show", "QuitScene_Hide", {0, 0, 1});
  {
    Animator& camera = view.gameObject().addComponent<Animator>();
    using P = AnimatorMotion::Property;
    camera
        .addState("CamMoveForard", "Cam_moveForard",
                  {P::AnchoredPosition, {240, 0, 0}, {0, 0, 0}, 0.25f})
        .addBehaviour<ParametersReset>();
    camera
        .addState("CamMoveBack", "Cam_moveBack",
                  {P::AnchoredPosition, {-240, 0, 0}, {0, 0, 0}, 0.25f})
        .addBehaviour<ParametersReset>();
    director.cameraAnimator = &camera;
  }
  director.quitScene = &quitScene.gameObject();

  UI_Playing& controller = rootObject.addComponent<UI_Playing>();
  controller.progressFill = fill;
  controller.progressText = percent;

  world.createObject("ItemLoader").addComponent<ItemLoader>();
}

}  // namespace tt::scenes
