// Drawing the world's meshes, trails, particles and projected spots, and the immediate-mode
// quads, in OpenGL ES 3.
#include "platform/sdl/GlRenderer.h"

#include "platform/sdl/GlProgram.h"

#define GL_GLEXT_PROTOTYPES 1
#include <GLES3/gl3.h>
#include <stb_image_write.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <string>
#include <utility>

#include "platform/Camera.h"
#include "platform/Device.h"
#include "platform/Effects.h"
#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/Mesh.h"
#include "platform/SceneManager.h"
#include "platform/Services.h"
#include "platform/Time.h"
#include "platform/World.h"

namespace engine::sdl {

namespace {

// The mesh pass's shaders, in variants chosen by TEXTURED and PROJECTED. Light is reckoned per
// vertex: on llvmpipe every instruction a pixel runs costs frame time, and the world's pieces
// are flat faces and small spheres, which per-vertex light draws just as well.
constexpr const char* kMeshVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in vec4 aColor;
// A spot is drawn over the surface's plain pixels with another variant: same depths needed.
invariant gl_Position;
uniform mat4 uViewProj;
uniform mat4 uModel;
uniform mat3 uNormalMat;
uniform vec4 uColor;
uniform vec3 uLightDir;
uniform float uUnlit;
out vec4 vColor;
#if TEXTURED
out vec2 vUv;
#endif
#if PROJECTED
// Which projectors reach the surface, per draw: through the vertex stage, since llvmpipe records
// the fragment stage's state anew (tens of kilobytes a draw) whenever a uniform of it changes.
uniform int uProjMask;
out vec3 vWorld;
out vec3 vNormal;
flat out int vProjMask;
#endif
void main() {
  vec4 world = uModel * vec4(aPosition, 1.0);
  vec3 n = normalize(uNormalMat * aNormal);
  // Two-sided: thin pieces (the net, blades) are lit from whichever side faces the light.
  float light = mix(0.35 + 0.75 * abs(dot(n, uLightDir)), 1.0, uUnlit);
  vColor = vec4(uColor.rgb * light, uColor.a) * aColor;
#if TEXTURED
  // Mesh v grows upwards; texture rows are stored from the top.
  vUv = vec2(aUv.x, 1.0 - aUv.y);
#endif
#if PROJECTED
  vWorld = world.xyz;
  vNormal = n;
  vProjMask = uProjMask;
#endif
  gl_Position = uViewProj * world;
}
)";

constexpr const char* kMeshFragment = R"(
precision mediump float;
in vec4 vColor;
#if TEXTURED
in vec2 vUv;
uniform sampler2D uTex;
#endif
#if PROJECTED
in highp vec3 vWorld;
in vec3 vNormal;
flat in int vProjMask;
uniform highp mat4 uProjBox[4];
uniform vec4 uProjColor[4];
uniform vec3 uProjDir[4];
uniform float uProjTextured[4];
uniform sampler2D uProjTex0;
uniform sampler2D uProjTex1;
uniform sampler2D uProjTex2;
uniform sampler2D uProjTex3;
// Projector i's colour over a surface point inside its box that faces it.
vec3 spot(vec3 color, vec3 n, int i, sampler2D tex) {
  highp vec3 p = (uProjBox[i] * vec4(vWorld, 1.0)).xyz;
  if (abs(p.x) > 1.0 || abs(p.y) > 1.0 || p.z < 0.0 || p.z > 1.0) return color;
  float facing = clamp(-4.0 * dot(n, uProjDir[i]), 0.0, 1.0);
  float shape = uProjTextured[i] > 0.5
                    ? texture(tex, vec2(0.5 + 0.5 * p.x, 0.5 - 0.5 * p.y)).a
                    : 1.0 - smoothstep(0.45, 1.0, length(p.xy));
  return mix(color, uProjColor[i].rgb, uProjColor[i].a * shape * facing);
}
#endif
out vec4 fragColor;
void main() {
  vec4 c = vColor;
#if TEXTURED
  c *= texture(uTex, vUv);
#endif
#if PROJECTED
  vec3 n = normalize(vNormal);
  if ((vProjMask & 1) != 0) c.rgb = spot(c.rgb, n, 0, uProjTex0);
  if ((vProjMask & 2) != 0) c.rgb = spot(c.rgb, n, 1, uProjTex1);
  if ((vProjMask & 4) != 0) c.rgb = spot(c.rgb, n, 2, uProjTex2);
  if ((vProjMask & 8) != 0) c.rgb = spot(c.rgb, n, 3, uProjTex3);
#endif
  fragColor = c;
}
)";

// Trails and particles: coloured vertices with a corner coordinate whose length reaches 1 at the
// soft rim (a ribbon's edges, a billboard's circle).
constexpr const char* kEffectVertex = R"(#version 300 es
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec4 aColor;
layout(location = 2) in vec2 aCorner;
uniform mat4 uViewProj;
out vec4 vColor;
out vec2 vCorner;
void main() {
  vColor = aColor;
  vCorner = aCorner;
  gl_Position = uViewProj * vec4(aPosition, 1.0);
}
)";

constexpr const char* kEffectFragment = R"(#version 300 es
precision mediump float;
in vec4 vColor;
in vec2 vCorner;
out vec4 fragColor;
void main() {
  float rim = 1.0 - smoothstep(0.5, 1.0, length(vCorner));
  fragColor = vec4(vColor.rgb, vColor.a * rim);
}
)";

constexpr const char* kGuiVertex = R"(#version 300 es
layout(location = 0) in vec2 aCorner;
uniform vec4 uRect;
uniform vec2 uScreen;
// The tint changes from draw to draw: through the vertex stage, as the mesh pass's spots do.
uniform vec4 uTint;
out vec2 vUv;
flat out vec4 vTint;
void main() {
  vec2 p = uRect.xy + aCorner * uRect.zw;
  vUv = aCorner;
  vTint = uTint;
  gl_Position = vec4(p.x / uScreen.x * 2.0 - 1.0, 1.0 - p.y / uScreen.y * 2.0, 0.0, 1.0);
}
)";

constexpr const char* kGuiFragment = R"(#version 300 es
precision mediump float;
in vec2 vUv;
flat in vec4 vTint;
uniform sampler2D uTex;
out vec4 fragColor;
void main() { fragColor = texture(uTex, vUv) * vTint; }
)";

// The static layer drawn back over the window's pixels: its colour, and its depth as the
// pixels' depth, texel for pixel.
constexpr const char* kLayerVertex = R"(#version 300 es
layout(location = 0) in vec2 aPixel;
uniform vec2 uScreen;
void main() { gl_Position = vec4(aPixel / uScreen * 2.0 - 1.0, 0.0, 1.0); }
)";

constexpr const char* kLayerFragment = R"(#version 300 es
precision highp float;
uniform sampler2D uColor;
uniform highp sampler2D uDepth;
// A few steps of the window's depth buffer: the written depth is rounded into the buffer unlike
// the rasteriser's own, and a surface drawn again over it (a spot, blended scenery) must still
// pass its less-or-equal test.
uniform float uDepthBias;
out vec4 fragColor;
void main() {
  ivec2 p = ivec2(gl_FragCoord.xy);
  fragColor = texelFetch(uColor, p, 0);
  gl_FragDepth = min(texelFetch(uDepth, p, 0).r + uDepthBias, 1.0);
}
)";

// Light falls from above, slightly from the player's side and the right.
const Vec3 kTowardsLight = glm::normalize(Vec3(0.35f, 1.0f, -0.45f));
const Material kDefaultMaterial{"", Color{1.0f, 0.0f, 1.0f, 1.0f}, nullptr, false, false};
// Floats per mesh vertex: position, normal, uv, and the colour's four bytes in one float's room.
constexpr size_t kMeshStride = 9;
// The effects program's place in the draw loop's "current program" (mesh variants are 0..3).
constexpr int kEffectsProgram = 100;

bool usable(const Texture* t) {
  return t != nullptr && t->width > 0 && t->height > 0 &&
         t->rgba.size() >= static_cast<size_t>(t->width) * static_cast<size_t>(t->height) * 4;
}

uint8_t toByte(float v) {
  return static_cast<uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
}

// Folds bytes into a running 64-bit key (FNV-1a): the static layer's record of what it shows.
uint64_t mixBytes(uint64_t key, const void* data, size_t size) {
  const auto* bytes = static_cast<const uint8_t*>(data);
  for (size_t i = 0; i < size; ++i) key = (key ^ bytes[i]) * 1099511628211ull;
  return key;
}
template <class T>
uint64_t mix(uint64_t key, const T& value) {
  return mixBytes(key, &value, sizeof value);
}

// The axis-aligned box around a box of `bounds` placed by `m`.
Bounds transformed(const Bounds& bounds, const Mat4& m) {
  Bounds out{Vec3(std::numeric_limits<float>::max()), Vec3(std::numeric_limits<float>::lowest())};
  for (int i = 0; i < 8; ++i) {
    const Vec3 corner((i & 1) ? bounds.max.x : bounds.min.x, (i & 2) ? bounds.max.y : bounds.min.y,
                      (i & 4) ? bounds.max.z : bounds.min.z);
    const Vec3 p = Vec3(m * Vec4(corner, 1.0f));
    out.min = glm::min(out.min, p);
    out.max = glm::max(out.max, p);
  }
  return out;
}

}  // namespace

bool GlRenderer::meshProgram(uint8_t v) {
  MeshProgram& p = meshPrograms_[v];
  if (p.id != 0 || p.failed) return p.id != 0;
  const std::string defines = std::string("#version 300 es\n#define TEXTURED ") +
                              ((v & kTextured) ? "1" : "0") + "\n#define PROJECTED " +
                              ((v & kProjected) ? "1" : "0") + "\n";
  p.id = linkProgram((defines + kMeshVertex).c_str(), (defines + kMeshFragment).c_str(), "3D");
  if (!p.id) {
    p.failed = true;
    return false;
  }
  p.uViewProj = glGetUniformLocation(p.id, "uViewProj");
  p.uModel = glGetUniformLocation(p.id, "uModel");
  p.uNormalMat = glGetUniformLocation(p.id, "uNormalMat");
  p.uColor = glGetUniformLocation(p.id, "uColor");
  p.uLightDir = glGetUniformLocation(p.id, "uLightDir");
  p.uUnlit = glGetUniformLocation(p.id, "uUnlit");
  p.uTex = glGetUniformLocation(p.id, "uTex");
  p.uProjMask = glGetUniformLocation(p.id, "uProjMask");
  p.uProjBox = glGetUniformLocation(p.id, "uProjBox");
  p.uProjColor = glGetUniformLocation(p.id, "uProjColor");
  p.uProjDir = glGetUniformLocation(p.id, "uProjDir");
  p.uProjTextured = glGetUniformLocation(p.id, "uProjTextured");
  GLint previous = 0;
  glGetIntegerv(GL_CURRENT_PROGRAM, &previous);
  glUseProgram(p.id);
  // Unit 0 holds the material's texture, units 1.. the projectors'.
  glUniform1i(p.uTex, 0);
  for (int i = 0; i < kMaxProjectors; ++i) {
    const std::string name = "uProjTex" + std::to_string(i);
    p.uProjTex[static_cast<size_t>(i)] = glGetUniformLocation(p.id, name.c_str());
    glUniform1i(p.uProjTex[static_cast<size_t>(i)], 1 + i);
  }
  glUseProgram(static_cast<GLuint>(previous));
  return true;
}

GlRenderer::GlRenderer() {
  // The untextured programs now; a textured one when a textured surface first shows (each
  // linked program holds a megabyte or more of the driver's memory).
  for (const uint8_t v : {uint8_t{0}, uint8_t{kProjected}}) meshProgram(v);
  effectProgram_ = linkProgram(kEffectVertex, kEffectFragment, "3D");
  if (effectProgram_) uEffectViewProj_ = glGetUniformLocation(effectProgram_, "uViewProj");
  guiProgram_ = linkProgram(kGuiVertex, kGuiFragment, "3D");
  if (guiProgram_) {
    uGuiRect_ = glGetUniformLocation(guiProgram_, "uRect");
    uGuiScreen_ = glGetUniformLocation(guiProgram_, "uScreen");
    uGuiTint_ = glGetUniformLocation(guiProgram_, "uTint");
    uGuiTex_ = glGetUniformLocation(guiProgram_, "uTex");
  }
  layerProgram_ = linkProgram(kLayerVertex, kLayerFragment, "3D");
  if (layerProgram_) {
    uLayerScreen_ = glGetUniformLocation(layerProgram_, "uScreen");
    glUseProgram(layerProgram_);
    GLint depthBits = 0;
    glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, GL_DEPTH,
                                          GL_FRAMEBUFFER_ATTACHMENT_DEPTH_SIZE, &depthBits);
    while (glGetError() != GL_NO_ERROR) {  // a window without depth says so as an error
    }
    const double steps = std::ldexp(1.0, std::clamp(depthBits, 16, 24)) - 1.0;
    glUniform1f(glGetUniformLocation(layerProgram_, "uDepthBias"), static_cast<float>(4.0 / steps));
    glUniform1i(glGetUniformLocation(layerProgram_, "uColor"), 0);
    glUniform1i(glGetUniformLocation(layerProgram_, "uDepth"), 1);
    glGenVertexArrays(1, &layerVao_);
    glGenBuffers(1, &layerVbo_);
    glBindVertexArray(layerVao_);
    glBindBuffer(GL_ARRAY_BUFFER, layerVbo_);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, nullptr);
    glBindVertexArray(0);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    layerVertices_.reserve(64 * 12);
  } else {
    layerBroken_ = true;
  }
  glUseProgram(0);

  // One unit quad serves every immediate-mode draw; the rectangle comes in as a uniform.
  makeUnitQuad(quadVao_, quadVbo_);

  // Trails and particles share one vertex and one index buffer, rebuilt each frame.
  glGenVertexArrays(1, &effectVao_);
  glGenBuffers(1, &effectVbo_);
  glGenBuffers(1, &effectIbo_);
  glBindVertexArray(effectVao_);
  glBindBuffer(GL_ARRAY_BUFFER, effectVbo_);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, effectIbo_);
  constexpr GLsizei stride = sizeof(EffectVertex);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, nullptr);
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                        reinterpret_cast<const void*>(offsetof(EffectVertex, r)));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride,
                        reinterpret_cast<const void*>(offsetof(EffectVertex, u)));
  glBindVertexArray(0);

  // Untextured draws sample a white pixel, so the tint alone shows.
  whiteTexture_ = makeWhiteTexture();

  // The mesh pass samples through sampler objects, so one texture can serve a surface (tiled,
  // mipmapped) and the immediate-mode pass (clamped, its own parameters) alike. Bilinear within
  // the nearest mipmap: half the cost of trilinear on llvmpipe, and the tiles hide the steps.
  glGenSamplers(1, &repeatSampler_);
  glSamplerParameteri(repeatSampler_, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_NEAREST);
  glSamplerParameteri(repeatSampler_, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glSamplerParameteri(repeatSampler_, GL_TEXTURE_WRAP_S, GL_REPEAT);
  glSamplerParameteri(repeatSampler_, GL_TEXTURE_WRAP_T, GL_REPEAT);
  glGenSamplers(1, &clampSampler_);
  glSamplerParameteri(clampSampler_, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glSamplerParameteri(clampSampler_, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glSamplerParameteri(clampSampler_, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glSamplerParameteri(clampSampler_, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);

  opaque_.reserve(256);
  transparent_.reserve(64);
  projectors_.reserve(kMaxProjectors);
  effectVertices_.reserve(4096);
  effectIndices_.reserve(6144);
  guiDraws_.reserve(64);
  canvas_ = std::make_unique<GlCanvas>();
  // Every program the frames need is linked: the GLSL compiler's built-in functions (about
  // 7 MB in Mesa) can go. A textured program linked later brings them back for a while.
  glReleaseShaderCompiler();
}

GlRenderer::~GlRenderer() {
  canvas_.reset();
  releaseLayer();
  for (auto& [mesh, gpu] : meshes_) {
    glDeleteVertexArrays(1, &gpu.vao);
    glDeleteBuffers(1, &gpu.vbo);
    glDeleteBuffers(1, &gpu.ibo);
  }
  for (auto& [tex, gpu] : textures_) glDeleteTextures(1, &gpu.id);
  glDeleteTextures(1, &whiteTexture_);
  glDeleteSamplers(1, &repeatSampler_);
  glDeleteSamplers(1, &clampSampler_);
  glDeleteBuffers(1, &effectVbo_);
  glDeleteBuffers(1, &effectIbo_);
  glDeleteVertexArrays(1, &effectVao_);
  glDeleteBuffers(1, &quadVbo_);
  glDeleteVertexArrays(1, &quadVao_);
  for (const MeshProgram& p : meshPrograms_)
    if (p.id) glDeleteProgram(p.id);
  if (effectProgram_) glDeleteProgram(effectProgram_);
  if (guiProgram_) glDeleteProgram(guiProgram_);
  if (layerProgram_) glDeleteProgram(layerProgram_);
  glDeleteBuffers(1, &layerVbo_);
  glDeleteVertexArrays(1, &layerVao_);
}

bool GlRenderer::ok() const {
  return meshPrograms_[0].id != 0 && meshPrograms_[kProjected].id != 0 && effectProgram_ != 0 &&
         guiProgram_ != 0;
}

GlRenderer::GpuMesh& GlRenderer::upload(const std::shared_ptr<Mesh>& shared) {
  const Mesh& mesh = *shared;
  GpuMesh& gpu = meshes_[&mesh];
  if (gpu.vao != 0 && gpu.version == mesh.version && !gpu.owner.expired()) return gpu;
  gpu.owner = shared;
  if (gpu.vao == 0) {
    glGenVertexArrays(1, &gpu.vao);
    glGenBuffers(1, &gpu.vbo);
    glGenBuffers(1, &gpu.ibo);
  }
  gpu.version = mesh.version;

  // Interleaved; a mesh without normals faces up, without uvs samples the texture's corner, and
  // without colours is white.
  const size_t n = mesh.positions.size();
  const bool hasNormals = mesh.normals.size() == n;
  const bool hasUvs = mesh.uvs.size() == n;
  const bool hasColors = mesh.colors.size() == n;
  vertexScratch_.resize(n * kMeshStride);
  for (size_t i = 0; i < n; ++i) {
    const Vec3 p = mesh.positions[i];
    const Vec3 q = hasNormals ? mesh.normals[i] : Vec3(0, 1, 0);
    const Vec2 uv = hasUvs ? mesh.uvs[i] : Vec2(0, 0);
    const Color c = hasColors ? mesh.colors[i] : Color{};
    const uint8_t rgba[4] = {toByte(c.r), toByte(c.g), toByte(c.b), toByte(c.a)};
    float* v = &vertexScratch_[i * kMeshStride];
    v[0] = p.x, v[1] = p.y, v[2] = p.z, v[3] = q.x, v[4] = q.y, v[5] = q.z, v[6] = uv.x,
    v[7] = uv.y;
    std::memcpy(&v[8], rgba, sizeof rgba);
  }
  indexScratch_.clear();
  gpu.firstIndex.clear();
  gpu.indexCount.clear();
  gpu.subBounds.clear();
  for (const auto& sub : mesh.subMeshes) {
    gpu.firstIndex.push_back(static_cast<uint32_t>(indexScratch_.size()));
    // A sub-mesh's own box, so a merged mesh's far pieces are not drawn with the projectors.
    Bounds b{Vec3(std::numeric_limits<float>::max()), Vec3(std::numeric_limits<float>::lowest())};
    uint32_t count = 0;
    for (uint32_t index : sub) {
      if (index >= n) continue;  // a bad index is left out rather than read past the vertices
      indexScratch_.push_back(index);
      b.min = glm::min(b.min, mesh.positions[index]);
      b.max = glm::max(b.max, mesh.positions[index]);
      ++count;
    }
    count -= count % 3;
    indexScratch_.resize(gpu.firstIndex.back() + count);
    gpu.indexCount.push_back(count);
    gpu.subBounds.push_back(count > 0 ? b : Bounds{});
  }

  glBindVertexArray(gpu.vao);
  glBindBuffer(GL_ARRAY_BUFFER, gpu.vbo);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertexScratch_.size() * sizeof(float)),
               vertexScratch_.data(), GL_STATIC_DRAW);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, gpu.ibo);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER,
               static_cast<GLsizeiptr>(indexScratch_.size() * sizeof(uint32_t)),
               indexScratch_.data(), GL_STATIC_DRAW);
  constexpr GLsizei stride = kMeshStride * sizeof(float);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, nullptr);
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride,
                        reinterpret_cast<const void*>(3 * sizeof(float)));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride,
                        reinterpret_cast<const void*>(6 * sizeof(float)));
  glEnableVertexAttribArray(3);
  glVertexAttribPointer(3, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                        reinterpret_cast<const void*>(8 * sizeof(float)));
  glBindVertexArray(0);
  return gpu;
}

unsigned GlRenderer::texture(const Texture* tex, bool mipmaps) {
  if (!usable(tex)) return whiteTexture_;
  GpuTexture& gpu = textures_[tex];
  gpu.lastUsed = frame_;
  const bool current = gpu.id != 0 && gpu.serial == tex->serial && gpu.version == tex->version;
  if (current && (gpu.mipmaps || !mipmaps)) return gpu.id;
  if (gpu.id == 0) glGenTextures(1, &gpu.id);
  glBindTexture(GL_TEXTURE_2D, gpu.id);
  if (!current) {
    gpu.serial = tex->serial;
    gpu.version = tex->version;
    gpu.mipmaps = false;
    // Rows as stored, from the top: the immediate-mode quad's v runs downwards, and the mesh
    // shader turns its upward v round.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, tex->width, tex->height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 tex->rgba.data());
    ++textureUploads_;
    // The texture's own parameters serve the immediate-mode pass; the mesh pass has samplers.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  }
  if (mipmaps && !gpu.mipmaps) {
    glGenerateMipmap(GL_TEXTURE_2D);
    gpu.mipmaps = true;
  }
  return gpu.id;
}

void GlRenderer::freeUnused() {
  for (auto it = meshes_.begin(); it != meshes_.end();) {
    if (!it->second.owner.expired()) {
      ++it;
      continue;
    }
    glDeleteVertexArrays(1, &it->second.vao);
    glDeleteBuffers(1, &it->second.vbo);
    glDeleteBuffers(1, &it->second.ibo);
    it = meshes_.erase(it);
  }
  freeTexturesUnusedFor(kUnusedTextureFrames);
}

void GlRenderer::freeTexturesUnusedFor(uint64_t frames) {
  for (auto it = textures_.begin(); it != textures_.end();) {
    if (frame_ - it->second.lastUsed <= frames) {
      ++it;
      continue;
    }
    glDeleteTextures(1, &it->second.id);
    it = textures_.erase(it);
  }
}

void GlRenderer::render(World& world, const Gui& gui) {
  ++frame_;
  const Device* device = services().device;
  const int width = device ? device->screenWidth() : 1280;
  const int height = device ? device->screenHeight() : 720;
  width_ = width;
  height_ = height;
  freeUnused();
  // A new scene's first frame: once it is drawn, what only the old scene drew is given back.
  const uint32_t generation = services().scenes ? services().scenes->generation() : 0;
  const bool newScene = generation != sceneGeneration_;
  sceneGeneration_ = generation;
  const int age = windowAge();

  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glViewport(0, 0, width, height);
  glDepthMask(GL_TRUE);
  changed_.clear();
  partial_ = false;
  repaintShare_ = 1.0f;
  const Camera* camera = ok() ? Camera::main() : nullptr;
  Mat4 viewProjection(1.0f);
  if (camera) {
    const Mat4 view = camera->viewMatrix();
    viewProjection = camera->projectionMatrix() * view;
    collect(world, *camera, view, viewProjection);
    buildEffects(*camera, viewProjection);
  } else {
    still_.clear();
    stillKey_ = 0;
  }
  // The interface's pixels, known before anything is drawn.
  if (canvas_) {
    canvas_->prepare(width, height);
    for (const GlCanvas::Quad& q : canvas_->prepared())
      changedPixels(q.pixels.x, q.pixels.y, q.pixels.x + q.pixels.width,
                    q.pixels.y + q.pixels.height);
  }
  paintingOrder(gui, guiDraws_);
  const float fh = static_cast<float>(height);
  for (const GuiDraw& d : guiDraws_) {
    Rect r = d.rect;
    if (d.textLength > 0 && canvas_) {
      r = canvas_->guiTextPixels(gui.textOf(d), d.rect, d.fontPixels, d.alignX, height);
    } else {
      r.y = fh - d.rect.y - d.rect.height;  // the pass's rects run from the top
    }
    changedPixels(r.x, r.y, r.x + r.width, r.y + r.height);
  }

  // The static layer is worth keeping once the view and the scenery held still for a frame;
  // while they change every frame, drawing them directly costs less than redrawing a layer. A
  // window that cannot tell what its picture holds (age 0) is drawn whole every frame, never
  // from the layer: it has none.
  const bool steady = camera && stillKey_ == lastStillKey_;
  lastStillKey_ = stillKey_;
  if (staticLayerOn_ && !layerBroken_ && steady && age > 0 && !still_.empty() &&
      prepareLayer(width, height)) {
    if (!layer_.valid || layer_.key != stillKey_) {
      glBindFramebuffer(GL_FRAMEBUFFER, layer_.fbo);
      glViewport(0, 0, width, height);
      glClearColor(kClearColor.r, kClearColor.g, kClearColor.b, kClearColor.a);
      glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
      drawMeshes(viewProjection, Pass::Layer);
      glBindFramebuffer(GL_FRAMEBUFFER, 0);
      layer_.key = stillKey_;
      layer_.valid = true;
      ++layer_.draws;
    }
    partial_ = planPartialFrame(age) && !drawWhole_;
  }
  drawWhole_ = false;

  if (partial_) {
    // The layer's colour and depth back over every pixel that changed.
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    if (!copyLayerBack(layer_, repaint_)) {
      logDebug("static layer off: it cannot be drawn back into the window");
      layerBroken_ = true;
      releaseLayer();
      partial_ = false;
    }
  }
  if (!partial_) {
    glViewport(0, 0, width, height);
    glClearColor(kClearColor.r, kClearColor.g, kClearColor.b, kClearColor.a);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  }
  if (camera) drawMeshes(viewProjection, partial_ ? Pass::OverLayer : Pass::Whole);

  glViewport(0, 0, width, height);
  if (canvas_) canvas_->drawPrepared(width, height);
  drawGui(gui, width, height);

  // What this frame changed, for the frames after it. The vectors trade storage, never free it.
  std::swap(history_[1], history_[0]);
  std::swap(history_[0], changed_);
  historyKey_[1] = historyKey_[0];
  historyKey_[0] = camera ? stillKey_ : 0;
  // Hands the frame to the rasteriser now: a shown window's swap would, but a pbuffer's (the
  // offscreen driver) does not, and llvmpipe would pile frame upon frame until a read-back.
  glFlush();
  if (newScene) releaseOldScene();
}

void GlRenderer::releaseOldScene() {
  // Kept for kUnusedTextureFrames, the old scene's pictures would sit beside the new one's for
  // seconds; its meshes went when they died. What this frame drew stays, uploaded once.
  freeTexturesUnusedFor(0);
  if (canvas_) canvas_->releaseUnseen();
  // A scene without static scenery has no use for the layer's two window-sized buffers.
  if (still_.empty()) releaseLayer();
  // The mesh uploads' scratch grew to the largest mesh of the scene's first frame.
  vertexScratch_ = {};
  indexScratch_ = {};
}

void GlRenderer::warmUp() {
  if (warmedUp_) return;
  warmedUp_ = true;
  if (!ok()) return;
  // One triangle through the meshes' own upload, so the vertex layout is that of real draws.
  // The view puts every vertex beyond the right edge: each draw builds its state's code and
  // covers no pixel. Untextured surfaces only: a textured material's first upload builds its
  // mipmaps, which costs more than its draws (100 ms on llvmpipe), and the hall has none.
  auto triangle = std::make_shared<Mesh>();
  triangle->positions = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
  triangle->subMeshes = {{0, 1, 2}};
  const GpuMesh& gpu = upload(triangle);
  const Mat4 away = glm::translate(Mat4(1.0f), Vec3(4, 0, 0)) * glm::scale(Mat4(1.0f), Vec3(0.1f));
  const Mat4 identity(1.0f);
  const glm::mat3 normals(1.0f);

  const auto drawEveryState = [&](bool window) {
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDisable(GL_CULL_FACE);
    glActiveTexture(GL_TEXTURE0);
    glBindSampler(0, repeatSampler_);
    glBindTexture(GL_TEXTURE_2D, whiteTexture_);
    for (int i = 0; i < kMaxProjectors; ++i) {
      glActiveTexture(static_cast<GLenum>(GL_TEXTURE1 + i));
      glBindTexture(GL_TEXTURE_2D, whiteTexture_);
      glBindSampler(static_cast<GLuint>(1 + i), clampSampler_);
    }
    glActiveTexture(GL_TEXTURE0);
    glBindVertexArray(gpu.vao);
    for (uint8_t v = 0; v < kVariants; ++v) {
      MeshProgram& p = meshPrograms_[v];
      // The layer holds the static opaque surfaces alone, never a spot.
      if (p.id == 0 || (v & kTextured) || (!window && (v & kProjected))) continue;
      glUseProgram(p.id);
      glUniformMatrix4fv(p.uViewProj, 1, GL_FALSE, &away[0][0]);
      glUniformMatrix4fv(p.uModel, 1, GL_FALSE, &identity[0][0]);
      glUniformMatrix3fv(p.uNormalMat, 1, GL_FALSE, &normals[0][0]);
      // Opaque; then, in the window, a spot's pass and a blended surface.
      glDisable(GL_BLEND);
      glDepthMask(GL_TRUE);
      glDrawElements(GL_TRIANGLES, 3, GL_UNSIGNED_INT, nullptr);
      if (!window) continue;
      glDepthMask(GL_FALSE);
      glEnable(GL_SCISSOR_TEST);
      glScissor(0, 0, 1, 1);
      glDrawElements(GL_TRIANGLES, 3, GL_UNSIGNED_INT, nullptr);
      glDisable(GL_SCISSOR_TEST);
      glEnable(GL_BLEND);
      glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
      glDrawElements(GL_TRIANGLES, 3, GL_UNSIGNED_INT, nullptr);
    }
    if (window) {
      // Trails and particles: blended, through their own buffers.
      effectVertices_.assign(3, EffectVertex{});
      effectVertices_[1].x = effectVertices_[2].y = 1;
      effectIndices_ = {0, 1, 2};
      uploadEffects();
      glUseProgram(effectProgram_);
      glUniformMatrix4fv(uEffectViewProj_, 1, GL_FALSE, &away[0][0]);
      glBindVertexArray(effectVao_);
      glDrawElements(GL_TRIANGLES, 3, GL_UNSIGNED_INT, nullptr);
    }
    for (int i = 0; i <= kMaxProjectors; ++i) glBindSampler(static_cast<GLuint>(i), 0);
    glDisable(GL_BLEND);
    glDepthMask(GL_TRUE);
    glBindVertexArray(0);
    glUseProgram(0);
  };

  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  drawEveryState(true);
  // A small target of the layer's formats: its own draws, and the copy of a pixel of it into the
  // window as a partial frame copies the layer.
  Layer target;
  if (staticLayerOn_ && !layerBroken_ && windowAge() > 0 && makeLayerTarget(target, 4, 4)) {
    glBindFramebuffer(GL_FRAMEBUFFER, target.fbo);
    glViewport(0, 0, 4, 4);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    drawEveryState(false);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    copyLayerBack(target, {PixelBox{0, 0, 1, 1}});
    deleteTarget(target);
    drawWhole_ = true;
  }
  // The immediate-mode pass (a fade over the screen) and the canvas: a quad outside the screen
  // for each kind of picture they sample.
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glViewport(0, 0, std::max(width_, 1), std::max(height_, 1));
  beginGuiPass(width_, height_);
  glUniform4f(uGuiRect_, -64, -64, 16, 16);
  glUniform4f(uGuiTint_, 1, 1, 1, 1);
  for (const auto& [w, h] : GlCanvas::kSamplingShapes) {
    Texture picture;
    picture.width = w;
    picture.height = h;
    picture.rgba.assign(static_cast<size_t>(w * h * 4), 0);
    const unsigned id = texture(&picture);
    glBindTexture(GL_TEXTURE_2D, id);
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    textures_.erase(&picture);
    glDeleteTextures(1, &id);
  }
  glBindVertexArray(0);
  glDisable(GL_BLEND);
  glUseProgram(0);
  if (canvas_) canvas_->warmUp(width_, height_);
  while (glGetError() != GL_NO_ERROR) {
  }
  glFinish();
}

void GlRenderer::changedPixels(float x0, float y0, float x1, float y1) {
  // A pixel to spare on each side: filtering and rounding reach that far.
  const int w = width_, h = height_;
  const int ix0 = std::max(0, static_cast<int>(std::floor(x0)) - 1);
  const int iy0 = std::max(0, static_cast<int>(std::floor(y0)) - 1);
  const int ix1 = std::min(w, static_cast<int>(std::ceil(x1)) + 1);
  const int iy1 = std::min(h, static_cast<int>(std::ceil(y1)) + 1);
  if (ix0 >= ix1 || iy0 >= iy1) return;
  changed_.push_back({ix0, iy0, ix1, iy1});
}

void GlRenderer::boxPixels(const Mat4& toClip, Vec3 lo, Vec3 hi, float px[4]) const {
  const float w = static_cast<float>(width_), h = static_cast<float>(height_);
  Vec2 min(std::numeric_limits<float>::max()), max(std::numeric_limits<float>::lowest());
  for (int i = 0; i < 8; ++i) {
    const Vec4 c =
        toClip * Vec4((i & 1) ? hi.x : lo.x, (i & 2) ? hi.y : lo.y, (i & 4) ? hi.z : lo.z, 1.0f);
    if (c.w < 1e-4f) {  // reaches behind the eye: its picture is unbounded
      px[0] = 0, px[1] = 0, px[2] = w, px[3] = h;
      return;
    }
    min = glm::min(min, Vec2(c) / c.w);
    max = glm::max(max, Vec2(c) / c.w);
  }
  // From normalised device coordinates to the shifted viewport's pixels.
  const float dx = static_cast<float>(offsetX_), dy = static_cast<float>(offsetY_);
  px[0] = dx + (min.x * 0.5f + 0.5f) * w, px[1] = dy + (min.y * 0.5f + 0.5f) * h;
  px[2] = dx + (max.x * 0.5f + 0.5f) * w, px[3] = dy + (max.y * 0.5f + 0.5f) * h;
}

void GlRenderer::changedWorld(const Bounds& bounds, const Mat4& viewProjection) {
  float px[4];
  boxPixels(viewProjection, bounds.min, bounds.max, px);
  changedPixels(px[0], px[1], px[2], px[3]);
}

namespace {

int64_t area(int x0, int y0, int x1, int y1) {
  return static_cast<int64_t>(x1 - x0) * static_cast<int64_t>(y1 - y0);
}

// Boxes that overlap, or whose joint box wastes little, become one: fewer, larger copies.
// Past kMaxBoxes, the pair that wastes least is joined, until few enough are left.
template <class Box>
void mergeBoxes(std::vector<Box>& boxes) {
  constexpr int64_t kWaste = 48 * 48;
  constexpr size_t kMaxBoxes = 12;
  auto join = [](const Box& a, const Box& b) {
    return Box{std::min(a.x0, b.x0), std::min(a.y0, b.y0), std::max(a.x1, b.x1),
               std::max(a.y1, b.y1)};
  };
  auto waste = [&](const Box& a, const Box& b) {
    const Box u = join(a, b);
    const bool overlap = a.x0 < b.x1 && b.x0 < a.x1 && a.y0 < b.y1 && b.y0 < a.y1;
    if (overlap) return int64_t{0};
    return area(u.x0, u.y0, u.x1, u.y1) - area(a.x0, a.y0, a.x1, a.y1) -
           area(b.x0, b.y0, b.x1, b.y1);
  };
  while (boxes.size() > 1) {
    size_t bi = 0, bj = 1;
    int64_t best = std::numeric_limits<int64_t>::max();
    for (size_t i = 0; i < boxes.size(); ++i)
      for (size_t j = i + 1; j < boxes.size(); ++j)
        if (const int64_t w = waste(boxes[i], boxes[j]); w < best) best = w, bi = i, bj = j;
    if (best > kWaste && boxes.size() <= kMaxBoxes) break;
    boxes[bi] = join(boxes[bi], boxes[bj]);
    boxes[bj] = boxes.back();
    boxes.pop_back();
  }
}

}  // namespace

bool GlRenderer::planPartialFrame(int age) {
  // This frame's boxes are kept for the frames after it, merged once.
  mergeBoxes(changed_);
  // The window must hold a picture we drew over this same layer, at most two frames old.
  if (age < 1 || age > 2) return false;
  for (int k = 0; k < age; ++k)
    if (historyKey_[static_cast<size_t>(k)] != stillKey_) return false;
  repaint_.clear();
  repaint_.insert(repaint_.end(), changed_.begin(), changed_.end());
  for (int k = 0; k < age; ++k) {
    const auto& before = history_[static_cast<size_t>(k)];
    repaint_.insert(repaint_.end(), before.begin(), before.end());
  }
  mergeBoxes(repaint_);
  int64_t total = 0;
  for (const PixelBox& b : repaint_) total += area(b.x0, b.y0, b.x1, b.y1);
  const int64_t all = static_cast<int64_t>(width_) * static_cast<int64_t>(height_);
  repaintShare_ = all > 0 ? static_cast<float>(total) / static_cast<float>(all) : 1.0f;
  // Even the whole window is cheaper copied back than drawn afresh (a scene's fade-in frames: a
  // millisecond or more on llvmpipe), and it keeps the scenery's triangles out of the binning.
  return all > 0;
}

void GlRenderer::releaseLayer() { deleteTarget(layer_); }

void GlRenderer::deleteTarget(Layer& target) {
  if (target.fbo) glDeleteFramebuffers(1, &target.fbo);
  if (target.color) glDeleteTextures(1, &target.color);
  if (target.depth) glDeleteTextures(1, &target.depth);
  target.fbo = target.color = target.depth = 0;
  target.width = target.height = 0;
  target.valid = false;
}

bool GlRenderer::prepareLayer(int width, int height) {
  if (layer_.fbo && layer_.width == width && layer_.height == height) return true;
  releaseLayer();
  return makeLayerTarget(layer_, width, height);
}

bool GlRenderer::makeLayerTarget(Layer& target, int width, int height) {
  // Colour as the window's (with or without alpha); depth as 32-bit floats, which hold each
  // pixel's depth as the rasteriser computed it, so the window's own depth format gets from
  // it what drawing the scenery there would have given.
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  GLint alphaBits = 0;
  glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, GL_BACK,
                                        GL_FRAMEBUFFER_ATTACHMENT_ALPHA_SIZE, &alphaBits);
  while (glGetError() != GL_NO_ERROR) {  // a buffer without alpha may say so as an error
  }
  GLint previous = 0;
  glGetIntegerv(GL_TEXTURE_BINDING_2D, &previous);
  const auto texture = [](GLint internal, int w, int h, GLenum format, GLenum type) {
    unsigned id = 0;
    glGenTextures(1, &id);
    glBindTexture(GL_TEXTURE_2D, id);
    glTexImage2D(GL_TEXTURE_2D, 0, internal, w, h, 0, format, type, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    return id;
  };
  target.color = alphaBits > 0 ? texture(GL_RGBA8, width, height, GL_RGBA, GL_UNSIGNED_BYTE)
                               : texture(GL_RGB8, width, height, GL_RGB, GL_UNSIGNED_BYTE);
  target.depth = texture(GL_DEPTH_COMPONENT32F, width, height, GL_DEPTH_COMPONENT, GL_FLOAT);
  glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(previous));
  glGenFramebuffers(1, &target.fbo);
  glBindFramebuffer(GL_FRAMEBUFFER, target.fbo);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, target.color, 0);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, target.depth, 0);
  const bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  if (!complete) {
    logDebug("static layer off: its framebuffer is incomplete");
    deleteTarget(target);
    layerBroken_ = true;
    return false;
  }
  target.width = width, target.height = height;
  return true;
}

bool GlRenderer::copyLayerBack(const Layer& from, const std::vector<PixelBox>& boxes) {
  if (layerProgram_ == 0 || boxes.empty()) return layerProgram_ != 0;
  layerVertices_.clear();
  for (const PixelBox& b : boxes) {
    const float x0 = static_cast<float>(b.x0), y0 = static_cast<float>(b.y0);
    const float x1 = static_cast<float>(b.x1), y1 = static_cast<float>(b.y1);
    for (const float v : {x0, y0, x1, y0, x0, y1, x0, y1, x1, y0, x1, y1})
      layerVertices_.push_back(v);
  }
  while (glGetError() != GL_NO_ERROR) {
  }
  glBindVertexArray(layerVao_);
  glBindBuffer(GL_ARRAY_BUFFER, layerVbo_);
  uploadGrowing(GL_ARRAY_BUFFER, layerVboBytes_, layerVertices_.data(),
                layerVertices_.size() * sizeof(float));
  glUseProgram(layerProgram_);
  glUniform2f(uLayerScreen_, static_cast<float>(std::max(width_, 1)),
              static_cast<float>(std::max(height_, 1)));
  glActiveTexture(GL_TEXTURE1);
  glBindTexture(GL_TEXTURE_2D, from.depth);
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, from.color);
  glViewport(0, 0, width_, height_);
  glDisable(GL_BLEND);
  glDisable(GL_SCISSOR_TEST);
  glDisable(GL_CULL_FACE);
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_ALWAYS);
  glDepthMask(GL_TRUE);
  glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(layerVertices_.size() / 2));
  glDepthFunc(GL_LEQUAL);
  glBindTexture(GL_TEXTURE_2D, 0);
  glActiveTexture(GL_TEXTURE1);
  glBindTexture(GL_TEXTURE_2D, 0);
  glActiveTexture(GL_TEXTURE0);
  glBindVertexArray(0);
  glBindBuffer(GL_ARRAY_BUFFER, 0);
  glUseProgram(0);
  return glGetError() == GL_NO_ERROR;
}

uint32_t GlRenderer::projectorsOn(const GameObject& object, const Bounds& bounds,
                                  const Mat4& model) const {
  uint32_t mask = 0;
  for (size_t i = 0; i < projectors_.size(); ++i) {
    const ProjectorState& p = projectors_[i];
    if (!p.projector->fallsOn(object)) continue;
    const Bounds box = transformed(bounds, p.worldToBox * model);
    if (box.max.x < -1 || box.min.x > 1 || box.max.y < -1 || box.min.y > 1 || box.max.z < 0 ||
        box.min.z > 1)
      continue;
    mask |= 1u << i;
  }
  return mask;
}

bool GlRenderer::spotRect(const ProjectorState& p, const Bounds& bounds, const Mat4& model,
                          const Mat4& viewProjection, int rect[4]) const {
  // The part of the box the sub-mesh's bounds reach into, in the box's coordinates.
  const Bounds inBox = transformed(bounds, p.worldToBox * model);
  const Vec3 lo = glm::max(inBox.min, Vec3(-1, -1, 0)), hi = glm::min(inBox.max, Vec3(1, 1, 1));
  if (lo.x > hi.x || lo.y > hi.y || lo.z > hi.z) return false;
  float px[4];
  boxPixels(viewProjection * p.boxToWorld, lo, hi, px);
  // A pixel to spare on each side.
  const float w = static_cast<float>(width_), h = static_cast<float>(height_);
  float x0 = px[0] - 1.0f, y0 = px[1] - 1.0f, x1 = px[2] + 1.0f, y1 = px[3] + 1.0f;
  x0 = std::max(std::floor(x0), 0.0f), y0 = std::max(std::floor(y0), 0.0f);
  x1 = std::min(std::ceil(x1), w), y1 = std::min(std::ceil(y1), h);
  if (x0 >= x1 || y0 >= y1) return false;
  rect[0] = static_cast<int>(x0), rect[1] = static_cast<int>(y0);
  rect[2] = static_cast<int>(x1 - x0), rect[3] = static_cast<int>(y1 - y0);
  return true;
}

void GlRenderer::collect(World& world, const Camera& camera, const Mat4& view,
                         const Mat4& viewProjection) {
  opaque_.clear();
  still_.clear();
  transparent_.clear();
  spots_.clear();
  projectors_.clear();
  const Vec3 eye = camera.transform().position();
  // The static layer shows this view at this size; its draws are folded in below.
  stillKey_ = mix(mix(mix(14695981039346656037ull, viewProjection), Vec2(width_, height_)),
                  Vec2(offsetX_, offsetY_));

  // Effects first: the projectors must be known before the meshes they fall on.
  VisibleEffects effects;
  for (const GameObject* object : world.objects()) {
    if (!visibleEffects(*object, effects)) continue;
    const Vec3 at = object->transform().position();
    const float depth = (view * Vec4(at, 1.0f)).z;
    if (effects.trail)
      transparent_.push_back(
          Draw{nullptr, 0, nullptr, Mat4(1.0f), depth, 0, 0, 0, effects.trail, nullptr, 0, 0, {}});
    if (effects.particles)
      transparent_.push_back(Draw{
          nullptr, 0, nullptr, Mat4(1.0f), depth, 0, 0, 0, nullptr, effects.particles, 0, 0, {}});
    if (effects.projector && projectors_.size() < static_cast<size_t>(kMaxProjectors)) {
      const Projector& p = *effects.projector;
      const Mat4 worldToBox = p.worldToBox();
      projectors_.push_back({&p, worldToBox, glm::inverse(worldToBox), p.transform().forward(),
                             usable(p.texture) ? texture(p.texture) : 0u});
    }
  }

  VisibleMesh visible;
  for (const GameObject* object : world.objects()) {
    if (!visibleMesh(*object, visible)) continue;
    const MeshRenderer* renderer = visible.renderer;
    const Mesh& mesh = **visible.mesh;
    if (mesh.positions.empty()) continue;
    const GpuMesh& gpu = upload(*visible.mesh);
    const Mat4 model = object->transform().localToWorldMatrix();
    for (int i = 0; i < mesh.subMeshCount(); ++i) {
      const size_t s = static_cast<size_t>(i);
      if (gpu.indexCount[s] == 0) continue;
      const Material* material = renderer->materialFor(s);
      if (material == nullptr) material = &kDefaultMaterial;
      const Bounds world = transformed(gpu.subBounds[s], model);
      // A projector casts a shadow: a renderer that receives none (merged scenery) gets no spot.
      const uint32_t projectors =
          renderer->receiveShadows ? projectorsOn(*object, gpu.subBounds[s], model) : 0;
      // A textured surface whose program will not build is drawn in its colour alone.
      const bool textured =
          usable(material->texture) &&
          meshProgram(static_cast<uint8_t>(kTextured | (projectors != 0 ? kProjected : 0))) &&
          meshProgram(kTextured);
      const unsigned tex = textured ? texture(material->texture, true) : 0u;
      const uint8_t variant =
          static_cast<uint8_t>((textured ? kTextured : 0) | (projectors != 0 ? kProjected : 0));
      const bool blended = material->transparent || material->color.a < 1.0f;
      if (blended) {
        // Blended surfaces take their spots in one pass: they are few and small.
        const float depth = (view * Vec4(world.center(), 1.0f)).z;
        transparent_.push_back(Draw{
            &gpu, i, material, model, depth, variant, projectors, tex, nullptr, nullptr, 0, 0, {}});
        // A static one is drawn again wherever the frame repaints; a moving one marks its pixels.
        transparent_.back().still = renderer->isStatic;
        if (!renderer->isStatic) changedWorld(world, viewProjection);
        continue;
      }
      // Nearest first, so that hidden pixels fail the depth test before they are shaded.
      const float reach = glm::length(world.center() - eye) + 0.5f * glm::length(world.size());
      const uint8_t plain = static_cast<uint8_t>(variant & ~kProjected);
      Draw draw{&gpu, i, material, model, reach, plain, 0, tex, nullptr, nullptr, 0, 0, {}};
      draw.still = renderer->isStatic;
      if (!draw.still) changedWorld(world, viewProjection);
      if (draw.still) {
        still_.push_back(draw);
        // Anything that changes the pixels: the placement, the mesh, the material, its texture.
        stillKey_ = mix(mix(mix(mix(mix(stillKey_, model), &gpu), gpu.version), i), material);
        stillKey_ = mix(mix(mix(stillKey_, material->color), material->unlit), tex);
        if (textured)
          stillKey_ = mix(mix(stillKey_, material->texture->serial), material->texture->version);
      } else {
        opaque_.push_back(draw);
      }
      if (projectors == 0) continue;
      draw.variant = variant;
      draw.projectors = projectors;
      for (size_t k = 0; k < projectors_.size(); ++k)
        if (((projectors >> k) & 1u) &&
            spotRect(projectors_[k], gpu.subBounds[s], model, viewProjection, draw.scissor)) {
          spots_.push_back(draw);
          const int* r = draw.scissor;
          changedPixels(static_cast<float>(r[0]), static_cast<float>(r[1]),
                        static_cast<float>(r[0] + r[2]), static_cast<float>(r[1] + r[3]));
        }
    }
  }
  auto byShaderThenNearest = [](const Draw& a, const Draw& b) {
    return a.variant != b.variant ? a.variant < b.variant : a.key < b.key;
  };
  std::sort(opaque_.begin(), opaque_.end(), byShaderThenNearest);
  std::sort(still_.begin(), still_.end(), byShaderThenNearest);
  std::sort(spots_.begin(), spots_.end(),
            [](const Draw& a, const Draw& b) { return a.variant < b.variant; });
  // Eye space looks down -z: the farthest blended surface has the most negative z.
  std::sort(transparent_.begin(), transparent_.end(),
            [](const Draw& a, const Draw& b) { return a.key < b.key; });
}

void GlRenderer::addTrail(const TrailRenderer& trail, Vec3 eye) {
  const int n = trail.pointCount();
  const float now = static_cast<float>(engine::time().time());
  const uint32_t base = static_cast<uint32_t>(effectVertices_.size());
  for (int i = 0; i < n; ++i) {
    const TrailRenderer::Point& point = trail.point(i);
    const Vec3 p = point.position;
    const Vec3 along =
        trail.point(std::min(i + 1, n - 1)).position - trail.point(std::max(i - 1, 0)).position;
    // Across the ribbon and across the line of sight, so the ribbon faces the camera.
    Vec3 side = glm::cross(along, eye - p);
    const float length = glm::length(side);
    side = length > 1e-12f ? side / length : Vec3(0);
    // 1 for a point sampled now, 0 for one about to expire.
    const float fresh =
        trail.time > 0 ? std::clamp(1.0f - (now - point.time) / trail.time, 0.0f, 1.0f) : 1.0f;
    const float half = 0.5f * (trail.endWidth + (trail.startWidth - trail.endWidth) * fresh);
    const Color& c = trail.color;
    const uint8_t r = toByte(c.r), g = toByte(c.g), b = toByte(c.b), a = toByte(c.a * fresh);
    const Vec3 lo = p - side * half, hi = p + side * half;
    effectVertices_.push_back({lo.x, lo.y, lo.z, r, g, b, a, 0.0f, -1.0f});
    effectVertices_.push_back({hi.x, hi.y, hi.z, r, g, b, a, 0.0f, 1.0f});
  }
  for (uint32_t i = 0; i + 1 < static_cast<uint32_t>(n); ++i) {
    const uint32_t v = base + 2 * i;
    effectIndices_.insert(effectIndices_.end(), {v, v + 1, v + 2, v + 1, v + 3, v + 2});
  }
}

void GlRenderer::addParticles(const ParticleSystem& particles, Vec3 right, Vec3 up) {
  const float half = 0.5f * particles.startSize;
  const Vec3 x = right * half, y = up * half;
  const Color& c = particles.color;
  const uint8_t r = toByte(c.r), g = toByte(c.g), b = toByte(c.b);
  for (const ParticleSystem::Particle& p : particles.particles()) {
    if (!p.alive) continue;
    const float left = p.lifetime > 0 ? std::clamp(1.0f - p.age / p.lifetime, 0.0f, 1.0f) : 0.0f;
    const uint8_t a = toByte(c.a * left);
    const uint32_t v = static_cast<uint32_t>(effectVertices_.size());
    const Vec3 q[4] = {p.position - x - y, p.position + x - y, p.position + x + y,
                       p.position - x + y};
    const float u[4] = {-1, 1, 1, -1}, w[4] = {-1, -1, 1, 1};
    for (int k = 0; k < 4; ++k)
      effectVertices_.push_back({q[k].x, q[k].y, q[k].z, r, g, b, a, u[k], w[k]});
    effectIndices_.insert(effectIndices_.end(), {v, v + 1, v + 2, v, v + 2, v + 3});
  }
}

void GlRenderer::buildEffects(const Camera& camera, const Mat4& viewProjection) {
  effectVertices_.clear();
  effectIndices_.clear();
  const Transform& t = camera.transform();
  // Effects next to each other in the blended order share one draw.
  Draw* run = nullptr;
  for (Draw& d : transparent_) {
    if (d.mesh) {
      run = nullptr;
      continue;
    }
    const uint32_t first = static_cast<uint32_t>(effectIndices_.size());
    const size_t firstVertex = effectVertices_.size();
    if (d.trail) {
      addTrail(*d.trail, t.position());
    } else {
      addParticles(*d.particles, t.right(), t.up());
    }
    if (effectVertices_.size() > firstVertex) {
      Bounds b{Vec3(std::numeric_limits<float>::max()), Vec3(std::numeric_limits<float>::lowest())};
      for (size_t v = firstVertex; v < effectVertices_.size(); ++v) {
        const EffectVertex& e = effectVertices_[v];
        b.min = glm::min(b.min, Vec3(e.x, e.y, e.z));
        b.max = glm::max(b.max, Vec3(e.x, e.y, e.z));
      }
      changedWorld(b, viewProjection);
    }
    const uint32_t count = static_cast<uint32_t>(effectIndices_.size()) - first;
    if (run) {
      run->indexCount += count;
      d.indexCount = 0;
    } else {
      d.firstIndex = first;
      d.indexCount = count;
      run = &d;
    }
  }
  uploadEffects();
}

void GlRenderer::uploadEffects() {
  if (effectIndices_.empty()) return;
  // The buffers grow when a frame needs more and are otherwise overwritten in place.
  glBindVertexArray(effectVao_);
  glBindBuffer(GL_ARRAY_BUFFER, effectVbo_);
  uploadGrowing(GL_ARRAY_BUFFER, effectVboBytes_, effectVertices_.data(),
                effectVertices_.size() * sizeof(EffectVertex));
  uploadGrowing(GL_ELEMENT_ARRAY_BUFFER, effectIboBytes_, effectIndices_.data(),
                effectIndices_.size() * sizeof(uint32_t));
  glBindVertexArray(0);
}

void GlRenderer::useMeshProgram(uint8_t variant, const Mat4& viewProjection) {
  MeshProgram& p = meshPrograms_[variant];
  glUseProgram(p.id);
  if (p.frame == frame_) return;
  // What stays the same for the whole frame, once per program that draws in it.
  p.frame = frame_;
  glUniformMatrix4fv(p.uViewProj, 1, GL_FALSE, &viewProjection[0][0]);
  glUniform3f(p.uLightDir, kTowardsLight.x, kTowardsLight.y, kTowardsLight.z);
  if (!(variant & kProjected)) return;
  Mat4 boxes[kMaxProjectors];
  float colors[kMaxProjectors * 4] = {}, dirs[kMaxProjectors * 3] = {},
                                textured[kMaxProjectors] = {};
  const size_t n = projectors_.size();
  for (size_t i = 0; i < n; ++i) {
    const ProjectorState& s = projectors_[i];
    boxes[i] = s.worldToBox;
    const Color c = s.projector->color;
    colors[i * 4] = c.r, colors[i * 4 + 1] = c.g, colors[i * 4 + 2] = c.b, colors[i * 4 + 3] = c.a;
    dirs[i * 3] = s.forward.x, dirs[i * 3 + 1] = s.forward.y, dirs[i * 3 + 2] = s.forward.z;
    textured[i] = s.texture != 0 ? 1.0f : 0.0f;
  }
  const GLsizei count = static_cast<GLsizei>(std::max<size_t>(n, 1));
  glUniformMatrix4fv(p.uProjBox, count, GL_FALSE, &boxes[0][0][0]);
  glUniform4fv(p.uProjColor, count, colors);
  glUniform3fv(p.uProjDir, count, dirs);
  glUniform1fv(p.uProjTextured, count, textured);
}

void GlRenderer::drawMeshes(const Mat4& viewProjection, Pass pass) {
  const bool partial = pass == Pass::OverLayer;
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  // The world's winding is left-handed and some pieces are single planes: draw both sides.
  glDisable(GL_CULL_FACE);
  // Unit 0: the material's texture, tiled; units 1..: the projectors' pictures, clamped.
  glActiveTexture(GL_TEXTURE0);
  glBindSampler(0, repeatSampler_);
  for (int i = 0; i < kMaxProjectors; ++i) {
    const size_t s = static_cast<size_t>(i);
    glActiveTexture(static_cast<GLenum>(GL_TEXTURE1 + i));
    glBindTexture(GL_TEXTURE_2D, s < projectors_.size() && projectors_[s].texture
                                     ? projectors_[s].texture
                                     : whiteTexture_);
    glBindSampler(static_cast<GLuint>(1 + i), clampSampler_);
  }
  glActiveTexture(GL_TEXTURE0);

  int program = -1;
  unsigned vao = 0, tex = 0;
  auto drawMesh = [&](const Draw& d) {
    if (program != d.variant) {
      useMeshProgram(d.variant, viewProjection);
      program = d.variant;
    }
    const MeshProgram& p = meshPrograms_[d.variant];
    const glm::mat3 normalMat = glm::transpose(glm::inverse(glm::mat3(d.model)));
    glUniformMatrix4fv(p.uModel, 1, GL_FALSE, &d.model[0][0]);
    glUniformMatrix3fv(p.uNormalMat, 1, GL_FALSE, &normalMat[0][0]);
    const Color c = d.material->color;
    glUniform4f(p.uColor, c.r, c.g, c.b, c.a);
    glUniform1f(p.uUnlit, d.material->unlit ? 1.0f : 0.0f);
    if ((d.variant & kTextured) && tex != d.texture) {
      glBindTexture(GL_TEXTURE_2D, d.texture);
      tex = d.texture;
    }
    if (d.variant & kProjected) glUniform1i(p.uProjMask, static_cast<GLint>(d.projectors));
    if (vao != d.mesh->vao) {
      glBindVertexArray(d.mesh->vao);
      vao = d.mesh->vao;
    }
    const size_t s = static_cast<size_t>(d.subMesh);
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(d.mesh->indexCount[s]), GL_UNSIGNED_INT,
                   reinterpret_cast<const void*>(d.mesh->firstIndex[s] * sizeof(uint32_t)));
  };
  auto drawEffects = [&](const Draw& d) {
    if (d.indexCount == 0) return;  // drawn with the run it belongs to
    if (program != kEffectsProgram) {
      glUseProgram(effectProgram_);
      glUniformMatrix4fv(uEffectViewProj_, 1, GL_FALSE, &viewProjection[0][0]);
      program = kEffectsProgram;
    }
    if (vao != effectVao_) {
      glBindVertexArray(effectVao_);
      vao = effectVao_;
    }
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(d.indexCount), GL_UNSIGNED_INT,
                   reinterpret_cast<const void*>(d.firstIndex * sizeof(uint32_t)));
  };

  glDisable(GL_BLEND);
  glDepthMask(GL_TRUE);
  glViewport(offsetX_, offsetY_, width_, height_);
  // Over a repainted picture the static surfaces come from the layer.
  if (pass != Pass::OverLayer)
    for (const Draw& d : still_) drawMesh(d);
  if (pass != Pass::Layer) drawMoving(drawMesh, drawEffects, partial);
  // The canvas and the immediate-mode pass sample with their textures' own parameters.
  for (int i = 0; i <= kMaxProjectors; ++i) glBindSampler(static_cast<GLuint>(i), 0);
  glDepthMask(GL_TRUE);
  glDisable(GL_BLEND);
  glBindVertexArray(0);
  glUseProgram(0);
}

template <class DrawMesh, class DrawEffects>
void GlRenderer::drawMoving(DrawMesh& drawMesh, DrawEffects& drawEffects, bool partial) {
  for (const Draw& d : opaque_) drawMesh(d);
  // The spots: the same surfaces at the same depths, again, within their pixels.
  if (!spots_.empty()) {
    glDepthMask(GL_FALSE);
    glEnable(GL_SCISSOR_TEST);
    for (const Draw& d : spots_) {
      glScissor(d.scissor[0], d.scissor[1], d.scissor[2], d.scissor[3]);
      drawMesh(d);
    }
    glDisable(GL_SCISSOR_TEST);
  }
  // Blended surfaces and effects: tested against the opaque depth, never hiding each other.
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  glDepthMask(GL_FALSE);
  for (const Draw& d : transparent_) {
    if (!d.mesh) {
      drawEffects(d);
    } else if (partial && d.still) {
      // Static and blended: again over each repainted box only, or it would pile up.
      glEnable(GL_SCISSOR_TEST);
      for (const PixelBox& b : repaint_) {
        glScissor(b.x0, b.y0, b.x1 - b.x0, b.y1 - b.y0);
        drawMesh(d);
      }
      glDisable(GL_SCISSOR_TEST);
    } else {
      drawMesh(d);
    }
  }
}

void GlRenderer::beginGuiPass(int width, int height) {
  glDisable(GL_DEPTH_TEST);
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  glUseProgram(guiProgram_);
  glUniform2f(uGuiScreen_, static_cast<float>(width), static_cast<float>(height));
  glUniform1i(uGuiTex_, 0);
  glActiveTexture(GL_TEXTURE0);
  glBindVertexArray(quadVao_);
}

void GlRenderer::drawGui(const Gui& gui, int width, int height) {
  // guiDraws_ was put in painting order at the start of the frame.
  if (guiDraws_.empty()) return;

  beginGuiPass(width, height);
  for (const GuiDraw& d : guiDraws_) {
    if (d.textLength > 0) {
      if (canvas_)
        canvas_->drawGuiText(gui.textOf(d), d.rect, d.fontPixels, d.alignX, d.tint, width, height);
      // The text painter uses its own program: put the quad's back for the next draw.
      beginGuiPass(width, height);
      continue;
    }
    glBindTexture(GL_TEXTURE_2D, texture(d.texture));
    glUniform4f(uGuiRect_, d.rect.x, d.rect.y, d.rect.width, d.rect.height);
    glUniform4f(uGuiTint_, d.tint.r, d.tint.g, d.tint.b, d.tint.a);
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
  }
  glBindVertexArray(0);
  glDisable(GL_BLEND);
}

bool GlRenderer::readPixels(std::vector<uint8_t>& rgba) {
  if (width_ <= 0 || height_ <= 0) return false;
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  rgba.resize(static_cast<size_t>(width_) * static_cast<size_t>(height_) * 4);
  while (glGetError() != GL_NO_ERROR) {  // earlier calls' errors are not the read's
  }
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, width_, height_, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
  return glGetError() == GL_NO_ERROR;
}

bool GlRenderer::saveScreenshot(const std::string& pngPath) {
  if (!readPixels(pixels_)) return false;
  const size_t row = static_cast<size_t>(width_) * 4;
  flipped_.resize(pixels_.size());
  // GL's rows run from the bottom; a PNG's from the top. The picture is opaque.
  for (int y = 0; y < height_; ++y) {
    uint8_t* dst = flipped_.data() + row * static_cast<size_t>(y);
    std::copy_n(pixels_.data() + row * static_cast<size_t>(height_ - 1 - y), row, dst);
    for (size_t x = 3; x < row; x += 4) dst[x] = 255;
  }
  return stbi_write_png(pngPath.c_str(), width_, height_, 4, flipped_.data(),
                        static_cast<int>(row)) != 0;
}

}  // namespace engine::sdl
