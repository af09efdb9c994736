// The hall around the match: many pieces, merged into one renderer of a sub-mesh per material,
// inside the triangle budget, leaving the court's colours and the shared generator to the match.
#include "scenes/Arena.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <tuple>

#include "data/GameData.h"
#include "match/GameController.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Gui.h"
#include "platform/Mesh.h"
#include "platform/Random.h"
#include "platform/Transform.h"
#include "platform/headless/NullRenderer.h"
#include "scenes/Scenes.h"

namespace tt {
namespace {

using engine::GameObject;
using engine::MeshFilter;
using engine::MeshRenderer;

int triangles(const engine::Mesh& mesh) {
  int n = 0;
  for (const auto& sub : mesh.subMeshes) n += static_cast<int>(sub.size() / 3);
  return n;
}

class ArenaTest : public ::testing::Test {
 protected:
  void SetUp() override {
    savedOpp_ = GameData::oppCountry;
    engine_.setRenderer(std::make_unique<engine::headless::NullRenderer>());
    scenes::registerAll(engine_.scenes());
  }
  void TearDown() override { GameData::oppCountry = savedOpp_; }

  void load(const char* scene) {
    ASSERT_TRUE(engine_.scenes().loadSceneNow(scene));
    engine_.frame(1.0f / 60.0f);
  }
  const engine::headless::NullRenderer& recorder() {
    return static_cast<const engine::headless::NullRenderer&>(*engine_.renderer());
  }

  engine::Engine engine_;
  int savedOpp_ = 1;
};

TEST_F(ArenaTest, ManyPiecesBecomeOneRendererWithOneSubMeshPerMaterial) {
  // Built on its own, before any match merges it: one child per part.
  scenes::ArenaStats stats;
  {
    engine::World::ConstructionScope scope(engine_.world());
    stats = scenes::buildArena(engine_.world());
  }
  GameObject* built = engine_.world().find("Scenery");
  ASSERT_NE(built, nullptr);
  EXPECT_GE(stats.pieces, 1000) << "a hall of many small parts";
  EXPECT_EQ(built->transform().childCount(), stats.parts);
  EXPECT_LE(stats.parts, 8);
  EXPECT_EQ(built->layer, scenes::kSceneryLayer);

  // In the match the scenery combiner has merged them by the first frame's end.
  load("SCENE_CLASSIC_EN");
  GameObject* scenery = engine_.world().find("Scenery");
  ASSERT_NE(scenery, nullptr);
  EXPECT_EQ(scenery->transform().childCount(), 0);
  const auto* filter = scenery->getComponent<MeshFilter>();
  const auto* renderer = scenery->getComponent<MeshRenderer>();
  ASSERT_NE(filter, nullptr);
  ASSERT_NE(renderer, nullptr);
  ASSERT_TRUE(filter->sharedMesh);
  EXPECT_EQ(filter->sharedMesh->subMeshCount(), stats.parts);
  EXPECT_EQ(static_cast<int>(renderer->sharedMaterials.size()), stats.parts);
  // Built on its own there was no camera to say what it never sees; in the match there is.
  EXPECT_LT(triangles(*filter->sharedMesh), stats.triangles);
  EXPECT_GT(triangles(*filter->sharedMesh), stats.triangles / 3);
  std::set<const engine::Material*> materials;
  for (const auto& m : renderer->sharedMaterials) {
    ASSERT_NE(m, nullptr);
    materials.insert(m.get());
  }
  EXPECT_EQ(static_cast<int>(materials.size()), stats.materials);
  EXPECT_EQ(filter->sharedMesh->colors.size(), filter->sharedMesh->positions.size())
      << "the pieces keep their colours per vertex";

  engine_.frame(1.0f / 60.0f);
  int sceneryDraws = 0;
  for (const auto& d : recorder().meshDraws()) sceneryDraws += d.objectName == "Scenery";
  EXPECT_EQ(sceneryDraws, stats.parts);
}

TEST_F(ArenaTest, TheWholeMatchSceneStaysWithinItsTriangleBudget) {
  for (const char* scene : {"SCENE_CLASSIC_EN", "SCENE_CHALLENGE_CN"}) {
    SCOPED_TRACE(scene);
    load(scene);
    int total = 0, hall = 0;
    for (const GameObject* o : engine_.world().objects())
      if (const auto* f = o->getComponent<MeshFilter>(); f && f->sharedMesh) {
        total += triangles(*f->sharedMesh);
        if (o->name == "Scenery") hall = triangles(*f->sharedMesh);
      }
    EXPECT_GT(hall, total / 2) << "the hall is most of the scene";
    EXPECT_LT(total, 40000);
  }
}

// Every triangle the hall keeps faces one of the places the follow camera can stand: the rest
// could never be seen and would only cost the rasteriser.
TEST_F(ArenaTest, TheMergedHallKeepsOnlyFacesTheCameraCanSee) {
  load("SCENE_CLASSIC_EN");
  const auto* filter = engine_.world().find("Scenery")->getComponent<MeshFilter>();
  const engine::Mesh& mesh = *filter->sharedMesh;
  const engine::Vec3 eyes[2] = {{-0.25f, 2.65f, -2.55f}, {0.25f, 2.65f, -2.55f}};
  int checked = 0, away = 0;
  for (const auto& sub : mesh.subMeshes)
    for (size_t t = 0; t + 2 < sub.size(); t += 3) {
      const engine::Vec3 a = mesh.positions[sub[t]], b = mesh.positions[sub[t + 1]],
                         c = mesh.positions[sub[t + 2]];
      engine::Vec3 n = glm::cross(b - a, c - a);
      if (glm::dot(n, mesh.normals[sub[t]]) < 0) n = -n;
      bool seen = false;
      for (const auto& eye : eyes) seen |= glm::dot(n, eye - a) > 0;
      away += !seen;
      ++checked;
    }
  EXPECT_GT(checked, 1000);
  EXPECT_EQ(away, 0);
}

TEST_F(ArenaTest, TheCourtFloorStillTakesTheOpponentsColour) {
  for (int opp : {1, 4, 10}) {
    SCOPED_TRACE(opp);
    GameData::oppCountry = opp;
    load("SCENE_CLASSIC_EN");
    GameObject* model = engine_.world().find("Model");
    ASSERT_NE(model, nullptr);
    engine::Transform* plane = model->transform().find("Plane");
    ASSERT_NE(plane, nullptr);
    const auto* floor = plane->gameObject().getComponent<MeshRenderer>();
    ASSERT_NE(floor, nullptr);
    ASSERT_TRUE(GameController::instance);
    EXPECT_EQ(floor->sharedMaterial(),
              GameController::instance->color[static_cast<size_t>(opp - 1)]);
  }
}

TEST_F(ArenaTest, NothingIsTexturedAndTheHallFloorIsLaidInBoardsOfManyShades) {
  load("SCENE_CLASSIC_EN");
  GameObject* top = engine_.world().find("TableTop");
  ASSERT_NE(top, nullptr);
  EXPECT_EQ(top->getComponent<MeshRenderer>()->sharedMaterial()->texture, nullptr);

  const auto* scenery = engine_.world().find("Scenery")->getComponent<MeshRenderer>();
  const auto* mesh = engine_.world().find("Scenery")->getComponent<MeshFilter>()->sharedMesh.get();
  ASSERT_EQ(mesh->colors.size(), mesh->positions.size());
  int floors = 0;
  for (size_t i = 0; i < scenery->sharedMaterials.size(); ++i) {
    const auto& m = scenery->sharedMaterials[i];
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->texture, nullptr) << m->name;
    if (m->name != "HallFloor") continue;
    ++floors;
    ASSERT_LT(i, mesh->subMeshes.size());
    std::set<std::tuple<float, float, float>> shades;
    for (uint32_t v : mesh->subMeshes[i]) {
      const engine::Color c = mesh->colors[v];
      shades.insert({c.r, c.g, c.b});
      EXPECT_GT(c.r, c.b) << "wood is warmer than grey";
    }
    EXPECT_GE(shades.size(), 8u) << "neighbouring boards differ";
  }
  EXPECT_EQ(floors, 1);
}

TEST_F(ArenaTest, BuildingTheHallDrawsNothingFromTheSharedGenerator) {
  engine::Random reference(77);
  engine_.random().setSeed(77);
  {
    engine::World::ConstructionScope scope(engine_.world());
    scenes::buildArena(engine_.world());
  }
  for (int i = 0; i < 8; ++i) EXPECT_EQ(engine_.random().nextU32(), reference.nextU32());
}

}  // namespace
}  // namespace tt
