#pragma once
// Marks the walkable floor for the navigation grid: a rectangle of `_size` (x, z) centred on the
// object, at the object's height. Rotation is ignored: the grid is axis-aligned. Changing the
// fields of a live surface takes effect at NavMesh::Rebake().
#include <glm/glm.hpp>

#include "platform/Component.h"
#include "platform/Geometry.h"

namespace ts {

class NavMeshSurface : public Component {
    TS_COMPONENT(NavMeshSurface)
public:
    glm::vec3 _size{10.0f, 4.0f, 10.0f};
    float _cellSize = 0.25f;
    float _agentRadius = 0.3f;
    // _size is the floor's extent; only x and z matter. _cellSize is the grid step in metres;
    // _agentRadius is how far agents keep from obstacles.

    void Fields(FieldSink& f) override;

    // The floor is baked again when a surface comes or goes.
    void OnEnable() override;
    void OnDisable() override;

    // The floor rectangle in world space (min.y == max.y == the floor height).
    Bounds floorBounds() const;
};

}  // namespace ts
