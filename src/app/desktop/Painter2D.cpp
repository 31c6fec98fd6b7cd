#include "app/desktop/Painter2D.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>

#include "app/desktop/SceneRenderer.h"
#include "app/desktop/ScreenCover.h"

#define STB_TRUETYPE_IMPLEMENTATION
#include <stb/stb_truetype.h>

namespace ts::gfx {
namespace {
// The vertices of a shape share its colour, and every w is 1: interpolating the colour or
// correcting the atlas coordinates for perspective would give the same values at more cost per
// pixel. GLSL ES 3.00 has no noperspective, so the web keeps the default there.
#if defined(__EMSCRIPTEN__)
#define TS_SCREEN_VARYING ""
#else
#define TS_SCREEN_VARYING "noperspective "
#endif
const char* kVertex = R"(
layout(location = 0) in vec2 aPos;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform vec2 uScreen;
)" TS_SCREEN_VARYING R"(out vec2 vUv;
flat out vec4 vColor;
void main() {
    vUv = aUv;
    vColor = aColor;
    gl_Position = vec4(aPos.x / uScreen.x * 2.0 - 1.0, 1.0 - aPos.y / uScreen.y * 2.0, 0.0, 1.0);
}
)";
const char* kFragment = R"(
uniform sampler2D uAtlas;
)" TS_SCREEN_VARYING R"(in vec2 vUv;
flat in vec4 vColor;
out vec4 fragColor;
void main() {
    float a = texture(uAtlas, vUv).r;
    fragColor = vec4(vColor.rgb, vColor.a * a);
}
)";
// The same colours for shapes whose atlas lookup would give 1.
const char* kSolidFragment = R"(
)" TS_SCREEN_VARYING R"(in vec2 vUv;
flat in vec4 vColor;
out vec4 fragColor;
void main() {
    fragColor = vColor;
}
)";
// The covered rows kept from an earlier frame, copied back pixel for pixel: a rectangle over
// exactly those rows, each pixel reading its own texel.
const char* kBandVertex = R"(
uniform vec4 uBandRect;  // left, bottom, right, top in clip space
void main() {
    int i = gl_VertexID;
    bool right = i == 1 || i == 2 || i == 4, top = i == 2 || i == 4 || i == 5;
    gl_Position = vec4(right ? uBandRect.z : uBandRect.x, top ? uBandRect.w : uBandRect.y, 0.0, 1.0);
}
)";
const char* kBandFragment = R"(
uniform highp sampler2D uBandTexture;
uniform highp int uBandLow;  // the GL row the texture's first row came from
out vec4 fragColor;
void main() {
    highp ivec2 p = ivec2(gl_FragCoord.xy);
    fragColor = texelFetch(uBandTexture, ivec2(p.x, p.y - uBandLow), 0);
}
)";
constexpr float kPi = 3.14159265358979f;
// A full circle's 48 segments make four sectors of 90 degrees; a partial pie's stay under 100.
constexpr int kSectorSegments = 12;

// Decodes one UTF-8 code point; unknown bytes become '?'.
unsigned NextCodePoint(std::string_view s, size_t& i) {
    const unsigned char c = static_cast<unsigned char>(s[i++]);
    if (c < 0x80) return c;
    if ((c & 0xE0) == 0xC0 && i < s.size()) return ((c & 0x1Fu) << 6) | (static_cast<unsigned char>(s[i++]) & 0x3Fu);
    while (i < s.size() && (static_cast<unsigned char>(s[i]) & 0xC0) == 0x80) ++i;
    return '?';
}
}  // namespace

bool Painter2D::Init(const std::string& fontFile, std::string& error) {
    std::ifstream in(fontFile, std::ios::binary);
    if (!in) {
        error = "cannot read the font " + fontFile + " (install fonts-dejavu-core)";
        return false;
    }
    const std::vector<unsigned char> ttf((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<unsigned char> bitmap(kAtlasSize * kAtlasSize, 0);
    std::vector<stbtt_bakedchar> baked(224);
    if (stbtt_BakeFontBitmap(ttf.data(), 0, kBakeHeight, bitmap.data(), kAtlasSize, kAtlasSize, 32, 224, baked.data()) <= 0) {
        error = "the font " + fontFile + " could not be read as TrueType";
        return false;
    }
    stbtt_fontinfo info;
    if (stbtt_InitFont(&info, ttf.data(), 0)) {
        int asc = 0, desc = 0, gap = 0;
        stbtt_GetFontVMetrics(&info, &asc, &desc, &gap);
        ascent_ = static_cast<float>(asc) * stbtt_ScaleForPixelHeight(&info, kBakeHeight);
    }
    // A solid corner for untextured shapes.
    for (int y = kAtlasSize - 4; y < kAtlasSize; ++y)
        for (int x = kAtlasSize - 4; x < kAtlasSize; ++x) bitmap[static_cast<size_t>(y * kAtlasSize + x)] = 255;
    whiteUv_ = glm::vec2((kAtlasSize - 2) / static_cast<float>(kAtlasSize), (kAtlasSize - 2) / static_cast<float>(kAtlasSize));
    glyphs_.resize(224);
    for (size_t i = 0; i < baked.size(); ++i) {
        const auto& b = baked[i];
        glyphs_[i] = {static_cast<float>(b.x0), static_cast<float>(b.y0), static_cast<float>(b.x1), static_cast<float>(b.y1),
                      b.xoff,                    b.yoff,                    b.xadvance};
    }
    glGenTextures(1, &atlas_);
    glBindTexture(GL_TEXTURE_2D, atlas_);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, kAtlasSize, kAtlasSize, 0, GL_RED, GL_UNSIGNED_BYTE, bitmap.data());
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    program_ = CompileProgram({kVertex}, {kFragment}, error);
    if (!program_) return false;
    uScreen_ = glGetUniformLocation(program_, "uScreen");
    solidProgram_ = CompileProgram({kVertex}, {kSolidFragment}, error);
    if (!solidProgram_) return false;
    uSolidScreen_ = glGetUniformLocation(solidProgram_, "uScreen");
    bandProgram_ = CompileProgram({kBandVertex}, {kBandFragment}, error);
    if (!bandProgram_) return false;
    uBandRect_ = glGetUniformLocation(bandProgram_, "uBandRect");
    uBandLow_ = glGetUniformLocation(bandProgram_, "uBandLow");
    uBandTexture_ = glGetUniformLocation(bandProgram_, "uBandTexture");
    glUseProgram(bandProgram_);
    glUniform1i(uBandTexture_, 1);
    glUseProgram(0);
    glGenTextures(1, &bandTexture_);
    glBindTexture(GL_TEXTURE_2D, bandTexture_);
    // Read with texelFetch, but a texture is only complete with a filter that needs no mipmaps.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glBindTexture(GL_TEXTURE_2D, 0);
    glGenVertexArrays(1, &vao_);
    glBindVertexArray(vao_);
    glGenBuffers(1, &vbo_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    glGenBuffers(1, &ebo_);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ebo_);  // kept with the vertex array
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), nullptr);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(2 * sizeof(float)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(4 * sizeof(float)));
    glBindVertexArray(0);
    vertices_.reserve(8192);
    indices_.reserve(16384);
    runs_.reserve(1024);
    segments_.reserve(64);
    opaque_.reserve(kMostCoverRects);
    return true;
}

Painter2D::~Painter2D() {
    if (vbo_) glDeleteBuffers(1, &vbo_);
    if (ebo_) glDeleteBuffers(1, &ebo_);
    if (vao_) glDeleteVertexArrays(1, &vao_);
    if (atlas_) glDeleteTextures(1, &atlas_);
    if (program_) glDeleteProgram(program_);
    if (solidProgram_) glDeleteProgram(solidProgram_);
    if (bandProgram_) glDeleteProgram(bandProgram_);
    if (bandTexture_) glDeleteTextures(1, &bandTexture_);
}

void Painter2D::Begin(int width, int height) {
    width_ = std::max(width, 1);
    height_ = std::max(height, 1);
    vertices_.clear();
    indices_.clear();
    runs_.clear();
    segments_.clear();
    opaque_.clear();
    clipped_ = false;
}

void Painter2D::Clip(const glm::vec4& box) {
    clipped_ = !(box.x < 0 && box.z < 0);
    if (!segments_.empty() && segments_.back().firstRun == runs_.size()) {
        segments_.back().box = box;  // nothing drawn under the last one
        return;
    }
    segments_.push_back({runs_.size(), box});
}

void Painter2D::Note(RunKind kind, GLsizei indexCount, GLuint firstVertex, float area) {
    const size_t segmentStart = segments_.empty() ? 0 : segments_.back().firstRun;
    const GLuint lastVertex = static_cast<GLuint>(vertices_.size() - 1);
    if (runs_.size() > segmentStart && runs_.back().kind == kind) {
        runs_.back().count += indexCount;
        runs_.back().lastVertex = lastVertex;
        runs_.back().area += area;
        return;
    }
    runs_.push_back({static_cast<GLint>(indices_.size()) - indexCount, indexCount, firstVertex, lastVertex, kind, area});
}

void Painter2D::Quad(glm::vec2 a, glm::vec2 b, glm::vec2 uvA, glm::vec2 uvB, glm::vec4 c) {
    const Vertex corners[4] = {{a.x, a.y, uvA.x, uvA.y, c.r, c.g, c.b, c.a},
                               {b.x, a.y, uvB.x, uvA.y, c.r, c.g, c.b, c.a},
                               {b.x, b.y, uvB.x, uvB.y, c.r, c.g, c.b, c.a},
                               {a.x, b.y, uvA.x, uvB.y, c.r, c.g, c.b, c.a}};
    const GLuint v0 = static_cast<GLuint>(vertices_.size());
    if (plain_) {
        for (const int k : {0, 1, 2, 0, 2, 3}) Push(corners[k]);
        Indices(v0, v0 + 1, v0 + 2);
        Indices(v0 + 3, v0 + 4, v0 + 5);
    } else {
        for (const Vertex& v : corners) Push(v);
        Indices(v0, v0 + 1, v0 + 2);
        Indices(v0, v0 + 2, v0 + 3);
    }
    Note(uvA == whiteUv_ && uvB == whiteUv_ ? SolidKind(c) : RunKind::Glyphs, 6, v0, std::abs((b.x - a.x) * (b.y - a.y)));
}

void Painter2D::Rect(glm::vec2 min, glm::vec2 max, glm::vec4 color) {
    Quad(min, max, whiteUv_, whiteUv_, color);
    // Drawn at full alpha, it replaces what lies under it (the blend keeps none of it).
    const float screen = static_cast<float>(width_) * static_cast<float>(height_);
    if (!clipped_ && color.a >= 1.0f && opaque_.size() < kMostCoverRects && (max.x - min.x) * (max.y - min.y) >= 0.01f * screen) {
        if (opaque_.empty()) coverStart_ = indices_.size() - 6;  // the quad's first index
        opaque_.push_back({min, max});
    }
}

bool Painter2D::CoveredRows(int& top, int& bottom) const {
    return gfx::CoveredRows(opaque_.data(), opaque_.size(), width_, height_, top, bottom);
}

namespace {
float TriangleArea(glm::vec2 a, glm::vec2 b, glm::vec2 c) { return std::abs((b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y)) * 0.5f; }
}  // namespace

void Painter2D::Triangle(glm::vec2 a, glm::vec2 b, glm::vec2 c, glm::vec4 k) {
    const GLuint v0 = Push({a.x, a.y, whiteUv_.x, whiteUv_.y, k.r, k.g, k.b, k.a});
    Push({b.x, b.y, whiteUv_.x, whiteUv_.y, k.r, k.g, k.b, k.a});
    Push({c.x, c.y, whiteUv_.x, whiteUv_.y, k.r, k.g, k.b, k.a});
    Indices(v0, v0 + 1, v0 + 2);
    Note(SolidKind(k), 3, v0, TriangleArea(a, b, c));
}

void Painter2D::Pie(glm::vec2 center, float radius, float startAngle, float fraction, glm::vec4 color) {
    if (!(fraction > 0) || !(radius > 0)) return;  // NaN too: it would pass the clamp
    fraction = std::min(fraction, 1.0f);
    const int segments = std::max(3, static_cast<int>(48 * fraction));
    auto at = [&](float t) {
        const float angle = startAngle + t * fraction * 2 * kPi;
        return center + glm::vec2(std::sin(angle), -std::cos(angle)) * radius;
    };
    if (plain_) {
        for (int i = 0; i < segments; ++i)
            Triangle(center, at(static_cast<float>(i) / segments), at(static_cast<float>(i + 1) / segments), color);
        return;
    }
    // The centre, then the rim from the start angle on. The fan's thin triangles all meet at the
    // centre, where a software rasteriser shades each block of pixels once for every triangle
    // touching it; instead each sector of up to kSectorSegments segments (under 180 degrees, so
    // convex) is one triangle from the centre across its chord, with the rim between halved down
    // to single segments. A convex polygon's triangulations cover the same pixels, each once.
    const glm::vec4 k = color;
    auto vertex = [&](glm::vec2 p) { return Push({p.x, p.y, whiteUv_.x, whiteUv_.y, k.r, k.g, k.b, k.a}); };
    const GLuint centre = vertex(center);
    glm::vec2 previous = at(0.0f);
    vertex(previous);
    float area = 0.0f;
    for (int i = 0; i < segments; ++i) {
        const glm::vec2 next = at(static_cast<float>(i + 1) / segments);
        vertex(next);
        area += TriangleArea(center, previous, next);
        previous = next;
    }
    auto rim = [&](int i) { return centre + 1 + static_cast<GLuint>(i); };
    auto halve = [&](auto& self, int from, int to) -> void {
        if (to - from < 2) return;
        const int middle = (from + to) / 2;
        Indices(rim(from), rim(middle), rim(to));
        self(self, from, middle);
        self(self, middle, to);
    };
    for (int from = 0; from < segments; from += kSectorSegments) {
        const int to = std::min(from + kSectorSegments, segments);
        Indices(centre, rim(from), rim(to));
        halve(halve, from, to);
    }
    Note(SolidKind(color), 3 * segments, centre, area);
}

void Painter2D::Circle(glm::vec2 center, float radius, glm::vec4 color) { Pie(center, radius, 0, 1, color); }

void Painter2D::RoundedRect(glm::vec2 min, glm::vec2 max, float radius, glm::vec4 color) {
    radius = std::min({radius, (max.x - min.x) * 0.5f, (max.y - min.y) * 0.5f});
    if (radius <= 0.5f) return Rect(min, max, color);
    Rect({min.x + radius, min.y}, {max.x - radius, max.y}, color);
    Rect({min.x, min.y + radius}, {min.x + radius, max.y - radius}, color);
    Rect({max.x - radius, min.y + radius}, {max.x, max.y - radius}, color);
    Pie({min.x + radius, min.y + radius}, radius, -kPi / 2, 0.25f, color);
    Pie({max.x - radius, min.y + radius}, radius, 0, 0.25f, color);
    Pie({max.x - radius, max.y - radius}, radius, kPi / 2, 0.25f, color);
    Pie({min.x + radius, max.y - radius}, radius, kPi, 0.25f, color);
}

float Painter2D::MeasureText(std::string_view text, float pixelHeight) const {
    const float scale = pixelHeight / kBakeHeight;
    float w = 0;
    for (size_t i = 0; i < text.size();) {
        unsigned cp = NextCodePoint(text, i);
        if (cp < 32 || cp > 255) cp = '?';
        w += glyphs_[cp - 32].xadvance * scale;
    }
    return w;
}

float Painter2D::Text(std::string_view text, glm::vec2 origin, float pixelHeight, glm::vec4 color) {
    if (glyphs_.empty()) return 0;
    const float scale = pixelHeight / kBakeHeight;
    float x = origin.x;
    const float baseline = origin.y + ascent_ * scale;
    for (size_t i = 0; i < text.size();) {
        unsigned cp = NextCodePoint(text, i);
        if (cp < 32 || cp > 255) cp = '?';
        const Glyph& g = glyphs_[cp - 32];
        const glm::vec2 a(x + g.xoff * scale, baseline + g.yoff * scale);
        const glm::vec2 b = a + glm::vec2(g.x1 - g.x0, g.y1 - g.y0) * scale;
        Quad(a, b, glm::vec2(g.x0, g.y0) / static_cast<float>(kAtlasSize), glm::vec2(g.x1, g.y1) / static_cast<float>(kAtlasSize),
             color);
        x += g.xadvance * scale;
    }
    return x - origin.x;
}

namespace {
constexpr int kKeyFloats = 28;
}  // namespace

void Painter2D::PlanStrips() {
    static_assert(sizeof(Vertex) == 8 * sizeof(float) && sizeof(glm::vec4) == 4 * sizeof(float));
    stripsReused_ = stripsToKeep_ = 0;
    hiddenDropped_ = 0;
    dropped_.assign(indices_.size() / 3, 0);
    int top = 0, bottom = 0;
    GLint sampleBuffers = 0, framebuffer = 0;
    bool eligible = !plain_ && CoveredRows(top, bottom);
    if (eligible) {
        glGetIntegerv(GL_SAMPLE_BUFFERS, &sampleBuffers);
        glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &framebuffer);
        eligible = sampleBuffers == 0;
    }
    const BandPlace place = eligible ? BandPlace{top, bottom, width_, height_, framebuffer} : BandPlace{};
    const size_t strips = static_cast<size_t>((place.bottom - place.top + kStripRows - 1) / kStripRows);
    if (!(place == band_)) {
        // Rows elsewhere, or another picture: nothing kept is of use.
        band_ = place;
        for (auto* keys : {&stripKeys_, &lastStripKeys_}) {
            keys->resize(strips);
            for (auto& k : *keys) k.clear();
        }
        stripKept_.assign(strips, 0);
        // An empty key never matches a strip that has triangles: the first frame keys them all.
        for (auto& k : lastStripKeys_) k.push_back(std::nanf(""));
    }
    if (strips == 0) return;
    for (auto& k : stripKeys_) k.clear();
    const float lo = static_cast<float>(place.top), hi = static_cast<float>(place.bottom);
    const int last = static_cast<int>(strips) - 1;
    // Strips [first, end] a triangle reaches, kept per triangle for the drop below.
    std::vector<glm::ivec2>& reach = reach_;
    reach.assign(indices_.size() / 3, glm::ivec2(1, 0));
    glm::vec4 box(-1.0f);
    size_t segment = 0;
    for (size_t i = 0; i < runs_.size(); ++i) {
        for (; segment < segments_.size() && segments_[segment].firstRun <= i; ++segment) box = segments_[segment].box;
        const Run& r = runs_[i];
        for (GLint k = r.first; k + 2 < r.first + r.count; k += 3) {
            const size_t t = static_cast<size_t>(k) / 3;
            const Vertex* v[3] = {&vertices_[indices_[static_cast<size_t>(k)]], &vertices_[indices_[static_cast<size_t>(k) + 1]],
                                  &vertices_[indices_[static_cast<size_t>(k) + 2]]};
            const float minY = std::min({v[0]->y, v[1]->y, v[2]->y}), maxY = std::max({v[0]->y, v[1]->y, v[2]->y});
            // Drawn before every rectangle that covers the band, it shows nowhere in it: each
            // of the band's pixels is painted over by one of them. It is keyed nowhere, and
            // left out when it lies wholly in the band.
            const bool hidden = static_cast<size_t>(k) < coverStart_;
            int first = 0, end = last;
            // A pixel belongs to a triangle when its centre, half a pixel into its row, does: a
            // pixel to spare on each side. A corner that is not a number reaches every strip.
            if (std::isfinite(minY) && std::isfinite(maxY)) {
                if (maxY < lo - 1.0f || minY > hi + 1.0f) continue;
                first = std::clamp(static_cast<int>(std::floor((minY - 1.0f - lo) / kStripRows)), 0, last);
                end = std::clamp(static_cast<int>(std::floor((maxY + 1.0f - lo) / kStripRows)), 0, last);
                if (minY >= lo && maxY <= hi) {
                    if (hidden) {
                        dropped_[t] = 1;
                        ++hiddenDropped_;
                        continue;
                    }
                    reach[t] = {first, end};  // wholly in the band: may be left out
                }
            }
            if (hidden) continue;
            // The triangle's entry: its three vertices' floats, then its clip box.
            float entry[kKeyFloats];
            for (int q = 0; q < 3; ++q) std::memcpy(entry + q * 8, v[q], sizeof(Vertex));
            std::memcpy(entry + 24, &box, sizeof box);
            for (int sIndex = first; sIndex <= end; ++sIndex) {
                std::vector<float>& key = stripKeys_[static_cast<size_t>(sIndex)];
                key.insert(key.end(), entry, entry + kKeyFloats);
            }
        }
    }
    stripReused_.assign(strips, 0);
    stripToKeep_.assign(strips, 0);
    for (size_t sIndex = 0; sIndex < strips; ++sIndex) {
        const std::vector<float>& now = stripKeys_[sIndex];
        const std::vector<float>& before = lastStripKeys_[sIndex];
        const bool same = now.size() == before.size() && std::memcmp(now.data(), before.data(), now.size() * sizeof(float)) == 0;
        if (!same) stripKept_[sIndex] = 0;
        else if (stripKept_[sIndex]) stripReused_[sIndex] = 1, ++stripsReused_;
        else stripToKeep_[sIndex] = 1, ++stripsToKeep_;
    }
    std::swap(stripKeys_, lastStripKeys_);
    if (stripsReused_ == 0) return;
    for (size_t t = 0; t < reach.size(); ++t) {
        bool all = reach[t].x <= reach[t].y;
        for (int sIndex = reach[t].x; all && sIndex <= reach[t].y; ++sIndex) all = stripReused_[static_cast<size_t>(sIndex)] != 0;
        if (all) dropped_[t] = 1;
    }
}

void Painter2D::CopyStrips(const std::vector<unsigned char>& which, bool intoPicture) {
    glDisable(GL_BLEND);
    glDisable(GL_SCISSOR_TEST);
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, bandTexture_);
    const int rows = band_.bottom - band_.top;
    if (!intoPicture && (bandTextureWidth_ != width_ || bandTextureHeight_ != rows)) {
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width_, rows, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
        bandTextureWidth_ = width_;
        bandTextureHeight_ = rows;
    }
    if (intoPicture) {
        glUseProgram(bandProgram_);
        glUniform1i(uBandLow_, height_ - band_.bottom);
        glBindVertexArray(vao_);
    } else {
        while (glGetError() != GL_NO_ERROR) {
        }
    }
    // Runs of marked strips, each as one rectangle of rows; GL counts rows from the bottom.
    const float h = static_cast<float>(height_);
    for (size_t s = 0; s < which.size();) {
        if (!which[s]) {
            ++s;
            continue;
        }
        size_t e = s;
        while (e < which.size() && which[e]) ++e;
        const int screenTop = band_.top + static_cast<int>(s) * kStripRows;
        const int screenBottom = std::min(band_.bottom, band_.top + static_cast<int>(e) * kStripRows);
        const int low = height_ - screenBottom, high = height_ - screenTop;
        if (intoPicture) {
            glUniform4f(uBandRect_, -1.0f, static_cast<float>(low) / h * 2.0f - 1.0f, 1.0f, static_cast<float>(high) / h * 2.0f - 1.0f);
            glDrawArrays(GL_TRIANGLES, 0, 6);
        } else {
            glCopyTexSubImage2D(GL_TEXTURE_2D, 0, 0, low - (height_ - band_.bottom), 0, low, width_, high - low);
        }
        s = e;
    }
    // A picture whose pixels cannot be copied into the texture (one without alpha, say) keeps nothing.
    if (!intoPicture && glGetError() == GL_NO_ERROR)
        for (size_t s = 0; s < which.size(); ++s)
            if (which[s]) stripKept_[s] = 1;
    glActiveTexture(GL_TEXTURE0);
}

void Painter2D::End() {
    if (vertices_.empty()) {
        indices_.clear();
        segments_.clear();
        clipped_ = false;
        stripsReused_ = stripsToKeep_ = 0;
        band_ = {};
        stripKeys_.clear();
        lastStripKeys_.clear();
        stripKept_.clear();
        return;
    }
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    PlanStrips();
    const bool dropping = stripsReused_ > 0 || hiddenDropped_ > 0;
    if (dropping) {
        // What reaches only strips copied back is left out, and the rest drawn as before: the
        // copies then go over what it drew in them.
        keptIndices_.clear();
        for (Run& r : runs_) {
            const auto first = static_cast<GLint>(keptIndices_.size());
            for (GLint k = r.first; k + 2 < r.first + r.count; k += 3)
                if (!dropped_[static_cast<size_t>(k) / 3])
                    keptIndices_.insert(keptIndices_.end(), indices_.begin() + k, indices_.begin() + k + 3);
            r.first = first;
            r.count = static_cast<GLsizei>(keptIndices_.size()) - first;
        }
    }
    const std::vector<GLuint>& indices = dropping ? keptIndices_ : indices_;
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    for (const GLuint p : {solidProgram_, program_}) {
        glUseProgram(p);
        glUniform2f(p == program_ ? uScreen_ : uSolidScreen_, static_cast<float>(width_), static_cast<float>(height_));
    }
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, atlas_);
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    if (plain_) {
        // Every index's vertex in turn: indices into the list are places in this array.
        expanded_.clear();
        for (const GLuint i : indices_) expanded_.push_back(vertices_[i]);
        UploadGrowing(GL_ARRAY_BUFFER, vboBytes_, expanded_.data(), static_cast<GLsizeiptr>(expanded_.size() * sizeof(Vertex)));
    } else {
        UploadGrowing(GL_ARRAY_BUFFER, vboBytes_, vertices_.data(), static_cast<GLsizeiptr>(vertices_.size() * sizeof(Vertex)));
        UploadGrowing(GL_ELEMENT_ARRAY_BUFFER, eboBytes_, indices.data(), static_cast<GLsizeiptr>(indices.size() * sizeof(GLuint)));
    }
    // Big solid stretches on their own; everything between them, small solid bits included, in
    // one atlas draw. Order is kept, so blending gives what a single draw would.
    GLuint current = program_;
    bool blending = true;
    GLint first = 0;
    GLsizei count = 0;
    GLuint lowest = 0, highest = 0;  // the vertices the pending draw reads
    auto flush = [&] {
        if (count > 0 && plain_) glDrawArrays(GL_TRIANGLES, first, count);
        else if (count > 0)
            glDrawRangeElements(GL_TRIANGLES, lowest, highest, count, GL_UNSIGNED_INT,
                                reinterpret_cast<const void*>(static_cast<uintptr_t>(first) * sizeof(GLuint)));
        first += count;
        count = 0;
    };
    size_t segment = 0;
    glDisable(GL_SCISSOR_TEST);
    for (size_t i = 0; i < runs_.size(); ++i) {
        for (; segment < segments_.size() && segments_[segment].firstRun <= i; ++segment) {
            flush();
            const glm::vec4& box = segments_[segment].box;
            if (box.x < 0 && box.z < 0) {
                glDisable(GL_SCISSOR_TEST);
                continue;
            }
            glEnable(GL_SCISSOR_TEST);
            // GL's scissor counts rows from the bottom.
            glScissor(static_cast<GLint>(box.x), static_cast<GLint>(static_cast<float>(height_) - box.w),
                      static_cast<GLsizei>(std::max(0.0f, box.z - box.x)), static_cast<GLsizei>(std::max(0.0f, box.w - box.y)));
        }
        const Run& r = runs_[i];
        const bool big = !plain_ && r.kind != RunKind::Glyphs && r.area >= kSolidRunPixels;
        const GLuint want = big ? solidProgram_ : program_;
        // Opaque shapes replace what lies under them: the blend would read every pixel back for nothing.
        const bool blend = !big || r.kind != RunKind::Opaque;
        if (want != current || blend != blending) {
            flush();
            if (want != current) glUseProgram(want);
            if (blend != blending) blend ? glEnable(GL_BLEND) : glDisable(GL_BLEND);
            current = want;
            blending = blend;
        }
        if (count == 0) lowest = r.firstVertex;
        highest = r.lastVertex;
        count += r.count;
    }
    flush();
    glDisable(GL_SCISSOR_TEST);
    if (stripsToKeep_ > 0) CopyStrips(stripToKeep_, false);
    if (stripsReused_ > 0) CopyStrips(stripReused_, true);
    glBindVertexArray(0);
    glDisable(GL_BLEND);
    vertices_.clear();
    indices_.clear();
    runs_.clear();
    segments_.clear();
    clipped_ = false;
}

}  // namespace ts::gfx
