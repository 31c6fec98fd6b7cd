#include "app/desktop/SceneRenderer.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "platform/Scene.h"
#include "platform/camera/Camera.h"
#include "platform/media/Animator.h"
#include "platform/media/ParticleSystem.h"
#include "platform/media/Renderer.h"

namespace ts::gfx {
namespace {

const char* kVertex = R"(
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
uniform mat4 uViewProj;
uniform mat4 uModel;
uniform mat3 uNormalMat;
out vec3 vNormal;
out vec3 vWorld;
void main() {
    vec4 w = uModel * vec4(aPos, 1.0);
    vWorld = w.xyz;
    vNormal = normalize(uNormalMat * aNormal);
    gl_Position = uViewProj * w;
}
)";

const char* kFragment = R"(
uniform vec4 uColor;
uniform vec3 uLightDir;
uniform int uStripes;
uniform vec2 uOffset;
uniform vec3 uFog;
in vec3 vNormal;
in vec3 vWorld;
out vec4 fragColor;
void main() {
    vec3 n = normalize(vNormal);
    float diffuse = max(dot(n, -uLightDir), 0.0);
    float sky = 0.5 + 0.5 * n.y;
    vec3 c = uColor.rgb * (0.42 + 0.18 * sky + 0.5 * diffuse);
    if (uStripes == 1) {
        float s = fract((vWorld.x + vWorld.z) * 1.5 + uOffset.x + uOffset.y);
        c *= s < 0.5 ? 0.8 : 1.0;
    }
    fragColor = vec4(c, uColor.a);
}
)";

GLuint Compile(GLenum kind, const char* body, std::string& error) {
    const std::string src = std::string(TS_GLSL_VERSION) + body;
    const GLuint s = glCreateShader(kind);
    const char* p = src.c_str();
    glShaderSource(s, 1, &p, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[1024];
        glGetShaderInfoLog(s, sizeof log, nullptr, log);
        error = std::string("shader compile failed: ") + log;
        glDeleteShader(s);
        return 0;
    }
    return s;
}

// Deterministic per-particle noise in [0, 1).
float Hash01(uint32_t a, uint32_t b, uint32_t c) {
    uint32_t h = a * 0x9E3779B1u ^ (b + 0x7F4A7C15u) * 0x85EBCA77u ^ c * 0xC2B2AE3Du;
    h ^= h >> 15;
    h *= 0x2C1B3C6Du;
    h ^= h >> 12;
    h *= 0x297A2D39u;
    h ^= h >> 15;
    return static_cast<float>(h >> 8) / 16777216.0f;
}

// The nearest animator on the object or above it: characters animate their body parts.
const Animator* AnimatorAbove(const Transform& t) {
    for (const Transform* p = &t; p; p = p->parent())
        if (const Animator* a = p->gameObject().GetComponent<Animator>()) return a;
    return nullptr;
}

bool StartsWith(const std::string& s, const char* prefix) { return s.rfind(prefix, 0) == 0; }

}  // namespace

GLuint CompileProgram(const char* vertexBody, const char* fragmentBody, std::string& error) {
    const GLuint vs = Compile(GL_VERTEX_SHADER, vertexBody, error);
    if (!vs) return 0;
    const GLuint fs = Compile(GL_FRAGMENT_SHADER, fragmentBody, error);
    if (!fs) return 0;
    const GLuint p = glCreateProgram();
    glAttachShader(p, vs);
    glAttachShader(p, fs);
    glLinkProgram(p);
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(p, GL_LINK_STATUS, &ok);
    if (!ok) {
        char log[1024];
        glGetProgramInfoLog(p, sizeof log, nullptr, log);
        error = std::string("shader link failed: ") + log;
        glDeleteProgram(p);
        return 0;
    }
    return p;
}

bool SceneRenderer::Init(std::string& error) {
    program_ = CompileProgram(kVertex, kFragment, error);
    if (!program_) return false;
    uViewProj_ = glGetUniformLocation(program_, "uViewProj");
    uModel_ = glGetUniformLocation(program_, "uModel");
    uNormal_ = glGetUniformLocation(program_, "uNormalMat");
    uColor_ = glGetUniformLocation(program_, "uColor");
    uLight_ = glGetUniformLocation(program_, "uLightDir");
    uStripes_ = glGetUniformLocation(program_, "uStripes");
    uOffset_ = glGetUniformLocation(program_, "uOffset");
    uFog_ = glGetUniformLocation(program_, "uFog");
    meshes_[Cube] = Upload(MakeCube());
    meshes_[Sphere] = Upload(MakeSphere());
    meshes_[Capsule] = Upload(MakeCapsule());
    meshes_[Cylinder] = Upload(MakeCylinder());
    meshes_[Plane] = Upload(MakePlane());
    meshes_[Quad] = Upload(MakeQuad());
    meshes_[Disc] = Upload(MakeDisc());
    shadows_.reserve(256);
    return true;
}

SceneRenderer::~SceneRenderer() {
    for (auto& m : meshes_) Release(m);
    if (program_) glDeleteProgram(program_);
}

SceneRenderer::MeshId SceneRenderer::MeshFor(const std::string& name) const {
    if (name == "Sphere") return Sphere;
    if (name == "Capsule") return Capsule;
    if (name == "Cylinder") return Cylinder;
    if (name == "Plane") return Plane;
    if (name == "Quad") return Quad;
    return Cube;  // procedural names without a builder yet draw as boxes
}

void SceneRenderer::DrawMesh(MeshId mesh, const glm::mat4& model, const glm::vec4& color, bool stripes,
                             const glm::vec2& offset) {
    glUniformMatrix4fv(uModel_, 1, GL_FALSE, glm::value_ptr(model));
    const glm::mat3 normal = glm::transpose(glm::inverse(glm::mat3(model)));
    glUniformMatrix3fv(uNormal_, 1, GL_FALSE, glm::value_ptr(normal));
    glUniform4fv(uColor_, 1, glm::value_ptr(color));
    glUniform1i(uStripes_, stripes ? 1 : 0);
    glUniform2fv(uOffset_, 1, glm::value_ptr(offset));
    const GpuMesh& g = meshes_[mesh];
    glBindVertexArray(g.vao);
    glDrawElements(GL_TRIANGLES, g.count, GL_UNSIGNED_INT, nullptr);
    ++drawCount_;
}

void SceneRenderer::Draw(Scene& scene, int width, int height) {
    const float aspect = height > 0 ? static_cast<float>(width) / static_cast<float>(height) : 1.0f;
    Camera* camera = Camera::Main(scene);
    glm::vec4 clear(0.62f, 0.80f, 0.95f, 1.0f);
    if (camera) {
        viewProj_ = camera->ProjectionMatrix(aspect) * camera->ViewMatrix();
        clear = camera->_background.vec();
    } else {
        viewProj_ = glm::perspective(glm::radians(50.0f), aspect, 0.1f, 200.0f) *
                    glm::scale(glm::mat4(1.0f), glm::vec3(-1.0f, 1.0f, 1.0f)) *
                    glm::lookAt(glm::vec3(0, 18, -14), glm::vec3(0, 0, 2), glm::vec3(0, 1, 0));
    }
    if (nudge != glm::vec2(0.0f)) viewProj_ = glm::translate(glm::mat4(1.0f), glm::vec3(nudge, 0.0f)) * viewProj_;
    glViewport(0, 0, width, height);
    glClearColor(clear.r, clear.g, clear.b, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_CULL_FACE);
    glFrontFace(GL_CW);  // the view mirrors X (see Camera::ViewMatrix)
    glDisable(GL_BLEND);
    glUseProgram(program_);
    glUniformMatrix4fv(uViewProj_, 1, GL_FALSE, glm::value_ptr(viewProj_));
    const glm::vec3 light = glm::normalize(glm::vec3(-0.35f, -1.0f, 0.45f));
    glUniform3fv(uLight_, 1, glm::value_ptr(light));
    drawCount_ = 0;
    shadows_.clear();

    const float now = static_cast<float>(scene.clock().unscaledTime);
    scene.ForEachComponent<Renderer>([&](Renderer& r) {
        if (!r.enabled()) return;
        const MaterialData& m = r.EffectiveMaterial();
        const MeshId mesh = MeshFor(r.mesh);
        glm::mat4 model = r.transform().localToWorldMatrix();
        if (const Animator* anim = AnimatorAbove(r.transform())) {
            // Walking bobs the whole body; holding lifts the arms forward.
            if (anim->GetBool("IsWalk")) model = glm::translate(glm::mat4(1.0f), glm::vec3(0, std::abs(std::sin(now * 12.0f)) * 0.08f, 0)) * model;
            const std::string& name = r.gameObject().name;
            if (StartsWith(name, "Arm") && (anim->GetBool("IsHold") || anim->GetBool("IsAssembly")))
                model = model * glm::translate(glm::mat4(1.0f), glm::vec3(0, 0.5f, 0)) *
                        glm::rotate(glm::mat4(1.0f), glm::radians(-75.0f), glm::vec3(1, 0, 0)) *
                        glm::translate(glm::mat4(1.0f), glm::vec3(0, -0.5f, 0));
        }
        if (m.color.a < 0.999f) return;  // translucent ones go in the second pass
        DrawMesh(mesh, model, m.color.vec(), !m.mainTexture.empty(), m.mainTextureOffset);
        if (r.castShadows && (mesh == Capsule || mesh == Sphere || mesh == Cylinder)) {
            const glm::vec3 s = r.transform().lossyScale();
            shadows_.push_back({r.transform().position(), std::max(s.x, s.z) * 1.3f});
        }
    });

    // Blob shadows and translucent surfaces, blended over the opaque pass.
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glDepthMask(GL_FALSE);
    for (const Shadow& s : shadows_) {
        if (s.position.y < -0.5f) continue;
        const float lift = std::max(0.0f, s.position.y);
        const float size = s.size / (1.0f + lift * 0.3f);
        const glm::mat4 model = glm::scale(glm::translate(glm::mat4(1.0f), glm::vec3(s.position.x, 0.02f, s.position.z)),
                                           glm::vec3(size, 1.0f, size));
        DrawMesh(Disc, model, glm::vec4(0.05f, 0.05f, 0.1f, 0.28f), false, {});
    }
    scene.ForEachComponent<Renderer>([&](Renderer& r) {
        if (!r.enabled()) return;
        const MaterialData& m = r.EffectiveMaterial();
        if (m.color.a >= 0.999f || m.color.a <= 0.001f) return;
        DrawMesh(MeshFor(r.mesh), r.transform().localToWorldMatrix(), m.color.vec(), !m.mainTexture.empty(),
                 m.mainTextureOffset);
    });
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);

    // Particles: each play is a burst of small tumbling bits flying out and falling.
    scene.ForEachComponent<ParticleSystem>([&](ParticleSystem& ps) {
        if (!ps.isPlaying() || ps.duration <= 0) return;
        float t = ps.PlayingFor();
        if (ps.loop) t = std::fmod(t, ps.duration);
        const float f = std::clamp(t / ps.duration, 0.0f, 1.0f);
        const glm::vec3 origin = ps.transform().position();
        const uint32_t seed = ps.Id().index * 7919u + ps.PlayCount();
        const int count = std::clamp(ps.burstCount, 0, 200);
        for (int i = 0; i < count; ++i) {
            const uint32_t k = static_cast<uint32_t>(i);
            const float angle = Hash01(seed, k, 1) * 6.2831853f;
            const float up = 0.4f + Hash01(seed, k, 2) * 0.6f;
            const float speed = 2.0f + Hash01(seed, k, 3) * 2.5f;
            const glm::vec3 dir = glm::normalize(glm::vec3(std::cos(angle) * (1 - up), up, std::sin(angle) * (1 - up)));
            const glm::vec3 p = origin + dir * speed * t + glm::vec3(0, -4.9f * t * t, 0);
            if (p.y < 0) continue;
            glm::vec4 colour = ps.color.vec();
            const float hue = Hash01(seed, k, 4);
            if (colour.r > 0.99f && colour.g > 0.99f && colour.b > 0.99f)  // white means confetti colours
                colour = glm::vec4(0.5f + 0.5f * std::cos(6.28f * hue), 0.5f + 0.5f * std::cos(6.28f * (hue + 0.33f)),
                                   0.5f + 0.5f * std::cos(6.28f * (hue + 0.66f)), 1.0f);
            const float size = 0.2f * (1.0f - 0.5f * f);
            const glm::mat4 model = glm::scale(glm::rotate(glm::translate(glm::mat4(1.0f), p), t * 8.0f + hue * 6.0f,
                                                           glm::normalize(glm::vec3(hue, 1.0f, 0.5f))),
                                               glm::vec3(size, size, size * 0.3f));
            DrawMesh(Cube, model, colour, false, {});
        }
    });
    glBindVertexArray(0);
}

}  // namespace ts::gfx
