// Mesh bounds and the combining of many placed meshes into one.
#include "platform/Mesh.h"

#include <utility>

namespace engine {

namespace {

// The inverse-transpose of a matrix's linear part, up to a positive factor: the cofactor matrix
// with the determinant's sign. Unlike glm::inverse it stays finite for a flattened piece.
glm::mat3 normalMatrix(const Mat4& m) {
  const glm::mat3 a(m);
  glm::mat3 cof(glm::cross(a[1], a[2]), glm::cross(a[2], a[0]), glm::cross(a[0], a[1]));
  return glm::determinant(a) < 0 ? -cof : cof;
}

Vec3 normalized(Vec3 v) {
  const float len = glm::length(v);
  return len > 0 ? v / len : v;
}

}  // namespace

void Mesh::clear() {
  positions.clear();
  normals.clear();
  uvs.clear();
  colors.clear();
  subMeshes.clear();
  bounds = {};
  ++version;
}

void Mesh::recalculateBounds() {
  if (positions.empty()) {
    bounds = {};
    return;
  }
  bounds.min = bounds.max = positions.front();
  for (const Vec3& p : positions) {
    bounds.min = glm::min(bounds.min, p);
    bounds.max = glm::max(bounds.max, p);
  }
}

void Mesh::combineMeshes(const std::vector<CombineInstance>& pieces, bool mergeSubMeshes) {
  // Built aside and swapped in, so a piece may be this very mesh.
  std::vector<Vec3> outPositions, outNormals;
  std::vector<Vec2> outUvs;
  std::vector<Color> outColors;
  std::vector<std::vector<uint32_t>> outSubMeshes(mergeSubMeshes ? 1 : pieces.size());

  size_t total = 0;
  bool anyNormals = false, anyUvs = false, anyColors = false;
  for (const CombineInstance& piece : pieces) {
    if (!piece.mesh) continue;
    const size_t n = piece.mesh->positions.size();
    total += n;
    anyNormals |= piece.mesh->normals.size() == n && n > 0;
    anyUvs |= piece.mesh->uvs.size() == n && n > 0;
    anyColors |= piece.mesh->colors.size() == n && n > 0;
  }
  outPositions.reserve(total);
  if (anyNormals) outNormals.reserve(total);
  if (anyUvs) outUvs.reserve(total);
  if (anyColors) outColors.reserve(total);

  for (size_t i = 0; i < pieces.size(); ++i) {
    const CombineInstance& piece = pieces[i];
    if (!piece.mesh) continue;
    const Mesh& src = *piece.mesh;
    const size_t n = src.positions.size();
    const uint32_t base = static_cast<uint32_t>(outPositions.size());
    const glm::mat3 nm = normalMatrix(piece.transform);

    for (const Vec3& p : src.positions) outPositions.push_back(Vec3(piece.transform * Vec4(p, 1)));
    if (anyNormals) {
      if (src.normals.size() == n) {
        for (const Vec3& v : src.normals) outNormals.push_back(normalized(nm * v));
      } else {
        outNormals.insert(outNormals.end(), n, Vec3(0, 1, 0));
      }
    }
    if (anyUvs) {
      if (src.uvs.size() == n) {
        outUvs.insert(outUvs.end(), src.uvs.begin(), src.uvs.end());
      } else {
        outUvs.insert(outUvs.end(), n, Vec2(0, 0));
      }
    }
    if (anyColors) {
      if (src.colors.size() == n) {
        outColors.insert(outColors.end(), src.colors.begin(), src.colors.end());
      } else {
        outColors.insert(outColors.end(), n, Color{});
      }
    }

    // A mirroring matrix turns triangles inside out; swapping two corners keeps their fronts.
    const bool mirrored = glm::determinant(glm::mat3(piece.transform)) < 0;
    std::vector<uint32_t>& out = outSubMeshes[mergeSubMeshes ? 0 : i];
    for (const std::vector<uint32_t>& indices : src.subMeshes) {
      for (size_t t = 0; t + 2 < indices.size(); t += 3) {
        const uint32_t a = indices[t], b = indices[t + 1], c = indices[t + 2];
        out.push_back(base + a);
        out.push_back(base + (mirrored ? c : b));
        out.push_back(base + (mirrored ? b : c));
      }
    }
  }

  positions = std::move(outPositions);
  normals = std::move(outNormals);
  uvs = std::move(outUvs);
  colors = std::move(outColors);
  subMeshes = std::move(outSubMeshes);
  recalculateBounds();
  ++version;
}

}  // namespace engine
