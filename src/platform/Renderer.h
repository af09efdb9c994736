// What a rendering backend does once a frame: draw the world's cameras and meshes, then the GUI.
#pragma once

namespace engine {

class World;
class Gui;

class Renderer {
 public:
  virtual ~Renderer() = default;
  // Draws one frame: the 3D scene, the canvas, then the immediate-mode pass on top.
  virtual void render(World& world, const Gui& gui) = 0;
};

}  // namespace engine
