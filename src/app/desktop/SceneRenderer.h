#pragma once
// Draws the scene's 3D content through its main camera: every active mesh renderer with its
// material colour (scrolling texture offsets as moving stripes), a directional light, and soft
// blob shadows under round things (characters, toys, money).
//
// One walk of the scene a frame gathers what is drawn; whatever lies wholly outside the
// camera's view is dropped, and the rest goes out as instanced draws, one per mesh for the
// opaque pass. Translucent surfaces keep the scene's order (they blend), merging only
// neighbours of the same mesh. With plain draws on (TOYSHOP_PLAIN_DRAWS=1, or SetPlainDraws),
// every mesh is drawn on its own and nothing is culled: the picture must not change.
#include <array>
#include <cstdint>
#include <glm/glm.hpp>
#include <initializer_list>
#include <string>
#include <vector>

#include "app/desktop/Frustum.h"
#include "app/desktop/Gl.h"
#include "app/desktop/Meshes.h"

namespace ts {
class Scene;
class Renderer;
class ParticleSystem;
class Animator;
class Canvas;
class Component;
class Transform;
struct ComponentType;
}  // namespace ts

namespace ts::gfx {


// What the last frame cost the GPU side, for reports and for tests of culling and batching.
struct DrawStats {
    size_t drawCalls = 0;  // glDraw* calls of the 3D pass
    size_t drawn = 0;      // meshes drawn (instances), shadows and particles included
    size_t culled = 0;     // meshes left out because the camera cannot see them
};

class SceneRenderer {
public:
    // Compiles shaders and uploads meshes; false with `error` set when the GL context lacks them.
    bool Init(std::string& error);
    ~SceneRenderer();

    // Draw in two steps: Gather walks the scene (no GL; rootCanvases is ready after it), Render
    // draws what it gathered. Rows [hiddenTop, hiddenBottom) of the screen are to be covered by
    // opaque interface: what lies wholly behind them is left out, and no pixel there is shaded.
    void Gather(Scene& scene, int width, int height);
    void Render(int hiddenTop = 0, int hiddenBottom = 0);
    // Shifts the whole picture by this much (clip-space units); the desktop's haptic nudge.
    glm::vec2 nudge{0.0f};
    const glm::mat4& viewProjection() const { return viewProj_; }
    size_t lastDrawCount() const { return stats_.drawCalls; }
    const DrawStats& lastStats() const { return stats_; }
    // The enabled root canvases the frame's walk met, in scene order, for the interface pass.
    const std::vector<Canvas*>& rootCanvases() const { return canvases_; }
    // Every mesh its own draw call, nothing culled: the reference the optimised path must match.
    void SetPlainDraws(bool plain) { plain_ = plain; }
    bool plainDraws() const { return plain_; }

private:
    // Round meshes come in three levels of detail: the full one, and coarser ones for when they
    // are small on screen (MeshFor names the full one; Keep picks the level).
    enum MeshId { Cube, Sphere, Capsule, Cylinder, Plane, Quad, Disc, SphereMid, SphereLow, CapsuleMid, CapsuleLow, MeshCount };
    MeshId MeshFor(const std::string& name) const;
    MeshId Detail(MeshId mesh, const BoundingSphere& world) const;

    enum class Kind : uint8_t { None, Renderer, Particles, Canvas };
    struct Walked;
    // What the walk does with a component of this concrete class, known once per class: a big
    // shop has tens of thousands of components and a few dozen classes.
    static Kind KindOf(Component& c);
    static const Animator* AnimatorAbove(const Transform& t);
    static bool HasCanvasAbove(const Transform& t);
    // Walks the scene's components again into walk_.
    void RebuildWalk(Scene& scene);

    // One drawn mesh as the vertex shader takes it; plain floats so the byte layout is fixed.
    struct Instance {
        float model[16];
        float normal[9];  // inverse-transpose of the model's 3x3, for lighting
        float color[4];
        float extra[4];  // texture offset x and y, 1 for stripes, unused
    };
    struct Item {
        MeshId mesh;
        BoundingSphere bounds;  // in the world, for the test against hidden rows
        Instance instance;
    };
    struct Batch {
        MeshId mesh;
        GLsizei first, count;
        // A part of a covered box (see FindCoveredBoxes): drawn in GL rows [rowLo, rowHi) only
        // when rowHi > rowLo, not at all when `hidden`; `again` on its parts after the first.
        GLint rowLo = 0, rowHi = 0;
        bool hidden = false, again = false;
        bool stripes = false;  // some instance of it is striped
    };
    static Instance MakeInstance(const glm::mat4& model, const glm::vec4& color, bool stripes, const glm::vec2& offset);
    // Whether the camera can see the mesh; when it can, `mesh` becomes the level of detail its
    // size on screen calls for.
    bool Keep(MeshId& mesh, const glm::mat4& model, const Frustum& frustum, BoundingSphere& bounds);
    void Gather(Renderer& r, Walked& walked, const Frustum& frustum, float now);
    void GatherParticles(const ParticleSystem& ps, const Frustum& frustum);
    // Appends `items` to the upload and to `batches`: grouped by mesh when `group` (order kept
    // within a mesh), else neighbours of one mesh merged, else one draw each.
    // Items wholly behind `hidden` (when given) are left out and counted as culled.
    void Pack(const std::vector<Item>& items, bool group, std::vector<Batch>& batches);
    // Appends opaque `items` grouped by mesh as Pack does, in the reverse order, to be drawn
    // with GL_LEQUAL (see the definition).
    void PackReversed(const std::vector<Item>& items, std::vector<Batch>& batches);
    void DrawBatches(const std::vector<Batch>& batches);
    // A shop's ground lies under its floors, and is drawn after them: in the rows where a
    // floor's top covers the whole width (with a pixel to spare), every ground pixel fails the
    // depth test, yet a software rasteriser still tests each one. Finds such boxes among the
    // opaque items (big, level, unturned, wholly below a higher box drawn before them, which
    // the camera looks down on) and the runs of rows of [lo, hi) left to draw each in, into
    // cuts_. The picture is the same: only pixels that would fail the depth test are skipped.
    void FindCoveredBoxes(GLint lo, GLint hi);
    // Splits the opaque cube draw (the last of `batches`) around the covered boxes.
    void SplitCoveredBoxes(std::vector<Batch>& batches);
    void RestoreScissor() const;

    // Lit per pixel, or per vertex for flat faces; each with stripes or without (see the shaders).
    struct WorldProgram {
        GLuint id = 0;
        GLint viewProj = -1, light = -1;
    };
    static constexpr int kFlatBit = 1, kStripesBit = 2, kPrograms = 4;
    std::array<WorldProgram, kPrograms> programs_{};
    int usingProgram_ = 0;  // the index of the program in use
    std::array<GpuMesh, MeshCount> meshes_{};
    std::array<float, MeshCount> radius_{};  // holds the mesh around its origin, for culling
    GLuint instanceBuffer_ = 0;
    GLsizeiptr instanceBytes_ = 0;  // the instance buffer's store
    glm::mat4 viewProj_{1.0f};
    int width_ = 0, height_ = 0;
    glm::vec4 clear_{0.0f};
    // Screen pixels per world unit at view depth 1 (the projection's vertical scale times half
    // the picture's height): a sphere's radius on screen is its radius times this over its depth.
    float pixelsPerUnit_ = 0.0f;
    bool plain_ = false;
    DrawStats stats_;
    glm::vec3 eye_{0.0f};  // the camera's position in the world
    // The GL rows the world pass draws in (all but the hidden rows at an edge of the screen).
    GLint worldLo_ = 0, worldHi_ = 0;
    struct Slab {
        size_t item;  // into opaque_
        float top;
        glm::vec2 min, max;  // its level extent (x, z)
        bool covers = false;  // GL rows [first, last] wholly under its top
        int first = 0, last = 0;
    };
    struct Cut {
        size_t item;
        GLint lo, hi;  // lo == hi: wholly covered
        GLsizei at = 0;  // its instance in upload_
    };
    std::vector<Slab> slabs_;
    std::vector<Cut> cuts_;  // by item, then by row
    std::vector<glm::ivec2> covered_;  // runs of rows [x, y) over the box being cut
    struct Shadow {
        glm::vec3 position;
        float size;
    };
    std::vector<Shadow> shadows_;
    // Reused every frame: what the walk gathered, what goes to the GPU, and the draw calls.
    std::vector<Item> opaque_, translucent_, shadowItems_, particles_;
    std::vector<Instance> upload_;
    std::vector<Batch> opaqueBatches_, blendedBatches_, particleBatches_;
    std::vector<Canvas*> canvases_;
    // What the walk acts on (renderers, particle systems, root canvases) in scene order, kept
    // until the scene's structure changes: most frames make, destroy and move nothing, and
    // walking every component of a big shop costs more than drawing what is in view. What a
    // renderer's animator is and whether a canvas is a root depend only on that structure, so
    // they are kept with it. The version alone tells scenes apart (each counts from its own start).
    // A renderer's animator is looked up the first time it is in view: most of a big shop
    // never is, and the lookup climbs the hierarchy.
    struct Walked {
        Component* component;
        Kind kind;
        bool animatorKnown = false;
        const Animator* animator = nullptr;  // renderers: the nearest animator on or above them
        // Renderers: their world pose as of poseVersion (the transform's worldVersion), as the
        // culling test and the shadow read it: the origin, the largest stretch, the position
        // and the shadow's size.
        bool poseKnown = false;
        uint32_t poseVersion = 0;
        glm::vec3 center{0.0f};
        float stretch = 0.0f;
        glm::vec3 position{0.0f};
        float shadowSize = 0.0f;
    };
    std::vector<Walked> walk_;
    uint64_t walkVersion_ = 0;
};

class UiRenderer;

// One frame of world and interface: the interface is laid out before the world is drawn, so
// that the world can leave out what opaque panels will cover.
void DrawFrame(SceneRenderer& world, UiRenderer& ui, Scene& scene, int width, int height);

GLuint CompileProgram(std::initializer_list<const char*> vertexParts, std::initializer_list<const char*> fragmentParts,
                      std::string& error);

}  // namespace ts::gfx
