#pragma once
// Geometry on world-space collider shapes: bounds, containment, overlap, ray casts, and the
// floor-plane (XZ) outlines the character controller slides along.
#include <glm/glm.hpp>

#include "platform/Geometry.h"
#include "platform/physics/Collider.h"

namespace ts::shapes {

Bounds BoundsOf(const WorldShape& s);
bool Contains(const WorldShape& s, const glm::vec3& p);
// Touching counts as overlapping. Empty shapes overlap nothing.
bool Overlap(const WorldShape& a, const WorldShape& b);
// Nearest entry of the ray into the shape within maxDistance. A ray starting inside the shape
// does not hit it (a click from inside a wall sees what is beyond).
bool Raycast(const WorldShape& s, const Ray& ray, float maxDistance, float& distance, glm::vec3& normal);
// Slab test of a ray against bounds: entry distance (0 when starting inside).
bool RayBounds(const Bounds& b, const Ray& ray, float maxDistance, float& entry);

// A shape's outline on the floor plane: a convex polygon (counter-clockwise, up to 8 corners),
// or a rounded segment (spheres and capsules; a box seen edge-on).
struct FloorShape {
    bool polygon = false;
    int count = 0;
    glm::vec2 pts[8];
    glm::vec2 a{0}, b{0};
    float radius = 0;
};
FloorShape FloorOutline(const WorldShape& s);
// How far a circle overlaps the outline (0 when apart) and the shortest push that separates them.
float FloorPenetration(const FloorShape& f, const glm::vec2& center, float radius, glm::vec2& push);

// Closest points between two segments; returns the squared distance.
float SegmentSegmentDistSq(const glm::vec3& p1, const glm::vec3& q1, const glm::vec3& p2, const glm::vec3& q2);
glm::vec3 ClosestOnSegment(const glm::vec3& a, const glm::vec3& b, const glm::vec3& p);

}  // namespace ts::shapes
