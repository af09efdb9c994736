// The match scene: table with its sensor, judging volumes, serve points, floor, paddles, ball pool,
// camera, interface panels and the match controller, in the order they must wake.
#include "scenes/MatchScene.h"

#include <array>
#include <cstdio>
#include <memory>

#include "ball/BallController.h"
#include "match/GameController.h"
#include "match/ObjectPool.h"
#include "match/PlaneController.h"
#include "paddles/EnemyController.h"
#include "paddles/PlayerMoveController.h"
#include "paddles/PlayerPosChangeController.h"
#include "platform/Camera.h"
#include "platform/Effects.h"
#include "platform/Mesh.h"
#include "platform/MeshPrimitives.h"
#include "platform/Physics.h"
#include "platform/Services.h"
#include "platform/World.h"
#include "presentation/CameraController.h"
#include "presentation/CombineMeshRender.h"
#include "presentation/ProjectorCheck.h"
#include "presentation/ShadowFollowBall.h"
#include "scenes/Arena.h"
#include "scenes/FadeOverlay.h"
#include "scenes/MatchCanvas.h"
#include "scenes/SoundBank.h"

namespace tt::scenes {
namespace {

using engine::Color;
using engine::GameObject;
using engine::Vec3;
using engine::World;
using T = TableLayout;

std::shared_ptr<engine::Material> material(const char* name, Color c) {
  auto m = std::make_shared<engine::Material>();
  m->name = name;
  m->color = c;
  return m;
}

GameObject& meshObject(World& world, engine::Transform* parent, const char* name, Vec3 at,
                       std::shared_ptr<engine::Mesh> mesh,
                       const std::shared_ptr<engine::Material>& mat) {
  GameObject& o = world.createObject(name, parent);
  o.transform().setLocalPosition(at);
  o.addComponent<engine::MeshFilter>().sharedMesh = std::move(mesh);
  o.addComponent<engine::MeshRenderer>().sharedMaterials = {mat};
  return o;
}

GameObject& triggerBox(World& world, engine::Transform* parent, const char* name, Vec3 center,
                       Vec3 size, Index index) {
  GameObject& o = world.createObject(name, parent);
  o.transform().setLocalPosition(center);
  auto& box = o.addComponent<engine::BoxCollider>();
  box.isTrigger = true;
  box.setSize(size);
  o.addComponent<PlaneController>().index = index;
  return o;
}

// The table top (the bounce sensor), its lines and net, on four legs.
void buildTable(World& world) {
  GameObject& table = world.createObject("Table");
  const auto blue = material("TableBlue", {0.08f, 0.27f, 0.55f, 1});
  const auto white = material("TableLine", {0.95f, 0.95f, 0.95f, 1});
  const auto dark = material("TableFrame", {0.12f, 0.12f, 0.13f, 1});

  const float length = T::farZ - T::nearZ;
  const float midZ = (T::farZ + T::nearZ) * 0.5f;
  GameObject& top =
      meshObject(world, &table.transform(), "TableTop", {0, T::topY - T::thickness * 0.5f, midZ},
                 engine::makeBoxMesh({T::halfWidth * 2, T::thickness, length}), blue);
  top.addComponent<engine::BoxCollider>().setSize({T::halfWidth * 2, T::thickness, length});
  top.getComponent<engine::BoxCollider>()->bounciness = 0.8f;
  top.addComponent<PlaneController>();

  // White lines just above the surface: edges and the centre line (drawn, never touched).
  const float lineY = T::topY + 0.001f;
  auto line = [&](const char* name, Vec3 at, Vec3 size) {
    meshObject(world, &table.transform(), name, at, engine::makeBoxMesh(size), white);
  };
  line("LineLeft", {-T::halfWidth + 0.01f, lineY, midZ}, {0.02f, 0.002f, length});
  line("LineRight", {T::halfWidth - 0.01f, lineY, midZ}, {0.02f, 0.002f, length});
  line("LineNear", {0, lineY, T::nearZ + 0.01f}, {T::halfWidth * 2, 0.002f, 0.02f});
  line("LineFar", {0, lineY, T::farZ - 0.01f}, {T::halfWidth * 2, 0.002f, 0.02f});
  line("LineCentre", {0, lineY, midZ}, {0.006f, 0.002f, length});

  // The net is only drawn: the game's rules never meet it.
  meshObject(world, &table.transform(), "Net", {0, T::topY + 0.076f, T::netZ},
             engine::makeBoxMesh({T::halfWidth * 2 + 0.3f, 0.152f, 0.006f}),
             material("Net", {0.9f, 0.9f, 0.9f, 0.7f}));
  for (float x : {-T::halfWidth - 0.15f, T::halfWidth + 0.15f})
    meshObject(world, &table.transform(), "NetPost", {x, T::topY + 0.076f, T::netZ},
               engine::makeCylinderMesh(0.012f, 0.152f, 10), dark);
  for (float x : {-T::halfWidth + 0.1f, T::halfWidth - 0.1f})
    for (float z : {T::nearZ + 0.15f, T::farZ - 0.15f})
      meshObject(world, &table.transform(), "TableLeg", {x, (T::topY - T::thickness) * 0.5f, z},
                 engine::makeBoxMesh({0.05f, T::topY - T::thickness, 0.05f}), dark);
  // The table never moves: the window may keep its picture from frame to frame.
  for (engine::Transform* piece : table.transform().children())
    if (auto* r = piece->gameObject().getComponent<engine::MeshRenderer>()) r->isStatic = true;
}

// The fault-judging band around the table (floor up to the table top) and, beyond it, the
// rally-ending floor and walls. A ball leaving the table area always crosses the band first.
void buildJudgingVolumes(World& world) {
  GameObject& root = world.createObject("JudgingVolumes");
  engine::Transform* r = &root.transform();
  constexpr float reach = 8.0f;  // how far beyond the table the band extends
  // Its top sits a little below the table top, so a ball bouncing right at the edge (resting a
  // few millimetres into the surface) does not touch it.
  constexpr float bandH = T::topY - 0.015f;
  const float x0 = -T::halfWidth, x1 = T::halfWidth, z0 = T::nearZ, z1 = T::farZ;
  const float zMid = (z0 + z1) * 0.5f, zLen = z1 - z0;
  // Left and right strips run the whole length (corners included); near and far strips fill the
  // ends. Each reaches from the floor to the table top.
  triggerBox(world, r, "BandLeft", {x0 - reach * 0.5f, bandH * 0.5f, zMid},
             {reach, bandH, zLen + 2 * reach}, Index::index_01);
  triggerBox(world, r, "BandRight", {x1 + reach * 0.5f, bandH * 0.5f, zMid},
             {reach, bandH, zLen + 2 * reach}, Index::index_01);
  triggerBox(world, r, "BandNear", {0, bandH * 0.5f, z0 - reach * 0.5f}, {x1 - x0, bandH, reach},
             Index::index_01);
  triggerBox(world, r, "BandFar", {0, bandH * 0.5f, z1 + reach * 0.5f}, {x1 - x0, bandH, reach},
             Index::index_01);
  // Out of play: a floor slab under everything, below the band, and walls past its reach.
  constexpr float wall = reach + 1.0f;
  // Its top lies a little below the floor: a ball parked at the world origin between rallies
  // (and made there at the start) must not count as having left play.
  triggerBox(world, r, "OutFloor", {0, -0.3f, zMid}, {2 * wall + 4, 0.5f, zLen + 2 * wall + 4},
             Index::index_02);
  triggerBox(world, r, "OutLeft", {x0 - wall, 5, zMid}, {1, 10, zLen + 2 * wall + 4},
             Index::index_02);
  triggerBox(world, r, "OutRight", {x1 + wall, 5, zMid}, {1, 10, zLen + 2 * wall + 4},
             Index::index_02);
  triggerBox(world, r, "OutNear", {0, 5, z0 - wall}, {2 * wall + 4, 10, 1}, Index::index_02);
  triggerBox(world, r, "OutFar", {0, 5, z1 + wall}, {2 * wall + 4, 10, 1}, Index::index_02);
}

// One paddle: the hit volume (a trigger box sized to the play, not to the drawn blade) on a
// kinematic body, with a blade of red and black rubber and a handle drawn inside it.
GameObject& buildPaddle(World& world, const char* name, Vec3 at, bool player) {
  GameObject& side = world.createObject(player ? "PlayerSide" : "EnemySide");
  GameObject& paddle = world.createObject(name, &side.transform());
  paddle.tag = name;
  paddle.layer = kPaddleLayer;
  paddle.transform().setLocalPosition(at);
  auto& body = paddle.addComponent<engine::Rigidbody>();
  body.setKinematic(true);
  auto& box = paddle.addComponent<engine::BoxCollider>();
  box.isTrigger = true;
  box.setSize({0.40f, 0.50f, 0.30f});
  box.setCenter({0, -0.0f, 0});
  const auto red = material("RubberRed", {0.78f, 0.08f, 0.08f, 1});
  const auto black = material("RubberBlack", {0.05f, 0.05f, 0.05f, 1});
  const auto wood = material("Handle", {0.62f, 0.45f, 0.27f, 1});
  // The player's paddle is rolled about 180 degrees at the centre line, so its model is built
  // upside down: the handle then points to the floor, as the opponent's does.
  const float up = player ? -1.0f : 1.0f;
  meshObject(world, &paddle.transform(), "BladeRed", {0, 0.02f * up, -0.006f},
             engine::makeCylinderMesh(0.078f, 0.006f, 24), red)
      .transform()
      .setLocalEulerAngles({90, 0, 0});
  meshObject(world, &paddle.transform(), "BladeBlack", {0, 0.02f * up, 0.006f},
             engine::makeCylinderMesh(0.078f, 0.006f, 24), black)
      .transform()
      .setLocalEulerAngles({90, 0, 0});
  meshObject(world, &paddle.transform(), "Handle", {0, -0.1f * up, 0},
             engine::makeBoxMesh({0.03f, 0.1f, 0.024f}), wood);
  return paddle;
}

// The hall around the court, merged into a few draws when the match starts.
void buildScenery(World& world) { buildArena(world); }

// The ten floor colours, one per opponent.
std::array<std::shared_ptr<engine::Material>, 10> floorMaterials() {
  static const Color kColors[10] = {{0.55f, 0.16f, 0.14f, 1}, {0.16f, 0.38f, 0.22f, 1},
                                    {0.18f, 0.26f, 0.50f, 1}, {0.48f, 0.36f, 0.16f, 1},
                                    {0.36f, 0.20f, 0.44f, 1}, {0.14f, 0.40f, 0.42f, 1},
                                    {0.50f, 0.24f, 0.32f, 1}, {0.30f, 0.30f, 0.32f, 1},
                                    {0.42f, 0.44f, 0.18f, 1}, {0.22f, 0.18f, 0.16f, 1}};
  std::array<std::shared_ptr<engine::Material>, 10> out;
  for (int i = 0; i < 10; ++i) {
    char name[24];  // room for any int, so the compiler sees no truncation
    std::snprintf(name, sizeof name, "Floor%d", i);
    out[static_cast<size_t>(i)] = material(name, kColors[i]);
  }
  return out;
}

}  // namespace

GameObject& buildBall(World& world) {
  GameObject& ball = world.createObject("Ball");
  ball.tag = "Ball";
  ball.layer = kBallLayer;
  auto& body = ball.addComponent<engine::Rigidbody>();
  body.setKinematic(true);
  body.setContinuousCollision(true);
  auto& sphere = ball.addComponent<engine::SphereCollider>();
  sphere.setRadius(T::ballRadius);
  sphere.bounciness = 0.8f;
  ball.addComponent<engine::MeshFilter>().sharedMesh = engine::makeSphereMesh(T::ballRadius, 16);
  ball.addComponent<engine::MeshRenderer>().sharedMaterials = {
      material("Ball", {1.0f, 0.62f, 0.18f, 1})};
  auto& trail = ball.addComponent<engine::TrailRenderer>();
  trail.time = 0.25f;
  trail.startWidth = 0.05f;
  trail.color = {1.0f, 0.85f, 0.4f, 0.6f};
  trail.emitting = false;
  auto& particles = ball.addComponent<engine::ParticleSystem>();
  particles.setEmission(false);
  // The cast shadow: a soft spot as wide as the ball, aimed down and reaching the table top
  // from the highest flight, on only over the table (so never on the hall around it).
  GameObject& projector = world.createObject("BallProjector", &ball.transform());
  projector.transform().setLocalEulerAngles({90, 0, 0});
  auto& spot = projector.addComponent<engine::Projector>();
  spot.orthographicSize = T::ballRadius;
  spot.farClip = 1.0f;
  spot.color = {0, 0, 0, 0.35f};
  spot.ignoreLayers = 1u << kSceneryLayer;
  projector.addComponent<ProjectorCheck>();
  ball.addComponent<BallController>();
  return ball;
}

void buildMatchScene(World& world, MatchKind kind, SceneLanguage language) {
  // Only ray casts see the touch surface; the paddles' volumes meet nothing but the ball, so a
  // paddle reaching over the table or into a judging volume never reads as a bounce or a fault.
  engine::Physics& physics = engine::physics();
  for (int layer = 0; layer < 32; ++layer) {
    physics.setLayerCollision(kTouchLayer, layer, false);
    physics.setLayerCollision(kPaddleLayer, layer, layer == kBallLayer);
  }

  ensureFadeOverlay(world);
  buildAudioController(world);

  GameObject& cam = world.createObject("Main Camera");
  cam.tag = "MainCamera";
  cam.transform().setLocalPosition({0, 2.65f, -2.55f});
  cam.transform().lookAt({0, 1.25f, 0.9f});
  cam.addComponent<engine::Camera>().fieldOfView = 50.0f;
  cam.addComponent<CameraController>();

  buildTable(world);
  buildJudgingVolumes(world);

  GameObject& model = world.createObject("Model");
  GameObject& plane = world.createObject("Plane", &model.transform());
  plane.addComponent<engine::MeshFilter>().sharedMesh = engine::makePlaneMesh({9.0f, 11.0f}, 4);
  plane.transform().setLocalPosition({0, 0, 0.6f});
  const auto floors = floorMaterials();
  auto& floor = plane.addComponent<engine::MeshRenderer>();
  floor.sharedMaterials = {floors[0]};
  floor.isStatic = true;

  GameObject& touch = world.createObject("TouchSurface");
  touch.layer = kTouchLayer;
  // Top at y 1.555 as before, but 0.2 thick: Bullet's convex-cast ray test misses a 1 cm slab
  // at about one pixel in twenty, and a missed ray puts the paddle over the table.
  touch.transform().setLocalPosition({0, 1.455f, 0.5f});
  auto& touchBox = touch.addComponent<engine::BoxCollider>();
  touchBox.isTrigger = true;
  touchBox.setSize({40.0f, 0.2f, 40.0f});

  world.createObject("Init_point_Player").transform().setLocalPosition({0, 1.45f, -0.5f});
  world.createObject("Init_point_Enemy").transform().setLocalPosition({0, 1.45f, 1.75f});
  world.createObject("DesPoint").transform().setLocalPosition({0, T::topY, 1.2f});

  GameObject& player = buildPaddle(world, "Player", {0, 1.55f, -0.74f}, true);
  player.addComponent<PlayerPosChangeController>();
  player.addComponent<PlayerMoveController>();
  GameObject& enemy = buildPaddle(world, "Enemy", {0, 1.55f, 2.0f}, false);
  enemy.addComponent<EnemyController>();

  // The ball's shadow on the table: a dark disc as wide as the ball, just above the surface.
  GameObject& shadow = world.createObject("BallShadow");
  meshObject(world, &shadow.transform(), "ShadowDisc", {0, 0.003f, 0},
             engine::makeCylinderMesh(T::ballRadius, 0.001f, 16),
             material("BallShadow", {0, 0, 0, 0.35f}));
  shadow.addComponent<ShadowFollowBall>();

  buildMatchCanvas(world, kind, language);
  buildScenery(world);

  GameObject& pool = world.createObject("BallPool");
  pool.addComponent<ObjectPool>().ballTemplate = [](World& w) -> GameObject& {
    return buildBall(w);
  };

  auto& controller = world.createObject("GameController").addComponent<GameController>();
  controller.color = floors;
}

}  // namespace tt::scenes
