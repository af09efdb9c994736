// Mesh data, materials, and the mesh filter and renderer components that put them in a scene.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/Component.h"
#include "platform/Math.h"

namespace engine {

struct Texture;
class Mesh;

// An axis-aligned box in the mesh's own space.
struct Bounds {
  Vec3 min{0, 0, 0};
  Vec3 max{0, 0, 0};
  Vec3 center() const { return (min + max) * 0.5f; }
  Vec3 size() const { return max - min; }
};

// One piece of a combination: a mesh and the matrix that places it (usually its object's
// local-to-world matrix at the time of combining).
struct CombineInstance {
  std::shared_ptr<const Mesh> mesh;
  Mat4 transform{1.0f};
};

// Triangles with per-vertex attributes, drawn in sub-meshes (one material each).
// The front of triangle (a, b, c) is the side cross(b - a, c - a) points to; in this left-handed
// world (x right, y up, z forward) that is clockwise seen from the front.
class Mesh {
 public:
  std::string name;
  std::vector<Vec3> positions;
  // Optional per-vertex attributes: empty, or one entry per position.
  std::vector<Vec3> normals;
  std::vector<Vec2> uvs;  // v grows upwards
  std::vector<Color> colors;
  // Triangle lists of indices into the vertex arrays; sub-mesh i is drawn with material i.
  std::vector<std::vector<uint32_t>> subMeshes;
  Bounds bounds;
  // Bumped when the data is rebuilt here, so a renderer knows to upload it again. Code that
  // edits the arrays directly bumps it itself.
  uint32_t version = 1;

  size_t vertexCount() const { return positions.size(); }
  int subMeshCount() const { return static_cast<int>(subMeshes.size()); }

  void clear();
  void recalculateBounds();

  // Replaces this mesh by the pieces, each transformed by its matrix (normals by the matrix's
  // inverse-transpose). Without merging, piece i becomes sub-mesh i (a piece without a mesh
  // gives an empty one, so sub-meshes and materials still pair up by order); with merging, all
  // triangles form one sub-mesh. A piece's missing attributes are filled with neutral values
  // (normal up, uv 0, white) when other pieces have them. Pieces may include this mesh itself.
  void combineMeshes(const std::vector<CombineInstance>& pieces, bool mergeSubMeshes);
};

// How a sub-mesh's surface looks.
struct Material {
  std::string name;
  Color color;
  // Multiplied by the colour when set; owned elsewhere and alive as long as the material is used.
  const Texture* texture = nullptr;
  bool unlit = false;        // colour as is, no lighting
  bool transparent = false;  // blended with what is behind, drawn after opaque surfaces
};

// Holds the mesh an object's renderer draws.
class MeshFilter : public Component {
 public:
  std::shared_ptr<Mesh> sharedMesh;
};

// Draws its object's mesh filter: sub-mesh i with material i. A sub-mesh without a material of
// its own is drawn in the renderer's default material, so a missing one shows rather than hides.
class MeshRenderer : public Component {
 public:
  std::vector<std::shared_ptr<Material>> sharedMaterials;
  bool castShadows = true;
  bool receiveShadows = true;
  bool useLightProbes = true;
  bool useReflectionProbes = true;
  // Scenery that stays put: a renderer may keep its picture from frame to frame and redraw it
  // only when the view or the scenery itself changes (it checks, so a mistake costs time only).
  bool isStatic = false;

  // The first material, or null when there is none.
  std::shared_ptr<Material> sharedMaterial() const {
    return sharedMaterials.empty() ? nullptr : sharedMaterials.front();
  }
  // The material of sub-mesh i, or null for the default material.
  const Material* materialFor(size_t subMesh) const {
    return subMesh < sharedMaterials.size() ? sharedMaterials[subMesh].get() : nullptr;
  }
};

}  // namespace engine
