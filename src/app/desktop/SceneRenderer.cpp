#include "app/desktop/SceneRenderer.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "app/desktop/Frustum.h"
#include "app/desktop/UiRenderer.h"
#include "platform/Scene.h"
#include "platform/camera/Camera.h"
#include "platform/media/Animator.h"
#include "platform/media/ParticleSystem.h"
#include "platform/media/Renderer.h"
#include "platform/ui/Canvas.h"

namespace ts::gfx {
namespace {

// Per-instance attributes (locations 2-10) carry what used to be uniforms per draw, so one
// call draws every copy of a mesh. Both world programs read them and light the same way.
const char* kInstanceInputs = R"(
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in mat4 aModel;
layout(location = 6) in mat3 aNormalMat;
layout(location = 9) in vec4 aColor;
layout(location = 10) in vec4 aExtra;
uniform mat4 uViewProj;
)";

const char* kLight = R"(
uniform vec3 uLightDir;
vec3 Lit(vec3 color, vec3 n) {
    float diffuse = max(dot(n, -uLightDir), 0.0);
    float sky = 0.5 + 0.5 * n.y;
    return color * (0.42 + 0.18 * sky + 0.5 * diffuse);
}
)";

// Colour and texture offset are flat: passed on unchanged, never interpolated. Each program
// comes in two builds: with STRIPES for draws that hold a striped instance, and without for the
// rest, which then carry and interpolate nothing for stripes. A software rasteriser sets up
// every value a vertex passes on for every triangle, and most draws have no stripes at all;
// the colour of an unstriped pixel is worked out the same way in both.
const char* kStripes = "#define STRIPES 1\n";

const char* kVertex = R"(
out vec3 vNormal;
#ifdef STRIPES
out vec3 vWorld;
flat out vec4 vExtra;
#endif
flat out vec4 vColor;
void main() {
    vec4 w = aModel * vec4(aPos, 1.0);
#ifdef STRIPES
    vWorld = w.xyz;
    vExtra = aExtra;
#endif
    vNormal = normalize(aNormalMat * aNormal);
    vColor = aColor;
    gl_Position = uViewProj * w;
}
)";

const char* kFragment = R"(
in vec3 vNormal;
#ifdef STRIPES
in vec3 vWorld;
flat in vec4 vExtra;
#endif
flat in vec4 vColor;
out vec4 fragColor;
void main() {
    vec3 c = Lit(vColor.rgb, normalize(vNormal));
#ifdef STRIPES
    if (vExtra.z > 0.5) {
        float s = fract((vWorld.x + vWorld.z) * 1.5 + vExtra.x + vExtra.y);
        c *= s < 0.5 ? 0.8 : 1.0;
    }
#endif
    fragColor = vec4(c, vColor.a);
}
)";

// Meshes whose faces are flat (cube, plane, quad, disc) have one normal across each face, so
// their light is the same at every pixel of a face: worked out once a vertex and passed flat.
// The stripes' coordinate is linear in the world position, so it is interpolated as one value.
// A software rasteriser spends most of its time per pixel; these pixels cost a fraction.
const char* kFlatVertex = R"(
#ifdef STRIPES
out float vStripe;
flat out float vStriped;
#endif
flat out vec4 vColor;
void main() {
    vec4 w = aModel * vec4(aPos, 1.0);
    vColor = vec4(Lit(aColor.rgb, normalize(aNormalMat * aNormal)), aColor.a);
#ifdef STRIPES
    vStripe = (w.x + w.z) * 1.5 + aExtra.x + aExtra.y;
    vStriped = aExtra.z;
#endif
    gl_Position = uViewProj * w;
}
)";

const char* kFlatFragment = R"(
#ifdef STRIPES
in float vStripe;
flat in float vStriped;
#endif
flat in vec4 vColor;
out vec4 fragColor;
void main() {
    vec3 c = vColor.rgb;
#ifdef STRIPES
    if (vStriped > 0.5) c *= fract(vStripe) < 0.5 ? 0.8 : 1.0;
#endif
    fragColor = vec4(c, vColor.a);
}
)";

constexpr GLuint kModelLocation = 2, kNormalLocation = 6, kColorLocation = 9, kExtraLocation = 10;

// The parts are compiled as one source, after the GLSL version line of this platform.
GLuint Compile(GLenum kind, std::initializer_list<const char*> parts, std::string& error) {
    std::array<const char*, 5> sources{TS_GLSL_VERSION};
    size_t n = 1;
    for (const char* part : parts) sources.at(n++) = part;
    const GLuint s = glCreateShader(kind);
    glShaderSource(s, static_cast<GLsizei>(n), sources.data(), nullptr);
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

// ES (the web) has only the float form, GL 3.3 only the double one.
void ClearDepthTo(float depth) {
#if defined(__EMSCRIPTEN__)
    glClearDepthf(depth);
#else
    glClearDepth(static_cast<double>(depth));
#endif
}

// How high walking bobs a character (world units).
constexpr float kBob = 0.08f;

bool StartsWith(const std::string& s, std::string_view prefix) { return std::string_view(s).starts_with(prefix); }

// The radius around the local origin that holds every vertex of the mesh, a little over so
// rounding never drops an edge.
float HoldingRadius(const MeshData& m) {
    float r2 = 0.0f;
    for (size_t i = 0; i + 2 < m.vertices.size(); i += 6)
        r2 = std::max(r2, m.vertices[i] * m.vertices[i] + m.vertices[i + 1] * m.vertices[i + 1] + m.vertices[i + 2] * m.vertices[i + 2]);
    return std::sqrt(r2) * 1.01f + 1e-4f;
}

}  // namespace

GLuint CompileProgram(std::initializer_list<const char*> vertexParts, std::initializer_list<const char*> fragmentParts,
                      std::string& error) {
    const GLuint vs = Compile(GL_VERTEX_SHADER, vertexParts, error);
    if (!vs) return 0;
    const GLuint fs = Compile(GL_FRAGMENT_SHADER, fragmentParts, error);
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

void DrawFrame(SceneRenderer& world, UiRenderer& ui, Scene& scene, int width, int height) {
    world.Gather(scene, width, height);
    ui.Prepare(scene, width, height, world.rootCanvases());
    int top = 0, bottom = 0;
    if (!ui.CoveredRows(top, bottom)) top = bottom = 0;
    world.Render(top, bottom);
    ui.Submit();
}

bool SceneRenderer::Init(std::string& error) {
    for (int i = 0; i < kPrograms; ++i) {
        const bool flat = (i & kFlatBit) != 0;
        const char* stripes = (i & kStripesBit) != 0 ? kStripes : "";
        WorldProgram& p = programs_[static_cast<size_t>(i)];
        p.id = flat ? CompileProgram({stripes, kInstanceInputs, kLight, kFlatVertex}, {stripes, kFlatFragment}, error)
                    : CompileProgram({stripes, kInstanceInputs, kVertex}, {stripes, kLight, kFragment}, error);
        if (!p.id) return false;
        p.viewProj = glGetUniformLocation(p.id, "uViewProj");
        p.light = glGetUniformLocation(p.id, "uLightDir");
    }
    const std::array<MeshData, MeshCount> shapes{MakeCube(),         MakeSphere(),      MakeCapsule(),     MakeCylinder(),
                                                 MakePlane(),        MakeQuad(),        MakeDisc(),        MakeSphere(6, 12),
                                                 MakeSphere(4, 8),   MakeCapsule(3, 12), MakeCapsule(2, 8)};
    for (int m = 0; m < MeshCount; ++m) {
        meshes_[m] = Upload(shapes[m]);
        radius_[m] = HoldingRadius(shapes[m]);
    }
    // Every mesh reads its instances from one buffer, refilled each frame; a divisor of 1 steps
    // these attributes once per instance instead of once per vertex.
    glGenBuffers(1, &instanceBuffer_);
    glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer_);
    for (const GpuMesh& m : meshes_) {
        glBindVertexArray(m.vao);
        for (GLuint loc = kModelLocation; loc <= kExtraLocation; ++loc) {
            glEnableVertexAttribArray(loc);
            glVertexAttribDivisor(loc, 1);
        }
    }
    glBindVertexArray(0);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    if (const char* plain = std::getenv("TOYSHOP_PLAIN_DRAWS")) plain_ = *plain && std::string_view(plain) != "0";
    shadows_.reserve(256);
    canvases_.reserve(64);
    walk_.reserve(1024);
    for (auto* v : {&opaque_, &translucent_, &shadowItems_, &particles_}) v->reserve(512);
    upload_.reserve(2048);
    return true;
}

SceneRenderer::~SceneRenderer() {
    for (auto& m : meshes_) Release(m);
    if (instanceBuffer_) glDeleteBuffers(1, &instanceBuffer_);
    for (const WorldProgram& p : programs_)
        if (p.id) glDeleteProgram(p.id);
}

SceneRenderer::MeshId SceneRenderer::MeshFor(const std::string& name) const {
    // Views compare lengths first: every renderer in the shop is named here every frame.
    const std::string_view n = name;
    if (n == "Sphere") return Sphere;
    if (n == "Capsule") return Capsule;
    if (n == "Cylinder") return Cylinder;
    if (n == "Plane") return Plane;
    if (n == "Quad") return Quad;
    return Cube;  // procedural names without a builder yet draw as boxes
}

// The nearest animator on the object or above it: characters animate their body parts.
const Animator* SceneRenderer::AnimatorAbove(const Transform& t) {
    for (const Transform* p = &t; p; p = p->parent())
        for (const auto& c : p->gameObject().components())
            if (!c->isDestroyed())
                if (const auto* animator = detail::ComponentCast<const Animator>(c.get())) return animator;
    return nullptr;
}

// A canvas under another canvas is drawn as part of that one.
bool SceneRenderer::HasCanvasAbove(const Transform& t) {
    for (const Transform* p = t.parent(); p; p = p->parent())
        for (const auto& c : p->gameObject().components())
            if (!c->isDestroyed() && detail::ComponentCast<const Canvas>(c.get())) return true;
    return false;
}

SceneRenderer::Instance SceneRenderer::MakeInstance(const glm::mat4& model, const glm::vec4& color, bool stripes,
                                                    const glm::vec2& offset) {
    Instance in{};
    std::memcpy(in.model, glm::value_ptr(model), sizeof in.model);
    const glm::mat3 normal = glm::transpose(glm::inverse(glm::mat3(model)));
    std::memcpy(in.normal, glm::value_ptr(normal), sizeof in.normal);
    std::memcpy(in.color, glm::value_ptr(color), sizeof in.color);
    in.extra[0] = offset.x;
    in.extra[1] = offset.y;
    in.extra[2] = stripes ? 1.0f : 0.0f;
    return in;
}

// The coarser levels are used only while their outline stays within about half a pixel of a
// true circle: n segments miss the circle by r (1 - cos(pi / n)) pixels, 12 segments by 0.034 r
// and 8 by 0.076 r, hence up to 14 and 6 pixels of radius on screen.
SceneRenderer::MeshId SceneRenderer::Detail(MeshId mesh, const BoundingSphere& world) const {
    if (mesh != Sphere && mesh != Capsule) return mesh;
    constexpr float kMidUpTo = 14.0f, kLowUpTo = 6.0f;
    const float pixels = ScreenRadius(viewProj_, pixelsPerUnit_, world);
    if (pixels <= kLowUpTo) return mesh == Sphere ? SphereLow : CapsuleLow;
    if (pixels <= kMidUpTo) return mesh == Sphere ? SphereMid : CapsuleMid;
    return mesh;
}

bool SceneRenderer::Keep(MeshId& mesh, const glm::mat4& model, const Frustum& frustum, BoundingSphere& bounds) {
    bounds = WorldSphere(model, radius_[mesh]);
    if (plain_ || frustum.Sees(bounds)) {
        mesh = Detail(mesh, bounds);
        return true;
    }
    ++stats_.culled;
    return false;
}

void SceneRenderer::Gather(Renderer& r, Walked& walked, const Frustum& frustum, float now) {
    const MaterialData& m = r.EffectiveMaterial();
    const float alpha = m.color.a;
    if (alpha <= 0.001f) return;  // fully faded: nothing to see
    MeshId mesh = MeshFor(r.mesh);
    const bool stripes = !m.mainTexture.empty();
    if (alpha < 0.999f) {
        // Translucent surfaces are drawn as the scene lays them out, without pose or shadow.
        const glm::mat4 model = r.transform().localToWorldMatrix();
        if (BoundingSphere b; Keep(mesh, model, frustum, b))
            translucent_.push_back({mesh, b, MakeInstance(model, m.color.vec(), stripes, m.mainTextureOffset)});
        return;
    }
    const Transform& t = r.transform();
    // The shadow lies on the floor, so it is culled on its own, seen or not its caster.
    const bool shadow = r.castShadows && (mesh == Capsule || mesh == Sphere || mesh == Cylinder);
    const bool arm = StartsWith(r.gameObject().name, "Arm");
    if (!plain_) {
        // What the tests below read of the world pose is kept until the pose changes: most of
        // a big shop stands still, out of view.
        if (const uint32_t version = t.worldVersion(); !walked.poseKnown || walked.poseVersion != version) {
            const glm::mat4 world = t.localToWorldMatrix();
            walked.center = glm::vec3(world[3]);
            walked.stretch = WorldStretch(world);
            walked.position = t.position();
            const glm::vec3 s = t.lossyScale();
            walked.shadowSize = std::max(s.x, s.z) * 1.3f;
            walked.poseVersion = version;
            walked.poseKnown = true;
        }
        if (shadow) shadows_.push_back({walked.position, walked.shadowSize});
        // Most of a big shop is out of view: tested once, before the pose is looked up, with room
        // for any pose (the bob lifts by at most kBob; a raised arm turns about a point half a
        // unit up, staying within a unit more of its origin). What passes is drawn.
        const BoundingSphere posed{walked.center, (radius_[mesh] + (arm ? 1.0f : 0.0f)) * walked.stretch + kBob};
        if (!frustum.Sees(posed)) {
            ++stats_.culled;
            return;
        }
    } else if (shadow) {
        const glm::vec3 s = t.lossyScale();
        shadows_.push_back({t.position(), std::max(s.x, s.z) * 1.3f});
    }
    glm::mat4 model = t.localToWorldMatrix();
    if (!walked.animatorKnown) {
        walked.animator = AnimatorAbove(r.transform());
        walked.animatorKnown = true;
    }
    if (const Animator* anim = walked.animator) {
        // Walking bobs the whole body; holding lifts the arms forward.
        if (anim->GetBool("IsWalk")) model = glm::translate(glm::mat4(1.0f), glm::vec3(0, std::abs(std::sin(now * 12.0f)) * kBob, 0)) * model;
        if (arm && (anim->GetBool("IsHold") || anim->GetBool("IsAssembly")))
            model = model * glm::translate(glm::mat4(1.0f), glm::vec3(0, 0.5f, 0)) *
                    glm::rotate(glm::mat4(1.0f), glm::radians(-75.0f), glm::vec3(1, 0, 0)) *
                    glm::translate(glm::mat4(1.0f), glm::vec3(0, -0.5f, 0));
    }
    const BoundingSphere b = WorldSphere(model, radius_[mesh]);
    mesh = Detail(mesh, b);
    opaque_.push_back({mesh, b, MakeInstance(model, m.color.vec(), stripes, m.mainTextureOffset)});
}

// Each play is a burst of small tumbling bits flying out and falling.
void SceneRenderer::GatherParticles(const ParticleSystem& ps, const Frustum& frustum) {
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
        MeshId mesh = Cube;
        if (BoundingSphere b; Keep(mesh, model, frustum, b)) particles_.push_back({mesh, b, MakeInstance(model, colour, false, {})});
    }
}

void SceneRenderer::Pack(const std::vector<Item>& items, bool group, std::vector<Batch>& batches) {
    if (group && !plain_) {
        // A stable bucket by mesh: each mesh's instances stay in the order they were walked.
        std::array<GLsizei, MeshCount> counts{};
        for (const Item& it : items) ++counts[it.mesh];
        std::array<size_t, MeshCount> next{};
        size_t at = upload_.size();
        for (int m = 0; m < MeshCount; ++m) {
            next[m] = at;
            if (counts[m] > 0) batches.push_back({static_cast<MeshId>(m), static_cast<GLsizei>(at), counts[m]});
            at += static_cast<size_t>(counts[m]);
        }
        upload_.resize(at);
        for (const Item& it : items) upload_[next[it.mesh]++] = it.instance;
        return;
    }
    for (const Item& it : items) {
        const auto at = static_cast<GLsizei>(upload_.size());
        upload_.push_back(it.instance);
        if (!plain_ && !batches.empty() && batches.back().mesh == it.mesh && batches.back().first + batches.back().count == at)
            ++batches.back().count;
        else
            batches.push_back({it.mesh, at, 1});
    }
}

// Drawn in the reverse of the grouped order: meshes from the last kind to the first, each
// mesh's instances from the last walked to the first. A scene is laid out ground first and
// spawns what stands on it later, so the ground and the floors come last and the depth test
// turns away their hidden pixels before they are shaded (a software rasteriser shades a pixel
// before it learns that a nearer one comes later). The opaque pass then keeps the later of two
// fragments at equal depth (GL_LEQUAL): the same one the grouped order keeps with GL_LESS, so
// the picture is the same to the byte. (Only a fragment on the far plane itself, where the
// cleared depth is, would now be kept; the cameras' far planes lie well beyond the shop.)
void SceneRenderer::PackReversed(const std::vector<Item>& items, std::vector<Batch>& batches) {
    std::array<GLsizei, MeshCount> counts{};
    for (const Item& it : items) ++counts[it.mesh];
    std::array<size_t, MeshCount> next{};
    size_t at = upload_.size();
    for (int m = MeshCount - 1; m >= 0; --m) {
        next[m] = at;
        if (counts[m] > 0) batches.push_back({static_cast<MeshId>(m), static_cast<GLsizei>(at), counts[m]});
        at += static_cast<size_t>(counts[m]);
    }
    upload_.resize(at);
    // Covered boxes note where their instance went, for SplitCoveredBoxes.
    auto cut = cuts_.rbegin();
    for (size_t i = items.size(); i-- > 0;) {
        const Item& it = items[i];
        const size_t to = next[it.mesh]++;
        upload_[to] = it.instance;
        for (; cut != cuts_.rend() && cut->item >= i; ++cut)
            if (cut->item == i) cut->at = static_cast<GLsizei>(to);
    }
}

void SceneRenderer::FindCoveredBoxes(GLint lo, GLint hi) {
    cuts_.clear();
    slabs_.clear();
    for (size_t i = 0; i < opaque_.size(); ++i) {
        const Item& it = opaque_[i];
        const float* m = it.instance.model;  // by columns
        if (it.mesh != Cube || m[1] != 0.0f || m[2] != 0.0f || m[4] != 0.0f || m[6] != 0.0f || m[8] != 0.0f || m[9] != 0.0f)
            continue;
        if (!(m[0] > 0.0f && m[5] > 0.0f && m[10] > 0.0f)) continue;
        if (ScreenRadius(viewProj_, pixelsPerUnit_, it.bounds) < 0.25f * static_cast<float>(height_)) continue;
        const float hx = 0.5f * m[0], hz = 0.5f * m[10];
        slabs_.push_back({i, m[13] + 0.5f * m[5], {m[12] - hx, m[14] - hz}, {m[12] + hx, m[14] + hz}});
    }
    if (slabs_.size() < 2) return;
    // Margins of a millimetre keep the depth order clear of rounding.
    constexpr float kClear = 1e-3f;
    for (Slab& f : slabs_)
        if (eye_.y > f.top + kClear) f.covers = CoveredRowSpan(viewProj_, f.top, f.min, f.max, width_, height_, f.first, f.last);
    for (const Slab& g : slabs_) {
        // Drawn before g (walked after it: opaque cubes go out in reverse), wholly above it,
        // and seen from above: a ray through f's top meets g only beyond it.
        covered_.clear();
        for (const Slab& f : slabs_)
            if (f.covers && f.item > g.item && f.top > g.top + kClear) covered_.push_back({f.first, f.last + 1});
        if (covered_.empty()) continue;
        std::sort(covered_.begin(), covered_.end(), [](const glm::ivec2& a, const glm::ivec2& b) { return a.x < b.x; });
        // The rows of [lo, hi) outside every covered run are where g is still drawn.
        const size_t before = cuts_.size();
        GLint r = lo;
        for (const glm::ivec2& run : covered_) {
            if (run.x > r && r < hi) cuts_.push_back({g.item, r, std::min(run.x, hi)});
            r = std::max(r, run.y);
        }
        if (r < hi) cuts_.push_back({g.item, r, hi});
        if (cuts_.size() == before) cuts_.push_back({g.item, 0, 0});
    }
}

void SceneRenderer::SplitCoveredBoxes(std::vector<Batch>& batches) {
    if (cuts_.empty() || batches.empty() || batches.back().mesh != Cube) return;
    const Batch all = batches.back();
    batches.pop_back();
    GLsizei from = all.first;
    // Cuts are by item; reversed, they come in the order of their instances.
    for (size_t k = cuts_.size(); k > 0;) {
        const size_t item = cuts_[k - 1].item;
        size_t first = k - 1;
        while (first > 0 && cuts_[first - 1].item == item) --first;
        const GLsizei at = cuts_[first].at;
        if (at > from) batches.push_back({Cube, from, at - from});
        for (size_t j = first; j < k; ++j) {
            const Cut& c = cuts_[j];
            batches.push_back({Cube, at, 1, c.lo, c.hi, c.hi == c.lo, j > first});
        }
        from = at + 1;
        k = first;
    }
    if (all.first + all.count > from) batches.push_back({Cube, from, all.first + all.count - from});
}

void SceneRenderer::RestoreScissor() const {
    if (worldHi_ - worldLo_ == height_) {
        glDisable(GL_SCISSOR_TEST);
        return;
    }
    glEnable(GL_SCISSOR_TEST);
    glScissor(0, worldLo_, width_, worldHi_ - worldLo_);
}

void SceneRenderer::DrawBatches(const std::vector<Batch>& batches) {
    constexpr auto stride = static_cast<GLsizei>(sizeof(Instance));
    for (const Batch& b : batches) {
        if (b.hidden) {
            stats_.drawn += static_cast<size_t>(b.count);  // drawn, but nothing of it would show
            continue;
        }
        const bool flat = b.mesh == Cube || b.mesh == Plane || b.mesh == Quad || b.mesh == Disc;
        const int program = (flat ? kFlatBit : 0) | (b.stripes ? kStripesBit : 0);
        if (program != usingProgram_) {
            glUseProgram(programs_[static_cast<size_t>(program)].id);
            usingProgram_ = program;
        }
        const GpuMesh& g = meshes_[b.mesh];
        glBindVertexArray(g.vao);
        // ES 3.0 has no base instance: the attributes are pointed at the batch's first instance.
        const size_t base = static_cast<size_t>(b.first) * sizeof(Instance);
        auto at = [&](size_t offset) { return reinterpret_cast<const void*>(base + offset); };
        for (GLuint c = 0; c < 4; ++c)
            glVertexAttribPointer(kModelLocation + c, 4, GL_FLOAT, GL_FALSE, stride, at(offsetof(Instance, model) + c * 4 * sizeof(float)));
        for (GLuint c = 0; c < 3; ++c)
            glVertexAttribPointer(kNormalLocation + c, 3, GL_FLOAT, GL_FALSE, stride, at(offsetof(Instance, normal) + c * 3 * sizeof(float)));
        glVertexAttribPointer(kColorLocation, 4, GL_FLOAT, GL_FALSE, stride, at(offsetof(Instance, color)));
        glVertexAttribPointer(kExtraLocation, 4, GL_FLOAT, GL_FALSE, stride, at(offsetof(Instance, extra)));
        const bool cut = b.rowHi > b.rowLo;
        if (cut) {
            glEnable(GL_SCISSOR_TEST);
            glScissor(0, b.rowLo, width_, b.rowHi - b.rowLo);
        }
        glDrawElementsInstanced(GL_TRIANGLES, g.count, GL_UNSIGNED_INT, nullptr, b.count);
        if (cut) RestoreScissor();
        ++stats_.drawCalls;
        if (!b.again) stats_.drawn += static_cast<size_t>(b.count);
    }
}

SceneRenderer::Kind SceneRenderer::KindOf(Component& c) {
    // The class's answers are remembered by the shared type test; no cast is made to find them.
    return detail::ComponentIs<Renderer>(&c)         ? Kind::Renderer
           : detail::ComponentIs<ParticleSystem>(&c) ? Kind::Particles
           : detail::ComponentIs<Canvas>(&c)         ? Kind::Canvas
                                                     : Kind::None;
}

void SceneRenderer::RebuildWalk(Scene& scene) {
    walk_.clear();
    scene.ForEachComponent<Component>([&](Component& c) {
        // Each kind derives from Component alone, so a known kind is a plain downcast away.
        // A canvas inside another is drawn by the outer one.
        const Kind kind = KindOf(c);
        if (kind == Kind::None || (kind == Kind::Canvas && HasCanvasAbove(c.transform()))) return;
        walk_.push_back({&c, kind});
    });
    walkVersion_ = scene.StructureVersion();
}

void SceneRenderer::Gather(Scene& scene, int width, int height) {
    width_ = width;
    height_ = height;
    const float aspect = height > 0 ? static_cast<float>(width) / static_cast<float>(height) : 1.0f;
    Camera* camera = Camera::Main(scene);
    glm::vec4 clear(0.62f, 0.80f, 0.95f, 1.0f);
    glm::mat4 projection;
    // Without a camera the shop is seen from behind its entrance, high up.
    const glm::vec3 fallbackEye(0, 18, -14);
    eye_ = camera ? camera->transform().position() : fallbackEye;
    if (camera) {
        projection = camera->ProjectionMatrix(aspect);
        viewProj_ = projection * camera->ViewMatrix();
        clear = camera->_background.vec();
    } else {
        projection = glm::perspective(glm::radians(50.0f), aspect, 0.1f, 200.0f);
        viewProj_ = projection * glm::scale(glm::mat4(1.0f), glm::vec3(-1.0f, 1.0f, 1.0f)) *
                    glm::lookAt(fallbackEye, glm::vec3(0, 0, 2), glm::vec3(0, 1, 0));
    }
    pixelsPerUnit_ = std::abs(projection[1][1]) * static_cast<float>(height) * 0.5f;
    clear_ = clear;
    if (nudge != glm::vec2(0.0f)) viewProj_ = glm::translate(glm::mat4(1.0f), glm::vec3(nudge, 0.0f)) * viewProj_;
    const Frustum frustum(viewProj_);
    stats_ = {};
    shadows_.clear();
    for (auto* v : {&opaque_, &translucent_, &shadowItems_, &particles_}) v->clear();

    // The one walk of the frame: every live component once; renderers and particles gathered
    // here, root canvases for the interface pass.
    canvases_.clear();
    const float now = static_cast<float>(scene.clock().unscaledTime);
    if (walkVersion_ != scene.StructureVersion()) RebuildWalk(scene);
    for (Walked& w : walk_) {
        Component& c = *w.component;
        switch (w.kind) {
            case Kind::None: break;
            case Kind::Renderer:
                if (c.enabled()) Gather(static_cast<Renderer&>(c), w, frustum, now);
                break;
            case Kind::Particles: GatherParticles(static_cast<const ParticleSystem&>(c), frustum); break;
            case Kind::Canvas:
                if (c.enabled()) canvases_.push_back(&static_cast<Canvas&>(c));
                break;
        }
    }
    for (const Shadow& s : shadows_) {
        if (s.position.y < -0.5f) continue;
        const float lift = std::max(0.0f, s.position.y);
        const float size = s.size / (1.0f + lift * 0.3f);
        // A big shop's casters are mostly out of view, and so are their shadows: a sphere a
        // little wider than the disc's own bound turns them away before a matrix is made.
        if (!plain_ && !frustum.Sees({glm::vec3(s.position.x, 0.02f, s.position.z),
                                      radius_[Disc] * std::max(std::abs(size), 1.0f) * 1.001f})) {
            ++stats_.culled;
            continue;
        }
        const glm::mat4 model = glm::scale(glm::translate(glm::mat4(1.0f), glm::vec3(s.position.x, 0.02f, s.position.z)),
                                           glm::vec3(size, 1.0f, size));
        MeshId mesh = Disc;
        if (BoundingSphere b; Keep(mesh, model, frustum, b))
            shadowItems_.push_back({mesh, b, MakeInstance(model, glm::vec4(0.05f, 0.05f, 0.1f, 0.28f), false, {})});
    }

}

void SceneRenderer::Render(int hiddenTop, int hiddenBottom) {
    const int width = width_, height = height_;
    hiddenTop = std::max(hiddenTop, 0);
    hiddenBottom = std::min(hiddenBottom, height);
    const bool hides = !plain_ && hiddenBottom > hiddenTop;
    // Culled against the hidden rows a row short at each end, so rounding never drops an edge.
    const bool culls = hides && hiddenBottom - hiddenTop > 2;
    const Frustum hidden = Frustum::OfRows(viewProj_, culls ? hiddenTop + 1 : 0, culls ? hiddenBottom - 1 : height, height);

    // Opaque meshes grouped by mesh (the depth test makes their order free); shadows, then
    // translucent surfaces in scene order, blended; particles last.
    upload_.clear();
    opaqueBatches_.clear();
    blendedBatches_.clear();
    particleBatches_.clear();
    // What lies wholly behind the hidden rows is left out before packing, in walk order.
    if (culls)
        for (auto* items : {&opaque_, &shadowItems_, &translucent_, &particles_})
            stats_.culled += std::erase_if(*items, [&](const Item& it) { return hidden.Holds(it.bounds); });
    // The GL rows the world is drawn in: the hidden rows at an edge of the screen are cut off.
    worldLo_ = 0;
    worldHi_ = height;
    if (hides && hiddenTop == 0)
        worldHi_ = height - hiddenBottom;
    else if (hides && hiddenBottom == height)
        worldLo_ = height - hiddenTop;
    if (plain_) {
        Pack(opaque_, true, opaqueBatches_);
    } else {
        FindCoveredBoxes(worldLo_, worldHi_);
        PackReversed(opaque_, opaqueBatches_);
        SplitCoveredBoxes(opaqueBatches_);
    }
    Pack(shadowItems_, false, blendedBatches_);
    Pack(translucent_, false, blendedBatches_);
    Pack(particles_, true, particleBatches_);
    for (auto* batches : {&opaqueBatches_, &blendedBatches_, &particleBatches_})
        for (Batch& b : *batches)
            b.stripes = std::any_of(upload_.begin() + b.first, upload_.begin() + b.first + b.count,
                                    [](const Instance& in) { return in.extra[2] > 0.5f; });

    glViewport(0, 0, width, height);
    glDisable(GL_SCISSOR_TEST);
    glClearColor(clear_.r, clear_.g, clear_.b, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    if (hides) {
        // The hidden rows start at the nearest depth, so the depth test turns every fragment
        // there away before it is shaded. (GL counts scissor rows from the bottom.)
        glEnable(GL_SCISSOR_TEST);
        glScissor(0, height - hiddenBottom, width, hiddenBottom - hiddenTop);
        ClearDepthTo(0.0f);
        glClear(GL_DEPTH_BUFFER_BIT);
        ClearDepthTo(1.0f);
        glDisable(GL_SCISSOR_TEST);
    }
    // Where the hidden rows reach the top or the bottom of the screen, the world pass stops
    // short of them: the rasteriser then does not even test their pixels.
    RestoreScissor();
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_CULL_FACE);
    glFrontFace(GL_CW);  // the view mirrors X (see Camera::ViewMatrix)
    glDisable(GL_BLEND);
    const glm::vec3 light = glm::normalize(glm::vec3(-0.35f, -1.0f, 0.45f));
    for (const WorldProgram& p : programs_) {
        glUseProgram(p.id);
        glUniformMatrix4fv(p.viewProj, 1, GL_FALSE, glm::value_ptr(viewProj_));
        glUniform3fv(p.light, 1, glm::value_ptr(light));
    }
    usingProgram_ = kPrograms - 1;
    glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer_);
    UploadGrowing(GL_ARRAY_BUFFER, instanceBytes_, upload_.data(), static_cast<GLsizeiptr>(upload_.size() * sizeof(Instance)));

    glDepthFunc(plain_ ? GL_LESS : GL_LEQUAL);
    DrawBatches(opaqueBatches_);
    glDepthFunc(GL_LESS);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glDepthMask(GL_FALSE);
    DrawBatches(blendedBatches_);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    DrawBatches(particleBatches_);
    glBindVertexArray(0);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glDisable(GL_SCISSOR_TEST);
}

}  // namespace ts::gfx
