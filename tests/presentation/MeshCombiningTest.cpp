// Both scenery combiners: one mesh of one sub-mesh per child, materials in hierarchy order.
#include "presentation/MeshCombining.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/Engine.h"
#include "platform/Mesh.h"
#include "platform/MeshPrimitives.h"
#include "platform/headless/NullRenderer.h"
#include "presentation/ComBineModel.h"
#include "presentation/CombineMeshRender.h"

namespace tt {
namespace {

using engine::GameObject;
using engine::Handle;
using engine::Material;
using engine::MeshFilter;
using engine::MeshRenderer;
using engine::Vec3;

std::shared_ptr<Material> material(std::string name) {
  auto m = std::make_shared<Material>();
  m->name = std::move(name);
  return m;
}

// A piece of scenery: a unit box drawn in its own material.
GameObject& piece(engine::World& world, const char* name, const std::shared_ptr<Material>& m) {
  GameObject& o = world.createObject(name);
  o.addComponent<MeshFilter>().sharedMesh = engine::makeBoxMesh({1, 1, 1});
  o.addComponent<MeshRenderer>().sharedMaterials = {m};
  return o;
}

enum class Combiner { OnCreation, OnRequest };

TEST(MeshCombining, ChildrenBecomeOneRendererOfOneSubMeshEach) {
  struct Case {
    std::string name;
    Combiner combiner;
    bool parentHasRenderer;
  };
  const std::vector<Case> cases = {
      {"ComBineModel", Combiner::OnCreation, false},
      {"CombineMeshRender", Combiner::OnRequest, false},
      {"CombineMeshRender on a parent with its own renderer", Combiner::OnRequest, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    engine::Engine engine;
    engine.setRenderer(std::make_unique<engine::headless::NullRenderer>());
    const auto& recorder = static_cast<const engine::headless::NullRenderer&>(*engine.renderer());
    engine::World& world = engine.world();
    const auto own = material("Own"), left = material("Left"), right = material("Right"),
               top = material("Top"), hidden = material("Hidden");

    GameObject* parent = nullptr;
    MeshRenderer* ownRenderer = nullptr;
    std::vector<Handle<GameObject>> merged;
    std::vector<Vec3> centres;
    GameObject* inactive = nullptr;
    {
      // As a scene builds it: the on-creation combiner wakes once everything below it exists.
      engine::World::ConstructionScope scope(world);
      parent = &world.createObject("Scenery");
      if (c.parentHasRenderer) {
        ownRenderer = &parent->addComponent<MeshRenderer>();
        ownRenderer->sharedMaterials = {own};
      }
      if (c.combiner == Combiner::OnCreation) parent->addComponent<ComBineModel>();
      if (c.combiner == Combiner::OnRequest) parent->addComponent<CombineMeshRender>();

      // Created in another order than the hierarchy's, which is the one that counts.
      GameObject& r = piece(world, "Right", right);
      GameObject& t = piece(world, "Top", top);
      GameObject& l = piece(world, "Left", left);
      GameObject& h = piece(world, "Hidden", hidden);
      l.transform().setParent(&parent->transform());
      h.transform().setParent(&parent->transform());
      r.transform().setParent(&parent->transform());
      t.transform().setParent(&r.transform());
      h.setActive(false);
      l.transform().setPosition({-2, 1, 0});
      r.transform().setPosition({2, 1, 3});
      r.transform().setEulerAngles({0, 90, 0});
      t.transform().setLocalPosition({0, 1, 1});  // world (3, 2, 3) under the turned Right
      inactive = &h;
      for (GameObject* o : {&l, &r, &t}) {
        merged.emplace_back(o);
        centres.push_back(o->transform().position());
      }
    }
    if (c.combiner == Combiner::OnRequest) {
      ASSERT_TRUE(CombineMeshRender::instance);
      CombineMeshRender::instance->CombineMesh();
    }
    engine.frame(1.0f / 60);

    // One mesh on the parent, sub-mesh i holding child i's box where that child stood.
    const MeshFilter* filter = parent->getComponent<MeshFilter>();
    ASSERT_TRUE(filter && filter->sharedMesh);
    const engine::Mesh& mesh = *filter->sharedMesh;
    ASSERT_EQ(mesh.subMeshCount(), 3);
    for (int i = 0; i < 3; ++i) {
      Vec3 sum(0);
      for (uint32_t index : mesh.subMeshes[static_cast<size_t>(i)]) sum += mesh.positions[index];
      const Vec3 centre = sum / static_cast<float>(mesh.subMeshes[static_cast<size_t>(i)].size());
      EXPECT_NEAR(glm::length(centre - centres[static_cast<size_t>(i)]), 0, 1e-4f) << "piece " << i;
    }

    // The parent's own renderer is listed first, as every renderer under it is.
    std::vector<MeshRenderer*> renderers;
    parent->getComponents(renderers);
    ASSERT_EQ(renderers.size(), 1u);
    if (c.parentHasRenderer) {
      EXPECT_EQ(renderers[0], ownRenderer);
    }
    const std::vector<std::shared_ptr<Material>> expected =
        c.parentHasRenderer ? std::vector{own, left, right, top} : std::vector{left, right, top};
    EXPECT_EQ(renderers[0]->sharedMaterials, expected);
    EXPECT_FALSE(renderers[0]->castShadows);
    EXPECT_FALSE(renderers[0]->receiveShadows);
    EXPECT_FALSE(renderers[0]->useLightProbes);
    EXPECT_FALSE(renderers[0]->useReflectionProbes);

    // The frame drew the merged mesh, one draw per sub-mesh, and none of the pieces.
    std::vector<std::string> draws;
    for (const auto& d : recorder.meshDraws())
      draws.push_back(d.objectName + "/" + std::to_string(d.subMesh) + "/" + d.materialName);
    EXPECT_EQ(
        draws,
        (c.parentHasRenderer
             ? std::vector<std::string>{"Scenery/0/Own", "Scenery/1/Left", "Scenery/2/Right"}
             : std::vector<std::string>{"Scenery/0/Left", "Scenery/1/Right", "Scenery/2/Top"}));

    for (const auto& h : merged) EXPECT_FALSE(h) << "a merged piece outlived the frame";
    ASSERT_EQ(parent->transform().childCount(), 1);
    EXPECT_EQ(&parent->transform().child(0)->gameObject(), inactive);
    EXPECT_FALSE(inactive->activeSelf());
    EXPECT_EQ(inactive->getComponent<MeshRenderer>()->sharedMaterials[0], hidden);
  }
  EXPECT_FALSE(CombineMeshRender::instance) << "the combiner went with its engine";
}

}  // namespace
}  // namespace tt
