// Tests of the event system: the ray cast's order and filtering, clicks from scripted touches,
// listeners that change the scene under the click, and the current event system.
#include "platform/EventSystem.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/Button.h"
#include "platform/EngineFixture.h"
#include "platform/RectTransform.h"
#include "platform/UiGraphics.h"

namespace engine::test {
namespace {

using T = InputEvent::Type;

Canvas& makeCanvas(World& w, const char* name, int sortingOrder = 0) {
  GameObject& o = w.createObject(name);
  Canvas& c = o.addComponent<Canvas>();
  c.scaleMode = Canvas::ScaleMode::ConstantPixelSize;
  c.sortingOrder = sortingOrder;
  return c;
}

// An image at (x, y) of size (w, h) in canvas units from the bottom left of its parent.
Image& image(World& w, const char* name, Transform& parent, Rect at) {
  RectTransform& r = w.createObject(name, &parent).addComponent<RectTransform>();
  r.place({0, 0}, {at.x, at.y}, {at.width, at.height});
  return r.gameObject().addComponent<Image>();
}

std::vector<std::string> names(const std::vector<Graphic*>& hits) {
  std::vector<std::string> out;
  for (const Graphic* g : hits) out.push_back(g->gameObject().name);
  return out;
}

TEST(EventSystem, RaycastFindsTargetsUnderThePointTopmostFirst) {
  Engine engine;
  World& w = engine.world();
  EventSystem& es = w.createObject("EventSystem").addComponent<EventSystem>();
  Canvas& low = makeCanvas(w, "Low", 0);
  Canvas& high = makeCanvas(w, "High", 1);
  image(w, "Big", low.transform(), {0, 0, 1280, 720});
  Image& card = image(w, "Card", low.transform(), {500, 300, 200, 100});
  GameObject& captionObject = w.createObject("Caption", &card.transform());
  captionObject.addComponent<RectTransform>().fill();
  Text& caption = captionObject.addComponent<Text>();
  caption.text = "Card";  // texts take no touches unless asked to
  Image& icon = image(w, "Icon", card.transform(), {0, 0, 50, 50});
  image(w, "Decor", low.transform(), {500, 300, 200, 100}).raycastTarget = false;
  image(w, "Away", low.transform(), {500, 300, 200, 100}).gameObject().setActive(false);
  image(w, "Off", low.transform(), {500, 300, 200, 100}).setEnabled(false);
  // Invisible, but still in the way of touches.
  image(w, "Shield", high.transform(), {550, 0, 100, 720}).color.a = 0;
  Canvas& hiddenCanvas = makeCanvas(w, "HiddenCanvas", 9);
  image(w, "Unseen", hiddenCanvas.transform(), {0, 0, 1280, 720});
  hiddenCanvas.setEnabled(false);

  using Names = std::vector<std::string>;
  std::vector<Graphic*> hits;
  struct Probe {
    Vec2 at;
    Names expected;
  };
  const Probe probes[] = {
      {{600, 350}, {"Shield", "Card", "Big"}},
      {{520, 320}, {"Icon", "Card", "Big"}},
      {{100, 100}, {"Big"}},
      {{500, 300}, {"Icon", "Card", "Big"}},  // edges count as inside
      {{1300, 100}, {}},
  };
  for (const Probe& p : probes) {
    es.raycastAll(p.at, hits);
    EXPECT_EQ(names(hits), p.expected) << p.at.x << "," << p.at.y;
    EXPECT_EQ(es.isPointerOverUi(p.at), !p.expected.empty());
  }

  caption.raycastTarget = true;
  icon.gameObject().setActive(false);
  es.raycastAll({520, 320}, hits);
  EXPECT_EQ(names(hits), (Names{"Caption", "Card", "Big"}));
  high.sortingOrder = -1;  // now painted first, so found last
  es.raycastAll({600, 350}, hits);
  EXPECT_EQ(names(hits), (Names{"Caption", "Card", "Big", "Shield"}));
  low.gameObject().setActive(false);
  es.raycastAll({600, 350}, hits);
  EXPECT_EQ(names(hits), (Names{"Shield"}));
}

// Two buttons and a locked one, each an image with a child icon that takes touches too.
struct Menu {
  explicit Menu(Engine& engine) : world(engine.world()) {
    es = &world.createObject("EventSystem").addComponent<EventSystem>();
    Canvas& canvas = makeCanvas(world, "Canvas");
    play = &make("Play", canvas.transform(), {100, 100, 200, 100});
    quit = &make("Quit", canvas.transform(), {400, 100, 200, 100});
    locked = &make("Locked", canvas.transform(), {700, 100, 200, 100});
    locked->interactable = false;
  }

  Button& make(const char* name, Transform& parent, Rect at) {
    Image& body = image(world, name, parent, at);
    body.color = {0.5f, 1, 1, 1};
    image(world, (std::string(name) + "Icon").c_str(), body.transform(), {0, 0, 40, 40});
    Button& b = body.gameObject().addComponent<Button>();
    b.pressedTint = {0.5f, 0.5f, 0.5f, 1};
    b.addListener([this, name] { clicks.push_back(name); });
    return b;
  }

  World& world;
  EventSystem* es = nullptr;
  Button* play = nullptr;
  Button* quit = nullptr;
  Button* locked = nullptr;
  std::vector<std::string> clicks;
};

constexpr Vec2 kInPlay{150, 150};
constexpr Vec2 kInPlayIcon{110, 110};
constexpr Vec2 kInPlayToo{280, 190};
constexpr Vec2 kInQuit{450, 150};
constexpr Vec2 kInLocked{750, 150};
constexpr Vec2 kOutside{1000, 600};

TEST(EventSystem, PressAndReleaseOverTheSameButtonClicks) {
  struct Step {
    T type;
    Vec2 at;
  };
  struct Case {
    const char* name;
    std::vector<Step> steps;  // one frame each
    std::vector<std::string> clicks;
    std::function<void(Menu&)> setup = nullptr;
  };
  const std::vector<Case> cases = {
      {"press and release", {{T::TouchDown, kInPlay}, {T::TouchUp, kInPlay}}, {"Play"}},
      {"on its child icon", {{T::TouchDown, kInPlayIcon}, {T::TouchUp, kInPlay}}, {"Play"}},
      {"moving within it",
       {{T::TouchDown, kInPlay}, {T::TouchMove, kInPlayToo}, {T::TouchUp, kInPlayToo}},
       {"Play"}},
      {"out and back in",
       {{T::TouchDown, kInPlay}, {T::TouchMove, kOutside}, {T::TouchUp, kInPlayToo}},
       {"Play"}},
      {"released elsewhere",
       {{T::TouchDown, kInPlay}, {T::TouchMove, kOutside}, {T::TouchUp, kOutside}},
       {}},
      {"pressed elsewhere", {{T::TouchDown, kOutside}, {T::TouchUp, kInPlay}}, {}},
      {"released on another button", {{T::TouchDown, kInPlay}, {T::TouchUp, kInQuit}}, {}},
      {"cancelled", {{T::TouchDown, kInPlay}, {T::TouchCancel, kInPlay}}, {}},
      {"not interactable", {{T::TouchDown, kInLocked}, {T::TouchUp, kInLocked}}, {}},
      {"button disabled",
       {{T::TouchDown, kInQuit}, {T::TouchUp, kInQuit}},
       {},
       [](Menu& m) { m.quit->setEnabled(false); }},
      {"two taps",
       {{T::TouchDown, kInQuit},
        {T::TouchUp, kInQuit},
        {T::TouchDown, kInPlay},
        {T::TouchUp, kInPlay}},
       {"Quit", "Play"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Engine engine;
    Menu menu(engine);
    if (c.setup) c.setup(menu);
    engine.frame(kFrame);
    for (const Step& s : c.steps) {
      engine.input().push({s.type, s.at});
      engine.frame(kFrame);
    }
    EXPECT_EQ(menu.clicks, c.clicks);
    // Released (or cancelled) at once, on the frame the touch ends.
    for (const Button* b : {menu.play, menu.quit, menu.locked}) EXPECT_FALSE(b->pressed());
    runFrames(engine, 2);
    EXPECT_EQ(menu.clicks, c.clicks);
  }
}

TEST(EventSystem, APressedButtonShowsItsTint) {
  Engine engine;
  Menu menu(engine);
  engine.frame(kFrame);
  const auto colourOf = [](const char* name) {
    std::vector<CanvasDraw> list;
    canvasDrawList(list);
    for (const CanvasDraw& d : list)
      if (d.graphic->gameObject().name == name) return d.color;
    return Color{-1, -1, -1, -1};
  };
  EXPECT_EQ(colourOf("Play"), (Color{0.5f, 1, 1, 1}));
  engine.input().push({T::TouchDown, kInPlay});
  engine.frame(kFrame);
  EXPECT_TRUE(menu.play->pressed());
  EXPECT_EQ(colourOf("Play"), (Color{0.25f, 0.5f, 0.5f, 1}));
  EXPECT_EQ(colourOf("PlayIcon"), (Color{1, 1, 1, 1}));  // only the button's own graphic
  EXPECT_EQ(colourOf("Quit"), (Color{0.5f, 1, 1, 1}));
  engine.input().push({T::TouchMove, kOutside});
  engine.input().push({T::TouchUp, kOutside});
  runFrames(engine, 2);
  EXPECT_FALSE(menu.play->pressed());
  EXPECT_EQ(colourOf("Play"), (Color{0.5f, 1, 1, 1}));
}

TEST(EventSystem, ListenersMayChangeTheSceneUnderTheClick) {
  enum class Act { DestroyButton, LoadScene, LoadSceneAtOnce, AddListener, RemoveAll };
  for (const Act act : {Act::DestroyButton, Act::LoadScene, Act::LoadSceneAtOnce, Act::AddListener,
                        Act::RemoveAll}) {
    const int label = static_cast<int>(act);
    Engine engine;
    engine.scenes().registerScene("Next", [](World& w) { w.createObject("NextRoot"); });
    Menu menu(engine);
    std::vector<std::string> ran;
    Button& play = *menu.play;
    play.removeAllListeners();
    play.addListener([&] {
      ran.push_back("first");
      switch (act) {
        case Act::DestroyButton:
          menu.world.destroy(play.gameObject());
          break;
        case Act::LoadScene:
          engine.scenes().loadSceneAsync("Next");
          break;
        case Act::LoadSceneAtOnce:
          engine.scenes().loadSceneNow("Next");  // frees the button and the event system now
          break;
        case Act::AddListener:
          play.addListener([&] { ran.push_back("added"); });
          break;
        case Act::RemoveAll:
          play.removeAllListeners();
          break;
      }
    });
    play.addListener([&] { ran.push_back("second"); });
    engine.frame(kFrame);
    const auto tap = [&] {
      engine.input().push({T::TouchDown, kInPlay});
      engine.input().push({T::TouchUp, kInPlay});
      runFrames(engine, 3);
    };
    tap();
    EXPECT_EQ(ran, (std::vector<std::string>{"first", "second"})) << label;
    const bool gone =
        act == Act::DestroyButton || act == Act::LoadScene || act == Act::LoadSceneAtOnce;
    EXPECT_EQ(engine.world().find("Play") == nullptr, gone) << label;
    ran.clear();
    tap();
    std::vector<std::string> second;
    if (act == Act::AddListener) second = {"first", "second", "added"};
    EXPECT_EQ(ran, second) << label;
  }
}

TEST(EventSystem, CurrentIsTheLiveOne) {
  Engine engine;
  World& w = engine.world();
  EXPECT_EQ(EventSystem::current(), nullptr);
  GameObject& first = w.createObject("EventSystem");
  EventSystem& a = first.addComponent<EventSystem>();
  EventSystem& b = w.createObject("Another").addComponent<EventSystem>();
  EXPECT_EQ(EventSystem::current(), &a);
  w.destroy(first);
  EXPECT_EQ(EventSystem::current(), &b);  // a is on its way out
  engine.frame(kFrame);
  EXPECT_EQ(EventSystem::current(), &b);
  engine.scenes().registerScene("Empty", [](World&) {});
  engine.scenes().loadSceneNow("Empty");
  EXPECT_EQ(EventSystem::current(), nullptr);
}

}  // namespace
}  // namespace engine::test
