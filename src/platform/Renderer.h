// What a rendering backend does once a frame: draw the world's cameras and meshes, then the GUI.
#pragma once

#include <memory>
#include <vector>

namespace engine {

class World;
class Gui;
class GameObject;
class Mesh;
class MeshRenderer;
struct GuiDraw;

// An object the frame draws: active, not being destroyed, with an enabled renderer and a mesh.
struct VisibleMesh {
  const GameObject* object = nullptr;
  const MeshRenderer* renderer = nullptr;
  const std::shared_ptr<Mesh>* mesh = nullptr;  // the filter's, never empty
};
bool visibleMesh(const GameObject& object, VisibleMesh& out);

// The pass's draws in the order they are painted: higher depths first, so lower ones end on top.
void paintingOrder(const Gui& gui, std::vector<GuiDraw>& out);

class Renderer {
 public:
  virtual ~Renderer() = default;
  // Draws one frame: the 3D scene, the canvas, then the immediate-mode pass on top.
  virtual void render(World& world, const Gui& gui) = 0;
};

}  // namespace engine
