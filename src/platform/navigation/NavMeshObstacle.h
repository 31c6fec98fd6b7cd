#pragma once
// A box that agents walk around once it carves: while carving is on and the component enabled,
// its footprint (plus the agent radius) is blocked on the NavMesh, and agents whose path crosses
// it re-plan on their next update. Moving the object moves the carved footprint with it.
#include <glm/glm.hpp>

#include "platform/Component.h"
#include "platform/Geometry.h"

namespace ts {

class NavMeshObstacle : public Component {
    TS_COMPONENT(NavMeshObstacle)
public:
    glm::vec3 _size{1.0f};
    glm::vec3 _center{0.0f};
    bool _carving = false;
    // _size and _center describe the box in the object's local space (scale and rotation
    // applied); _carving says whether it cuts into the walkable floor.

    void Fields(FieldSink& f) override;

    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

    bool carving() const { return _carving; }
    void SetCarving(bool on);

    // The box's world AABB.
    Bounds worldBounds() const;

private:
    void Sync(bool enabledNow);

    int _carve = -1;  // handle on the NavMesh while carving
    Bounds _carved;
};

}  // namespace ts
