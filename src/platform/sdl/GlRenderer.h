// The window front end's renderer: the world's meshes and effects and the immediate-mode pass in
// OpenGL ES 3.
//
// Implements:
//   [x] 3D pass: every active, enabled mesh renderer's sub-meshes (one draw each), meshes
//       uploaded once per Mesh pointer and version (position, normal, uv, vertex colour; missing
//       ones neutral), main camera's view and projection
//   [x] one directional light plus ambient (Lambert, per vertex); unlit and transparent
//       (blended, sorted back to front) materials; vertex colours multiply
//   [x] material textures (RGBA rows from the top, mesh v upwards) multiply the colour; repeat
//       wrapping and mipmaps; re-uploaded when the version or the texture at an address changes
//   [x] trails: a camera-facing ribbon through the points, oldest first, width and opacity
//       shrinking with the point's age (endWidth / transparent when it expires, startWidth and
//       the colour's alpha when new), soft edges; blended, depth-tested, no depth write
//   [x] particles: camera-facing soft round billboards of startSize, opacity fading over each
//       particle's life; blended like trails. Trails and particles are built into one reused
//       vertex buffer and drawn in as few draws as the transparent order allows
//   [x] projectors (up to kMaxProjectors, each enabled one on an active object): surfaces in
//       the projector's box (Projector::worldToBox) that face it get its colour blended in, by
//       a soft disc or the texture's alpha; never on the meshes Projector::fallsOn rules out,
//       nor on renderers with receiveShadows off (a spot is a shadow). An opaque surface under a
//       spot is drawn plainly, then again with the projectors' shader scissored to the spot
//   [x] GPU caches: a mesh's buffers are deleted the frame after the mesh died; a texture
//       unused for kUnusedTextureFrames frames is deleted
//   [x] immediate-mode pass: textured quads in pixels, tint multiplied, painting order as the
//       null renderer sorts them (higher depth first, stable)
//   [x] screenshots of the back buffer as PNG
//   [ ] shadow maps, probe lighting, more than one light
// A steady frame allocates nothing: the draw lists and upload buffers keep their storage.
// Opaque draws are grouped by shader (plain, textured, with projectors, both) to keep program
// switches to one per kind; within a kind the nearest draw goes first.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/Gui.h"
#include "platform/Math.h"
#include "platform/Mesh.h"
#include "platform/Renderer.h"
#include "platform/sdl/GlCanvas.h"

namespace engine {
class Camera;
class GameObject;
class ParticleSystem;
class Projector;
class TrailRenderer;
}  // namespace engine

namespace engine::sdl {

class GlRenderer : public Renderer {
 public:
  // Projectors beyond this many in a frame are not drawn.
  static constexpr int kMaxProjectors = 4;
  // A texture not drawn for this many frames gives its GL texture back.
  static constexpr uint64_t kUnusedTextureFrames = 300;

  // Needs a current GL ES 3 context; drawable size comes from the device each frame.
  GlRenderer();
  ~GlRenderer() override;
  GlRenderer(const GlRenderer&) = delete;
  GlRenderer& operator=(const GlRenderer&) = delete;

  // False when the shaders would not build (the reason is logged).
  bool ok() const;

  void render(World& world, const Gui& gui) override;

  // Has the driver build its code for every state the 3D pass draws untextured surfaces in, in
  // the window and in the static layer, and for the layer's copy, before a scene needs it:
  // llvmpipe builds a shader's code at its first draw in each state, which cost a match 15 ms
  // on its first frame and 30 ms on its first layer. Draws one triangle outside the view in
  // each state and copies one pixel of the layer's kind, so the next frame is drawn whole. The
  // first call does it.
  void warmUp();

  // Shifts the 3D picture by a few pixels (the device's vibration shakes the view).
  void setViewOffset(int dx, int dy) { offsetX_ = dx, offsetY_ = dy; }

  // Keeping static scenery's picture between frames (on by default): the opaque surfaces of
  // renderers marked isStatic are drawn once into a layer of colour and depth, which each
  // frame copies into the window before the moving pieces are drawn over it. The layer is
  // redrawn when anything in it or the view changes; while they change every frame, the scenery
  // is drawn directly instead.
  void setStaticLayer(bool on) { staticLayerOn_ = on; }
  // Times the layer was drawn so far.
  uint64_t staticLayerDraws() const { return layer_.draws; }

  // How old the window's picture is when a frame begins: 1 when it still holds the last frame
  // (an off-screen buffer does; a swapped window tells through the buffer-age extension), 2 for
  // the frame before, 0 when unknown. With the static layer, a frame over a known picture
  // repaints only the pixels that changed since: the layer is copied back there and the moving
  // pieces and the canvas drawn again. Asked at the start of each frame; unset means 0 (every
  // frame drawn whole, and no layer kept).
  void setWindowBufferAge(std::function<int()> age) { bufferAge_ = std::move(age); }
  // The last frame repainted only part of the window, and that part's share of its pixels.
  bool lastFrameWasPartial() const { return partial_; }
  float lastRepaintShare() const { return repaintShare_; }

  // The window's pixels as last drawn, RGBA rows from the bottom; false on failure.
  bool readPixels(std::vector<uint8_t>& rgba);
  // Reads the back buffer (as last drawn) and writes it as a PNG; false on failure.
  bool saveScreenshot(const std::string& pngPath);

  // Meshes, textures and the canvas's sprites with GL storage now.
  size_t gpuMeshCount() const { return meshes_.size(); }
  size_t gpuTextureCount() const { return textures_.size(); }
  size_t canvasSpriteCount() const { return canvas_ ? canvas_->spriteCount() : 0; }
  // Material and immediate-mode textures uploaded so far (a re-upload counts again).
  uint64_t textureUploads() const { return textureUploads_; }

  // The colour the frame is cleared to: a dark arena.
  static constexpr Color kClearColor{0.06f, 0.07f, 0.10f, 1.0f};

 private:
  // Shader variants of the mesh pass, as bits: sampled texture, projectors.
  enum : uint8_t { kTextured = 1, kProjected = 2, kVariants = 4 };

  struct MeshProgram {
    unsigned id = 0;
    int uViewProj = -1, uModel = -1, uNormalMat = -1, uColor = -1, uLightDir = -1, uUnlit = -1;
    int uTex = -1, uProjMask = -1, uProjBox = -1, uProjColor = -1, uProjDir = -1;
    int uProjTextured = -1;
    std::array<int, kMaxProjectors> uProjTex{};
    uint64_t frame = 0;   // the frame its per-frame uniforms were last set in
    bool failed = false;  // its link failed (said once): not tried again
  };
  struct GpuMesh {
    // The mesh uploaded here: expired when it died, so a new mesh at the same address uploads.
    std::weak_ptr<const Mesh> owner;
    uint32_t version = 0;
    unsigned vao = 0, vbo = 0, ibo = 0;
    // Per sub-mesh: first index and count within the shared index buffer.
    std::vector<uint32_t> firstIndex, indexCount;
    std::vector<Bounds> subBounds;
  };
  struct GpuTexture {
    uint64_t serial = 0;
    uint32_t version = 0;
    unsigned id = 0;
    bool mipmaps = false;
    uint64_t lastUsed = 0;
  };
  // One projector of the frame, in the form the shaders take it.
  struct ProjectorState {
    const Projector* projector;
    Mat4 worldToBox, boxToWorld;
    Vec3 forward;
    unsigned texture;  // 0 for the disc
  };
  // A sub-mesh to draw, or (mesh null) a trail or particle system.
  struct Draw {
    const GpuMesh* mesh;
    int subMesh;
    const Material* material;
    Mat4 model;
    float key;  // opaque: how far the mesh reaches from the eye; blended: its view depth
    uint8_t variant;
    uint32_t projectors;  // bit i: projector i may fall on it
    unsigned texture;
    const TrailRenderer* trail;
    const ParticleSystem* particles;
    uint32_t firstIndex, indexCount;  // effects: range in the effects buffer
    int scissor[4];                   // a spot's redraw: the pixels it may change
    bool still = false;               // a static renderer's
  };
  // Window pixels [x0, x1) x [y0, y1), from the bottom left.
  struct PixelBox {
    int x0, y0, x1, y1;
  };
  struct EffectVertex {
    float x, y, z;
    uint8_t r, g, b, a;
    float u, v;  // from the middle (0, 0) to the soft rim (length 1)
  };

  // Links the mesh pass's program of a variant if it is not yet; false when it will not link.
  bool meshProgram(uint8_t variant);
  GpuMesh& upload(const std::shared_ptr<Mesh>& mesh);
  // The GL texture of a texture, uploaded (with mipmaps when asked) if new or changed; the
  // white pixel for none.
  unsigned texture(const Texture* texture, bool mipmaps = false);
  void freeUnused();
  void freeTexturesUnusedFor(uint64_t frames);
  // How old the window's picture is at the start of a frame (0 unknown).
  int windowAge() const { return bufferAge_ ? bufferAge_() : 0; }
  // After a new scene's first frame: frees the textures, sprites and texts it did not draw, and
  // the static layer when it has no static scenery.
  void releaseOldScene();
  void collect(World& world, const Camera& camera, const Mat4& view, const Mat4& viewProjection);
  // The window pixels (x, y, width, height) where projector p may fall on a sub-mesh within
  // `bounds`; false when none.
  bool spotRect(const ProjectorState& p, const Bounds& bounds, const Mat4& model,
                const Mat4& viewProjection, int rect[4]) const;
  // Bit i set: projector i may fall on a sub-mesh of the object within these bounds.
  uint32_t projectorsOn(const GameObject& object, const Bounds& bounds, const Mat4& model) const;
  void buildEffects(const Camera& camera, const Mat4& viewProjection);
  void addTrail(const TrailRenderer& trail, Vec3 eye);
  void addParticles(const ParticleSystem& particles, Vec3 right, Vec3 up);
  void useMeshProgram(uint8_t variant, const Mat4& viewProjection);
  // Whole: everything over a cleared target; Layer: the static opaque surfaces alone (into the
  // layer); OverLayer: all but those, over a picture restored from the layer.
  enum class Pass { Whole, Layer, OverLayer };
  void drawMeshes(const Mat4& viewProjection, Pass pass);
  // The moving part of the mesh pass: opaque, spots, blended surfaces and effects.
  template <class DrawMesh, class DrawEffects>
  void drawMoving(DrawMesh& drawMesh, DrawEffects& drawEffects, bool partial);
  // Notes the window pixels a box in the world covers (all of them when it reaches behind the
  // eye), or a rect of pixels, as changed this frame.
  void changedWorld(const Bounds& bounds, const Mat4& viewProjection);
  // The window pixels (x0, y0, x1, y1, unclipped) the box [lo, hi] covers through toClip, or the
  // whole window when it reaches behind the eye.
  void boxPixels(const Mat4& toClip, Vec3 lo, Vec3 hi, float px[4]) const;
  void changedPixels(float x0, float y0, float x1, float y1);
  // Decides whether this frame can repaint only part of the window; fills repaint_.
  bool planPartialFrame(int age);
  // The immediate-mode pass's program, quad and blending over a screen of width x height.
  void beginGuiPass(int width, int height);
  void drawGui(const Gui& gui, int width, int height);
  // Makes or remakes the static layer's target for the window's size and buffer formats.
  bool prepareLayer(int width, int height);
  // Hands this frame's trail and particle vertices to their buffers.
  void uploadEffects();
  void releaseLayer();

  std::array<MeshProgram, kVariants> meshPrograms_{};
  unsigned effectProgram_ = 0, guiProgram_ = 0;
  int uEffectViewProj_ = -1;
  int uGuiRect_ = -1, uGuiScreen_ = -1, uGuiTint_ = -1, uGuiTex_ = -1;
  unsigned quadVao_ = 0, quadVbo_ = 0, whiteTexture_ = 0;
  unsigned effectVao_ = 0, effectVbo_ = 0, effectIbo_ = 0;
  size_t effectVboBytes_ = 0, effectIboBytes_ = 0;
  unsigned repeatSampler_ = 0, clampSampler_ = 0;
  int width_ = 0, height_ = 0;
  int offsetX_ = 0, offsetY_ = 0;
  uint64_t frame_ = 0;
  uint32_t sceneGeneration_ = 0;  // the scene last drawn
  uint64_t textureUploads_ = 0;

  // The static scenery's picture: colour and depth textures of the window's size.
  struct Layer {
    unsigned fbo = 0, color = 0, depth = 0;
    int width = 0, height = 0;
    uint64_t key = 0;  // what it shows: the view and every static draw's state
    bool valid = false;
    uint64_t draws = 0;
  };
  // A target of the static layer's formats (colour as the window's, depth in 32-bit float),
  // width x height; false (and the layer off) when the GL cannot draw into it.
  bool makeLayerTarget(Layer& target, int width, int height);
  void deleteTarget(Layer& target);
  // Draws the layer's colour and depth back into the window over `boxes`, in one draw. A
  // framebuffer blit per box would do the same, but llvmpipe starts a new scene of its binning
  // for each blit, and keeps each one's memory until it reuses it.
  bool copyLayerBack(const Layer& from, const std::vector<PixelBox>& boxes);
  unsigned layerProgram_ = 0;
  int uLayerScreen_ = -1;
  unsigned layerVao_ = 0, layerVbo_ = 0;
  size_t layerVboBytes_ = 0;
  std::vector<float> layerVertices_;
  Layer layer_;
  bool staticLayerOn_ = true;
  bool layerBroken_ = false;  // the GL refused the layer or its copy: draw directly from then on
  uint64_t stillKey_ = 0, lastStillKey_ = 0;
  // Partial frames: the pixels this frame changes, those of the frames before (the window
  // may hold a picture that old) with the static layer they were drawn over, and the boxes
  // repainted.
  std::function<int()> bufferAge_;
  std::vector<PixelBox> changed_, repaint_;
  std::array<std::vector<PixelBox>, 2> history_;
  std::array<uint64_t, 2> historyKey_{};
  bool partial_ = false;
  float repaintShare_ = 1.0f;
  bool warmedUp_ = false;
  bool drawWhole_ = false;  // the window's picture was touched between frames

  std::unordered_map<const Mesh*, GpuMesh> meshes_;
  std::unordered_map<const Texture*, GpuTexture> textures_;
  std::vector<float> vertexScratch_;
  std::vector<uint32_t> indexScratch_;
  // Opaque surfaces a projector falls on are drawn plainly with the rest, then drawn again with
  // the projectors within the spot's few pixels (spots_): on llvmpipe a shader pays for every
  // instruction on every pixel, branch taken or not, so the projectors' work must stay small.
  // still_: opaque draws of static renderers, the static layer's content.
  std::vector<Draw> opaque_, still_, transparent_, spots_;
  std::vector<ProjectorState> projectors_;
  std::vector<EffectVertex> effectVertices_;
  std::vector<uint32_t> effectIndices_;
  std::vector<GuiDraw> guiDraws_;
  std::vector<uint8_t> pixels_, flipped_;
  // Built after the programs, so the GL context is current.
  std::unique_ptr<GlCanvas> canvas_;
};

}  // namespace engine::sdl
