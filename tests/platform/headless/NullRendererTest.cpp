// What the null renderer records: which mesh renderers draw, and the GUI draws' painting order.
#include "platform/headless/NullRenderer.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/Engine.h"
#include "platform/Mesh.h"
#include "platform/MeshPrimitives.h"

namespace engine::headless {
namespace {

struct Recorded {
  std::string object;
  int subMesh;
  std::string material;
  bool operator==(const Recorded&) const = default;
};

std::vector<Recorded> recorded(const NullRenderer& r) {
  std::vector<Recorded> out;
  for (const auto& d : r.meshDraws()) out.push_back({d.objectName, d.subMesh, d.materialName});
  return out;
}

TEST(NullRenderer, RecordsOneDrawPerSubMeshOfEachVisibleRenderer) {
  struct Scene {
    GameObject* crate;
    MeshFilter* filter;
    MeshRenderer* renderer;
  };
  struct Case {
    std::string name;
    std::function<void(Scene&)> change;
    std::vector<Recorded> expected;
  };
  const std::vector<Recorded> both = {{"Crate", 0, "Wood"}, {"Crate", 1, ""}};
  const std::vector<Case> cases = {
      // The second sub-mesh has no material of its own: it still draws, in the default one.
      {"as built", [](Scene&) {}, both},
      {"renderer disabled", [](Scene& s) { s.renderer->setEnabled(false); }, {}},
      {"object inactive", [](Scene& s) { s.crate->setActive(false); }, {}},
      {"parent inactive",
       [](Scene& s) { s.crate->transform().parent()->gameObject().setActive(false); },
       {}},
      {"filter without a mesh", [](Scene& s) { s.filter->sharedMesh.reset(); }, {}},
      {"destroyed this frame", [](Scene& s) { s.crate->world().destroy(*s.crate); }, {}},
      {"parent destroyed this frame",
       [](Scene& s) { s.crate->world().destroy(s.crate->transform().parent()->gameObject()); },
       {}},
      // Objects and renderers that come later draw from their first frame, in the world's order.
      {"a mesh given to the parent",
       [](Scene& s) {
         GameObject& shelf = s.crate->transform().parent()->gameObject();
         shelf.addComponent<MeshFilter>().sharedMesh = makeBoxMesh({2, 1, 1});
         shelf.addComponent<MeshRenderer>();
       },
       {{"Shelf", 0, ""}, {"Crate", 0, "Wood"}, {"Crate", 1, ""}}},
      {"another object made",
       [](Scene& s) {
         GameObject& lid = s.crate->world().createObject("Lid");
         lid.addComponent<MeshRenderer>();
         lid.addComponent<MeshFilter>().sharedMesh = makeBoxMesh({1, 0.1f, 1});
       },
       {{"Crate", 0, "Wood"}, {"Crate", 1, ""}, {"Lid", 0, ""}}},
  };

  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Engine engine;
    engine.setRenderer(std::make_unique<NullRenderer>());
    const auto& renderer = static_cast<const NullRenderer&>(*engine.renderer());
    World& world = engine.world();
    GameObject& shelf = world.createObject("Shelf");
    Scene s;
    s.crate = &world.createObject("Crate", &shelf.transform());
    s.filter = &s.crate->addComponent<MeshFilter>();
    s.filter->sharedMesh = makeBoxMesh({1, 1, 1});
    s.filter->sharedMesh->subMeshes.push_back({0, 1, 2});
    s.renderer = &s.crate->addComponent<MeshRenderer>();
    s.renderer->sharedMaterials = {std::make_shared<Material>()};
    s.renderer->sharedMaterials[0]->name = "Wood";
    engine.frame(1.0f / 60);
    ASSERT_EQ(recorded(renderer), both);

    c.change(s);
    engine.frame(1.0f / 60);
    EXPECT_EQ(recorded(renderer), c.expected);
    EXPECT_EQ(renderer.frames(), 2u);
  }
}

TEST(NullRenderer, WithoutRecordsOnlyCountsFrames) {
  for (const bool record : {true, false}) {
    SCOPED_TRACE(record);
    Engine engine;
    engine.setRenderer(std::make_unique<NullRenderer>(record));
    const auto& renderer = static_cast<const NullRenderer&>(*engine.renderer());
    GameObject& crate = engine.world().createObject("Crate");
    crate.addComponent<MeshFilter>().sharedMesh = makeBoxMesh({1, 1, 1});
    crate.addComponent<MeshRenderer>();
    engine.frame(1.0f / 60);
    engine.frame(1.0f / 60);
    EXPECT_EQ(renderer.frames(), 2u);
    EXPECT_EQ(renderer.meshDraws().size(), record ? 1u : 0u);
  }
}

// Draws at a list of depths, each with its own tint so the order can be read back.
class Painter : public Component {
 public:
  std::vector<int> depths;
  void onGUI() override {
    for (size_t i = 0; i < depths.size(); ++i) {
      gui().setDepth(depths[i]);
      gui().setColor({static_cast<float>(i), 0, 0, 1});
      gui().drawTexture({0, 0, 10, 10}, nullptr);
    }
  }
};

TEST(NullRenderer, PaintsGuiDrawsHighestDepthFirstKeepingTheirOrderOtherwise) {
  Engine engine;
  engine.setRenderer(std::make_unique<NullRenderer>());
  const auto& renderer = static_cast<const NullRenderer&>(*engine.renderer());
  engine.world().createObject("Painter").addComponent<Painter>().depths = {0, 5, 0, -1, 5, 0};
  engine.frame(1.0f / 60);

  std::vector<int> order;
  for (const GuiDraw& d : renderer.guiDraws()) order.push_back(static_cast<int>(d.tint.r));
  // Lower depth ends on top, so it is painted last; equal depths in the order they were drawn.
  EXPECT_EQ(order, (std::vector<int>{1, 4, 0, 2, 5, 3}));
}

}  // namespace
}  // namespace engine::headless
