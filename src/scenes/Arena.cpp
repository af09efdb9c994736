// The hall around a match, built from boxes, cylinders, spheres and planes in vertex colours,
// grouped into a few parts by where they stand and merged by the match's scenery combiner, so
// that the whole hall is a handful of draws.
#include "scenes/Arena.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <glm/gtc/matrix_transform.hpp>
#include <memory>
#include <string>
#include <vector>

#include "platform/Camera.h"
#include "platform/GameObject.h"
#include "platform/Gui.h"
#include "platform/Math.h"
#include "platform/Mesh.h"
#include "platform/MeshPrimitives.h"
#include "platform/Transform.h"
#include "platform/World.h"
#include "presentation/CameraController.h"
#include "presentation/CombineMeshRender.h"
#include "scenes/MatchScene.h"

namespace tt::scenes {
namespace {

using engine::Color;
using engine::Mat4;
using engine::Material;
using engine::Mesh;
using engine::Vec3;
using T = TableLayout;
using MaterialRef = std::shared_ptr<Material>;

// ---- Deterministic variety --------------------------------------------------------------------

uint32_t mix(uint32_t x) {
  x ^= x >> 16;
  x *= 0x7feb352du;
  x ^= x >> 15;
  x *= 0x846ca68bu;
  x ^= x >> 16;
  return x;
}

float hash01(int a, int b, uint32_t seed) {
  const uint32_t h = mix(static_cast<uint32_t>(a) * 0x9e3779b1u ^ mix(static_cast<uint32_t>(b)) ^
                         seed * 0x85ebca6bu);
  return static_cast<float>(h >> 8) / 16777216.0f;
}

// The crowd's own sequence: the game's shared generator is never drawn on, so building the hall
// leaves every seeded match as it was.
class Dice {
 public:
  explicit Dice(uint32_t seed) : state_(seed) {}
  float unit() {
    state_ = mix(state_ + 0x9e3779b9u);
    return static_cast<float>(state_ >> 8) / 16777216.0f;
  }
  bool chance(float p) { return unit() < p; }
  int below(int n) { return static_cast<int>(unit() * static_cast<float>(n)) % n; }

 private:
  uint32_t state_;
};

// ---- What the camera can never see -------------------------------------------------------------

// The match camera's places (behind the player's end, sliding within its follow band, turned as
// the scene turned it) and, when the scene has set its camera up, what it takes in.
struct View {
  Vec3 eyes[2] = {{-CameraController::kBand, CameraController::kHeight, CameraController::kDepth},
                  {CameraController::kBand, CameraController::kHeight, CameraController::kDepth}};
  bool framed = false;  // the frustum below is known
  Vec3 forward{0, 0, 1}, right{1, 0, 0}, up{0, 1, 0};
  float tanUp = 1, tanSide = 1;  // half the view's height and width at unit distance
};

// The camera of `world`, if it has one yet. The window may be any shape up to 21:9 wide, and a
// little margin all round keeps edge-on pieces.
View viewOf(engine::World& world) {
  View v;
  engine::GameObject* o = world.findWithTag("MainCamera");
  const engine::Camera* camera = o ? o->getComponent<engine::Camera>() : nullptr;
  if (!camera) return v;
  const engine::Transform& t = o->transform();
  const Vec3 at = t.position();
  v.eyes[0] = at - Vec3(CameraController::kBand, 0, 0);
  v.eyes[1] = at + Vec3(CameraController::kBand, 0, 0);
  v.forward = t.forward();
  v.right = t.right();
  v.up = t.up();
  v.tanUp = std::tan(glm::radians(camera->fieldOfView * 0.5f + 2.0f));
  v.tanSide = v.tanUp * 2.4f;
  v.framed = true;
  return v;
}

// Whether the triangle lies wholly outside the view from `eye`: all three corners beyond one
// side of the frustum (or behind the camera).
bool outsideFrom(const View& v, Vec3 eye, const Vec3 (&corners)[3]) {
  int behind = 0, left = 0, rightOut = 0, below = 0, above = 0;
  for (const Vec3& p : corners) {
    const Vec3 d = p - eye;
    const float z = glm::dot(d, v.forward), x = glm::dot(d, v.right), y = glm::dot(d, v.up);
    behind += z < 0.1f;
    left += x < -z * v.tanSide;
    rightOut += x > z * v.tanSide;
    below += y < -z * v.tanUp;
    above += y > z * v.tanUp;
  }
  return behind == 3 || left == 3 || rightOut == 3 || below == 3 || above == 3;
}

// Leaves out every triangle the camera can never see from any of its places, and the vertices
// only they used: those facing away (each piece is a closed solid or a floor facing up, so such
// a triangle is always behind the piece's own front; facing is linear in the eye, so the band's
// two ends decide for all of it) and those wholly out of the view. The renderer draws both
// sides and llvmpipe sets up, bins and clips every triangle it is given, seen or not.
void dropWhatTheCameraCannotSee(Mesh& mesh, const View& view) {
  std::vector<uint32_t> kept;
  for (auto& sub : mesh.subMeshes) {
    kept.clear();
    for (size_t t = 0; t + 2 < sub.size(); t += 3) {
      const Vec3 a = mesh.positions[sub[t]], b = mesh.positions[sub[t + 1]],
                 c = mesh.positions[sub[t + 2]];
      Vec3 n = glm::cross(b - a, c - a);
      if (!mesh.normals.empty()) {
        const Vec3 outward =
            mesh.normals[sub[t]] + mesh.normals[sub[t + 1]] + mesh.normals[sub[t + 2]];
        if (glm::dot(n, outward) < 0) n = -n;
      }
      const Vec3 corners[3] = {a, b, c};
      bool seen = false;
      for (const Vec3& eye : view.eyes)
        seen |= glm::dot(n, eye - a) > 0 && !(view.framed && outsideFrom(view, eye, corners));
      if (seen) kept.insert(kept.end(), {sub[t], sub[t + 1], sub[t + 2]});
    }
    sub = kept;
  }
  // Renumber the vertices still in use.
  constexpr uint32_t kUnused = 0xffffffffu;
  std::vector<uint32_t> remap(mesh.positions.size(), kUnused);
  Mesh out;
  for (auto& sub : mesh.subMeshes) {
    for (uint32_t& i : sub) {
      if (remap[i] == kUnused) {
        remap[i] = static_cast<uint32_t>(out.positions.size());
        out.positions.push_back(mesh.positions[i]);
        if (!mesh.normals.empty()) out.normals.push_back(mesh.normals[i]);
        if (!mesh.uvs.empty()) out.uvs.push_back(mesh.uvs[i]);
        if (!mesh.colors.empty()) out.colors.push_back(mesh.colors[i]);
      }
      i = remap[i];
    }
  }
  mesh.positions = std::move(out.positions);
  mesh.normals = std::move(out.normals);
  mesh.uvs = std::move(out.uvs);
  mesh.colors = std::move(out.colors);
  mesh.recalculateBounds();
  ++mesh.version;
}

// ---- Colours ----------------------------------------------------------------------------------

namespace colour {
constexpr Color wall{0.13f, 0.15f, 0.21f, 1};
constexpr Color pillar{0.22f, 0.24f, 0.29f, 1};
constexpr Color concrete{0.30f, 0.31f, 0.34f, 1};
constexpr Color step{0.42f, 0.43f, 0.46f, 1};
constexpr Color seat{0.10f, 0.26f, 0.56f, 1};
constexpr Color navy{0.05f, 0.10f, 0.28f, 1};
constexpr Color sky{0.16f, 0.52f, 0.84f, 1};
constexpr Color red{0.76f, 0.12f, 0.13f, 1};
constexpr Color white{0.90f, 0.90f, 0.88f, 1};
constexpr Color blue{0.14f, 0.30f, 0.72f, 1};
constexpr Color yellow{0.93f, 0.76f, 0.16f, 1};
constexpr Color green{0.13f, 0.52f, 0.30f, 1};
constexpr Color purple{0.44f, 0.24f, 0.58f, 1};
constexpr Color dark{0.10f, 0.10f, 0.12f, 1};
constexpr Color grey{0.52f, 0.54f, 0.58f, 1};
constexpr Color skin{0.86f, 0.66f, 0.52f, 1};
constexpr Color skinDeep{0.52f, 0.35f, 0.25f, 1};
constexpr Color fair{0.62f, 0.46f, 0.26f, 1};
constexpr Color denim{0.20f, 0.27f, 0.42f, 1};
// Unlit: the lamps' faces and the scoreboards' screens and figures.
constexpr Color glow{1.0f, 0.98f, 0.90f, 1};
constexpr Color screen{0.03f, 0.04f, 0.05f, 1};
constexpr Color led{1.0f, 0.68f, 0.18f, 1};
}  // namespace colour

MaterialRef material(const char* name, Color c, bool unlit) {
  auto m = std::make_shared<Material>();
  m->name = name;
  m->color = c;
  m->unlit = unlit;
  return m;
}

// ---- Collecting pieces ------------------------------------------------------------------------

// The hall's parts: each becomes one child of the combining object and so one sub-mesh (one
// draw). They are split by place, not by colour (colours are per vertex), so that the renderer
// can draw them nearest first and hidden pixels fail the depth test before they are shaded.
enum class Part { Court, FarStand, LeftStand, RightStand, Building, Floor, Lamps, Count };
// Within a part, pieces are drawn in this order: what stands in front first.
enum class Layer { Front, Middle, Back, Count };

constexpr int kParts = static_cast<int>(Part::Count);
constexpr int kLayers = static_cast<int>(Layer::Count);
const char* const kPartNames[kParts] = {"HallCourt",      "HallFarStand", "HallLeftStand",
                                        "HallRightStand", "HallBuilding", "HallFloor",
                                        "HallLamps"};

Mat4 frameAt(Vec3 at, float yawDegrees = 0) {
  return glm::translate(Mat4(1.0f), at) * glm::mat4_cast(engine::quatFromEuler({0, yawDegrees, 0}));
}

class HallBuilder {
 public:
  HallBuilder() {
    lit_ = material("Hall", {1, 1, 1, 1}, false);
    floor_ = material("HallFloor", {0.78f, 0.56f, 0.34f, 1}, false);
    lamps_ = material("HallLamps", {1, 1, 1, 1}, true);
    units_[kBox] = engine::makeBoxMesh({1, 1, 1});
    units_[kBall] = engine::makeSphereMesh(0.5f, 12);
    units_[kRod] = engine::makeCylinderMesh(0.5f, 1, 6);
    units_[kDisc] = engine::makeCylinderMesh(0.5f, 1, 16);
  }

  // Where the next pieces go.
  void to(Part part, Layer layer = Layer::Front) {
    part_ = part;
    layer_ = layer;
  }

  void box(Color c, const Mat4& frame, Vec3 centre, Vec3 size, Vec3 euler = {0, 0, 0}) {
    piece(kBox, c, frame, centre, size, euler);
  }
  void sphere(Color c, const Mat4& frame, Vec3 centre, float radius) {
    piece(kBall, c, frame, centre, Vec3(radius * 2), {0, 0, 0});
  }
  // An upright rod from `base` up by `height`.
  void rod(Color c, const Mat4& frame, Vec3 base, float radius, float height) {
    piece(kRod, c, frame, base + Vec3(0, height * 0.5f, 0), {radius * 2, height, radius * 2},
          {0, 0, 0});
  }
  // A flat disc facing local -z.
  void disc(Color c, const Mat4& frame, Vec3 centre, float radius, float thickness) {
    piece(kDisc, c, frame, centre, {radius * 2, thickness, radius * 2}, {90, 0, 0});
  }
  // A horizontal rectangle facing up.
  // A mesh in world coordinates with colours of its own, standing for `pieces` pieces.
  void laid(std::shared_ptr<const Mesh> mesh, int pieces) {
    parts_[static_cast<int>(part_)][static_cast<int>(layer_)].push_back(
        {std::move(mesh), Mat4(1.0f)});
    pieces_ += pieces;
  }

  ArenaStats finish(engine::World& world) {
    const View view = viewOf(world);
    ArenaStats stats;
    stats.pieces = pieces_;
    stats.materials = 3;
    engine::GameObject& root = world.createObject("Scenery");
    root.layer = kSceneryLayer;
    std::vector<engine::CombineInstance> all;
    for (int p = 0; p < kParts; ++p) {
      all.clear();
      for (const auto& layer : parts_[p]) all.insert(all.end(), layer.begin(), layer.end());
      if (all.empty()) continue;
      auto merged = std::make_shared<Mesh>();
      merged->name = kPartNames[p];
      merged->combineMeshes(all, true);
      dropWhatTheCameraCannotSee(*merged, view);
      for (const auto& sub : merged->subMeshes) stats.triangles += static_cast<int>(sub.size() / 3);
      const Part part = static_cast<Part>(p);
      const MaterialRef& m = part == Part::Floor ? floor_ : (part == Part::Lamps ? lamps_ : lit_);
      engine::GameObject& o = world.createObject(kPartNames[p], &root.transform());
      o.addComponent<engine::MeshFilter>().sharedMesh = std::move(merged);
      auto& renderer = o.addComponent<engine::MeshRenderer>();
      renderer.sharedMaterials = {m};
      renderer.isStatic = true;  // the hall never moves: its picture can be kept
      ++stats.parts;
    }
    // The match asks for the merge once it has chosen the court's colour.
    root.addComponent<CombineMeshRender>();
    return stats;
  }

 private:
  enum Unit { kBox, kBall, kRod, kDisc, kUnits };

  void piece(Unit unit, Color c, const Mat4& frame, Vec3 centre, Vec3 size, Vec3 euler) {
    Mat4 at = frame * glm::translate(Mat4(1.0f), centre);
    if (euler != Vec3(0, 0, 0)) at = at * glm::mat4_cast(engine::quatFromEuler(euler));
    at = at * glm::scale(Mat4(1.0f), size);
    parts_[static_cast<int>(part_)][static_cast<int>(layer_)].push_back({coloured(unit, c), at});
    ++pieces_;
  }

  // The unit mesh in one colour, made once per colour.
  std::shared_ptr<const Mesh> coloured(Unit unit, Color c) {
    for (const Tinted& t : tinted_)
      if (t.unit == unit && t.colour == c) return t.mesh;
    auto m = std::make_shared<Mesh>(*units_[unit]);
    m->colors.assign(m->positions.size(), c);
    tinted_.push_back({unit, c, m});
    return m;
  }

  struct Tinted {
    Unit unit;
    Color colour;
    std::shared_ptr<const Mesh> mesh;
  };
  MaterialRef lit_, floor_, lamps_;
  std::shared_ptr<Mesh> units_[kUnits];
  std::vector<Tinted> tinted_;
  std::vector<engine::CombineInstance> parts_[kParts][kLayers];
  Part part_ = Part::Court;
  Layer layer_ = Layer::Front;
  int pieces_ = 0;
};

// ---- Hall layout (world units; the table's centre is at z 0.575) ------------------------------

constexpr float kHallHalfWidth = 12.0f;  // side walls
constexpr float kHallNear = -7.5f;       // the wall behind the player
constexpr float kHallFar = 12.6f;        // the wall behind the far stand
constexpr float kHallHeight = 7.0f;

// The court: its barriers (the judging volumes lie well inside them) and its coloured floor,
// "Model"/"Plane", which the match builds: 9 by 11 around z 0.6.
constexpr float kCourtNear = -4.0f;
constexpr float kCourtFar = 5.2f;
constexpr float kCourtHalfWidth = 4.2f;
constexpr float kBarrierHeight = 0.72f;
constexpr float kCourtFloorHalfWidth = 4.5f;
constexpr float kCourtFloorNear = -4.9f;
constexpr float kCourtFloorFar = 6.1f;

// Stands: a parapet, then rows each 0.85 deep and 0.45 higher than the one before.
constexpr float kParapet = 0.15f;
constexpr float kRowDepth = 0.85f;
constexpr float kRowRise = 0.45f;
constexpr float kFirstRow = 0.5f;
constexpr float kTreadLip = 0.1f;
constexpr float kSeatPitch = 0.55f;
constexpr float kFarStandFront = 6.45f;
constexpr float kFarStandHalfWidth = 6.7f;
constexpr int kFarRows = 6;
constexpr float kSideStandFront = 6.75f;
constexpr int kSideRows = 5;
// A stand's top: the walkway behind its last row, a step above it. The walls begin just below
// it, as the stands hide them lower down.
constexpr float standTop(int rows) { return kFirstRow + static_cast<float>(rows) * kRowRise; }

class Hall {
 public:
  explicit Hall(HallBuilder& b) : b_(b) {}

  // Wooden floor round the court, walls, pillars and the ceiling. The floor runs only where it
  // shows, between the court and the stands, and the walls only above the stands: what lies
  // behind the stands would cost its pixels' depth tests for nothing.
  void building() {
    b_.to(Part::Floor);
    const float floorNear = kHallNear;
    const float floorFar = kFarStandFront + 0.05f;
    const float sideOut = kSideStandFront + 0.1f;
    const float sideWidth = sideOut - kCourtFloorHalfWidth;
    boards(-kCourtFloorHalfWidth - sideWidth, -kCourtFloorHalfWidth, floorNear, floorFar);
    boards(kCourtFloorHalfWidth, kCourtFloorHalfWidth + sideWidth, floorNear, floorFar);
    boards(-kCourtFloorHalfWidth, kCourtFloorHalfWidth, kCourtFloorFar, floorFar);
    boards(-kCourtFloorHalfWidth, kCourtFloorHalfWidth, kHallNear, kCourtFloorNear);

    b_.to(Part::Building);
    const Mat4 world(1.0f);
    const float midZ = (kHallNear + kHallFar) * 0.5f, lenZ = kHallFar - kHallNear;
    const float h = kHallHeight;
    const float farFoot = standTop(kFarRows) - 0.1f, sideFoot = standTop(kSideRows) - 0.1f;
    b_.box(colour::wall, world, {0, (h + farFoot) * 0.5f, kHallFar + 0.1f},
           {kHallHalfWidth * 2 + 0.4f, h - farFoot, 0.2f});
    const float upper = h - sideFoot, upperY = (h + sideFoot) * 0.5f;
    b_.box(colour::wall, world, {0, h * 0.5f, kHallNear - 0.1f},
           {kHallHalfWidth * 2 + 0.4f, h, 0.2f});
    for (float side : {-1.0f, 1.0f}) {
      b_.box(colour::wall, world, {side * (kHallHalfWidth + 0.1f), upperY, midZ},
             {0.2f, upper, lenZ});
      for (float z = kHallNear + 2.0f; z < kHallFar; z += 4.0f)
        b_.box(colour::pillar, world, {side * (kHallHalfWidth - 0.15f), upperY, z},
               {0.3f, upper, 0.4f});
      b_.box(colour::sky, world, {side * (kHallHalfWidth - 0.02f), 5.4f, midZ},
             {0.02f, 0.5f, lenZ});
    }
    b_.box(colour::sky, world, {0, 5.4f, kHallFar - 0.02f}, {kHallHalfWidth * 2, 0.5f, 0.02f});
    b_.box(colour::wall, world, {0, h + 0.1f, midZ},
           {kHallHalfWidth * 2 + 0.4f, 0.2f, lenZ + 0.4f});
  }

  // Long fittings hung over the table and the court, more over the stands, on two trusses.
  void lights() {
    const Mat4 world(1.0f);
    auto fitting = [&](Vec3 at, float length) {
      b_.to(Part::Building);
      b_.box(colour::grey, world, at, {length, 0.12f, 0.34f});
      for (float s : {-0.4f, 0.4f})
        b_.rod(colour::dark, world, at + Vec3(s * length, 0.06f, 0), 0.008f, kHallHeight - at.y);
      b_.to(Part::Lamps);
      b_.box(colour::glow, world, at - Vec3(0, 0.065f, 0), {length - 0.08f, 0.01f, 0.26f});
    };
    for (float x : {-1.3f, 1.3f})
      for (float z : {-0.6f, T::netZ, 1.75f}) fitting({x, 4.6f, z}, 1.3f);
    for (float z = -2.5f; z < 11.0f; z += 3.4f) {
      fitting({-3.2f, 5.2f, z}, 1.6f);
      fitting({3.2f, 5.2f, z}, 1.6f);
      fitting({-8.8f, 6.0f, z}, 1.6f);
      fitting({8.8f, 6.0f, z}, 1.6f);
    }
    for (float x = -6.0f; x <= 6.01f; x += 3.0f) fitting({x, 6.0f, 9.0f}, 1.6f);
    b_.to(Part::Building);
    for (float x : {-1.3f, 1.3f})
      b_.box(colour::grey, world, {x, 6.9f, 1.0f}, {0.12f, 0.12f, 9.0f});
  }

  // Low boards round the court, each with a coloured panel on its inner face.
  void barriers() {
    b_.to(Part::Court, Layer::Back);
    int n = 0;
    auto run = [&](Vec3 from, Vec3 to, int count, float yaw) {
      const float width = glm::length(to - from) / static_cast<float>(count) - 0.02f;
      for (int i = 0; i < count; ++i) {
        const float t = (static_cast<float>(i) + 0.5f) / static_cast<float>(count);
        barrier(frameAt(from + (to - from) * t, yaw), width, n++);
      }
    };
    const float x = kCourtHalfWidth, z0 = kCourtNear, z1 = kCourtFar;
    run({-x, 0, z1}, {x, 0, z1}, 7, 0);     // behind the opponent, inner face to -z
    run({-x, 0, z0}, {x, 0, z0}, 7, 180);   // behind the player
    run({-x, 0, z0}, {-x, 0, z1}, 8, -90);  // left, inner face to +x
    run({x, 0, z0}, {x, 0, z1}, 8, 90);     // right
  }

  void stands() {
    stand(Part::FarStand, frameAt({0, 0, kFarStandFront}, 0), kFarStandHalfWidth * 2, kFarRows,
          {-2.3f, 2.3f}, 0.82f, kCourtHalfWidth, 101);
    // Along both sides, from level with the player to the far wall.
    const float from = -2.0f, to = kHallFar - 0.6f;
    const float mid = (from + to) * 0.5f, length = to - from;
    stand(Part::LeftStand, frameAt({-kSideStandFront, 0, mid}, -90), length, kSideRows,
          {-2.3f, 2.7f}, 0.72f, 0.0f, 202);
    stand(Part::RightStand, frameAt({kSideStandFront, 0, mid}, 90), length, kSideRows,
          {-2.7f, 2.3f}, 0.72f, 0.0f, 303);
    // The walkways behind the top rows, a step up from them, to the walls.
    walkway(Part::FarStand, frameAt({0, 0, kFarStandFront}, 0), kFarStandHalfWidth * 2, kFarRows,
            kHallFar - kFarStandFront);
    walkway(Part::LeftStand, frameAt({-kSideStandFront, 0, mid}, -90), length, kSideRows,
            kHallHalfWidth - kSideStandFront);
    walkway(Part::RightStand, frameAt({kSideStandFront, 0, mid}, 90), length, kSideRows,
            kHallHalfWidth - kSideStandFront);
  }

  // The umpire's table and chair at the net's line beside the court, facing the table.
  void umpire() {
    b_.to(Part::Court, Layer::Front);
    const Mat4 f = frameAt({-2.4f, 0, T::netZ}, -90);
    Person umpire;
    umpire.shirt = colour::navy;
    umpire.trousers = colour::grey;
    umpire.skin = colour::skin;
    umpire.hair = colour::dark;
    umpire.hasHair = true;
    umpire.close = true;
    person(f * glm::translate(Mat4(1.0f), {0, 0, 0.06f}), 0.475f, umpire);
    // Table: top, a skirt on the three sides the court sees, the flip scoreboard on it.
    b_.box(colour::white, f, {0, 0.74f, -0.58f}, {0.95f, 0.04f, 0.5f});
    b_.box(colour::sky, f, {0, 0.40f, -0.82f}, {0.95f, 0.64f, 0.02f});
    for (float s : {-1.0f, 1.0f})
      b_.box(colour::sky, f, {s * 0.465f, 0.40f, -0.58f}, {0.02f, 0.64f, 0.48f});
    b_.box(colour::navy, f, {0, 0.50f, -0.835f}, {0.6f, 0.08f, 0.01f});
    b_.box(colour::dark, f, {0, 0.775f, -0.70f}, {0.42f, 0.03f, 0.14f});
    for (float s : {-1.0f, 1.0f}) {
      // A stack of cards leaning back on its stand, the rings along the top.
      b_.box(colour::white, f, {s * 0.1f, 0.89f, -0.74f}, {0.15f, 0.2f, 0.02f}, {-12, 0, 0});
      b_.box(colour::grey, f, {s * 0.1f, 0.995f, -0.72f}, {0.13f, 0.015f, 0.03f});
    }
    // The chair: four legs, the seat and a back.
    for (float sx : {-0.2f, 0.2f})
      for (float sz : {-0.12f, 0.24f}) b_.rod(colour::grey, f, {sx, 0, sz}, 0.015f, 0.43f);
    b_.box(colour::dark, f, {0, 0.45f, 0.06f}, {0.48f, 0.05f, 0.44f});
    b_.box(colour::dark, f, {0, 0.75f, 0.27f}, {0.48f, 0.5f, 0.04f});
  }

  // An electronic scoreboard on a stand at each far corner of the court, turned to the table.
  void scoreboards() {
    for (float side : {-1.0f, 1.0f}) {
      const Mat4 f = frameAt({side * 3.3f, 0, 4.75f}, side * 24.0f);
      b_.to(Part::Court, Layer::Middle);
      for (float s : {-0.36f, 0.36f}) b_.rod(colour::grey, f, {s, 0, 0}, 0.025f, 0.72f);
      b_.box(colour::dark, f, {0, 0.02f, 0}, {0.9f, 0.04f, 0.3f});
      b_.box(colour::navy, f, {0, 0.99f, 0}, {0.92f, 0.56f, 0.09f});
      b_.to(Part::Lamps);
      b_.box(colour::screen, f, {0, 0.99f, -0.047f}, {0.84f, 0.48f, 0.005f});
      // Two rows: a side's colour, its name as a line of lit dots, its game lamps. No figures:
      // the board stands still while the score moves on.
      const float rows[2] = {1.11f, 0.87f};
      const Color tags[2] = {colour::red, colour::blue};
      for (int r = 0; r < 2; ++r) {
        const float y = rows[r];
        b_.box(tags[r], f, {-0.33f, y, -0.052f}, {0.1f, 0.14f, 0.004f});
        b_.box(colour::led, f, {-0.05f, y, -0.052f}, {0.34f, 0.045f, 0.004f});
        for (int g = 0; g < 3; ++g)
          b_.box(colour::navy, f, {0.2f + 0.065f * static_cast<float>(g), y, -0.052f},
                 {0.04f, 0.04f, 0.004f});
      }
    }
  }

 private:
  // Wooden flooring over x0..x1, z0..z1: planks a quarter metre wide running along z, each laid
  // in boards of its own length (1.2 to 2 m) from an offset of its own, every board a shade of
  // the wood. Colours per vertex, so the floor needs no texture (on llvmpipe a textured surface
  // costs a shader of its own to compile and more to shade). Each plank is cut wherever its own
  // or a neighbour's boards end, with the corners computed alike on both sides, so that no edge
  // ends in the middle of another and no pixel falls between them.
  void boards(float x0, float x1, float z0, float z1) {
    constexpr float kPlankWidth = 0.25f;
    constexpr int kShades = 16;
    constexpr float kY = -0.005f;
    struct Plank {
      float length, offset;
    };
    const auto plankOf = [](int plank) {
      const float length = 1.17f + 0.86f * hash01(plank, 7, 11);
      return Plank{length, hash01(plank, 3, 5) * length};
    };
    const auto addEnds = [&](int plank, std::vector<float>& ends) {
      const Plank p = plankOf(plank);
      for (int board = static_cast<int>(std::floor((z0 + p.offset) / p.length)) + 1;
           static_cast<float>(board) * p.length - p.offset < z1; ++board)
        ends.push_back(static_cast<float>(board) * p.length - p.offset);
    };
    auto mesh = std::make_shared<Mesh>();
    mesh->name = "HallFloorBoards";
    mesh->subMeshes.resize(1);
    std::vector<float> ends;
    int pieces = 0;
    for (int plank = static_cast<int>(std::floor(x0 / kPlankWidth));
         static_cast<float>(plank) * kPlankWidth < x1; ++plank) {
      const float left = std::max(x0, static_cast<float>(plank) * kPlankWidth);
      const float right = std::min(x1, static_cast<float>(plank + 1) * kPlankWidth);
      if (right - left < 1e-3f) continue;
      ends = {z0, z1};
      for (int n = plank - 1; n <= plank + 1; ++n) addEnds(n, ends);
      std::sort(ends.begin(), ends.end());
      ends.erase(std::unique(ends.begin(), ends.end()), ends.end());
      const Plank p = plankOf(plank);
      for (size_t k = 0; k + 1 < ends.size(); ++k) {
        const float near = ends[k], far = ends[k + 1];
        const int board = static_cast<int>(std::floor((0.5f * (near + far) + p.offset) / p.length));
        // The seams between boards are a shade darker on average than the wood.
        const int shade = static_cast<int>(hash01(plank, board, 23) * kShades);
        const float l = 0.975f * (0.80f + 0.17f * (static_cast<float>(shade) + 0.5f) / kShades);
        const Color c{l, l * 0.97f, l * 0.92f, 1};
        const auto first = static_cast<uint32_t>(mesh->positions.size());
        for (const Vec3& corner : {Vec3(left, kY, near), Vec3(left, kY, far), Vec3(right, kY, far),
                                   Vec3(right, kY, near)}) {
          mesh->positions.push_back(corner);
          mesh->normals.push_back({0, 1, 0});
          mesh->uvs.push_back({0, 0});
          mesh->colors.push_back(c);
        }
        // Clockwise seen from above, as the plane's own triangles.
        mesh->subMeshes[0].insert(mesh->subMeshes[0].end(),
                                  {first, first + 2, first + 3, first, first + 1, first + 2});
      }
      ++pieces;
    }
    mesh->recalculateBounds();
    b_.laid(std::move(mesh), pieces);
  }

  struct Person {
    Color shirt, trousers, skin, hair;
    bool hasHair = false;
    bool cheering = false;
    bool close = false;  // near the camera: a round head
  };

  void barrier(const Mat4& f, float w, int n) {
    // The board in its panel's colour, a navy frame round the panel and the design on it: the
    // pieces overlap only at the frame and the design, so few pixels are drawn twice.
    const float pw = w - 0.12f, ph = 0.44f, pc = 0.38f, fz = -0.022f, dz = -0.024f;
    static constexpr Color kPanels[4] = {colour::blue, colour::sky, colour::white, colour::green};
    b_.box(kPanels[n % 4], f, {0, 0.37f, 0}, {w, 0.62f, 0.04f});
    b_.box(colour::navy, f, {0, 0.64f, fz}, {w, 0.08f, 0.004f});
    b_.box(colour::navy, f, {0, 0.11f, fz}, {w, 0.1f, 0.004f});
    for (float s : {-1.0f, 1.0f})
      b_.box(colour::navy, f, {s * (w - 0.06f) * 0.5f, pc, fz}, {0.06f, ph, 0.004f});
    b_.box(colour::dark, f, {0, kBarrierHeight - 0.02f, 0}, {w + 0.02f, 0.04f, 0.07f});
    b_.box(colour::dark, f, {0, 0.03f, 0}, {w + 0.02f, 0.06f, 0.07f});
    for (float s : {-0.35f, 0.35f})
      b_.box(colour::dark, f, {s * w, 0.13f, 0.17f}, {0.04f, 0.26f, 0.3f});
    // Four designs, so that neighbours differ; shapes only, no names.
    switch (n % 4) {
      case 0:
        b_.box(colour::white, f, {0, pc, dz}, {pw, 0.07f, 0.003f});
        break;
      case 1:
        b_.disc(colour::white, f, {-pw * 0.25f, pc, dz}, 0.13f, 0.003f);
        b_.box(colour::white, f, {pw * 0.15f, 0.42f, dz}, {pw * 0.35f, 0.05f, 0.003f});
        b_.box(colour::white, f, {pw * 0.1f, 0.33f, dz}, {pw * 0.25f, 0.03f, 0.003f});
        break;
      case 2:
        b_.box(colour::navy, f, {-0.1f, pc, dz}, {0.05f, 0.36f, 0.003f}, {0, 0, 35});
        b_.box(colour::navy, f, {0.1f, pc, dz}, {0.05f, 0.36f, 0.003f}, {0, 0, -35});
        b_.box(colour::red, f, {0, 0.19f, dz}, {pw, 0.04f, 0.003f});
        break;
      default:
        b_.box(colour::yellow, f, {0, 0.45f, dz}, {pw, 0.05f, 0.003f});
        b_.box(colour::white, f, {0, 0.32f, dz}, {pw * 0.6f, 0.04f, 0.003f});
        break;
    }
  }

  // The walkway behind a stand's top row, reaching `reach` from its front (in its frame).
  void walkway(Part part, const Mat4& f, float width, int rows, float reach) {
    const float back = kParapet + static_cast<float>(rows) * kRowDepth;
    const float top = standTop(rows);
    b_.to(part, Layer::Back);
    b_.box(colour::concrete, f, {0, top - kRowRise * 0.5f, (back + reach) * 0.5f},
           {width, kRowRise, reach - back});
  }

  // A stand in frame `f`: its front along the local x axis, facing -z, rows rising towards +z;
  // aisles (stairs, no seats) at the given local x; seats taken with the given share; the
  // parapet's foot hidden by the court's barrier within `hiddenParapet` of the middle.
  void stand(Part part, const Mat4& f, float width, int rows, const std::vector<float>& aisles,
             float taken, float hiddenParapet, uint32_t seed) {
    Dice dice(seed);
    // Parapet with a ribbon of colour along its face.
    b_.to(part, Layer::Front);
    // Where the court's barrier stands in front, its lower part never shows: left out there.
    const float hidden = std::min(hiddenParapet, width * 0.5f);
    const float foot = 0.3f, outer = width * 0.5f - hidden;
    b_.box(colour::navy, f, {0, (1.0f + foot) * 0.5f, kParapet * 0.5f},
           {hidden * 2, 1.0f - foot, kParapet});
    if (outer > 0)
      for (float s : {-1.0f, 1.0f})
        b_.box(colour::navy, f, {s * (hidden + outer * 0.5f), 0.5f, kParapet * 0.5f},
               {outer, 1.0f, kParapet});
    b_.box(colour::sky, f, {0, 0.72f, -0.003f}, {width, 0.24f, 0.004f});
    b_.box(colour::white, f, {0, 0.57f, -0.003f}, {width, 0.025f, 0.004f});
    b_.box(colour::grey, f, {0, 1.02f, kParapet * 0.5f}, {width + 0.02f, 0.04f, kParapet + 0.06f});
    for (int k = 0; k < rows; ++k) {
      const float front = kParapet + static_cast<float>(k) * kRowDepth;
      const float top = kFirstRow + static_cast<float>(k) * kRowRise;
      // Each row a tread on a shallow lip; the risers between stay in the dark. Seen from the
      // court the fans hide most of a riser, and on llvmpipe every pixel drawn costs, hidden or
      // not: a whole layer of the stands' area for little to see.
      b_.to(part, Layer::Back);
      b_.box(colour::concrete, f, {0, top - kTreadLip * 0.5f, front + kRowDepth * 0.5f},
             {width - 0.4f, kTreadLip, kRowDepth});
      b_.to(part, Layer::Middle);
      for (float a : aisles)
        b_.box(colour::step, f, {a, top + kRowRise * 0.25f, front + kRowDepth * 0.75f},
               {0.9f, kRowRise * 0.5f, kRowDepth * 0.5f});
      for (float x = -width * 0.5f + 0.5f; x <= width * 0.5f - 0.5f; x += kSeatPitch) {
        bool inAisle = false;
        for (float a : aisles) inAisle |= std::fabs(x - a) < 0.7f;
        if (inAisle) continue;
        seat(part, f * glm::translate(Mat4(1.0f), {x, top, front + 0.42f}), dice,
             dice.chance(taken));
      }
    }
  }

  // A seat on a tread (frame on the tread under the seat's centre, facing -z) and its fan.
  void seat(Part part, const Mat4& f, Dice& dice, bool taken) {
    // A taken seat shows nothing past its fan, so only empty seats are built.
    if (!taken) {
      b_.to(part, Layer::Middle);
      b_.box(colour::seat, f, {0, 0.64f, 0.21f}, {0.46f, 0.46f, 0.05f});
      b_.box(colour::seat, f, {0, 0.42f, 0}, {0.46f, 0.05f, 0.4f});
      return;
    }
    static constexpr Color kShirts[8] = {colour::red,    colour::white, colour::blue,
                                         colour::yellow, colour::green, colour::dark,
                                         colour::purple, colour::sky};
    Person who;
    who.shirt = kShirts[dice.below(8)];
    who.trousers = dice.chance(0.55f) ? colour::dark : colour::denim;
    who.skin = dice.chance(0.72f) ? colour::skin : colour::skinDeep;
    const float hair = dice.unit();
    who.hasHair = hair < 0.86f;
    who.hair = hair < 0.6f ? colour::dark : colour::fair;
    who.cheering = dice.chance(0.16f);
    // Not everyone sits squarely.
    const float turn = (dice.unit() - 0.5f) * 24.0f;
    b_.to(part, Layer::Front);
    person(f * glm::mat4_cast(engine::quatFromEuler({0, turn, 0})), 0.445f, who);
  }

  // A seated figure facing local -z, the top of its seat at `seatY`; frame under the seat.
  void person(const Mat4& f, float seatY, const Person& who) {
    const float hip = seatY + 0.07f;
    b_.box(who.shirt, f, {0, hip + 0.26f, 0.05f}, {0.40f, 0.50f, 0.24f});  // body and arms
    if (who.close) {
      b_.sphere(who.skin, f, {0, hip + 0.64f, 0.04f}, 0.105f);
      if (who.hasHair) b_.sphere(who.hair, f, {0, hip + 0.67f, 0.06f}, 0.1f);
    } else {
      // In the stands a few pixels across: a box head shows as well as a round one, for fewer
      // and larger triangles. The hair sits a little larger over its top and back.
      b_.box(who.skin, f, {0, hip + 0.64f, 0.04f}, {0.19f, 0.22f, 0.2f});
      if (who.hasHair) b_.box(who.hair, f, {0, hip + 0.72f, 0.055f}, {0.21f, 0.08f, 0.2f});
    }
    if (who.cheering)
      for (float s : {-1.0f, 1.0f})
        b_.box(who.shirt, f, {s * 0.25f, hip + 0.72f, 0.03f}, {0.09f, 0.5f, 0.09f},
               {0, 0, -s * 18});
    b_.box(who.trousers, f, {0, hip, -0.17f}, {0.36f, 0.14f, 0.42f});  // thighs
  }

  HallBuilder& b_;
};

}  // namespace

ArenaStats buildArena(engine::World& world) {
  HallBuilder builder;
  Hall hall(builder);
  hall.umpire();
  hall.scoreboards();
  hall.barriers();
  hall.stands();
  hall.building();
  hall.lights();
  return builder.finish(world);
}

}  // namespace tt::scenes
