/*
 * Describes a flat floor rectangle centred on the object, and marks the scene's NavMesh dirty, if
 * there is one, when the surface is enabled or disabled.
 */
#include "platform/navigation/NavMeshSurface.h"

#include "platform/Fields.h"
#include "platform/GameObject.h"
#include "platform/Scene.h"
#include "platform/navigation/NavMesh.h"

namespace ts {

void NavMeshSurface::Fields(FieldSink& f) {
    f("_size", _size);
    f("_cellSize", _cellSize);
    f("_agentRadius", _agentRadius);
}

void NavMeshSurface::OnEnable() {
    if (NavMesh* mesh = scene().FindSystem<NavMesh>()) mesh->MarkDirty();
}

void NavMeshSurface::OnDisable() {
    if (NavMesh* mesh = scene().FindSystem<NavMesh>()) mesh->MarkDirty();
}

Bounds NavMeshSurface::floorBounds() const {
    const glm::vec3 c = transform().position();
    // With _size.x = 10 and the object at x = 2, the floor spans -3 to 7.
    const glm::vec3 half{_size.x * 0.5f, 0.0f, _size.z * 0.5f};
    return {c - half, c + half};
}

TS_REGISTER_COMPONENT(NavMeshSurface)

}  // namespace ts
