// Mesh combining under placing matrices, and the primitive builders' geometry.
#include "platform/Mesh.h"

#include <gtest/gtest.h>

#include <glm/gtc/matrix_transform.hpp>
#include <memory>
#include <string>
#include <vector>

#include "platform/MeshPrimitives.h"

namespace engine {
namespace {

// The cross product of two edges points to the side from which a, b, c run counter-clockwise. It
// is not normalised: its length is twice the triangle's area, so a degenerate triangle gives zero.
Vec3 frontOf(const Mesh& m, uint32_t a, uint32_t b, uint32_t c) {
  return glm::cross(m.positions[b] - m.positions[a], m.positions[c] - m.positions[a]);
}

// Uses non-fatal checks, so one failure still reports the other axes and the vertices after it.
void expectNear(Vec3 actual, Vec3 expected, const std::string& what) {
  EXPECT_NEAR(actual.x, expected.x, 1e-4f) << what;
  EXPECT_NEAR(actual.y, expected.y, 1e-4f) << what;
  EXPECT_NEAR(actual.z, expected.z, 1e-4f) << what;
}

// One triangle facing up, with positions only.
std::shared_ptr<Mesh> bareTriangle() {
  // The edges (0, 0, 1) and (1, 0, 0) have the cross product (0, 1, 0), so the triangle really
  // faces the way of the normal that combining is expected to fill in.
  auto m = std::make_shared<Mesh>();
  m->positions = {{0, 0, 0}, {0, 0, 1}, {1, 0, 0}};
  m->subMeshes = {{0, 1, 2}};
  return m;
}

TEST(Mesh, CombinePlacesEachPieceAndKeepsItsFrontsOutward) {
  const Mat4 id(1.0f);
  const Mat4 moved = glm::translate(id, Vec3(3, 1, -2));
  // A non-uniform scale across a turned box: its normals need the inverse-transpose.
  const Mat4 squashed = glm::translate(id, Vec3(-1, 0, 4)) * glm::scale(id, Vec3(3, 0.5f, 1)) *
                        glm::rotate(id, 0.7f, Vec3(0, 0, 1));
  // One negative axis makes the determinant -2. Such a matrix reverses the winding of what it
  // transforms, so the combiner has to swap the index order to keep the fronts outside.
  const Mat4 mirrored = glm::translate(id, Vec3(0, 2, 0)) * glm::scale(id, Vec3(-1, 1, 2));

  struct Case {
    std::string name;
    std::vector<CombineInstance> pieces;
    bool merge;
  };
  const auto box = makeBoxMesh({1, 2, 3});
  const std::vector<Case> cases = {
      {"moved boxes, one sub-mesh each", {{box, moved}, {box, id}}, false},
      {"scaled and rotated", {{box, squashed}, {box, moved}}, false},
      {"mirrored, merged", {{box, mirrored}, {box, squashed}}, true},
      {"a piece without a mesh keeps its sub-mesh",
       {{box, moved}, {nullptr, id}, {box, id}},
       false},
      {"a piece without normals or uvs", {{box, squashed}, {bareTriangle(), moved}}, false},
  };

  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Mesh out;
    out.positions = {{9, 9, 9}};  // replaced, not appended to
    out.combineMeshes(c.pieces, c.merge);

    // Fatal, since the loops below index the sub-meshes by piece.
    ASSERT_EQ(out.subMeshCount(), c.merge ? 1 : static_cast<int>(c.pieces.size()));
    // Normals and uvs must cover all vertices even when a piece brings none, or the arrays would
    // no longer line up with the positions.
    ASSERT_EQ(out.normals.size(), out.positions.size());
    ASSERT_EQ(out.uvs.size(), out.positions.size());

    // Starts inside out, so the first transformed vertex replaces both corners.
    Vec3 lo(1e9f), hi(-1e9f);
    // Index in the output of the current piece's first vertex. Pieces are laid out in order, and
    // one without a mesh adds no vertices, so it leaves this unchanged.
    uint32_t base = 0;
    for (size_t i = 0; i < c.pieces.size(); ++i) {
      const Mesh* src = c.pieces[i].mesh.get();
      if (!src) {
        if (!c.merge) {
          EXPECT_TRUE(out.subMeshes[i].empty());
        }
        continue;
      }
      const Mat4& m = c.pieces[i].transform;
      // The mat3 drops the translation, which must not affect directions. Scaling by (3, 0.5, 1)
      // has to scale normals by (1/3, 2, 1) to keep them perpendicular to the surface, hence the
      // inverse-transpose, with the length restored by normalize below.
      const glm::mat3 normalMatrix = glm::transpose(glm::inverse(glm::mat3(m)));
      for (uint32_t v = 0; v < src->positions.size(); ++v) {
        const Vec3 p = Vec3(m * Vec4(src->positions[v], 1));
        expectNear(out.positions[base + v], p, "position");
        lo = glm::min(lo, p);
        hi = glm::max(hi, p);
        if (!src->normals.empty()) {
          expectNear(out.normals[base + v], glm::normalize(normalMatrix * src->normals[v]),
                     "normal");
        } else {
          expectNear(out.normals[base + v], {0, 1, 0}, "filled normal");
        }
      }
      // Sub-mesh i is piece i: its triangles index only that piece's vertices.
      if (!c.merge) {
        const std::vector<uint32_t>& tri = out.subMeshes[i];
        // The sources used here have a single sub-mesh, so its index count is the whole piece.
        EXPECT_EQ(tri.size(), src->subMeshes[0].size());
        for (uint32_t index : tri) {
          EXPECT_GE(index, base);
          EXPECT_LT(index, base + src->positions.size());
        }
      }
      base += static_cast<uint32_t>(src->positions.size());
    }
    // Catches vertices beyond the pieces, such as the {9, 9, 9} put in beforehand.
    ASSERT_EQ(out.positions.size(), base);
    // Every triangle still faces the way its normals point (a mirror must not turn it inside out).
    size_t triangles = 0;
    for (const auto& sub : out.subMeshes) {
      triangles += sub.size() / 3;
      // With a mirroring matrix the cross product of the transformed edges comes out opposite to
      // the transformed normal, so an index order that was not swapped gives a negative dot
      // product here.
      for (size_t t = 0; t + 2 < sub.size(); t += 3)
        EXPECT_GT(glm::dot(frontOf(out, sub[t], sub[t + 1], sub[t + 2]), out.normals[sub[t]]), 0)
            << "triangle " << t / 3;
    }
    size_t expectedTriangles = 0;
    for (const auto& p : c.pieces)
      if (p.mesh) expectedTriangles += p.mesh->subMeshes[0].size() / 3;
    EXPECT_EQ(triangles, expectedTriangles);
    expectNear(out.bounds.min, lo, "bounds min");
    expectNear(out.bounds.max, hi, "bounds max");
  }
}

TEST(MeshPrimitives, ShapesAreWoundOutwardAndSized) {
  struct Case {
    std::string name;
    std::shared_ptr<Mesh> mesh;
    size_t triangles;
    Vec3 min, max;
    bool flat;  // faces +y; a closed shape faces away from its centre
  };
  // Triangle counts follow from the subdivisions: the plane has 3 x 3 cells of two triangles, 18,
  // and the sphere 2 polar rings of 12 plus 4 rings of 24, 120. Twelve steps around include the
  // quarter turns, so the round shapes can reach their full radius on both x and z.
  const std::vector<Case> cases = {
      {"box", makeBoxMesh({2, 1, 4}), 12, {-1, -0.5f, -2}, {1, 0.5f, 2}, false},
      {"plane", makePlaneMesh({10, 6}, 3), 18, {-5, 0, -3}, {5, 0, 3}, true},
      // 12 around: 24 side triangles and a 12-triangle fan per cap.
      {"cylinder", makeCylinderMesh(0.5f, 2, 12), 48, {-0.5f, -1, -0.5f}, {0.5f, 1, 0.5f}, false},
      // 12 around, 6 rings: the two polar rings have one triangle per step, the rest two.
      {"sphere", makeSphereMesh(0.5f, 12), 120, {-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}, false},
  };

  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Mesh& m = *c.mesh;
    ASSERT_EQ(m.subMeshCount(), 1);
    ASSERT_EQ(m.normals.size(), m.vertexCount());
    ASSERT_EQ(m.uvs.size(), m.vertexCount());
    const std::vector<uint32_t>& tri = m.subMeshes[0];
    // The count and index checks are fatal because the loops below read positions through these
    // indices, three at a time.
    ASSERT_EQ(tri.size(), c.triangles * 3);
    for (uint32_t i : tri) ASSERT_LT(i, m.vertexCount());

    for (size_t v = 0; v < m.vertexCount(); ++v) {
      EXPECT_NEAR(glm::length(m.normals[v]), 1, 1e-5f);
      EXPECT_GE(m.uvs[v].x, 0);
      EXPECT_LE(m.uvs[v].x, 1);
      EXPECT_GE(m.uvs[v].y, 0);
      EXPECT_LE(m.uvs[v].y, 1);
    }
    for (size_t t = 0; t < tri.size(); t += 3) {
      // The closed shapes are convex and centred on the origin, so a triangle's centroid is itself
      // a vector pointing outward. The plane's centroids lie at y 0 and say nothing about its
      // facing, so it is compared with +y.
      const Vec3 front = frontOf(m, tri[t], tri[t + 1], tri[t + 2]);
      const Vec3 centroid =
          (m.positions[tri[t]] + m.positions[tri[t + 1]] + m.positions[tri[t + 2]]) / 3.0f;
      // A zero cross product has no direction to test. Two corners falling together at a sphere's
      // pole would cause one.
      ASSERT_GT(glm::length(front), 0) << "triangle " << t / 3 << " has no area";
      EXPECT_GT(glm::dot(front, c.flat ? Vec3(0, 1, 0) : centroid), 0)
          << "triangle " << t / 3 << " faces in";
      for (int k = 0; k < 3; ++k)
        EXPECT_GT(glm::dot(front, m.normals[tri[t + k]]), 0) << "triangle " << t / 3;
    }
    expectNear(m.bounds.min, c.min, "bounds min");
    expectNear(m.bounds.max, c.max, "bounds max");
  }
}

}  // namespace
}  // namespace engine
