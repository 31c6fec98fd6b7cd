#pragma once
// The primitive meshes the scene's renderers name, built once in code: unit cube, sphere
// (diameter 1), capsule (height 2, diameter 1), cylinder (height 2, diameter 1), plane (10 x 10),
// quad (1 x 1, facing +Z) and a disc used for blob shadows.
#include <string_view>
#include <vector>

#include "app/desktop/Gl.h"

namespace ts::gfx {

struct MeshData {
    std::vector<float> vertices;  // x y z nx ny nz
    std::vector<unsigned> indices;
};

MeshData MakeCube();
MeshData MakeSphere(int rings = 12, int segments = 18);
MeshData MakeCapsule(int rings = 6, int segments = 18);
MeshData MakeCylinder(int segments = 20);
MeshData MakePlane();
MeshData MakeQuad();
MeshData MakeDisc(int segments = 24);

struct GpuMesh {
    GLuint vao = 0, vbo = 0, ebo = 0;
    GLsizei count = 0;
};
GpuMesh Upload(const MeshData& m);
void Release(GpuMesh& m);

}  // namespace ts::gfx
