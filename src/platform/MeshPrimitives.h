// Builders of the simple meshes scenes are made of: box, plane, cylinder and sphere.
#pragma once

#include <memory>

#include "platform/Math.h"
#include "platform/Mesh.h"

namespace engine {

// Each mesh is centred on the origin, with outward unit normals, uvs from 0 to 1 and one sub-mesh.

// A box of the given size, four vertices a face so that every face has its own normal.
std::shared_ptr<Mesh> makeBoxMesh(Vec3 size);
// A horizontal plane (x by z) facing +y, in segments by segments quads.
std::shared_ptr<Mesh> makePlaneMesh(Vec2 size, int segments = 1);
// An upright cylinder (along y) with both caps; `segments` around, at least 3.
std::shared_ptr<Mesh> makeCylinderMesh(float radius, float height, int segments);
// A sphere of `segments` around (at least 3) and half as many (at least 2) from pole to pole.
std::shared_ptr<Mesh> makeSphereMesh(float radius, int segments);

}  // namespace engine
