// The window front end's renderer: the world's meshes and the immediate-mode pass in OpenGL ES 3.
//
// Implements:
//   [x] 3D pass: every active, enabled mesh renderer's sub-meshes, meshes uploaded once per
//       Mesh pointer and version (position + normal), main camera's view and projection
//   [x] one directional light plus ambient (Lambert); unlit and transparent (blended) materials
//   [x] immediate-mode pass: textured quads in pixels, tint multiplied, painting order as the
//       null renderer sorts them (higher depth first, stable)
//   [x] screenshots of the back buffer as PNG
//   [ ] material textures, canvas, trails, particles, projectors, shadows
// A steady frame allocates nothing: the draw lists and upload buffers keep their storage.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/Gui.h"
#include "platform/Math.h"
#include "platform/Renderer.h"
#include "platform/sdl/GlCanvas.h"

namespace engine {
class Mesh;
struct Material;
}  // namespace engine

namespace engine::sdl {

class GlRenderer : public Renderer {
 public:
  // Needs a current GL ES 3 context; drawable size comes from the device each frame.
  GlRenderer();
  ~GlRenderer() override;
  GlRenderer(const GlRenderer&) = delete;
  GlRenderer& operator=(const GlRenderer&) = delete;

  // False when the shaders would not build (the reason is logged).
  bool ok() const { return meshProgram_ != 0 && guiProgram_ != 0; }

  void render(World& world, const Gui& gui) override;

  // Shifts the 3D picture by a few pixels (the device's vibration shakes the view).
  void setViewOffset(int dx, int dy) { offsetX_ = dx, offsetY_ = dy; }

  // Reads the back buffer (as last drawn) and writes it as a PNG; false on failure.
  bool saveScreenshot(const std::string& pngPath);

  // The colour the frame is cleared to: a dark arena.
  static constexpr Color kClearColor{0.06f, 0.07f, 0.10f, 1.0f};

 private:
  struct GpuMesh {
    // The mesh uploaded here: expired when it died, so a new mesh at the same address uploads.
    std::weak_ptr<const Mesh> owner;
    uint32_t version = 0;
    unsigned vao = 0, vbo = 0, ibo = 0;
    // Per sub-mesh: first index and count within the shared index buffer.
    std::vector<uint32_t> firstIndex, indexCount;
  };
  struct GpuTexture {
    uint32_t version = 0;
    unsigned id = 0;
  };
  struct Draw {
    const GpuMesh* mesh;
    int subMesh;
    const Material* material;
    Mat4 model;
    float depth;  // view depth, for back-to-front blending
  };

  GpuMesh& upload(const std::shared_ptr<Mesh>& mesh);
  unsigned texture(const Texture* texture);
  void drawMeshes(World& world, int width, int height);
  void drawGui(const Gui& gui, int width, int height);

  unsigned meshProgram_ = 0, guiProgram_ = 0;
  int uMvp_ = -1, uModel_ = -1, uNormalMat_ = -1, uColor_ = -1, uLightDir_ = -1, uUnlit_ = -1;
  int uGuiRect_ = -1, uGuiScreen_ = -1, uGuiTint_ = -1, uGuiTex_ = -1;
  unsigned quadVao_ = 0, quadVbo_ = 0, whiteTexture_ = 0;
  int width_ = 0, height_ = 0;
  int offsetX_ = 0, offsetY_ = 0;

  std::unordered_map<const Mesh*, GpuMesh> meshes_;
  std::unordered_map<const Texture*, GpuTexture> textures_;
  std::vector<float> vertexScratch_;
  std::vector<uint32_t> indexScratch_;
  std::vector<Draw> opaque_, transparent_;
  std::vector<GuiDraw> guiDraws_;
  std::vector<uint8_t> pixels_;
  // Built after the programs, so the GL context is current.
  std::unique_ptr<GlCanvas> canvas_;
};

}  // namespace engine::sdl
