// The menu scene: title, main panel, difficulty, own country, opponent, settings, help, loading
// notice and quit confirmation, wired to their controllers.
#include "scenes/MenuScene.h"

#include <string>
#include <vector>

#include "platform/Button.h"
#include "platform/GameObject.h"
#include "platform/RectTransform.h"
#include "platform/UiGraphics.h"
#include "platform/World.h"
#include "scenes/FadeOverlay.h"
#include "scenes/LoadingScene.h"
#include "scenes/MenuWords.h"
#include "scenes/SoundBank.h"
#include "scenes/UiKit.h"
#include "scenes/art/Flags.h"
#include "ui/menu/EnemyCountryCtrl.h"
#include "ui/menu/HelpPanelCtrl.h"
#include "ui/menu/LevelPanelCtrl.h"
#include "ui/menu/MainPanelCtrl.h"
#include "ui/menu/MainUIManager.h"
#include "ui/menu/PlayerCountryCtrl.h"
#include "ui/menu/QuitPanelCtrl.h"
#include "ui/menu/SetPanelCtrl.h"

namespace tt::scenes {

namespace {

using engine::Color;
using engine::GameObject;
using engine::Transform;
using engine::Vec2;
using engine::World;

constexpr Vec2 kBottomLeft{0, 0};
// Back buttons sit in the bottom-left corner; tall screens move them to (80, 50).
constexpr Vec2 kBackAt{110, 60};

// A panel: an element the size of the screen, placed off to the right until it first slides in.
engine::RectTransform& panel(World& world, const char* name, Transform& canvas, float startX,
                             bool active) {
  engine::RectTransform& r = ui::element(world, name, canvas, {startX, 0}, {1280, 720});
  r.gameObject().setActive(active);
  return r;
}

// A dark rounded card behind a panel's content, with a heading.
void cardWithHeading(World& world, Transform& parent, Vec2 at, Vec2 size, const char* heading) {
  engine::RectTransform& bg = ui::element(world, "BG", parent, at, size);
  ui::image(bg, ui::card(size)).raycastTarget = false;
  if (heading && *heading)
    ui::text(world, "Heading", parent, heading, 40, {at.x, at.y + size.y / 2 - 52}, {size.x, 60},
             ui::kInk);
}

// Ten flag buttons in two rows of five; `wire` gets each button's object and country number.
void flagGrid(World& world, Transform& parent, bool english,
              const std::function<void(GameObject&, engine::Image&, int)>& wire) {
  for (int country = 1; country <= art::kCountryCount; ++country) {
    const int col = (country - 1) % 5, row = (country - 1) / 5;
    const Vec2 at{-440.0f + col * 220.0f, 70.0f - row * 200.0f};
    const std::string name = "CountryBtn" + std::to_string(country);
    engine::RectTransform& r = ui::element(world, name.c_str(), parent, at, {180, 120});
    engine::Image& flag = ui::image(r, art::flag(country));
    r.gameObject().addComponent<engine::Button>();
    ui::text(world, "Name", r.transform(), art::countryName(country, english), 24, {0, -88},
             {210, 34}, ui::kInk);
    wire(r.gameObject(), flag, country);
  }
}

}  // namespace

void buildMenuScene(World& world, SceneLanguage language) {
  const bool english = language == SceneLanguage::English;
  const MenuWords& w = menuWords(english);
  ensureFadeOverlay(world);
  buildAudioController(world);

  GameObject& canvasObject = ui::canvasRoot(world);
  Transform& canvas = canvasObject.transform();

  // Backdrop: the start-up picture, dimmed a little so the panels stand out.
  ui::image(ui::filling(world, "Backdrop", canvas), loadingPicture(), {0.55f, 0.58f, 0.66f, 1})
      .raycastTarget = false;

  // Title above the main and difficulty panels.
  engine::RectTransform& title = ui::element(world, "TitleImg", canvas, {0, 255}, {900, 150});
  ui::text(world, "Title", title.transform(), w.title, english ? 84 : 96, {0, 14}, {900, 110},
           ui::kInk);
  ui::text(world, "Subtitle", title.transform(), w.subtitle, 28, {0, -58}, {900, 40},
           {0.85f, 0.9f, 1, 0.9f});

  // Main panel.
  engine::RectTransform& mainRect = panel(world, "MainPanel", canvas, 1000, false);
  auto& mainCtrl = mainRect.gameObject().addComponent<MainPanelCtrl>();
  ui::button(
      world, "StartBtn", mainRect.transform(), w.start, {0, 10}, {380, 100}, ui::kOrange,
      [&mainCtrl] { mainCtrl.onStartBtnClk(); }, 40);
  ui::button(
      world, "ChallengeBtn", mainRect.transform(), w.challenge, {0, -115}, {380, 100}, ui::kBlue,
      [&mainCtrl] { mainCtrl.onChallengeBtnClk(); }, 40);
  // Two round buttons in the bottom-left corner (tall screens pull them in a little).
  ui::button(
      world, "SetBtn", mainRect.transform(), "\u2699", {90, 70}, {64, 64}, ui::kGrey,
      [&mainCtrl] { mainCtrl.onSetBtnClk(); }, 40, kBottomLeft);
  ui::button(
      world, "HelpBtn", mainRect.transform(), "?", {180, 70}, {64, 64}, ui::kGrey,
      [&mainCtrl] { mainCtrl.onHelpBtnClk(); }, 38, kBottomLeft);

  // Difficulty.
  engine::RectTransform& levelRect = panel(world, "LevelPanel", canvas, 1000, false);
  auto& levelCtrl = levelRect.gameObject().addComponent<LevelPanelCtrl>();
  ui::text(world, "Heading", levelRect.transform(), w.chooseLevel, 38, {0, 105}, {800, 56},
           ui::kInk);
  ui::button(
      world, "EasyBtn", levelRect.transform(), w.novice, {0, 20}, {360, 86}, ui::kGreen,
      [&levelCtrl] { levelCtrl.onEasyBtnClk(); }, 34);
  ui::button(
      world, "NormalBtn", levelRect.transform(), w.intermediate, {0, -85}, {360, 86}, ui::kOrange,
      [&levelCtrl] { levelCtrl.onNormalBtnClk(); }, 34);
  ui::button(
      world, "HardBtn", levelRect.transform(), w.hard, {0, -190}, {360, 86}, ui::kRed,
      [&levelCtrl] { levelCtrl.onHardBtnClk(); }, 34);
  ui::button(
      world, "BackBtn", levelRect.transform(), w.back, kBackAt, {160, 64}, ui::kGrey,
      [&levelCtrl] { levelCtrl.onBackBtnClk(); }, 26, kBottomLeft);

  // Own country.
  engine::RectTransform& ownRect = panel(world, "PlayerCountryPanel", canvas, 1000, false);
  auto& ownCtrl = ownRect.gameObject().addComponent<PlayerCountryCtrl>();
  cardWithHeading(world, ownRect.transform(), {0, -10}, {1180, 560}, w.chooseOwn);
  flagGrid(world, ownRect.transform(), english, [&ownCtrl](GameObject& b, engine::Image&, int c) {
    b.getComponent<engine::Button>()->addListener([&ownCtrl, c] { ownCtrl.onCountryBtnClk(c); });
  });
  ui::button(
      world, "BackBtn", ownRect.transform(), w.back, kBackAt, {160, 64}, ui::kGrey,
      [&ownCtrl] { ownCtrl.onBackBtnClk(); }, 26, kBottomLeft);

  // Opponent, with a lock over each of opponents 2 to 10.
  engine::RectTransform& oppRect = panel(world, "EnemyCountryPanel", canvas, 1000, false);
  auto& oppCtrl = oppRect.gameObject().addComponent<EnemyCountryCtrl>();
  cardWithHeading(world, oppRect.transform(), {0, -10}, {1180, 560}, w.chooseOpponent);
  flagGrid(world, oppRect.transform(), english, [&](GameObject& b, engine::Image& flag, int c) {
    b.getComponent<engine::Button>()->addListener([&oppCtrl, c] { oppCtrl.onCountryBtnClk(c); });
    if (c < 2) return;
    engine::RectTransform& lock = ui::element(world, "Lock", b.transform(), {0, 0}, {64, 64});
    ui::image(lock, ui::padlock()).raycastTarget = false;
    oppCtrl._lockList.push_back(&lock.gameObject());
    oppCtrl._countryList.push_back(&flag);
  });
  ui::button(
      world, "BackBtn", oppRect.transform(), w.back, kBackAt, {160, 64}, ui::kGrey,
      [&oppCtrl] { oppCtrl.onBackBtnClk(); }, 26, kBottomLeft);

  // Settings: three rows, each a pair of which one shows.
  engine::RectTransform& setRect = panel(world, "SetPanel", canvas, 1000, false);
  auto& setCtrl = setRect.gameObject().addComponent<SetPanelCtrl>();
  // Below the title, which stays shown over this panel.
  cardWithHeading(world, setRect.transform(), {0, -70}, {720, 430}, w.settings);
  struct Row {
    const char* label;
    const char* onName;
    const char* offName;
    void (SetPanelCtrl::*onClick)();
    void (SetPanelCtrl::*offClick)();
  };
  const Row rows[] = {
      {w.sound, "SoundOnBtn", "SoundOffBtn", &SetPanelCtrl::onSoundOnBtnClk,
       &SetPanelCtrl::onSoundOffBtnClk},
      {w.vibrate, "VirOnBtn", "VirOffBtn", &SetPanelCtrl::onVibrateOnBtnClk,
       &SetPanelCtrl::onVibrateOffBtnClk},
      {w.follow, "FollowOnBtn", "FollowOffBtn", &SetPanelCtrl::onFollowCameraOnBtnClk,
       &SetPanelCtrl::onFollowCameraOffBtnClk},
  };
  for (int i = 0; i < 3; ++i) {
    const Row& row = rows[i];
    const float y = 20.0f - i * 100.0f;
    ui::text(world, "Label", setRect.transform(), row.label, 32, {-130, y}, {320, 60}, ui::kInk,
             -1);
    auto on = row.onClick;
    auto off = row.offClick;
    ui::button(
        world, row.onName, setRect.transform(), w.on, {180, y}, {170, 70}, ui::kGreen,
        [&setCtrl, on] { (setCtrl.*on)(); }, 30);
    ui::button(
        world, row.offName, setRect.transform(), w.off, {180, y}, {170, 70}, ui::kGrey,
        [&setCtrl, off] { (setCtrl.*off)(); }, 30);
  }
  ui::button(
      world, "BackBtn", setRect.transform(), w.back, kBackAt, {160, 64}, ui::kGrey,
      [&setCtrl] { setCtrl.onBackBtnClk(); }, 26, kBottomLeft);

  // Help: two pages on one card; a tap anywhere on the panel turns or closes.
  engine::RectTransform& helpRect = panel(world, "HelpPanel", canvas, 0, false);
  auto& helpCtrl = helpRect.gameObject().addComponent<HelpPanelCtrl>();
  ui::image(helpRect, nullptr, {0, 0, 0, 0.35f});
  helpRect.gameObject().addComponent<engine::Button>().addListener(
      [&helpCtrl] { helpCtrl.onHelpPanelClk(); });
  engine::RectTransform& helpBg =
      ui::element(world, "HelpBG", helpRect.transform(), {0, 0}, {1100, 620});
  ui::image(helpBg, ui::card({1100, 620})).raycastTarget = false;
  const std::pair<const char*, const char*> pages[] = {{w.helpTitle1, w.help1},
                                                       {w.helpTitle2, w.help2}};
  for (int i = 0; i < 2; ++i) {
    const std::string name = "HelpContentImg" + std::to_string(i + 1);
    engine::RectTransform& page = ui::filling(world, name.c_str(), helpBg.transform());
    ui::text(world, "Heading", page.transform(), pages[i].first, 40, {0, 250}, {1000, 60},
             ui::kOrange);
    // One line per text element: the renderer draws single lines.
    std::string body = pages[i].second;
    float y = 170;
    size_t from = 0;
    for (int line = 0; from <= body.size(); ++line) {
      const size_t to = body.find('\n', from);
      const std::string one =
          body.substr(from, to == std::string::npos ? std::string::npos : to - from);
      if (!one.empty())
        ui::text(world, "Line", page.transform(), one, 27, {0, y}, {1020, 40}, ui::kInk, -1);
      y -= one.empty() ? 22 : 40;
      if (to == std::string::npos) break;
      from = to + 1;
    }
    ui::text(world, "Hint", page.transform(), w.tapOn, 24, {0, -270}, {600, 36},
             {0.8f, 0.85f, 1, 0.8f});
  }

  // Loading notice.
  engine::RectTransform& loadRect = panel(world, "LoadPanel", canvas, 0, false);
  ui::image(loadRect, nullptr, {0.02f, 0.03f, 0.07f, 0.78f});
  ui::text(world, "Text", loadRect.transform(), w.loading, 44, {0, 0}, {600, 70}, ui::kInk);

  // Quit confirmation.
  engine::RectTransform& quitRect = panel(world, "QuitPanel", canvas, 0, false);
  auto& quitCtrl = quitRect.gameObject().addComponent<QuitPanelCtrl>();
  cardWithHeading(world, quitRect.transform(), {0, 0}, {620, 320}, "");
  ui::text(world, "Question", quitRect.transform(), w.quitQuestion, 38, {0, 60}, {600, 60},
           ui::kInk);
  ui::button(
      world, "YesBtn", quitRect.transform(), w.yes, {-140, -70}, {220, 80}, ui::kRed,
      [&quitCtrl] { quitCtrl.onYesBtnClk(); }, 32);
  ui::button(
      world, "NoBtn", quitRect.transform(), w.no, {140, -70}, {220, 80}, ui::kGreen,
      [&quitCtrl] { quitCtrl.onNoBtnClk(); }, 32);

  auto& manager = canvasObject.addComponent<MainUIManager>();
  manager.titleImg = &title.transform();
  manager.mainPanel = &mainRect.transform();
  manager.setPanel = &setRect.transform();
  manager.helpPanel = &helpRect.transform();
  manager.levelPanel = &levelRect.transform();
  manager.playerCountryPanel = &ownRect.transform();
  manager.enemyCountryPanel = &oppRect.transform();
  manager.loadPanel = &loadRect.transform();
  manager.quitPanel = &quitRect.transform();
}

}  // namespace tt::scenes
