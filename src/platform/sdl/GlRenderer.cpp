// Drawing the world's meshes with a Lambert light and the immediate-mode quads in OpenGL ES 3.
#include "platform/sdl/GlRenderer.h"

#define GL_GLEXT_PROTOTYPES 1
#include <GLES3/gl3.h>
#include <stb_image_write.h>

#include <algorithm>
#include <cstdio>

#include "platform/Camera.h"
#include "platform/Device.h"
#include "platform/GameObject.h"
#include "platform/Mesh.h"
#include "platform/Services.h"
#include "platform/World.h"

namespace engine::sdl {

namespace {

constexpr const char* kMeshVertex = R"(#version 300 es
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
uniform mat4 uMvp;
uniform mat3 uNormalMat;
out vec3 vNormal;
void main() {
  vNormal = uNormalMat * aNormal;
  gl_Position = uMvp * vec4(aPosition, 1.0);
}
)";

constexpr const char* kMeshFragment = R"(#version 300 es
precision mediump float;
in vec3 vNormal;
uniform vec4 uColor;
uniform vec3 uLightDir;
uniform float uUnlit;
out vec4 fragColor;
void main() {
  vec3 n = normalize(vNormal);
  // Two-sided: thin pieces (the net, blades) are lit from whichever side faces the light.
  float lambert = abs(dot(n, uLightDir));
  float light = mix(0.35 + 0.75 * lambert, 1.0, uUnlit);
  fragColor = vec4(uColor.rgb * light, uColor.a);
}
)";

constexpr const char* kGuiVertex = R"(#version 300 es
layout(location = 0) in vec2 aCorner;
uniform vec4 uRect;
uniform vec2 uScreen;
out vec2 vUv;
void main() {
  vec2 p = uRect.xy + aCorner * uRect.zw;
  vUv = aCorner;
  gl_Position = vec4(p.x / uScreen.x * 2.0 - 1.0, 1.0 - p.y / uScreen.y * 2.0, 0.0, 1.0);
}
)";

constexpr const char* kGuiFragment = R"(#version 300 es
precision mediump float;
in vec2 vUv;
uniform sampler2D uTex;
uniform vec4 uTint;
out vec4 fragColor;
void main() { fragColor = texture(uTex, vUv) * uTint; }
)";

GLuint compile(GLenum kind, const char* source) {
  const GLuint shader = glCreateShader(kind);
  glShaderSource(shader, 1, &source, nullptr);
  glCompileShader(shader);
  GLint ok = 0;
  glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    char log[1024] = {};
    glGetShaderInfoLog(shader, sizeof log, nullptr, log);
    std::fprintf(stderr, "tabletennis: shader does not compile: %s\n", log);
    glDeleteShader(shader);
    return 0;
  }
  return shader;
}

GLuint link(const char* vertex, const char* fragment) {
  const GLuint vs = compile(GL_VERTEX_SHADER, vertex);
  const GLuint fs = compile(GL_FRAGMENT_SHADER, fragment);
  if (!vs || !fs) {
    if (vs) glDeleteShader(vs);
    if (fs) glDeleteShader(fs);
    return 0;
  }
  const GLuint program = glCreateProgram();
  glAttachShader(program, vs);
  glAttachShader(program, fs);
  glLinkProgram(program);
  glDeleteShader(vs);
  glDeleteShader(fs);
  GLint ok = 0;
  glGetProgramiv(program, GL_LINK_STATUS, &ok);
  if (!ok) {
    char log[1024] = {};
    glGetProgramInfoLog(program, sizeof log, nullptr, log);
    std::fprintf(stderr, "tabletennis: shaders do not link: %s\n", log);
    glDeleteProgram(program);
    return 0;
  }
  return program;
}

// Destruction marks only the object it was asked for; its subtree goes with it.
// Light falls from above, slightly from the player's side and the right.
const Vec3 kTowardsLight = glm::normalize(Vec3(0.35f, 1.0f, -0.45f));
const Material kDefaultMaterial{"", Color{1.0f, 0.0f, 1.0f, 1.0f}, nullptr, false, false};

}  // namespace

GlRenderer::GlRenderer() {
  meshProgram_ = link(kMeshVertex, kMeshFragment);
  guiProgram_ = link(kGuiVertex, kGuiFragment);
  if (meshProgram_) {
    uMvp_ = glGetUniformLocation(meshProgram_, "uMvp");
    uNormalMat_ = glGetUniformLocation(meshProgram_, "uNormalMat");
    uColor_ = glGetUniformLocation(meshProgram_, "uColor");
    uLightDir_ = glGetUniformLocation(meshProgram_, "uLightDir");
    uUnlit_ = glGetUniformLocation(meshProgram_, "uUnlit");
  }
  if (guiProgram_) {
    uGuiRect_ = glGetUniformLocation(guiProgram_, "uRect");
    uGuiScreen_ = glGetUniformLocation(guiProgram_, "uScreen");
    uGuiTint_ = glGetUniformLocation(guiProgram_, "uTint");
    uGuiTex_ = glGetUniformLocation(guiProgram_, "uTex");
  }

  // One unit quad serves every immediate-mode draw; the rectangle comes in as a uniform.
  const float corners[] = {0, 0, 1, 0, 0, 1, 1, 1};
  glGenVertexArrays(1, &quadVao_);
  glGenBuffers(1, &quadVbo_);
  glBindVertexArray(quadVao_);
  glBindBuffer(GL_ARRAY_BUFFER, quadVbo_);
  glBufferData(GL_ARRAY_BUFFER, sizeof corners, corners, GL_STATIC_DRAW);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, nullptr);
  glBindVertexArray(0);

  // Untextured draws sample a white pixel, so the tint alone shows.
  const uint8_t white[4] = {255, 255, 255, 255};
  glGenTextures(1, &whiteTexture_);
  glBindTexture(GL_TEXTURE_2D, whiteTexture_);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);

  opaque_.reserve(256);
  transparent_.reserve(64);
  guiDraws_.reserve(64);
  canvas_ = std::make_unique<GlCanvas>();
}

GlRenderer::~GlRenderer() {
  canvas_.reset();
  for (auto& [mesh, gpu] : meshes_) {
    glDeleteVertexArrays(1, &gpu.vao);
    glDeleteBuffers(1, &gpu.vbo);
    glDeleteBuffers(1, &gpu.ibo);
  }
  for (auto& [tex, gpu] : textures_) glDeleteTextures(1, &gpu.id);
  glDeleteTextures(1, &whiteTexture_);
  glDeleteBuffers(1, &quadVbo_);
  glDeleteVertexArrays(1, &quadVao_);
  if (meshProgram_) glDeleteProgram(meshProgram_);
  if (guiProgram_) glDeleteProgram(guiProgram_);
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

  // Interleaved position and normal; a mesh without normals faces up.
  const size_t n = mesh.positions.size();
  const bool hasNormals = mesh.normals.size() == n;
  vertexScratch_.resize(n * 6);
  for (size_t i = 0; i < n; ++i) {
    const Vec3 p = mesh.positions[i];
    const Vec3 q = hasNormals ? mesh.normals[i] : Vec3(0, 1, 0);
    float* v = &vertexScratch_[i * 6];
    v[0] = p.x, v[1] = p.y, v[2] = p.z, v[3] = q.x, v[4] = q.y, v[5] = q.z;
  }
  indexScratch_.clear();
  gpu.firstIndex.clear();
  gpu.indexCount.clear();
  for (const auto& sub : mesh.subMeshes) {
    gpu.firstIndex.push_back(static_cast<uint32_t>(indexScratch_.size()));
    gpu.indexCount.push_back(static_cast<uint32_t>(sub.size()));
    indexScratch_.insert(indexScratch_.end(), sub.begin(), sub.end());
  }

  glBindVertexArray(gpu.vao);
  glBindBuffer(GL_ARRAY_BUFFER, gpu.vbo);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertexScratch_.size() * sizeof(float)),
               vertexScratch_.data(), GL_STATIC_DRAW);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, gpu.ibo);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER,
               static_cast<GLsizeiptr>(indexScratch_.size() * sizeof(uint32_t)),
               indexScratch_.data(), GL_STATIC_DRAW);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 6 * sizeof(float), nullptr);
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, 6 * sizeof(float),
                        reinterpret_cast<const void*>(3 * sizeof(float)));
  glBindVertexArray(0);
  return gpu;
}

unsigned GlRenderer::texture(const Texture* tex) {
  if (tex == nullptr || tex->width <= 0 || tex->height <= 0 ||
      tex->rgba.size() < static_cast<size_t>(tex->width) * static_cast<size_t>(tex->height) * 4)
    return whiteTexture_;
  GpuTexture& gpu = textures_[tex];
  if (gpu.id != 0 && gpu.version == tex->version) return gpu.id;
  if (gpu.id == 0) glGenTextures(1, &gpu.id);
  gpu.version = tex->version;
  glBindTexture(GL_TEXTURE_2D, gpu.id);
  // Rows come from the top and the quad's v runs downwards, so no flip is needed.
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, tex->width, tex->height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
               tex->rgba.data());
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  return gpu.id;
}

void GlRenderer::render(World& world, const Gui& gui) {
  const Device* device = services().device;
  const int width = device ? device->screenWidth() : 1280;
  const int height = device ? device->screenHeight() : 720;
  width_ = width;
  height_ = height;

  glViewport(0, 0, width, height);
  glClearColor(kClearColor.r, kClearColor.g, kClearColor.b, kClearColor.a);
  glDepthMask(GL_TRUE);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  if (!ok()) return;
  glViewport(offsetX_, offsetY_, width, height);
  drawMeshes(world, width, height);
  glViewport(0, 0, width, height);
  if (canvas_) canvas_->draw(width, height);
  drawGui(gui, width, height);
}

void GlRenderer::drawMeshes(World& world, int, int) {
  const Camera* camera = Camera::main();
  if (camera == nullptr) return;
  const Mat4 view = camera->viewMatrix();
  const Mat4 viewProjection = camera->projectionMatrix() * view;

  opaque_.clear();
  transparent_.clear();
  VisibleMesh visible;
  for (const GameObject* object : world.objects()) {
    if (!visibleMesh(*object, visible)) continue;
    const MeshRenderer* renderer = visible.renderer;
    const Mesh& mesh = **visible.mesh;
    if (mesh.positions.empty()) continue;
    const GpuMesh& gpu = upload(*visible.mesh);
    const Mat4 model = object->transform().localToWorldMatrix();
    const Vec4 eye = view * model * Vec4(mesh.bounds.center(), 1.0f);
    for (int i = 0; i < mesh.subMeshCount(); ++i) {
      if (gpu.indexCount[static_cast<size_t>(i)] == 0) continue;
      const Material* material = renderer->materialFor(static_cast<size_t>(i));
      if (material == nullptr) material = &kDefaultMaterial;
      const bool blended = material->transparent || material->color.a < 1.0f;
      (blended ? transparent_ : opaque_).push_back({&gpu, i, material, model, eye.z});
    }
  }
  // Eye space looks down -z: the farthest transparent surface has the most negative z.
  std::sort(transparent_.begin(), transparent_.end(),
            [](const Draw& a, const Draw& b) { return a.depth < b.depth; });

  glUseProgram(meshProgram_);
  glUniform3f(uLightDir_, kTowardsLight.x, kTowardsLight.y, kTowardsLight.z);
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  // The world's winding is left-handed and some pieces are single planes: draw both sides.
  glDisable(GL_CULL_FACE);

  auto drawList = [&](const std::vector<Draw>& list) {
    for (const Draw& d : list) {
      const Mat4 mvp = viewProjection * d.model;
      const glm::mat3 normalMat = glm::transpose(glm::inverse(glm::mat3(d.model)));
      glUniformMatrix4fv(uMvp_, 1, GL_FALSE, &mvp[0][0]);
      glUniformMatrix3fv(uNormalMat_, 1, GL_FALSE, &normalMat[0][0]);
      const Color c = d.material->color;
      glUniform4f(uColor_, c.r, c.g, c.b, c.a);
      glUniform1f(uUnlit_, d.material->unlit ? 1.0f : 0.0f);
      glBindVertexArray(d.mesh->vao);
      const size_t s = static_cast<size_t>(d.subMesh);
      glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(d.mesh->indexCount[s]), GL_UNSIGNED_INT,
                     reinterpret_cast<const void*>(d.mesh->firstIndex[s] * sizeof(uint32_t)));
    }
  };
  glDisable(GL_BLEND);
  glDepthMask(GL_TRUE);
  drawList(opaque_);
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  glDepthMask(GL_FALSE);
  drawList(transparent_);
  glDepthMask(GL_TRUE);
  glBindVertexArray(0);
}

void GlRenderer::drawGui(const Gui& gui, int width, int height) {
  paintingOrder(gui, guiDraws_);
  if (guiDraws_.empty()) return;

  glDisable(GL_DEPTH_TEST);
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  glUseProgram(guiProgram_);
  glUniform2f(uGuiScreen_, static_cast<float>(width), static_cast<float>(height));
  glUniform1i(uGuiTex_, 0);
  glActiveTexture(GL_TEXTURE0);
  glBindVertexArray(quadVao_);
  for (const GuiDraw& d : guiDraws_) {
    if (d.textLength > 0) {
      if (canvas_)
        canvas_->drawGuiText(gui.textOf(d), d.rect, d.fontPixels, d.alignX, d.tint, width, height);
      // The text painter uses its own program: put the quad's back for the next draw.
      glUseProgram(guiProgram_);
      glUniform2f(uGuiScreen_, static_cast<float>(width), static_cast<float>(height));
      glUniform1i(uGuiTex_, 0);
      glActiveTexture(GL_TEXTURE0);
      glBindVertexArray(quadVao_);
      glEnable(GL_BLEND);
      glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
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

bool GlRenderer::saveScreenshot(const std::string& pngPath) {
  if (width_ <= 0 || height_ <= 0) return false;
  const size_t row = static_cast<size_t>(width_) * 4;
  pixels_.resize(row * static_cast<size_t>(height_) * 2);
  uint8_t* raw = pixels_.data();
  uint8_t* flipped = raw + row * static_cast<size_t>(height_);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, width_, height_, GL_RGBA, GL_UNSIGNED_BYTE, raw);
  if (glGetError() != GL_NO_ERROR) return false;
  // GL's rows run from the bottom; a PNG's from the top. The picture is opaque.
  for (int y = 0; y < height_; ++y) {
    uint8_t* dst = flipped + row * static_cast<size_t>(y);
    std::copy_n(raw + row * static_cast<size_t>(height_ - 1 - y), row, dst);
    for (size_t x = 3; x < row; x += 4) dst[x] = 255;
  }
  return stbi_write_png(pngPath.c_str(), width_, height_, 4, flipped, static_cast<int>(row)) != 0;
}

}  // namespace engine::sdl
