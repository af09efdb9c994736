// The match scene's interface: the scoreboard with flags and spin meters, the pause button, the
// six banners, and the pause, game-over, win and revive panels with their buttons wired to the
// panel controllers. All artwork is painted here from shapes; the words come in two languages.
#include "scenes/MatchCanvas.h"

#include <algorithm>
#include <functional>
#include <memory>

#include "data/GameData.h"
#include "platform/Button.h"
#include "platform/Canvas.h"
#include "platform/EventSystem.h"
#include "platform/GameObject.h"
#include "platform/RectTransform.h"
#include "platform/UiGraphics.h"
#include "platform/World.h"
#include "scenes/art/Artwork.h"
#include "scenes/art/Flags.h"
#include "scenes/art/Picture.h"
#include "ui/game/GamePanelCtrl.h"
#include "ui/game/GameUIManager.h"
#include "ui/game/MsgPanelCtrl.h"
#include "ui/game/OverPanelCtrl.h"
#include "ui/game/PassPanelCtrl.h"
#include "ui/game/PausePanelCtrl.h"
#include "ui/game/RevivePanelCtrl.h"

namespace tt::scenes {
namespace {

using engine::Color;
using engine::GameObject;
using engine::Rect;
using engine::Transform;
using engine::Vec2;
using engine::World;
using Sprite = std::shared_ptr<const engine::Texture>;

// ---- Words ------------------------------------------------------------------------------------

struct Words {
  const char* banners[MsgPanelCtrl::kBannerKinds];  // in MsgPanelCtrl::Banner order
  const char* score;
  const char* best;
  const char* spin;
  const char* spinFlag;
  const char* paused;
  const char* resume;
  const char* home;
  const char* retry;
  const char* next;
  const char* youWin;
  const char* champion;
  const char* youLose;
  const char* runOver;
  const char* continueQ;
  const char* reviveHint;
  const char* watch;
  const char* noThanks;
};

constexpr Words kEnglish = {
    {"GAME START", "CHANGE SERVICE", "GAME POINT", "CONTINUE", "NEXT OPPONENT UNLOCKED",
     "ALL OPPONENTS UNLOCKED"},
    "SCORE",
    "BEST",
    "SPIN",
    "SPIN!",
    "PAUSED",
    "RESUME",
    "HOME",
    "RETRY",
    "NEXT",
    "YOU WIN!",
    "CHAMPION!",
    "YOU LOSE",
    "GAME OVER",
    "CONTINUE?",
    "Watch a short video to keep your run going",
    "WATCH VIDEO",
    "NO, THANKS",
};

constexpr Words kChinese = {
    {"比赛开始", "交换发球", "局点", "继续比赛", "解锁下一位对手", "全部对手已解锁"},
    "得分",
    "最高",
    "旋转",
    "旋转球！",
    "暂停",
    "继续",
    "主页",
    "重来",
    "下一位",
    "你赢了！",
    "冠军！",
    "你输了",
    "游戏结束",
    "继续挑战？",
    "观看一段短视频，接着打下去",
    "看视频复活",
    "不用了，谢谢",
};

// ---- Colours ----------------------------------------------------------------------------------
// The shared palette of the menus, with a blue for the opponent's side.

namespace palette = art::palette;
constexpr Color kWhite = palette::textLight;
constexpr Color kInk = palette::textDark;
constexpr Color kMuted{0.72f, 0.78f, 0.90f, 1};
constexpr Color kGold = palette::gold;
constexpr Color kPlayerAccent = palette::primary;      // the player's orange
constexpr Color kEnemyAccent{0.22f, 0.52f, 0.98f, 1};  // the opponent's blue

// ---- Artwork ----------------------------------------------------------------------------------
// Buttons, cards, banners, the meter and the icons are the interface's shared artwork (the menus
// wear the same); the scoreboard's own pieces are painted here, at twice their size in reference
// units so they stay sharp on a large window, once a run.

using art::Artwork;
using art::Icon;

Sprite buttonArt(Vec2 size, Color c) {
  return Artwork::button(static_cast<int>(size.x), static_cast<int>(size.y), c);
}
Sprite cardArt(Vec2 size) {
  return Artwork::panel(static_cast<int>(size.x), static_cast<int>(size.y));
}
Sprite iconArt(Icon icon, float size) { return Artwork::icon(icon, static_cast<int>(size)); }
Sprite bannerArt(Vec2 size, Color c) {
  return Artwork::banner(static_cast<int>(size.x), static_cast<int>(size.y), c);
}
// An icon button's icon: a little over half its face.
float iconSide(Vec2 button) { return std::min(button.x, button.y) * 0.56f; }

constexpr float kArtScale = 2;

std::shared_ptr<engine::Texture> paint(const char* name, Vec2 size,
                                       const std::function<void(art::Picture&, float)>& draw) {
  art::Picture p(static_cast<int>(size.x * kArtScale), static_cast<int>(size.y * kArtScale));
  draw(p, kArtScale);
  return p.toTexture(name);
}

// The scoreboard row: square at the screen's edge, rounded at the other end, an accent stripe.
// Its columns are alike between the stripe and the rounded end, so it is painted narrow with
// slices and stretched to its 500 units.
Sprite rowSprite(const char* name, Color accent) {
  constexpr float kLeft = 10, kRight = 32, kMiddle = 2;
  auto t = paint(name, {kLeft + kMiddle + kRight, 60}, [accent](art::Picture& p, float k) {
    const float w = static_cast<float>(p.width()), h = static_cast<float>(p.height());
    p.fillRoundedRect({-40 * k, 0, w + 40 * k, h}, 22 * k, {0.10f, 0.13f, 0.25f, 0.90f},
                      {0.03f, 0.05f, 0.12f, 0.90f});
    p.fillRect({0, 0, 8 * k, h}, accent);
    p.fillRect({8 * k, 1 * k, w - 30 * k, 1.5f * k}, {1, 1, 1, 0.18f});
  });
  t->sliceLeft = static_cast<int>(kLeft * kArtScale);
  t->sliceRight = static_cast<int>(kRight * kArtScale);
  return t;
}

Sprite playerRowSprite() {
  static const Sprite s = rowSprite("PlayerRow", kPlayerAccent);
  return s;
}
Sprite enemyRowSprite() {
  static const Sprite s = rowSprite("EnemyRow", kEnemyAccent);
  return s;
}

// A rounded box of plain white, tinted by its image's colour (the score boxes, flag frames).
Sprite roundedSprite(const char* name, Vec2 size, float radius) {
  return paint(name, size, [radius](art::Picture& p, float k) {
    const float w = static_cast<float>(p.width()), h = static_cast<float>(p.height());
    p.fillRoundedRect({0, 0, w, h}, radius * k, {1, 1, 1, 1}, {0.86f, 0.86f, 0.86f, 1});
  });
}

Sprite scoreBoxSprite() {
  static const Sprite s = roundedSprite("ScoreBox", {58, 48}, 10);
  return s;
}
Sprite flagFrameSprite() {
  static const Sprite s = roundedSprite("FlagFrame", {66, 46}, 5);
  return s;
}

// The mark on the meter at a third: from there a double tap plays spin.
Sprite meterMarkSprite() {
  static const Sprite s = paint("MeterMark", {3, 20}, [](art::Picture& p, float) {
    p.fillRect({0, 0, static_cast<float>(p.width()), static_cast<float>(p.height())},
               {1, 1, 1, 0.9f});
  });
  return s;
}

// The revive offer's seconds sit in a gold ring.
Sprite countRingSprite() {
  static const Sprite s = paint("CountRing", {118, 118}, [](art::Picture& p, float k) {
    const float d = static_cast<float>(p.width());
    p.fillCircle({d / 2, d / 2}, d / 2 - 4 * k, {0, 0, 0, 0.35f});
    p.strokeCircle({d / 2, d / 2}, d / 2 - 6 * k, 6 * k, kGold);
  });
  return s;
}

// ---- Elements ---------------------------------------------------------------------------------

engine::RectTransform& element(World& w, const char* name, Transform& parent, Vec2 anchor, Vec2 at,
                               Vec2 size) {
  GameObject& o = w.createObject(name, &parent);
  engine::RectTransform& r = o.addComponent<engine::RectTransform>();
  r.place(anchor, at, size);
  return r;
}

engine::RectTransform& stretched(World& w, const char* name, Transform& parent) {
  GameObject& o = w.createObject(name, &parent);
  engine::RectTransform& r = o.addComponent<engine::RectTransform>();
  r.fill();
  return r;
}

// An image that lets touches through (the display and the banners never take a touch).
engine::Image& image(World& w, const char* name, Transform& parent, Vec2 anchor, Vec2 at, Vec2 size,
                     Sprite sprite, Color colour = kWhite) {
  engine::RectTransform& r = element(w, name, parent, anchor, at, size);
  engine::Image& img = r.gameObject().addComponent<engine::Image>();
  img.sprite = std::move(sprite);
  img.color = colour;
  img.raycastTarget = false;
  return img;
}

engine::Text& text(World& w, const char* name, Transform& parent, Vec2 anchor, Vec2 at, Vec2 size,
                   const char* value, float fontSize, Color colour, int alignX = 0) {
  engine::RectTransform& r = element(w, name, parent, anchor, at, size);
  engine::Text& t = r.gameObject().addComponent<engine::Text>();
  t.text = value;
  t.fontSize = fontSize;
  t.color = colour;
  t.alignX = alignX;
  return t;
}

// The panels as they are made, handed to the manager once it exists.
struct Panels {
  Transform* gamePanel = nullptr;
  Transform* msgPanel = nullptr;
  Transform* pausePanel = nullptr;
  Transform* overPanel = nullptr;
  Transform* passPanel = nullptr;
  Transform* revivePanel = nullptr;
};

// A button: the image that takes the touch, and the click bound to the controller's handler.
engine::Button& button(World& w, const char* name, Transform& parent, Vec2 anchor, Vec2 at,
                       Vec2 size, Sprite sprite, std::function<void()> onClick) {
  engine::RectTransform& r = element(w, name, parent, anchor, at, size);
  engine::Image& img = r.gameObject().addComponent<engine::Image>();
  img.sprite = std::move(sprite);
  engine::Button& b = r.gameObject().addComponent<engine::Button>();
  b.addListener(std::move(onClick));
  return b;
}

// An icon on a button face, and its caption underneath.
engine::Button& iconButton(World& w, const char* name, Transform& parent, Vec2 anchor, Vec2 at,
                           Vec2 size, Color colour, Icon icon, const char* caption,
                           std::function<void()> onClick) {
  engine::Button& b =
      button(w, name, parent, anchor, at, size, buttonArt(size, colour), std::move(onClick));
  const float side = iconSide(size);
  image(w, "Icon", b.transform(), {0.5f, 0.5f}, {0, size.y * 0.04f}, {side, side},
        iconArt(icon, side));
  if (caption)
    text(w, "Caption", b.transform(), {0.5f, 0}, {0, -40}, {200, 36}, caption, 24, kWhite);
  return b;
}

// The round of result buttons: Home, Retry and Next.
constexpr Vec2 kRoundButton{120, 120};
// The other pictures' sizes, in reference units.
constexpr Vec2 kPauseButton{76, 76};
constexpr Vec2 kSpinFlag{124, 44};
constexpr Vec2 kSpinMeter{120, 16};
constexpr Vec2 kBestCard{360, 96};
constexpr Vec2 kBanner{760, 116};
constexpr Vec2 kPauseCard{520, 420};
constexpr Vec2 kResumeButton{340, 86};
constexpr float kResumeIcon = 44;
constexpr Vec2 kResultCard{600, 400};
constexpr Vec2 kReviveCard{580, 440};
constexpr Vec2 kReviveButton{380, 90};
constexpr float kReviveIcon = 40;
constexpr Vec2 kDeclineButton{260, 46};
constexpr Color kReviveWait{0.16f, 0.20f, 0.30f, 1};
// The banners' colours: start, change of service, game point, continue, next unlocked, all
// unlocked.
constexpr Color kBands[MsgPanelCtrl::kBannerKinds] = {
    palette::primary,   {0.20f, 0.48f, 0.95f, 1}, palette::danger,
    palette::secondary, {0.92f, 0.66f, 0.10f, 1}, {0.58f, 0.28f, 0.88f, 1}};
engine::Button& homeButton(World& w, Transform& parent, Vec2 anchor, Vec2 at, const Words& words,
                           std::function<void()> onClick) {
  return iconButton(w, "HomeBtn", parent, anchor, at, kRoundButton, palette::neutral, Icon::home,
                    words.home, std::move(onClick));
}
engine::Button& retryButton(World& w, Transform& parent, Vec2 anchor, Vec2 at, const Words& words,
                            std::function<void()> onClick) {
  return iconButton(w, "RetryBtn", parent, anchor, at, kRoundButton, palette::primary, Icon::retry,
                    words.retry, std::move(onClick));
}

// A modal panel: full screen, dimming the match and taking every touch, inactive until opened.
engine::RectTransform& modalPanel(World& w, const char* name, Transform& canvas) {
  engine::RectTransform& panel = stretched(w, name, canvas);
  engine::Image& dim = panel.gameObject().addComponent<engine::Image>();
  dim.color = {0.0f, 0.01f, 0.04f, 0.62f};
  return panel;
}

// The card a modal panel's content sits on; its title at the top.
engine::RectTransform& card(World& w, const char* name, Transform& panel, Vec2 size,
                            const char* title, Color titleColour) {
  engine::RectTransform& c = element(w, name, panel, {0.5f, 0.5f}, {0, 0}, size);
  engine::Image& img = c.gameObject().addComponent<engine::Image>();
  img.sprite = cardArt(size);
  text(w, "Title", c.transform(), {0.5f, 1}, {0, -18}, {size.x - 40, 70}, title, 54, titleColour);
  return c;
}

// Buttons of the result panels sit on a row below the middle of the screen; their anchored
// positions are offsets along it.
constexpr Vec2 kButtonRow{0.5f, 0.5f - 80.0f / 720.0f};

// ---- The in-game display ----------------------------------------------------------------------

// One side's scoreboard row: flag, country name, spin meter and points.
void buildInfoRow(World& w, Transform& gamePanel, bool player, float y, bool withScore,
                  const Words& words) {
  const char* group = player ? "PlayerInfoBG" : "EnemyInfoBG";
  const float width = withScore ? 500.0f : 430.0f;
  engine::RectTransform& row = element(w, group, gamePanel, {0, 1}, {0, y}, {width, 60});
  engine::Image& bg = row.gameObject().addComponent<engine::Image>();
  bg.sprite = player ? playerRowSprite() : enemyRowSprite();
  bg.raycastTarget = false;
  Transform& r = row.transform();
  const Color accent = player ? kPlayerAccent : kEnemyAccent;

  // Children are placed by their left edge.
  image(w, player ? "PlayerCountryFrame" : "EnemyCountryFrame", r, {0, 0.5f}, {17, 0}, {66, 46},
        flagFrameSprite(), {0, 0, 0, 0.7f});
  image(w, player ? "PlayerCountry" : "EnemyCountry", r, {0, 0.5f}, {20, 0}, {60, 40},
        art::flag(player ? GameData::ownCountry : GameData::oppCountry));
  text(w, player ? "PlayerName" : "EnemyName", r, {0, 0.5f}, {94, 0}, {200, 44}, "", 25, kWhite,
       -1);

  // The spin meter: a caption, the track with its third mark, the fill, and the spin marker.
  const float meterX = 302;
  text(w, player ? "PlayerSpinLab" : "EnemySpinLab", r, {0, 0.5f}, {meterX, 14}, {120, 20},
       words.spin, 15, kMuted, -1);
  constexpr float kInset = Artwork::kSpinMeterInset;
  const Vec2 fillSize = kSpinMeter - Vec2(2 * kInset);
  image(w, player ? "PlayerSpinTrack" : "EnemySpinTrack", r, {0, 0.5f}, {meterX, -6}, kSpinMeter,
        Artwork::spinMeterFrame(static_cast<int>(kSpinMeter.x), static_cast<int>(kSpinMeter.y)));
  engine::Image& meter =
      image(w, player ? "PlayerSpin" : "EnemySpin", r, {0, 0.5f}, {meterX + kInset, -6}, fillSize,
            Artwork::spinMeterFill(static_cast<int>(fillSize.x), static_cast<int>(fillSize.y)));
  meter.fillMethod = engine::Image::FillMethod::Horizontal;
  meter.setFillAmount(0);
  image(w, "ReadyMark", meter.transform(), {1.0f / 3.0f, 0.5f}, {0, 0}, {3, 20}, meterMarkSprite());
  // Over the caption and the meter both while it shows.
  engine::Image& marker = image(w, "SpinFlag", meter.transform(), {0.5f, 0.5f}, {0, 8}, kSpinFlag,
                                buttonArt(kSpinFlag, kGold));
  text(w, "Text", marker.transform(), {0.5f, 0.5f}, {0, 2}, {120, 40}, words.spinFlag, 24, kInk);
  marker.gameObject().setActive(false);

  if (withScore) {
    image(w, player ? "PlayerScoreBox" : "EnemyScoreBox", r, {0, 0.5f}, {434, 0}, {58, 48},
          scoreBoxSprite(), accent);
    text(w, player ? "PlayerScore" : "EnemyScore", r, {0, 0.5f}, {434, 0}, {58, 48}, "0", 36,
         kWhite);
  }
}

void buildGamePanel(World& w, Transform& canvas, Panels& ui, MatchKind kind, SceneLanguage language,
                    const Words& words) {
  engine::RectTransform& panel = stretched(w, "GamePanel", canvas);
  Transform& p = panel.transform();
  const bool challenge = kind == MatchKind::Challenge;

  // The challenge run's score and best, at the top in the middle.
  engine::Image& best = image(w, "BestBG", p, {0.5f, 1}, {0, -14}, kBestCard, cardArt(kBestCard));
  Transform& b = best.transform();
  image(w, "Divider", b, {0.5f, 0.5f}, {0, 0}, {2, 64}, nullptr, {1, 1, 1, 0.25f});
  text(w, "ScoreLab", b, {0.5f, 0.5f}, {-90, 26}, {170, 26}, words.score, 20, kMuted);
  text(w, "CurrentScore", b, {0.5f, 0.5f}, {-90, -12}, {170, 56}, "0", 50, kWhite);
  text(w, "BestLab", b, {0.5f, 0.5f}, {90, 26}, {170, 26}, words.best, 20, kMuted);
  text(w, "BestScore", b, {0.5f, 0.5f}, {90, -12}, {170, 56}, "0", 40, kGold);
  best.gameObject().setActive(challenge);

  // The scoreboard at the top left: the player above the opponent. A challenge run shows only
  // the player's row (flag, name and meter; its score is the one in the middle).
  buildInfoRow(w, p, true, -16, !challenge, words);
  buildInfoRow(w, p, false, -84, true, words);
  if (challenge) p.find("EnemyInfoBG")->gameObject().setActive(false);

  GamePanelCtrl& display = panel.gameObject().addComponent<GamePanelCtrl>();
  for (int c = 1; c <= art::kCountryCount; ++c) {
    display._flagArr[static_cast<size_t>(c - 1)] = art::flag(c);
    display._nameArr[static_cast<size_t>(c - 1)] =
        art::countryName(c, language == SceneLanguage::English);
  }
  // Below a third the warm fill is dimmed; from there (spin ready) it glows in full.
  display.meterColor = {0.55f, 0.55f, 0.62f, 1};
  display.meterReadyColor = kWhite;

  iconButton(w, "PauseBtn", p, {1, 1}, {-18, -16}, kPauseButton, palette::neutral, Icon::pause,
             nullptr,
             [&display] { display.onPauseBtnClk(); });
  ui.gamePanel = &p;
}

// ---- Banners ----------------------------------------------------------------------------------

void buildMsgPanel(World& w, Transform& canvas, Panels& ui, const Words& words) {
  engine::RectTransform& panel = stretched(w, "MsgPanel", canvas);
  for (size_t i = 0; i < MsgPanelCtrl::kBannerKinds; ++i) {
    const auto banner = static_cast<MsgPanelCtrl::Banner>(i);
    // Each rests transparent; its fade starts it at full opacity.
    engine::Image& img =
        image(w, MsgPanelCtrl::imageNameOf(banner), panel.transform(), {0.5f, 0.5f}, {0, 120},
              kBanner, bannerArt(kBanner, kBands[i]), {1, 1, 1, 0});
    const float size = std::string_view(words.banners[i]).size() > 16 ? 44.0f : 54.0f;
    text(w, "Text", img.transform(), {0.5f, 0.5f}, {0, 2}, {640, 80}, words.banners[i], size,
         kWhite);
  }
  panel.gameObject().addComponent<MsgPanelCtrl>();
  ui.msgPanel = &panel.transform();
}

// ---- The pause, result and revive panels ------------------------------------------------------

void buildPausePanel(World& w, Transform& canvas, Panels& ui, const Words& words) {
  engine::RectTransform& panel = modalPanel(w, "PausePanel", canvas);
  PausePanelCtrl& ctrl = panel.gameObject().addComponent<PausePanelCtrl>();
  engine::RectTransform& c =
      card(w, "PauseBG", panel.transform(), kPauseCard, words.paused, kWhite);
  engine::Button& resume =
      button(w, "ResumeBtn", c.transform(), {0.5f, 0.5f}, {0, 34}, kResumeButton,
             buttonArt(kResumeButton, palette::secondary), [&ctrl] { ctrl.onResumeBtnClk(); });
  text(w, "Text", resume.transform(), {0.5f, 0.5f}, {24, 4}, {240, 60}, words.resume, 38, kWhite);
  image(w, "Icon", resume.transform(), {0, 0.5f}, {62, 4}, Vec2(kResumeIcon),
        iconArt(Icon::play, kResumeIcon));
  homeButton(w, c.transform(), {0.5f, 0.5f}, {-90, -100}, words, [&ctrl] { ctrl.onHomeBtnClk(); });
  retryButton(w, c.transform(), {0.5f, 0.5f}, {90, -100}, words, [&ctrl] { ctrl.onRetryBtnClk(); });
  panel.gameObject().setActive(false);
  ui.pausePanel = &panel.transform();
}

// The result line: the two flags either side of the score, or the run's score and best.
void buildResult(World& w, Transform& parent, MatchKind kind, const Words& words) {
  const bool english = &words == &kEnglish;
  if (kind == MatchKind::Challenge) {
    text(w, "ScoreLab", parent, {0.5f, 0.5f}, {-110, 84}, {200, 30}, words.score, 24, kMuted);
    text(w, "ScoreText", parent, {0.5f, 0.5f}, {-110, 34}, {200, 70}, "0", 64, kWhite);
    text(w, "BestLab", parent, {0.5f, 0.5f}, {110, 84}, {200, 30}, words.best, 24, kMuted);
    text(w, "BestText", parent, {0.5f, 0.5f}, {110, 34}, {200, 70}, "0", 64, kGold);
    return;
  }
  for (bool player : {true, false}) {
    const float x = player ? -190.0f : 190.0f;
    image(w, "FlagFrame", parent, {0.5f, 0.5f}, {x, 62}, {102, 70}, flagFrameSprite(),
          {0, 0, 0, 0.7f});
    image(w, player ? "PlayerFlag" : "EnemyFlag", parent, {0.5f, 0.5f}, {x, 62}, {96, 64},
          art::flag(player ? GameData::ownCountry : GameData::oppCountry));
    text(w, player ? "PlayerName" : "EnemyName", parent, {0.5f, 0.5f}, {x, 10}, {180, 30},
         art::countryName(player ? GameData::ownCountry : GameData::oppCountry, english), 22,
         kMuted);
  }
  text(w, "ScoreText", parent, {0.5f, 0.5f}, {0, 52}, {240, 80}, "0 : 0", 66, kWhite);
}

void buildOverPanel(World& w, Transform& canvas, Panels& ui, MatchKind kind, const Words& words) {
  engine::RectTransform& panel = modalPanel(w, "OverPanel", canvas);
  card(w, "OverBG", panel.transform(), kResultCard,
       kind == MatchKind::Challenge ? words.runOver : words.youLose, {1.0f, 0.45f, 0.40f, 1});
  buildResult(w, panel.transform(), kind, words);
  OverPanelCtrl& ctrl = panel.gameObject().addComponent<OverPanelCtrl>();
  homeButton(w, panel.transform(), kButtonRow, {-90, 0}, words, [&ctrl] { ctrl.onHomeBtnClk(); });
  retryButton(w, panel.transform(), kButtonRow, {90, 0}, words, [&ctrl] { ctrl.onRetryBtnClk(); });
  panel.gameObject().setActive(false);
  ui.overPanel = &panel.transform();
}

void buildPassPanel(World& w, Transform& canvas, Panels& ui, const Words& words) {
  engine::RectTransform& panel = modalPanel(w, "PassPanel", canvas);
  card(w, "PassBG", panel.transform(), kResultCard,
       GameData::oppCountry == 10 ? words.champion : words.youWin, kGold);
  buildResult(w, panel.transform(), MatchKind::Classic, words);
  PassPanelCtrl& ctrl = panel.gameObject().addComponent<PassPanelCtrl>();
  // Found by name right under the panel; after the last opponent they close up at -70 and 70.
  homeButton(w, panel.transform(), kButtonRow, {-170, 0}, words, [&ctrl] { ctrl.onHomeBtnClk(); });
  retryButton(w, panel.transform(), kButtonRow, {0, 0}, words, [&ctrl] { ctrl.onRetryBtnClk(); });
  iconButton(w, "NextBtn", panel.transform(), kButtonRow, {170, 0}, kRoundButton,
             palette::secondary, Icon::next, words.next, [&ctrl] { ctrl.onNextBtnClk(); });
  panel.gameObject().setActive(false);
  ui.passPanel = &panel.transform();
}

void buildRevivePanel(World& w, Transform& canvas, Panels& ui, const Words& words) {
  engine::RectTransform& panel = modalPanel(w, "RevivePanel", canvas);
  RevivePanelCtrl& ctrl = panel.gameObject().addComponent<RevivePanelCtrl>();
  engine::RectTransform& c =
      card(w, "ReviveBG", panel.transform(), kReviveCard, words.continueQ, kWhite);
  Transform& bg = c.transform();
  // The seconds left, large, in a gold ring.
  image(w, "CountRing", bg, {0.5f, 0.5f}, {0, 66}, {118, 118}, countRingSprite());
  text(w, "CountText", bg, {0.5f, 0.5f}, {0, 68}, {118, 100}, "5", 68, kGold);
  text(w, "Hint", bg, {0.5f, 0.5f}, {0, -24}, {540, 34}, words.reviveHint, 22, kMuted);
  // Yes: its face drains from right to left as the time runs out, over a dark track.
  image(w, "ReviveBtnTrack", bg, {0.5f, 0.5f}, {0, -100}, kReviveButton,
        buttonArt(kReviveButton, kReviveWait));
  engine::Button& yes =
      button(w, "ReviveBtn", bg, {0.5f, 0.5f}, {0, -100}, kReviveButton,
             buttonArt(kReviveButton, palette::secondary), [&ctrl] { ctrl.onYesBtnClk(); });
  engine::Image* face = yes.gameObject().getComponent<engine::Image>();
  face->fillMethod = engine::Image::FillMethod::Horizontal;
  image(w, "Icon", yes.transform(), {0, 0.5f}, {36, 4}, Vec2(kReviveIcon),
        iconArt(Icon::play, kReviveIcon));
  text(w, "Text", yes.transform(), {0.5f, 0.5f}, {26, 4}, {290, 60}, words.watch, 32, kWhite);
  // No: a quiet button that appears for the last three seconds.
  engine::Button& no =
      button(w, "XBtn", bg, {0.5f, 0.5f}, {0, -182}, kDeclineButton,
             buttonArt(kDeclineButton, palette::neutral), [&ctrl] { ctrl.onNoBtnClk(); });
  text(w, "Text", no.transform(), {0.5f, 0.5f}, {0, 2}, {240, 40}, words.noThanks, 22, kMuted);
  panel.gameObject().setActive(false);
  ui.revivePanel = &panel.transform();
}

}  // namespace

void paintMatchArtwork() {
  // Every picture the builders above ask for, in either kind of match: the shared artwork's
  // cache keeps them, and the statics hold the scoreboard's own.
  (void)playerRowSprite(), (void)enemyRowSprite(), (void)scoreBoxSprite();
  (void)flagFrameSprite(), (void)meterMarkSprite(), (void)countRingSprite();
  constexpr float kInset = Artwork::kSpinMeterInset;
  const Vec2 fill = kSpinMeter - Vec2(2 * kInset);
  (void)Artwork::spinMeterFrame(static_cast<int>(kSpinMeter.x), static_cast<int>(kSpinMeter.y));
  (void)Artwork::spinMeterFill(static_cast<int>(fill.x), static_cast<int>(fill.y));
  (void)buttonArt(kSpinFlag, kGold);
  for (const Vec2 card : {kBestCard, kPauseCard, kResultCard, kReviveCard}) (void)cardArt(card);
  for (const Color band : kBands) (void)bannerArt(kBanner, band);
  const struct {
    Vec2 size;
    Color colour;
    Icon icon;
  } iconButtons[] = {{kPauseButton, palette::neutral, Icon::pause},
                     {kRoundButton, palette::neutral, Icon::home},
                     {kRoundButton, palette::primary, Icon::retry},
                     {kRoundButton, palette::secondary, Icon::next}};
  for (const auto& b : iconButtons) {
    (void)buttonArt(b.size, b.colour);
    (void)iconArt(b.icon, iconSide(b.size));
  }
  (void)buttonArt(kResumeButton, palette::secondary), (void)iconArt(Icon::play, kResumeIcon);
  (void)buttonArt(kReviveButton, kReviveWait), (void)buttonArt(kReviveButton, palette::secondary);
  (void)iconArt(Icon::play, kReviveIcon), (void)buttonArt(kDeclineButton, palette::neutral);
}

GameObject& buildMatchCanvas(World& world, MatchKind kind, SceneLanguage language) {
  const Words& words = language == SceneLanguage::English ? kEnglish : kChinese;
  GameObject& canvasObject = world.createObject("Canvas");
  canvasObject.addComponent<engine::RectTransform>();
  engine::Canvas& canvas = canvasObject.addComponent<engine::Canvas>();
  canvas.scaleMode = engine::Canvas::ScaleMode::ScaleWithScreenSize;
  canvas.referenceResolution = {1280, 720};
  // Landscape: the layout keeps its height, wider screens get more room at the sides.
  canvas.matchWidthOrHeight = 1.0f;
  Transform& root = canvasObject.transform();

  world.createObject("EventSystem", &root).addComponent<engine::EventSystem>();

  Panels staged;
  buildGamePanel(world, root, staged, kind, language, words);
  buildMsgPanel(world, root, staged, words);
  buildPausePanel(world, root, staged, words);
  buildOverPanel(world, root, staged, kind, words);
  buildPassPanel(world, root, staged, words);
  buildRevivePanel(world, root, staged, words);
  // Made last, so it wakes after the panel controllers have found their children.
  GameUIManager* ui = &canvasObject.addComponent<GameUIManager>();
  ui->gamePanel = staged.gamePanel;
  ui->msgPanel = staged.msgPanel;
  ui->pausePanel = staged.pausePanel;
  ui->overPanel = staged.overPanel;
  ui->passPanel = staged.passPanel;
  ui->revivePanel = staged.revivePanel;
  return canvasObject;
}

}  // namespace tt::scenes
