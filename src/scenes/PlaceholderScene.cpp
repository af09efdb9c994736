// A small stand-in scene until the real menus and matches exist: overlay, sound, merged scenery.
#include <memory>

#include "platform/Mesh.h"
#include "platform/MeshPrimitives.h"
#include "platform/World.h"
#include "presentation/ComBineModel.h"
#include "scenes/FadeOverlay.h"
#include "scenes/PlaceholderDemo.h"
#include "scenes/SoundBank.h"

namespace tt::scenes {

namespace {
std::shared_ptr<engine::Material> material(const char* name, engine::Color c) {
  auto m = std::make_shared<engine::Material>();
  m->name = name;
  m->color = c;
  return m;
}

void piece(engine::World& world, engine::Transform& parent, const char* name, engine::Vec3 at,
           engine::Vec3 size, const std::shared_ptr<engine::Material>& mat) {
  engine::GameObject& o = world.createObject(name, &parent);
  o.transform().setLocalPosition(at);
  o.addComponent<engine::MeshFilter>().sharedMesh = engine::makeBoxMesh(size);
  o.addComponent<engine::MeshRenderer>().sharedMaterials = {mat};
}
}  // namespace

void buildPlaceholder(engine::World& world) {
  ensureFadeOverlay(world);
  engine::GameObject& cam = world.createObject("Main Camera");
  cam.transform().setLocalPosition({0, 2.65f, -2.55f});
  cam.transform().lookAt({0, 1.25f, 0.9f});
  buildAudioController(world);

  // A table on its legs, merged into one mesh when the scene wakes.
  engine::GameObject& table = world.createObject("Table");
  const auto top = material("TableTop", {0.05f, 0.25f, 0.55f, 1});
  const auto leg = material("TableLeg", {0.15f, 0.15f, 0.15f, 1});
  piece(world, table.transform(), "Top", {0, 1.225f, 0.575f}, {1.7f, 0.05f, 2.15f}, top);
  for (float x : {-0.7f, 0.7f})
    for (float z : {-0.3f, 1.45f})
      piece(world, table.transform(), "Leg", {x, 0.6f, z}, {0.06f, 1.2f, 0.06f}, leg);
  table.addComponent<ComBineModel>();

  world.createObject("Demo").addComponent<PlaceholderDemo>();
}

}  // namespace tt::scenes
