#include "platform/navigation/NavMeshSurface.h"

#include "platform/Fields.h"

namespace ts {

void NavMeshSurface::Fields(FieldSink& f) {
    f("_size", _size);
    f("_cellSize", _cellSize);
    f("_agentRadius", _agentRadius);
}

Bounds NavMeshSurface::floorBounds() const {
    const glm::vec3 c = transform().position();
    const glm::vec3 half{_size.x * 0.5f, 0.0f, _size.z * 0.5f};
    return {c - half, c + half};
}

TS_REGISTER_COMPONENT(NavMeshSurface)

}  // namespace ts
