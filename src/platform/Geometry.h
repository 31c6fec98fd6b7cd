#pragma once
// Small geometric value types shared by physics, cameras and the interface.
#include <glm/glm.hpp>

namespace ts {

// Axis-aligned bounds in world space.
struct Bounds {
    glm::vec3 min{0}, max{0};
    glm::vec3 center() const { return (min + max) * 0.5f; }
    glm::vec3 size() const { return max - min; }
    bool Intersects(const Bounds& o) const {
        return min.x <= o.max.x && max.x >= o.min.x && min.y <= o.max.y && max.y >= o.min.y && min.z <= o.max.z &&
               max.z >= o.min.z;
    }
    bool Contains(const glm::vec3& p) const {
        return p.x >= min.x && p.x <= max.x && p.y >= min.y && p.y <= max.y && p.z >= min.z && p.z <= max.z;
    }
};

struct Ray {
    glm::vec3 origin{0};
    glm::vec3 direction{0, 0, 1};  // unit length
    glm::vec3 GetPoint(float distance) const { return origin + direction * distance; }
};

// The drawable area in pixels; the front end sets it, headless runs keep the default portrait.
struct ScreenInfo {
    int width = 540;
    int height = 960;
    float dpi = 160.0f;
    float aspect() const { return height > 0 ? static_cast<float>(width) / static_cast<float>(height) : 1.0f; }
};

}  // namespace ts
