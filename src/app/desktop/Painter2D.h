#pragma once
// Batched 2D drawing in screen pixels (origin top left): solid and rounded rectangles, circles,
// pie fills, and text from a baked DejaVu atlas. One vertex and index upload per flush into
// buffers kept between frames, drawn in the order given; a fan's triangles share its centre and
// rim vertices, so each is shaded once (a software GL shades vertices on the calling thread).
// Long stretches of solid shapes covering much of the screen (cover layers, panels) go through a
// program that skips the atlas, whose filtered lookup is most of a software rasteriser's cost per
// pixel, and the opaque ones among them without blending. The picture is the same either way:
// solid shapes sample a fully white corner of the atlas, and a blend at alpha 1 keeps nothing of
// what lay under. Plain draws (SetPlainDraws) give the reference: every triangle with its own three
// vertices, as drawn arrays, all through the atlas program and blended.
#include <glm/glm.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "app/desktop/Gl.h"

namespace ts::gfx {

class Painter2D {
public:
    // Loads the font from `fontFile`; false with `error` set when it is missing or unreadable.
    bool Init(const std::string& fontFile, std::string& error);
    ~Painter2D();

    void Begin(int width, int height);
    // From here on, drawing is cut to this box of screen pixels (min x, min y, max x, max y,
    // top-left origin); all -1 for none. Recorded like the shapes, applied when End draws.
    void Clip(const glm::vec4& box);
    void Rect(glm::vec2 min, glm::vec2 max, glm::vec4 color);
    void RoundedRect(glm::vec2 min, glm::vec2 max, float radius, glm::vec4 color);
    void Circle(glm::vec2 center, float radius, glm::vec4 color);
    // A pie from `startAngle` (radians, 0 = up, clockwise) covering `fraction` of the circle.
    void Pie(glm::vec2 center, float radius, float startAngle, float fraction, glm::vec4 color);
    void Triangle(glm::vec2 a, glm::vec2 b, glm::vec2 c, glm::vec4 color);
    // Text with its top-left at `origin`, `pixelHeight` tall; returns its width.
    float Text(std::string_view text, glm::vec2 origin, float pixelHeight, glm::vec4 color);
    float MeasureText(std::string_view text, float pixelHeight) const;
    // Draws everything since Begin, in order, with its clips.
    void End();
    void SetPlainDraws(bool plain) { plain_ = plain; }
    // The tallest band of whole screen rows [top, bottom) that opaque rectangles drawn since
    // Begin, unclipped, cover from edge to edge: nothing drawn before them shows there. False
    // when there is none.
    bool CoveredRows(int& top, int& bottom) const;
    // How many strips of the covered rows the last End copied back from earlier frames instead
    // of drawing them (see PlanStrips).
    int keptStrips() const { return stripsReused_; }

private:
    struct Vertex {
        float x, y, u, v;
        float r, g, b, a;
    };
    GLuint Push(const Vertex& v) {
        vertices_.push_back(v);
        return static_cast<GLuint>(vertices_.size() - 1);
    }
    void Indices(GLuint a, GLuint b, GLuint c) { indices_.insert(indices_.end(), {a, b, c}); }
    void Quad(glm::vec2 a, glm::vec2 b, glm::vec2 uvA, glm::vec2 uvB, glm::vec4 color);
    // Glyphs read the atlas; solid shapes do not, and opaque ones (alpha 1) need no blend either.
    enum class RunKind : unsigned char { Glyphs, Solid, Opaque };
    static RunKind SolidKind(const glm::vec4& color) { return color.a >= 1.0f ? RunKind::Opaque : RunKind::Solid; }
    // Notes the last `indexCount` indices, drawing vertices from `firstVertex` on, as of `kind`,
    // covering `area` pixels.
    void Note(RunKind kind, GLsizei indexCount, GLuint firstVertex, float area);
    void DrawPlain();
    // In the covered rows (CoveredRows) the picture is the interface's alone: the world under
    // them is hidden. The rows are cut into strips of kStripRows; when every triangle reaching
    // a strip, with its clip, is what it was the frame before, so are the strip's pixels. Such
    // strips are copied back from a frame kept earlier, and the triangles that reach only them
    // are not drawn: a menu left open over the shop redraws only what moves on it. A strip is
    // kept the second frame in a row it comes out the same (one that changes every frame is
    // never copied), and on single-sampled targets only. PlanStrips keys the strips, decides
    // each one's lot and notes in dropped_ the triangles left out.
    void PlanStrips();
    // Copies the strips marked `which` from the texture into the picture, or the other way.
    void CopyStrips(const std::vector<unsigned char>& which, bool intoPicture);

    GLuint program_ = 0, solidProgram_ = 0, vao_ = 0, vbo_ = 0, ebo_ = 0, atlas_ = 0;
    GLint uScreen_ = -1, uSolidScreen_ = -1;
    GLsizeiptr vboBytes_ = 0, eboBytes_ = 0;
    bool plain_ = false;
    std::vector<Vertex> vertices_;
    std::vector<GLuint> indices_;
    std::vector<Vertex> expanded_;  // plain draws: each index's vertex in turn
    // Consecutive triangles of one kind, in drawing order; rebuilt every flush.
    struct Run {
        GLint first;  // into indices_
        GLsizei count;
        GLuint firstVertex, lastVertex;  // the vertices its indices name lie in this range
        RunKind kind;
        float area;  // pixels covered, overlaps counted twice
    };
    std::vector<Run> runs_;
    // Where a clip changes: the runs from `firstRun` on are drawn with it.
    struct Segment {
        size_t firstRun;
        glm::vec4 box;
    };
    std::vector<Segment> segments_;
    bool clipped_ = false;
    // Opaque unclipped rectangles big enough to hide much of the screen (min x, min y, max x,
    // max y); smaller ones are left out, which only ever makes the covered band smaller.
    std::vector<glm::vec4> opaque_;
    static constexpr int kStripRows = 32;
    // Each strip's key: every triangle reaching it, its three vertices and its clip box, in order.
    std::vector<std::vector<float>> stripKeys_, lastStripKeys_;
    std::vector<unsigned char> stripKept_;    // the texture holds the strip as its last key drew it
    std::vector<unsigned char> stripReused_;  // copied back this frame
    std::vector<unsigned char> stripToKeep_;  // drawn this frame, then copied into the texture
    std::vector<unsigned char> dropped_;      // by triangle of indices_
    std::vector<GLuint> keptIndices_;
    std::vector<glm::ivec2> reach_;  // by triangle: the strips it reaches when wholly in the band
    struct BandPlace {
        int top = 0, bottom = 0, width = 0, height = 0;
        GLint framebuffer = -1;
        bool operator==(const BandPlace&) const = default;
    };
    BandPlace band_;  // where the strips lie; top == bottom for none
    int stripsReused_ = 0, stripsToKeep_ = 0;
    size_t hiddenDropped_ = 0;  // triangles left out because the band's cover hides them
    size_t coverStart_ = 0;     // the first index of the first rectangle in opaque_
    GLuint bandTexture_ = 0, bandProgram_ = 0;
    GLint uBandRect_ = -1, uBandLow_ = -1, uBandTexture_ = -1;
    int bandTextureWidth_ = 0, bandTextureHeight_ = 0;
    // Below this many pixels a solid stretch stays in the atlas draw around it: another draw
    // call would cost more than the lookups it saves.
    static constexpr float kSolidRunPixels = 8192.0f;
    int width_ = 1, height_ = 1;
    static constexpr int kAtlasSize = 512;
    static constexpr float kBakeHeight = 32.0f;
    struct Glyph {
        float x0, y0, x1, y1;     // atlas pixels
        float xoff, yoff, xadvance;
    };
    std::vector<Glyph> glyphs_;  // code points 32..255
    float ascent_ = 0;
    glm::vec2 whiteUv_{0};
};

}  // namespace ts::gfx
