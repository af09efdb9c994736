// Tests of the interface canvas: layout through anchors, pivots, parents, local scales and the
// scaler; the frame's draw list (order, filtering, fills, text sizes); the headless records.
#include "platform/Canvas.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "platform/EngineFixture.h"
#include "platform/Log.h"
#include "platform/RectTransform.h"
#include "platform/UiGraphics.h"
#include "platform/headless/NullRenderer.h"

namespace engine::test {
namespace {

FixedDevice& screenOf(Engine& engine, int width, int height) {
  auto device = std::make_unique<FixedDevice>();
  FixedDevice& d = *device;
  d.width_ = width;
  d.height_ = height;
  engine.setDevice(std::move(device));
  return d;
}

Canvas& makeCanvas(World& w, const char* name, int sortingOrder = 0, Transform* parent = nullptr) {
  GameObject& o = w.createObject(name, parent);
  o.addComponent<RectTransform>();
  Canvas& c = o.addComponent<Canvas>();
  c.scaleMode = Canvas::ScaleMode::ConstantPixelSize;
  c.sortingOrder = sortingOrder;
  return c;
}

RectTransform& element(World& w, const char* name, Transform& parent) {
  return w.createObject(name, &parent).addComponent<RectTransform>();
}

Image& image(World& w, const char* name, Transform& parent) {
  RectTransform& r = element(w, name, parent);
  r.fill();
  return r.gameObject().addComponent<Image>();
}

void expectRect(const Rect& got, const Rect& want, const std::string& label) {
  constexpr float kTol = 1e-3f;
  EXPECT_NEAR(got.x, want.x, kTol) << label;
  EXPECT_NEAR(got.y, want.y, kTol) << label;
  EXPECT_NEAR(got.width, want.width, kTol) << label;
  EXPECT_NEAR(got.height, want.height, kTol) << label;
}

std::vector<std::string> drawnNames() {
  std::vector<CanvasDraw> list;
  canvasDrawList(list);
  std::vector<std::string> names;
  for (const CanvasDraw& d : list) names.push_back(d.graphic->gameObject().name);
  return names;
}

TEST(RectTransform, LayoutFollowsAnchorsPivotsParentsScalesAndTheScaler) {
  using Build = std::function<RectTransform&(World&, Transform & canvas)>;
  struct Case {
    const char* name;
    int width, height;
    std::function<void(Canvas&)> scaler;  // null: constant pixel size 1
    Build build;                          // returns the element measured
    float scale;                          // the canvas's pixels per unit
    Rect expected;                        // pixels
    float fontPixels;                     // of a 10-unit text on the element
  };
  const auto placed = [](Vec2 anchor, Vec2 pos, Vec2 size) -> Build {
    return [=](World& w, Transform& canvas) -> RectTransform& {
      RectTransform& r = element(w, "Probe", canvas);
      r.place(anchor, pos, size);
      return r;
    };
  };
  const auto stretched = [](Vec2 lo, Vec2 hi, Vec2 pivot, Vec2 pos, Vec2 delta) -> Build {
    return [=](World& w, Transform& canvas) -> RectTransform& {
      RectTransform& r = element(w, "Probe", canvas);
      r.anchorMin = lo;
      r.anchorMax = hi;
      r.pivot = pivot;
      r.anchoredPosition = pos;
      r.sizeDelta = delta;
      return r;
    };
  };
  const auto constant = [](float factor) {
    return [factor](Canvas& c) { c.scaleFactor = factor; };
  };
  const auto withScreen = [](float match) {
    return [match](Canvas& c) {
      c.scaleMode = Canvas::ScaleMode::ScaleWithScreenSize;
      c.referenceResolution = {1280, 720};
      c.matchWidthOrHeight = match;
    };
  };
  const float root2 = std::sqrt(2.0f);
  const Case cases[] = {
      {"point anchor at the centre",
       1280,
       720,
       nullptr,
       [](World& w, Transform& canvas) -> RectTransform& {
         RectTransform& r = element(w, "Probe", canvas);  // anchors and pivot default to centre
         r.anchoredPosition = {10, 20};
         r.sizeDelta = {100, 50};
         return r;
       },
       1,
       {600, 355, 100, 50},
       10},
      {"bottom-left corner",
       1280,
       720,
       nullptr,
       placed({0, 0}, {5, 7}, {30, 40}),
       1,
       {5, 7, 30, 40},
       10},
      {"top-right corner",
       1280,
       720,
       nullptr,
       placed({1, 1}, {-10, -10}, {200, 100}),
       1,
       {1070, 610, 200, 100},
       10},
      {"pivot away from the anchor",
       1280,
       720,
       nullptr,
       stretched({0.5f, 0.5f}, {0.5f, 0.5f}, {0, 1}, {0, 0}, {100, 50}),
       1,
       {640, 310, 100, 50},
       10},
      {"stretched with margins",
       1280,
       720,
       nullptr,
       stretched({0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-20, -40}),
       1,
       {10, 20, 1260, 680},
       10},
      {"band along the top",
       1280,
       720,
       nullptr,
       stretched({0, 1}, {1, 1}, {0.5f, 1}, {0, 0}, {0, 80}),
       1,
       {0, 640, 1280, 80},
       10},
      {"stretched, pivot in the corner, moved",
       1280,
       720,
       nullptr,
       stretched({0, 0}, {1, 0.5f}, {0, 0}, {10, 0}, {0, 0}),
       1,
       {10, 0, 1280, 360},
       10},
      {"stretched inside a placed parent",
       1280,
       720,
       nullptr,
       [](World& w, Transform& canvas) -> RectTransform& {
         RectTransform& parent = element(w, "Parent", canvas);
         parent.place({0, 0}, {100, 100}, {400, 200});
         RectTransform& r = element(w, "Probe", parent.transform());
         r.anchorMin = {0.5f, 0};
         r.anchorMax = {1, 1};
         r.sizeDelta = {-10, -10};
         return r;
       },
       1,
       {305, 105, 190, 190},
       10},
      {"through an object without a rect transform",
       1280,
       720,
       nullptr,
       [](World& w, Transform& canvas) -> RectTransform& {
         RectTransform& parent = element(w, "Parent", canvas);
         parent.place({0, 0}, {0, 0}, {400, 200});
         GameObject& plain = w.createObject("Plain", &parent.transform());
         RectTransform& r = element(w, "Probe", plain.transform());
         r.fill();
         return r;
       },
       1,
       {0, 0, 400, 200},
       10},
      {"the parent's local scale, about its pivot",
       1280,
       720,
       nullptr,
       [](World& w, Transform& canvas) -> RectTransform& {
         RectTransform& parent = element(w, "Parent", canvas);
         parent.sizeDelta = {200, 100};
         parent.transform().setLocalScale({2, 0.5f, 1});
         RectTransform& r = element(w, "Probe", parent.transform());
         r.place({1, 1}, {0, 0}, {50, 20});
         return r;
       },
       1,
       {740, 375, 100, 10},
       5},
      {"its own local scale, about its own pivot",
       1280,
       720,
       nullptr,
       [](World& w, Transform& canvas) -> RectTransform& {
         RectTransform& r = element(w, "Probe", canvas);
         r.place({0, 0}, {100, 100}, {200, 100});
         r.transform().setLocalScale({0.5f, 0.5f, 1});
         return r;
       },
       1,
       {100, 100, 100, 50},
       5},
      {"constant pixel size, factor 2",
       1280,
       720,
       constant(2),
       placed({0.5f, 0.5f}, {10, 20}, {100, 50}),
       2,
       {560, 350, 200, 100},
       20},
      {"screen size, twice the reference",
       2560,
       1440,
       withScreen(0.5f),
       stretched({0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-20, -20}),
       2,
       {20, 20, 2520, 1400},
       20},
      {"screen size, taller, halfway between",
       1280,
       1440,
       withScreen(0.5f),
       placed({1, 1}, {0, 0}, {100, 100}),
       root2,
       {1280 - 100 * root2, 1440 - 100 * root2, 100 * root2, 100 * root2},
       10 * root2},
      {"screen size, taller, by the height",
       1280,
       1440,
       withScreen(1),
       placed({0, 0}, {10, 10}, {100, 50}),
       2,
       {20, 20, 200, 100},
       20},
      {"screen size, narrower, by the width",
       640,
       1440,
       withScreen(0),
       placed({0, 0}, {10, 10}, {100, 50}),
       0.5f,
       {5, 5, 50, 25},
       5},
      {"a nested canvas keeps the outer scale",
       1280,
       720,
       constant(2),
       [](World& w, Transform& canvas) -> RectTransform& {
         Canvas& inner = makeCanvas(w, "Inner", 3, &canvas);
         inner.scaleFactor = 5;
         inner.gameObject().getComponent<RectTransform>()->place({0, 0}, {10, 10}, {100, 100});
         RectTransform& r = element(w, "Probe", inner.transform());
         r.place({1, 1}, {0, 0}, {20, 20});
         return r;
       },
       2,
       {180, 180, 40, 40},
       20},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Engine engine;
    screenOf(engine, c.width, c.height);
    World& w = engine.world();
    // The root canvas's own rect transform is driven by the screen, whatever it says.
    Canvas& canvas = makeCanvas(w, "Canvas");
    if (c.scaler) c.scaler(canvas);
    RectTransform& probe = c.build(w, canvas.transform());
    Text& label = probe.gameObject().addComponent<Text>();
    label.text = "probe";
    label.fontSize = 10;

    EXPECT_NEAR(canvas.currentScale(), c.scale, 1e-5f);
    expectRect(canvas.rect(), {0, 0, c.width / c.scale, c.height / c.scale}, "canvas");
    expectRect(probe.screenRect(), c.expected, "screenRect");
    std::vector<CanvasDraw> list;
    canvasDrawList(list);
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].graphic, &label);
    expectRect(list[0].rect, c.expected, "draw");
    EXPECT_NEAR(list[0].fontPixels, c.fontPixels, 1e-4f);
  }
}

TEST(RectTransform, OutsideACanvasHasNoScreenRectAndFindsTheNearestCanvas) {
  Engine engine;
  World& w = engine.world();
  GameObject& loose = w.createObject("Loose");
  RectTransform& lone = loose.addComponent<RectTransform>();
  lone.place({0, 0}, {10, 10}, {50, 50});
  EXPECT_EQ(lone.canvas(), nullptr);
  EXPECT_EQ(lone.screenRect(), Rect{});

  Canvas& outer = makeCanvas(w, "Outer");
  Canvas& inner = makeCanvas(w, "Inner", 0, &element(w, "Group", outer.transform()).transform());
  RectTransform& deep = element(w, "Deep", inner.transform());
  EXPECT_EQ(deep.canvas(), &inner);
  EXPECT_EQ(&inner.rootCanvas(), &outer);
  EXPECT_EQ(outer.gameObject().getComponent<RectTransform>()->canvas(), &outer);
  lone.transform().setParent(&outer.transform(), false);
  EXPECT_EQ(lone.canvas(), &outer);
  expectRect(lone.screenRect(), {10, 10, 50, 50}, "re-parented");

  // The outermost canvas covers the screen wherever it hangs and whatever its own rect says.
  GameObject& holder = w.createObject("Holder");
  Canvas& held = makeCanvas(w, "Held", 0, &holder.transform());
  held.gameObject().getComponent<RectTransform>()->place({0.5f, 0.5f}, {30, 30}, {100, 100});
  RectTransform& cover = element(w, "Cover", held.transform());
  cover.fill();
  expectRect(cover.screenRect(), {0, 0, 1280, 720}, "held canvas");
}

TEST(Canvas, DrawsActiveGraphicsInHierarchyOrderCanvasesBySortingOrder) {
  Engine engine;
  World& w = engine.world();
  Canvas& top = makeCanvas(w, "Top", 5);
  Transform& t = top.transform();
  image(w, "Back", t);
  Image& panel = image(w, "Panel", t);
  Text& label = element(w, "Label", panel.transform()).gameObject().addComponent<Text>();
  label.text = "Hi";
  image(w, "Icon", panel.transform());
  Image& hidden = image(w, "Hidden", t);
  image(w, "UnderHidden", hidden.transform());
  hidden.gameObject().setActive(false);
  image(w, "Off", t).setEnabled(false);
  image(w, "Clear", t).color.a = 0;
  element(w, "Empty", t).gameObject().addComponent<Text>();  // no string
  Image& doomed = image(w, "Doomed", t);
  image(w, "UnderDoomed", doomed.transform());
  Canvas& nested = makeCanvas(w, "Nested", 10, &t);
  image(w, "Popup", nested.transform());
  image(w, "After", t);
  Canvas& bottom = makeCanvas(w, "Bottom", 0);
  image(w, "Floor", bottom.transform());
  Canvas& tie = makeCanvas(w, "Tie", 0);  // same order, enabled later: on top of Bottom
  image(w, "TieImage", tie.transform());
  Canvas& off = makeCanvas(w, "OffCanvas", 7);
  image(w, "Ghost", off.transform());
  off.setEnabled(false);
  Canvas& doomedCanvas = makeCanvas(w, "DoomedCanvas", 1);
  doomedCanvas.gameObject().addComponent<Image>();  // drawn by its own canvas, if at all
  w.destroy(doomed.gameObject());  // still there until the frame ends, but no longer drawn
  w.destroy(doomedCanvas.gameObject());

  using Names = std::vector<std::string>;
  EXPECT_EQ(drawnNames(),
            (Names{"Floor", "TieImage", "Back", "Panel", "Label", "Icon", "After", "Popup"}));

  bottom.sortingOrder = 20;  // orders may change at any time
  EXPECT_EQ(drawnNames(),
            (Names{"TieImage", "Back", "Panel", "Label", "Icon", "After", "Popup", "Floor"}));

  off.setEnabled(true);
  nested.setEnabled(false);  // a disabled canvas hides its own elements, not the outer's
  panel.setEnabled(false);   // a disabled graphic hides itself, not its children
  EXPECT_EQ(drawnNames(), (Names{"TieImage", "Back", "Label", "Icon", "After", "Ghost", "Floor"}));

  top.gameObject().setActive(false);
  EXPECT_EQ(drawnNames(), (Names{"TieImage", "Ghost", "Floor"}));
}

TEST(Canvas, ImageFillKeepsItsPartOfTheRectAndTheSprite) {
  using F = Image::FillMethod;
  struct Case {
    F method;
    int origin;
    float amount;
    Rect part;
  };
  const Case cases[] = {
      {F::None, 0, 0.3f, {0, 0, 1, 1}},
      {F::Horizontal, 0, 0.3f, {0, 0, 0.3f, 1}},
      {F::Horizontal, 1, 0.3f, {0.7f, 0, 0.3f, 1}},
      {F::Vertical, 0, 0.25f, {0, 0, 1, 0.25f}},
      {F::Vertical, 1, 0.25f, {0, 0.75f, 1, 0.25f}},
      {F::Horizontal, 0, 0, {0, 0, 0, 1}},
      {F::Vertical, 1, 1, {0, 0, 1, 1}},
  };
  for (const Case& c : cases) {
    const std::string label = std::to_string(static_cast<int>(c.method)) + "/" +
                              std::to_string(c.origin) + "/" + std::to_string(c.amount);
    Engine engine;
    World& w = engine.world();
    Canvas& canvas = makeCanvas(w, "Canvas");
    RectTransform& r = element(w, "Meter", canvas.transform());
    r.place({0, 0}, {100, 50}, {200, 40});
    Image& meter = r.gameObject().addComponent<Image>();
    auto sprite = std::make_shared<Texture>();
    meter.sprite = sprite;
    meter.fillMethod = c.method;
    meter.fillOrigin = c.origin;
    meter.setFillAmount(c.amount);
    std::vector<CanvasDraw> list;
    canvasDrawList(list);
    ASSERT_EQ(list.size(), 1u) << label;
    const CanvasDraw& d = list[0];
    EXPECT_EQ(d.kind, CanvasDraw::Kind::Image) << label;
    EXPECT_EQ(d.texture, sprite.get()) << label;
    expectRect(d.rect, {100, 50, 200, 40}, label);  // the whole element, the fill inside it
    expectRect(d.fillRect, c.part, label);
    expectRect(d.uv, c.part, label);
    EXPECT_FLOAT_EQ(d.fillAmount, c.amount) << label;
  }
}

TEST(Canvas, ASlicedSpriteKeepsItsEndsAndStretchesItsMiddle) {
  // A picture 40 wide and 20 tall with 10 columns at each end, drawn from x = 100 in a rect 20
  // tall: its ends are 10 wide at that height.
  Texture sprite;
  sprite.width = 40;
  sprite.height = 20;
  sprite.sliceLeft = sprite.sliceRight = 10;
  struct Piece {
    float x, width, u, uWidth;
  };
  struct Case {
    const char* label;
    float rectWidth, rectHeight;
    Rect fill;
    int left, right;  // the slices (the picture's own unless changed)
    std::vector<Piece> pieces;
  };
  const Case cases[] = {
      {"stretched",
       200,
       20,
       {0, 0, 1, 1},
       10,
       10,
       {{100, 10, 0, 0.25f}, {110, 180, 0.25f, 0.5f}, {290, 10, 0.75f, 0.25f}}},
      {"twice as tall: ends twice as wide",
       200,
       40,
       {0, 0, 1, 1},
       10,
       10,
       {{100, 20, 0, 0.25f}, {120, 160, 0.25f, 0.5f}, {280, 20, 0.75f, 0.25f}}},
      {"narrower than its ends: both shrink alike",
       10,
       20,
       {0, 0, 1, 1},
       10,
       10,
       {{100, 5, 0, 0.25f}, {105, 5, 0.75f, 0.25f}}},
      {"a fill ending in the middle",
       200,
       20,
       {0, 0, 0.5f, 1},
       10,
       10,
       {{100, 10, 0, 0.25f}, {110, 90, 0.25f, 0.25f}}},
      {"a fill starting in the right end",
       200,
       20,
       {0.975f, 0, 0.025f, 1},
       10,
       10,
       {{295, 5, 0.875f, 0.125f}}},
      {"no slices: one piece", 200, 20, {0, 0, 1, 1}, 0, 0, {{100, 200, 0, 1}}},
      {"slices wider than the picture: stretched whole",
       200,
       20,
       {0, 0, 1, 1},
       30,
       20,
       {{100, 200, 0, 1}}},
      {"a negative slice: stretched whole", 200, 20, {0, 0, 1, 1}, -5, 10, {{100, 200, 0, 1}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    sprite.sliceLeft = c.left;
    sprite.sliceRight = c.right;
    CanvasDraw d;
    d.texture = &sprite;
    d.rect = {100, 30, c.rectWidth, c.rectHeight};
    d.fillRect = d.uv = c.fill;
    ImagePiece out[3];
    const int n = imagePieces(d, out);
    ASSERT_EQ(n, static_cast<int>(c.pieces.size()));
    for (int i = 0; i < n; ++i) {
      const Piece& e = c.pieces[static_cast<size_t>(i)];
      expectRect(out[i].pixels, {e.x, 30, e.width, c.rectHeight}, std::to_string(i));
      expectRect(out[i].uv, {e.u, 0, e.uWidth, 1}, std::to_string(i));
    }
  }
  // Without a sprite, or with no area, as before: the fill part alone, or nothing.
  CanvasDraw plain;
  plain.rect = {0, 0, 50, 10};
  plain.fillRect = plain.uv = {0, 0, 0.5f, 1};
  ImagePiece out[3];
  ASSERT_EQ(imagePieces(plain, out), 1);
  expectRect(out[0].pixels, {0, 0, 25, 10}, "plain");
  plain.fillRect.width = 0;
  EXPECT_EQ(imagePieces(plain, out), 0);
}

TEST(Image, FillAmountIsClampedToZeroToOne) {
  const float inf = std::numeric_limits<float>::infinity();
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const struct {
    float written, read;
  } cases[] = {{0.4f, 0.4f}, {1.5f, 1}, {-0.2f, 0}, {nan, 0}, {inf, 1}, {-inf, 0}, {1, 1}, {0, 0}};
  Engine engine;
  Canvas& canvas = makeCanvas(engine.world(), "Canvas");
  Image& meter = image(engine.world(), "Meter", canvas.transform());
  for (const auto& c : cases) {
    meter.setFillAmount(0.5f);
    meter.setFillAmount(c.written);
    EXPECT_EQ(meter.fillAmount(), c.read) << c.written;
  }
  // A meter nearly full that keeps filling stops at 1.
  meter.setFillAmount(0.99f);
  meter.setFillAmount(meter.fillAmount() + 0.05f);
  EXPECT_EQ(meter.fillAmount(), 1.0f);
}

TEST(Canvas, EnabledListFollowsEnablingScenesAndWorlds) {
  using List = std::vector<const Canvas*>;
  const auto activeList = [] { return List(Canvas::active().begin(), Canvas::active().end()); };
  ASSERT_TRUE(Canvas::active().empty());
  {
    Engine engine;
    World& w = engine.world();
    Canvas& a = makeCanvas(w, "A");
    Canvas& b = makeCanvas(w, "B");
    EXPECT_EQ(activeList(), (List{&a, &b}));
    a.setEnabled(false);
    EXPECT_EQ(activeList(), (List{&b}));
    a.setEnabled(true);  // enabled again: after B among equal orders
    EXPECT_EQ(activeList(), (List{&b, &a}));
    b.gameObject().setActive(false);
    EXPECT_EQ(activeList(), (List{&a}));
    b.gameObject().setActive(true);

    // A scene load replaces every canvas of the scene.
    for (const char* scene : {"One", "Two"}) {
      engine.scenes().registerScene(scene, [scene](World& world) {
        Canvas& c = makeCanvas(world, scene);
        image(world, (std::string(scene) + "Image").c_str(), c.transform());
      });
    }
    ASSERT_TRUE(engine.scenes().loadSceneNow("One"));
    ASSERT_EQ(Canvas::active().size(), 1u);
    EXPECT_EQ(Canvas::active()[0]->gameObject().name, "One");
    ASSERT_TRUE(engine.scenes().loadSceneNow("Two"));
    ASSERT_EQ(Canvas::active().size(), 1u);
    EXPECT_EQ(Canvas::active()[0]->gameObject().name, "Two");
    EXPECT_EQ(drawnNames(), std::vector<std::string>{"TwoImage"});

    {
      // A second engine: its world is the installed one, and only its canvases draw.
      Engine inner;
      Canvas& c = makeCanvas(inner.world(), "InnerCanvas");
      image(inner.world(), "InnerImage", c.transform());
      EXPECT_EQ(Canvas::active().size(), 2u);
      EXPECT_EQ(drawnNames(), std::vector<std::string>{"InnerImage"});
    }
    EXPECT_EQ(Canvas::active().size(), 1u);
    EXPECT_EQ(drawnNames(), std::vector<std::string>{"TwoImage"});

    // Destroyed at the end of a frame: out of the list by then.
    w.destroy(*w.find("Two"));
    engine.frame(kFrame);
    EXPECT_TRUE(Canvas::active().empty());
    makeCanvas(w, "Last");
  }
  EXPECT_TRUE(Canvas::active().empty());
}

TEST(Canvas, BadScalerSettingsDrawAtScaleOneWithOneErrorLine) {
  int errors = 0;
  LogSink previous = setLogSink([&](LogLevel level, std::string_view) {
    if (level == LogLevel::Error) ++errors;
  });
  {
    Engine engine;
    Canvas& constant = makeCanvas(engine.world(), "Constant");
    constant.scaleFactor = 0;
    Canvas& screen = makeCanvas(engine.world(), "Screen");
    screen.scaleMode = Canvas::ScaleMode::ScaleWithScreenSize;
    screen.referenceResolution = {0, 720};
    for (int i = 0; i < 3; ++i) {
      EXPECT_EQ(constant.currentScale(), 1.0f);
      EXPECT_EQ(screen.currentScale(), 1.0f);
    }
  }
  setLogSink(previous);
  EXPECT_EQ(errors, 2);
}

TEST(NullRenderer, RecordsTheCanvasDrawsWithCopiesOfTheirTexts) {
  Engine engine;
  engine.setRenderer(std::make_unique<headless::NullRenderer>());
  const auto& renderer = static_cast<const headless::NullRenderer&>(*engine.renderer());
  World& w = engine.world();
  Canvas& canvas = makeCanvas(w, "Canvas");
  canvas.scaleFactor = 2;
  RectTransform& scoreRect = element(w, "Score", canvas.transform());
  scoreRect.place({0, 1}, {10, -10}, {100, 40});
  Text& score = scoreRect.gameObject().addComponent<Text>();
  score.text = "3";
  score.color = {1, 0, 0, 1};
  Image& meter = image(w, "Spin", canvas.transform());
  meter.fillMethod = Image::FillMethod::Horizontal;
  meter.setFillAmount(0.5f);

  engine.frame(kFrame);
  ASSERT_EQ(renderer.canvasDraws().size(), 2u);
  const auto* shown = renderer.canvasText("3");
  ASSERT_NE(shown, nullptr);
  EXPECT_EQ(shown->objectName, "Score");
  EXPECT_EQ(shown->kind, CanvasDraw::Kind::Text);
  expectRect(shown->rect, {20, 720 - 20 - 80, 200, 80}, "score");
  EXPECT_EQ(shown->color, (Color{1, 0, 0, 1}));
  EXPECT_FLOAT_EQ(shown->fontPixels, 56);
  const auto& spin = renderer.canvasDraws()[1];
  EXPECT_EQ(spin.objectName, "Spin");
  EXPECT_FLOAT_EQ(spin.fillAmount, 0.5f);
  expectRect(spin.fillRect, {0, 0, 0.5f, 1}, "spin");
  EXPECT_TRUE(spin.text.empty());

  score.text = "4";
  meter.color.a = 0;
  engine.frame(kFrame);
  EXPECT_EQ(renderer.canvasText("3"), nullptr);
  ASSERT_NE(renderer.canvasText("4"), nullptr);
  EXPECT_EQ(renderer.canvasDraws().size(), 1u);
  // A copy: it outlives the element it was read from.
  w.destroyImmediate(scoreRect.gameObject());
  EXPECT_NE(renderer.canvasText("4"), nullptr);
}

}  // namespace
}  // namespace engine::test
