/*
 * Builds primitive shapes in memory and hands them to OpenGL as static buffers. The Make functions
 * append interleaved positions and normals to a MeshData, then index them as triangles wound
 * counter-clockwise seen from the side the normals face. Upload turns such a mesh into a vertex
 * array with its two buffers, and Release gives those back. Building needs no GL; Upload and
 * Release need a current context. The six-float vertex layout is shared by Vertex, VertexCount and
 * the attribute pointers in Upload, so they must change together.
 */
#include "app/desktop/Meshes.h"

#include <cmath>

namespace ts::gfx {
namespace {
constexpr float kPi = 3.14159265358979f;

void Vertex(MeshData& m, float x, float y, float z, float nx, float ny, float nz) {
    m.vertices.insert(m.vertices.end(), {x, y, z, nx, ny, nz});
}
// The index the next vertex will get, when read before that vertex is appended.
unsigned VertexCount(const MeshData& m) { return static_cast<unsigned>(m.vertices.size() / 6); }
}  // namespace

// Each face has four vertices of its own, 24 in all, because a corner shared between faces would
// need three different normals.
MeshData MakeCube() {
    MeshData m;
    const float n[6][3] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
    for (const auto& f : n) {
        // Two axes spanning the face.
        float u[3], v[3];
        // The top and bottom faces need axes of their own: the upright v used for the side faces
        // would be parallel to their normal.
        if (f[1] != 0) {
            u[0] = 1, u[1] = 0, u[2] = 0;
            v[0] = 0, v[1] = 0, v[2] = f[1] > 0 ? -1.f : 1.f;
        } else {
            u[0] = f[2], u[1] = 0, u[2] = -f[0];  // u x v points out of the face, as on every face
            v[0] = 0, v[1] = 1, v[2] = 0;
        }
        const unsigned base = VertexCount(m);
        for (int k = 0; k < 4; ++k) {
            // k walks the corners (-,-), (+,-), (+,+), (-,+) in u and v, so the fan from the first
            // corner winds counter-clockwise seen from outside.
            const float su = (k == 1 || k == 2) ? 0.5f : -0.5f;
            const float sv = (k >= 2) ? 0.5f : -0.5f;
            Vertex(m, f[0] * 0.5f + u[0] * su + v[0] * sv, f[1] * 0.5f + u[1] * su + v[1] * sv,
                   f[2] * 0.5f + u[2] * su + v[2] * sv, f[0], f[1], f[2]);
        }
        m.indices.insert(m.indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
    }
    return m;
}

// A sphere of radius r whose upper and lower halves are pushed apart by `stretch` (capsule).
// Each pole is one vertex: a ring of copies of it would only add triangles of no area, which a
// software rasteriser still sets up one by one.
static MeshData Spheroid(int rings, int segments, float r, float stretch) {
    MeshData m;
    const int totalRings = rings * 2;
    for (int i = 0; i <= totalRings; ++i) {
        const float theta = kPi * static_cast<float>(i) / static_cast<float>(totalRings);
        const float y = std::cos(theta), s = std::sin(theta);
        // The equator's cosine is not exactly zero in floats, hence the tolerance. That ring stays
        // at y = 0 and the bands on either side of it stretch into the capsule's wall, while a
        // pole moves to 0.5 + 0.5 = 1. Normals keep the sphere's direction.
        const float offset = y > 1e-4f ? stretch : (y < -1e-4f ? -stretch : 0.0f);
        // An inner ring repeats its first vertex at the full turn, so j + 1 needs no wrapping in
        // the index loop.
        const int count = (i == 0 || i == totalRings) ? 1 : segments + 1;
        for (int j = 0; j < count; ++j) {
            const float phi = 2 * kPi * static_cast<float>(j) / static_cast<float>(segments);
            const float x = s * std::cos(phi), z = s * std::sin(phi);
            Vertex(m, x * r, y * r + offset, z * r, x, y, z);
        }
    }
    const unsigned row = static_cast<unsigned>(segments + 1);
    const unsigned bottom = 1 + static_cast<unsigned>(totalRings - 1) * row;
    // Maps ring and segment to a vertex index; at a pole j is ignored, as one vertex serves each
    // segment.
    auto at = [&](int i, int j) {
        if (i == 0) return 0u;
        if (i == totalRings) return bottom;
        return 1 + static_cast<unsigned>(i - 1) * row + static_cast<unsigned>(j);
    };
    for (int i = 0; i < totalRings; ++i)
        for (int j = 0; j < segments; ++j) {
            const unsigned a = at(i, j), a1 = at(i, j + 1), b = at(i + 1, j), b1 = at(i + 1, j + 1);
            // In the top band a and a1 are both the pole, and in the bottom band b and b1 are, so
            // each of those bands gets one triangle per segment instead of two.
            if (i > 0) m.indices.insert(m.indices.end(), {a, a1, b});
            if (i + 1 < totalRings) m.indices.insert(m.indices.end(), {a1, b1, b});
        }
    return m;
}

MeshData MakeSphere(int rings, int segments) { return Spheroid(rings, segments, 0.5f, 0.0f); }
MeshData MakeCapsule(int rings, int segments) { return Spheroid(rings, segments, 0.5f, 0.5f); }

MeshData MakeCylinder(int segments) {
    MeshData m;
    for (int j = 0; j <= segments; ++j) {
        const float phi = 2 * kPi * static_cast<float>(j) / static_cast<float>(segments);
        const float x = std::cos(phi), z = std::sin(phi);
        // Bottom and top vertices alternate, so column j starts at index 2j and its neighbour at
        // 2j + 2.
        Vertex(m, x * 0.5f, -1, z * 0.5f, x, 0, z);
        Vertex(m, x * 0.5f, 1, z * 0.5f, x, 0, z);
    }
    for (int j = 0; j < segments; ++j) {
        const unsigned a = static_cast<unsigned>(j) * 2;
        m.indices.insert(m.indices.end(), {a, a + 1, a + 2, a + 1, a + 3, a + 2});
    }
    // The caps repeat the rim with vertical normals, which keeps the edge sharply lit. Seen from
    // above, rising j runs clockwise, so the top cap swaps its last two indices to face up and the
    // bottom one does not.
    for (int cap = 0; cap < 2; ++cap) {
        const float y = cap ? 1.0f : -1.0f;
        const unsigned center = VertexCount(m);
        Vertex(m, 0, y, 0, 0, y, 0);
        for (int j = 0; j <= segments; ++j) {
            const float phi = 2 * kPi * static_cast<float>(j) / static_cast<float>(segments);
            Vertex(m, std::cos(phi) * 0.5f, y, std::sin(phi) * 0.5f, 0, y, 0);
        }
        for (int j = 0; j < segments; ++j) {
            const unsigned a = center + 1 + static_cast<unsigned>(j);
            if (cap) m.indices.insert(m.indices.end(), {center, a + 1, a});
            else m.indices.insert(m.indices.end(), {center, a, a + 1});
        }
    }
    return m;
}

MeshData MakePlane() {
    MeshData m;
    Vertex(m, -5, 0, -5, 0, 1, 0);
    Vertex(m, 5, 0, -5, 0, 1, 0);
    Vertex(m, 5, 0, 5, 0, 1, 0);
    Vertex(m, -5, 0, 5, 0, 1, 0);
    m.indices = {0, 2, 1, 0, 3, 2};
    return m;
}

MeshData MakeQuad() {
    MeshData m;
    Vertex(m, -0.5f, -0.5f, 0, 0, 0, 1);
    Vertex(m, 0.5f, -0.5f, 0, 0, 0, 1);
    Vertex(m, 0.5f, 0.5f, 0, 0, 0, 1);
    Vertex(m, -0.5f, 0.5f, 0, 0, 0, 1);
    m.indices = {0, 1, 2, 0, 2, 3};
    return m;
}

MeshData MakeDisc(int segments) {
    MeshData m;
    Vertex(m, 0, 0, 0, 0, 1, 0);
    for (int j = 0; j <= segments; ++j) {
        const float phi = 2 * kPi * static_cast<float>(j) / static_cast<float>(segments);
        Vertex(m, std::cos(phi) * 0.5f, 0, std::sin(phi) * 0.5f, 0, 1, 0);
    }
    // The rim starts at index 1, after the centre. The later rim vertex comes first so that the
    // disc faces up.
    for (int j = 0; j < segments; ++j) m.indices.insert(m.indices.end(), {0u, static_cast<unsigned>(j) + 2, static_cast<unsigned>(j) + 1});
    return m;
}

// GL copies the data, so the MeshData may be dropped afterwards. The caller owns the returned
// names and passes them to Release.
GpuMesh Upload(const MeshData& m) {
    GpuMesh g;
    glGenVertexArrays(1, &g.vao);
    glBindVertexArray(g.vao);
    glGenBuffers(1, &g.vbo);
    glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(m.vertices.size() * sizeof(float)), m.vertices.data(), GL_STATIC_DRAW);
    glGenBuffers(1, &g.ebo);
    // The vertex array records this binding, so it must be made while the array is bound, and the
    // array unbound before another index buffer is.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ebo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(m.indices.size() * sizeof(unsigned)), m.indices.data(),
                 GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 6 * sizeof(float), nullptr);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, 6 * sizeof(float), reinterpret_cast<void*>(3 * sizeof(float)));
    glBindVertexArray(0);
    // Counts indices, not vertices: 36 for the cube.
    g.count = static_cast<GLsizei>(m.indices.size());
    return g;
}

void Release(GpuMesh& m) {
    if (m.ebo) glDeleteBuffers(1, &m.ebo);
    if (m.vbo) glDeleteBuffers(1, &m.vbo);
    if (m.vao) glDeleteVertexArrays(1, &m.vao);
    // Zeroed names make a second Release do nothing.
    m = {};
}

}  // namespace ts::gfx
