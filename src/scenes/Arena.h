// The hall around a match: court barriers, wooden hall floor, walls, tiered stands with a seated
// crowd, light fittings, the umpire's place and scoreboards, all static and merged for drawing.
#pragma once

namespace engine {
class World;
}

namespace tt::scenes {

// What the hall was built from and what it costs to draw once merged.
struct ArenaStats {
  int pieces = 0;     // primitive meshes placed (boards, seats, figures' parts, ...)
  int parts = 0;      // one sub-mesh, and so one draw, each once the match has merged the hall
  int materials = 0;  // the parts share them: lit, the wooden floor, unlit lamps and screens
  int triangles = 0;  // after leaving out the faces the match camera never sees
};

// The layer of the merged hall: the ball's projected shadow ignores it, so the hall is never
// drawn with the projector's costlier shading.
inline constexpr int kSceneryLayer = 12;

// Builds the hall under one object, "Scenery", whose match combiner merges it into a single
// renderer when the match starts. The pieces, coloured per vertex, are grouped beforehand into a
// few parts by place (court, each stand, building, floor, lamps), so the merged renderer has one
// sub-mesh per part, and the renderer can draw them nearest first. Nothing in it is textured.
// Leaves the court floor ("Model"/"Plane") to the match's colours.
ArenaStats buildArena(engine::World& world);

}  // namespace tt::scenes
