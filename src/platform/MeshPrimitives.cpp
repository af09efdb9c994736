// The primitive mesh builders; every triangle is wound so that its front faces outwards.
#include "platform/MeshPrimitives.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace engine {

namespace {

constexpr float kTwoPi = 2.0f * std::numbers::pi_v<float>;

std::shared_ptr<Mesh> newMesh(const char* name) {
  auto mesh = std::make_shared<Mesh>();
  mesh->name = name;
  mesh->subMeshes.resize(1);
  return mesh;
}

uint32_t addVertex(Mesh& m, Vec3 p, Vec3 n, Vec2 uv) {
  m.positions.push_back(p);
  m.normals.push_back(n);
  m.uvs.push_back(uv);
  return static_cast<uint32_t>(m.positions.size() - 1);
}

void addTriangle(Mesh& m, uint32_t a, uint32_t b, uint32_t c) {
  m.subMeshes[0].insert(m.subMeshes[0].end(), {a, b, c});
}

}  // namespace

std::shared_ptr<Mesh> makeBoxMesh(Vec3 size) {
  auto mesh = newMesh("Box");
  const Vec3 half = size * 0.5f;
  const Vec3 axes[3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
  for (int axis = 0; axis < 3; ++axis) {
    for (float sign : {1.0f, -1.0f}) {
      const Vec3 n = axes[axis] * sign;
      // u and v span the face with cross(u, v) = n, so the corner order below faces out.
      const Vec3 u = axes[(axis + 1) % 3];
      const Vec3 v = glm::cross(n, u);
      const Vec3 c = n * half, hu = u * half, hv = v * half;
      const uint32_t i0 = addVertex(*mesh, c - hu - hv, n, {0, 0});
      const uint32_t i1 = addVertex(*mesh, c + hu - hv, n, {1, 0});
      const uint32_t i2 = addVertex(*mesh, c + hu + hv, n, {1, 1});
      const uint32_t i3 = addVertex(*mesh, c - hu + hv, n, {0, 1});
      addTriangle(*mesh, i0, i1, i2);
      addTriangle(*mesh, i0, i2, i3);
    }
  }
  mesh->recalculateBounds();
  return mesh;
}

std::shared_ptr<Mesh> makePlaneMesh(Vec2 size, int segments) {
  auto mesh = newMesh("Plane");
  const int n = std::max(1, segments);
  const auto at = [n](int i, int j) { return static_cast<uint32_t>(j * (n + 1) + i); };
  for (int j = 0; j <= n; ++j) {
    for (int i = 0; i <= n; ++i) {
      const float s = static_cast<float>(i) / static_cast<float>(n);
      const float t = static_cast<float>(j) / static_cast<float>(n);
      addVertex(*mesh, {(s - 0.5f) * size.x, 0, (t - 0.5f) * size.y}, {0, 1, 0}, {s, t});
    }
  }
  for (int j = 0; j < n; ++j) {
    for (int i = 0; i < n; ++i) {
      addTriangle(*mesh, at(i, j), at(i + 1, j + 1), at(i + 1, j));
      addTriangle(*mesh, at(i, j), at(i, j + 1), at(i + 1, j + 1));
    }
  }
  mesh->recalculateBounds();
  return mesh;
}

std::shared_ptr<Mesh> makeCylinderMesh(float radius, float height, int segments) {
  auto mesh = newMesh("Cylinder");
  const int n = std::max(3, segments);
  const float h = height * 0.5f;
  // The side: a column of two vertices per step, the first repeated at the end for the uv seam.
  for (int j = 0; j <= n; ++j) {
    const float s = static_cast<float>(j) / static_cast<float>(n);
    const Vec3 dir(std::cos(kTwoPi * s), 0, std::sin(kTwoPi * s));
    addVertex(*mesh, dir * radius + Vec3(0, -h, 0), dir, {s, 0});
    addVertex(*mesh, dir * radius + Vec3(0, h, 0), dir, {s, 1});
  }
  for (int j = 0; j < n; ++j) {
    const uint32_t b0 = static_cast<uint32_t>(2 * j), t0 = b0 + 1, b1 = b0 + 2, t1 = b0 + 3;
    addTriangle(*mesh, b0, t0, t1);
    addTriangle(*mesh, b0, t1, b1);
  }
  // The caps: a fan around a centre vertex each, wound in opposite senses.
  for (float sign : {1.0f, -1.0f}) {
    const Vec3 up(0, sign, 0);
    const uint32_t centre = addVertex(*mesh, up * h, up, {0.5f, 0.5f});
    for (int j = 0; j < n; ++j) {
      const float a = kTwoPi * static_cast<float>(j) / static_cast<float>(n);
      const Vec3 dir(std::cos(a), 0, std::sin(a));
      addVertex(*mesh, dir * radius + up * h, up, {0.5f + 0.5f * dir.x, 0.5f + 0.5f * dir.z});
    }
    for (int j = 0; j < n; ++j) {
      const uint32_t r0 = centre + 1 + static_cast<uint32_t>(j);
      const uint32_t r1 = centre + 1 + static_cast<uint32_t>((j + 1) % n);
      if (sign > 0) {
        addTriangle(*mesh, centre, r1, r0);
      } else {
        addTriangle(*mesh, centre, r0, r1);
      }
    }
  }
  mesh->recalculateBounds();
  return mesh;
}

std::shared_ptr<Mesh> makeSphereMesh(float radius, int segments) {
  auto mesh = newMesh("Sphere");
  const int around = std::max(3, segments);
  const int rings = std::max(2, around / 2);
  const auto at = [around](int i, int j) { return static_cast<uint32_t>(i * (around + 1) + j); };
  // Rows from the top pole (i = 0) to the bottom one; each row repeats its first vertex at the
  // end for the uv seam.
  for (int i = 0; i <= rings; ++i) {
    const float phi = std::numbers::pi_v<float> * static_cast<float>(i) / static_cast<float>(rings);
    for (int j = 0; j <= around; ++j) {
      const float s = static_cast<float>(j) / static_cast<float>(around);
      const Vec3 dir(std::sin(phi) * std::cos(kTwoPi * s), std::cos(phi),
                     std::sin(phi) * std::sin(kTwoPi * s));
      addVertex(*mesh, dir * radius, dir, {s, 1.0f - static_cast<float>(i) / rings});
    }
  }
  for (int i = 0; i < rings; ++i) {
    for (int j = 0; j < around; ++j) {
      // At the poles one of the quad's two triangles has no area: leave it out.
      if (i > 0) addTriangle(*mesh, at(i, j), at(i, j + 1), at(i + 1, j + 1));
      if (i < rings - 1) addTriangle(*mesh, at(i, j), at(i + 1, j + 1), at(i + 1, j));
    }
  }
  mesh->recalculateBounds();
  return mesh;
}

}  // namespace engine
