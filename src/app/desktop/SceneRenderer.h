#pragma once
// Draws the scene's 3D content through its main camera: every active mesh renderer with its
// material colour (scrolling texture offsets as moving stripes), a directional light, and soft
// blob shadows under round things (characters, toys, money).
#include <array>
#include <glm/glm.hpp>
#include <string>
#include <vector>

#include "app/desktop/Gl.h"
#include "app/desktop/Meshes.h"

namespace ts {
class Scene;
class Renderer;
}  // namespace ts

namespace ts::gfx {

class SceneRenderer {
public:
    // Compiles shaders and uploads meshes; false with `error` set when the GL context lacks them.
    bool Init(std::string& error);
    ~SceneRenderer();

    void Draw(Scene& scene, int width, int height);
    // Shifts the whole picture by this much (clip-space units); the desktop's haptic nudge.
    glm::vec2 nudge{0.0f};
    const glm::mat4& viewProjection() const { return viewProj_; }
    size_t lastDrawCount() const { return drawCount_; }

private:
    enum MeshId { Cube, Sphere, Capsule, Cylinder, Plane, Quad, Disc, MeshCount };
    MeshId MeshFor(const std::string& name) const;
    void DrawMesh(MeshId mesh, const glm::mat4& model, const glm::vec4& color, bool stripes, const glm::vec2& offset);

    GLuint program_ = 0;
    GLint uViewProj_ = -1, uModel_ = -1, uNormal_ = -1, uColor_ = -1, uLight_ = -1, uStripes_ = -1, uOffset_ = -1,
          uFog_ = -1;
    std::array<GpuMesh, MeshCount> meshes_{};
    glm::mat4 viewProj_{1.0f};
    size_t drawCount_ = 0;
    struct Shadow {
        glm::vec3 position;
        float size;
    };
    std::vector<Shadow> shadows_;
};

GLuint CompileProgram(const char* vertexBody, const char* fragmentBody, std::string& error);

}  // namespace ts::gfx
