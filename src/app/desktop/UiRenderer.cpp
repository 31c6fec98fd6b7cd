/*
 * Turns the widget tree into painter calls in screen pixels. Prepare copies and sorts the root
 * canvases, begins the painter's frame and walks each canvas; a graphic that survives the
 * visibility tests has its corners placed by ToUi, then images go through DrawImage, usually on to
 * DrawIcon, while text is laid out in place. DrawCanvas refills projection_ before each walk, and
 * clip_ holds the last clip passed to the painter. Submit ends what Prepare began, so it has to
 * come after it.
 */
#include "app/desktop/UiRenderer.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <string_view>

#include "app/desktop/Frustum.h"
#include "platform/Scene.h"
#include "platform/camera/Camera.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/Outline.h"
#include "platform/ui/Shadow.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiSpace.h"

#ifndef TOYSHOP_FONT_DIR
#define TOYSHOP_FONT_DIR "/usr/share/fonts/truetype/dejavu"
#endif

namespace ts::gfx {
namespace {

// Case-insensitive "contains", without building strings: it runs for every image every frame.
bool Has(const std::string& s, std::string_view part) {
    // std::tolower is undefined for negative values, which a plain char can hold for non-ASCII
    // bytes, hence the cast.
    auto lower = [](char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); };
    return std::search(s.begin(), s.end(), part.begin(), part.end(),
                       [&](char a, char b) { return lower(a) == lower(b); }) != s.end();
}

// The first colour word found wins, so a name holding both "yellow" and "red" is yellow. Alpha 0
// means no colour word was found, which DrawIcon tests for.
glm::vec4 ToyColour(const std::string& sprite) {
    if (Has(sprite, "yellow")) return {1.0f, 0.83f, 0.2f, 1};
    if (Has(sprite, "red")) return {0.93f, 0.27f, 0.27f, 1};
    if (Has(sprite, "blue")) return {0.25f, 0.52f, 0.95f, 1};
    if (Has(sprite, "green")) return {0.3f, 0.8f, 0.35f, 1};
    if (Has(sprite, "purple")) return {0.62f, 0.38f, 0.9f, 1};
    return {0, 0, 0, 0};
}

// Scales only the alpha, so an icon's fixed colours fade with the widget but don't take its tint.
glm::vec4 Mul(glm::vec4 c, float a) { return {c.r, c.g, c.b, c.a * a}; }

}  // namespace

bool UiRenderer::Init(std::string& error) {
    canvases_.reserve(64);
    // An unset variable leaves the mode alone; empty or "0" turns it off, and any other text, even
    // "false", turns it on.
    if (const char* plain = std::getenv("TOYSHOP_PLAIN_DRAWS")) SetPlainDraws(*plain && std::string_view(plain) != "0");
    return painter_.Init(std::string(TOYSHOP_FONT_DIR) + "/DejaVuSans-Bold.ttf", error);
}

// The first matching branch wins, so the order of the tests is part of the result: "green_arrow"
// becomes a green toy, because colour words are tried before arrows. Shapes are sized by r, half
// the shorter side, and keep their proportions in an oblong rect: 100 x 40 gives r = 20 around the
// centre. Only the last fallback fills the whole rect.
void UiRenderer::DrawIcon(const std::string& sprite, glm::vec2 min, glm::vec2 max, glm::vec4 color) {
    const glm::vec2 c = (min + max) * 0.5f;
    const float r = std::min(max.x - min.x, max.y - min.y) * 0.5f;
    Painter2D& p = painter_;
    const glm::vec4 toy = ToyColour(sprite);
    if (Has(sprite, "money") || Has(sprite, "cash") || Has(sprite, "coin") || Has(sprite, "dollar")) {
        p.RoundedRect(c - glm::vec2(r, r * 0.62f), c + glm::vec2(r, r * 0.62f), r * 0.2f, Mul({0.2f, 0.62f, 0.3f, 1}, color.a));
        p.Circle(c, r * 0.42f, Mul({0.55f, 0.88f, 0.55f, 1}, color.a));
        const float w = p.MeasureText("$", r * 0.8f);
        p.Text("$", c - glm::vec2(w * 0.5f, r * 0.45f), r * 0.8f, Mul({0.1f, 0.4f, 0.15f, 1}, color.a));
    } else if (toy.a > 0 || Has(sprite, "toy")) {
        // A named colour replaces the widget's tint and takes only its alpha; a "toy" without a
        // colour word keeps the tint.
        const glm::vec4 k = toy.a > 0 ? Mul(toy, color.a) : color;
        p.RoundedRect(c + glm::vec2(-r * 0.45f, -r * 0.05f), c + glm::vec2(r * 0.45f, r * 0.8f), r * 0.2f, k);
        p.Circle(c + glm::vec2(0, -r * 0.45f), r * 0.45f, k);
        p.Circle(c + glm::vec2(-r * 0.16f, -r * 0.5f), r * 0.08f, Mul({0.1f, 0.1f, 0.1f, 1}, color.a));
        p.Circle(c + glm::vec2(r * 0.16f, -r * 0.5f), r * 0.08f, Mul({0.1f, 0.1f, 0.1f, 1}, color.a));
    } else if (Has(sprite, "speed")) {
        p.Triangle(c + glm::vec2(r * 0.2f, -r), c + glm::vec2(-r * 0.5f, r * 0.15f), c + glm::vec2(r * 0.05f, r * 0.15f), color);
        p.Triangle(c + glm::vec2(-r * 0.05f, -r * 0.15f), c + glm::vec2(r * 0.5f, -r * 0.15f), c + glm::vec2(-r * 0.2f, r), color);
    } else if (Has(sprite, "stack")) {
        for (int i = 0; i < 3; ++i) {
            // Centres fall at 0.55r, 0.05r and -0.45r from the middle, bottom bar first as y grows
            // downward; bars 0.36r high leave gaps of 0.14r.
            const float y = c.y + r * (0.55f - 0.5f * static_cast<float>(i));
            p.RoundedRect({c.x - r * 0.7f, y - r * 0.18f}, {c.x + r * 0.7f, y + r * 0.18f}, r * 0.1f, color);
        }
    } else if (Has(sprite, "x2") || Has(sprite, "moneybooster")) {
        const float w = p.MeasureText("x2", r * 1.2f);
        p.Text("x2", c - glm::vec2(w * 0.5f, r * 0.7f), r * 1.2f, color);
    } else if (Has(sprite, "arrow") && Has(sprite, "left")) {
        p.Triangle(c + glm::vec2(r * 0.2f, -r), c + glm::vec2(r * 0.2f, r), c + glm::vec2(-r, 0), color);
        p.Rect(c + glm::vec2(r * 0.2f, -r * 0.35f), c + glm::vec2(r, r * 0.35f), color);
    } else if (Has(sprite, "arrow")) {
        p.Triangle(c + glm::vec2(-r, -r * 0.2f), c + glm::vec2(r, -r * 0.2f), c + glm::vec2(0, r), color);
        p.Rect(c + glm::vec2(-r * 0.35f, -r), c + glm::vec2(r * 0.35f, -r * 0.2f), color);
    } else if (Has(sprite, "gift")) {
        // A box with a ribbon across and a bow on top.
        p.Rect(c + glm::vec2(-r * 0.8f, -r * 0.3f), c + glm::vec2(r * 0.8f, r * 0.85f), color);
        const glm::vec4 ribbon = Mul({0.95f, 0.95f, 1.0f, 1}, color.a);
        p.Rect(c + glm::vec2(-r * 0.14f, -r * 0.3f), c + glm::vec2(r * 0.14f, r * 0.85f), ribbon);
        p.Rect(c + glm::vec2(-r * 0.9f, -r * 0.5f), c + glm::vec2(r * 0.9f, -r * 0.2f), color);
        p.Circle(c + glm::vec2(-r * 0.3f, -r * 0.7f), r * 0.25f, ribbon);
        p.Circle(c + glm::vec2(r * 0.3f, -r * 0.7f), r * 0.25f, ribbon);
    } else if (Has(sprite, "bin")) {
        // A bin with a lid.
        p.Rect(c + glm::vec2(-r * 0.9f, -r * 0.75f), c + glm::vec2(r * 0.9f, -r * 0.5f), color);
        p.Rect(c + glm::vec2(-r * 0.2f, -r * 0.95f), c + glm::vec2(r * 0.2f, -r * 0.75f), color);
        // This triangle and the next share a diagonal and together form the body, narrowing from
        // 1.4r at the top to 1.1r at the bottom.
        p.Triangle(c + glm::vec2(-r * 0.7f, -r * 0.4f), c + glm::vec2(r * 0.7f, -r * 0.4f), c + glm::vec2(r * 0.55f, r), color);
        p.Triangle(c + glm::vec2(-r * 0.7f, -r * 0.4f), c + glm::vec2(r * 0.55f, r), c + glm::vec2(-r * 0.55f, r), color);
    } else if (Has(sprite, "ad") || Has(sprite, "video") || Has(sprite, "reward")) {
        p.RoundedRect(c - glm::vec2(r, r * 0.7f), c + glm::vec2(r, r * 0.7f), r * 0.25f, color);
        p.Triangle(c + glm::vec2(-r * 0.3f, -r * 0.4f), c + glm::vec2(-r * 0.3f, r * 0.4f), c + glm::vec2(r * 0.45f, 0),
                   Mul({1, 1, 1, 1}, color.a));
    } else if (Has(sprite, "circle") || Has(sprite, "knob") || Has(sprite, "round") || Has(sprite, "ring")) {
        p.Circle(c, r, color);
    } else {
        // The corner radius follows the size up to 12 pixels: r = 20 gives 7, r = 100 stops at 12.
        p.RoundedRect(min, max, std::min(12.0f, r * 0.35f), color);
    }
}

// Linear fills shrink the rect first and DrawIcon then fits the icon to what is left, rather than
// cropping it. A radial fill draws a pie and returns, so the sprite name plays no part there.
void UiRenderer::DrawImage(const Image& image, glm::vec2 min, glm::vec2 max, glm::vec4 color, float alpha) {
    color.a *= alpha;
    if (color.a <= 0.003f) return;
    const float fill = image.fill();
    switch (image.fillMethod) {
        case FillMethod::Radial360: {
            const glm::vec2 c = (min + max) * 0.5f;
            const float r = std::min(max.x - min.x, max.y - min.y) * 0.5f;
            // fillOrigin counts quarter turns, so origin 2 starts at about 3.14 radians.
            const float start = static_cast<float>(image.fillOrigin) * 1.5707963f;
            if (image.fillClockwise) painter_.Pie(c, r, start, fill, color);
            else painter_.Pie(c, r, start - fill * 6.2831853f, fill, color);
            return;
        }
        case FillMethod::Horizontal: {
            // A bar from x = 100 to 300 at fill 0.25 keeps 50 pixels: 250 to 300 for origin 1,
            // otherwise 100 to 150. Slivers of half a pixel or less are dropped.
            const float w = (max.x - min.x) * fill;
            if (image.fillOrigin == 1) min.x = max.x - w;
            else max.x = min.x + w;
            if (w <= 0.5f) return;
            break;
        }
        case FillMethod::Vertical: {
            const float h = (max.y - min.y) * fill;
            // Screen y grows downward: origin 0 is the bottom.
            if (image.fillOrigin == 1) max.y = min.y + h;
            else min.y = max.y - h;
            if (h <= 0.5f) return;
            break;
        }
        case FillMethod::None: break;
    }
    DrawIcon(image.sprite, min, max, color);
}

// Relies on projection_ describing the root canvas being walked; owner is used only in plain mode.
glm::vec2 UiRenderer::ToUi(const Canvas& owner, const glm::vec2& p) const {
    if (plain_) return owner.CanvasToUi(p);
    if (!projection_.through) return p;
    // As Transform::TransformPoint, then Camera::WorldToScreenPoint, then ScreenToUi: the same
    // operations in the same order, so every corner lands on the same float.
    const glm::vec3 world = glm::vec3(projection_.world * glm::vec4(p.x, p.y, 0.0f, 1.0f));
    // The world point is formed first and its w set back to 1. Going through canvasToView instead
    // would change the order of operations and could round a corner differently.
    const glm::vec4 view = projection_.view * glm::vec4(world, 1.0f);
    const glm::vec4 clip = projection_.projection * view;
    // Keeps the division defined when w is exactly zero. Points behind the camera are not handled
    // here; DrawCanvas rejects their rects through InFront beforehand.
    const float w = clip.w != 0 ? clip.w : 1e-6f;
    const float ndcX = clip.x / w, ndcY = clip.y / w;
    const glm::vec2 screen((ndcX + 1.0f) * 0.5f * projection_.width, (1.0f - ndcY) * 0.5f * projection_.height);
    // Flips y back to bottom-up: in a 600-high picture, ndcY = 0.5 gives screen y 150 and returns
    // 450.
    return {screen.x, projection_.height - screen.y};
}

bool UiRenderer::InFront(const UiRect& rect) const {
    return !projection_.through || RectInFront(projection_.canvasToView, projection_.nearClip, rect.min, rect.max);
}

void UiRenderer::DrawCanvas(Scene& scene, Canvas& canvas) {
    const ScreenInfo& screen = scene.screen();
    // Cleared for every canvas, or an overlay would be projected with the matrices of the
    // world-space canvas before it. A canvas without an event camera also stays unprojected.
    projection_.through = false;
    if (canvas.renderMode != RenderMode::ScreenSpaceOverlay) {
        if (const Camera* cam = canvas.eventCamera()) {
            projection_.through = true;
            projection_.world = canvas.transform().localToWorldMatrix();
            projection_.view = cam->ViewMatrix();
            projection_.canvasToView = projection_.view * projection_.world;
            projection_.projection = cam->ProjectionMatrix(screen.aspect());
            projection_.width = static_cast<float>(screen.width);
            projection_.height = static_cast<float>(screen.height);
            projection_.nearClip = cam->_nearClip;
        }
    }
    WalkCanvas(canvas, [&](const UiVisit& v) {
        if (v.alpha <= 0.003f) return;
        // Has to run before any corner is projected. The clip rect is tested too, since it goes
        // through the same projection.
        if (!InFront(v.rect) || (v.clipped && !InFront(v.clip))) return;
        // Canvas space -> screen pixels (top-left origin).
        const glm::vec2 a = UiToScreen(screen, ToUi(v.owner, v.rect.min));
        const glm::vec2 b = UiToScreen(screen, ToUi(v.owner, v.rect.max));
        // The y flip swaps which corner is lower, so the two are put in order again. Only opposite
        // corners are projected; what gets drawn is the upright box between them.
        glm::vec2 min = glm::min(a, b), max = glm::max(a, b);
        if (max.x < 0 || max.y < 0 || min.x > static_cast<float>(screen.width) || min.y > static_cast<float>(screen.height))
            return;
        // Scroll strips clip their content: the clip is recorded with what the painter draws.
        glm::vec4 clip(-1.0f);
        if (v.clipped) {
            const glm::vec2 ca = UiToScreen(screen, ToUi(v.owner, v.clip.min));
            const glm::vec2 cb = UiToScreen(screen, ToUi(v.owner, v.clip.max));
            clip = glm::vec4(glm::min(ca, cb), glm::max(ca, cb));
            if (max.x < clip.x || max.y < clip.y || min.x > clip.z || min.y > clip.w) return;
        }
        // Called for unclipped graphics as well, with all -1, so that a strip's clip doesn't carry
        // over to what follows it.
        SetClip(clip);
        // Screen pixels per canvas unit: a rect 100 wide drawn 150 pixels wide gives 1.5. Outline
        // widths and shadow offsets are multiplied by it; a zero-width rect falls back to 1.
        const float scale = (v.rect.width() > 0) ? (max.x - min.x) / v.rect.width() : 1.0f;
        GameObject& go = v.graphic.gameObject();
        const Shadow* shadow = go.GetComponent<Shadow>();
        const Outline* outline = go.GetComponent<Outline>();
        if (const auto* image = dynamic_cast<const Image*>(&v.graphic)) {
            if (outline && outline->enabled() && outline->drawWidth() > 0) {
                const float w = outline->drawWidth() * scale;
                // The outline is a larger rect beneath the image, so it must be drawn first. Its
                // radius grows with the border: scale 1.5 and width 4 give w = 6 and radius 27.
                painter_.RoundedRect(min - glm::vec2(w), max + glm::vec2(w), 14.0f * scale + w, Mul(outline->effectColor.vec(), v.alpha));
            }
            if (shadow && shadow->enabled()) {
                // effectDistance counts y upward and the screen downward: (2, -3) at scale 2
                // becomes 4 right and 6 down.
                const glm::vec2 d(shadow->effectDistance.x * scale, -shadow->effectDistance.y * scale);
                glm::vec4 sc = shadow->effectColor.vec();
                if (shadow->useGraphicAlpha) sc.a *= image->color.a;
                // Going through DrawImage gives the shadow the same fill and icon as the image
                // itself.
                DrawImage(*image, min + d, max + d, sc, v.alpha);
            }
            DrawImage(*image, min, max, image->color.vec(), v.alpha);
        } else if (const auto* text = dynamic_cast<const Text*>(&v.graphic)) {
            if (text->text.empty()) return;
            // Text grows and shrinks with its rect: the canvas's scaling and every scale above it
            // (a popup scaled in from nothing shows no text until it has a size).
            const float unit = std::abs(v.frame.scale.y) * scale;
            // Without this exit the 4-pixel minimum below would show text that has shrunk to
            // nothing. The negated test also catches NaN.
            if (!(text->fontSize * unit >= 0.5f)) return;
            // Lines stack one line box apart, each centred across; the block sits where one
            // line would, grown evenly up and down.
            const std::string_view all = text->text;
            const size_t lines = static_cast<size_t>(std::count(all.begin(), all.end(), '\n')) + 1;
            float widest = 0.0f;
            // The widest line is measured only for best fit; otherwise DrawnSize receives 0.
            if (text->bestFit) {
                // The <= lets a trailing newline yield an empty last line, matching the count in
                // lines; start then passes the end and the loop stops.
                for (size_t start = 0; start <= all.size();) {
                    const size_t end = std::min(all.find('\n', start), all.size());
                    widest = std::max(widest, painter_.MeasureText(all.substr(start, end - start), text->fontSize * unit));
                    start = end + 1;
                }
            }
            const float px = std::max(4.0f, text->DrawnSize(unit, widest, static_cast<int>(lines), max.x - min.x, max.y - min.y));
            // Raises the first line by half of the extra lines' height: three lines at 20 pixels
            // start 20 higher than one would.
            float top = (min.y + max.y) * 0.5f - px * Text::kLineTopAboveCentre - px * 0.5f * static_cast<float>(lines - 1);
            for (size_t start = 0; start <= all.size(); top += px) {
                size_t end = all.find('\n', start);
                if (end == std::string_view::npos) end = all.size();
                const std::string_view line = all.substr(start, end - start);
                start = end + 1;
                const float w = painter_.MeasureText(line, px);
                const glm::vec2 origin((min.x + max.x - w) * 0.5f, top);
                if (shadow && shadow->enabled()) {
                    const glm::vec2 d(shadow->effectDistance.x * scale, -shadow->effectDistance.y * scale);
                    painter_.Text(line, origin + d, px, Mul(shadow->effectColor.vec(), v.alpha * text->color.a));
                }
                painter_.Text(line, origin, px, Mul(text->color.vec(), v.alpha));
            }
        }
    });
}

// Copies the list because sorting reorders it in place. The canvases are not owned and must stay
// alive through this call.
void UiRenderer::Prepare(Scene& scene, int width, int height, const std::vector<Canvas*>& roots) {
    canvases_.assign(roots.begin(), roots.end());
    PrepareCanvases(scene, width, height);
}

void UiRenderer::Submit() { painter_.End(); }

void UiRenderer::PrepareCanvases(Scene& scene, int width, int height) {
    // World-space canvases first (under the overlays), then overlays by sorting order; ties keep
    // scene order. An insertion sort: stable without the buffer std::stable_sort takes every
    // frame, and the list is short and nearly sorted from one frame to the next.
    auto before = [](const Canvas* a, const Canvas* b) {
        if (a->isWorldSpace() != b->isWorldSpace()) return a->isWorldSpace();
        return a->sortingOrder < b->sortingOrder;
    };
    // Sorting orders 2, 0, 1 go to 0, 2, 1 and then 0, 1, 2. Because before is strict, equal
    // canvases never pass each other.
    for (size_t i = 1; i < canvases_.size(); ++i) {
        Canvas* c = canvases_[i];
        size_t j = i;
        for (; j > 0 && before(c, canvases_[j - 1]); --j) canvases_[j] = canvases_[j - 1];
        canvases_[j] = c;
    }
    painter_.Begin(width, height);
    // Reset along with the new frame, so that the first SetClip compares against no clip rather
    // than the last frame's.
    clip_ = glm::vec4(-1.0f);
    for (Canvas* c : canvases_) DrawCanvas(scene, *c);
}

void UiRenderer::SetClip(const glm::vec4& clip) {
    // Neighbours sharing a clip cause one painter call. The comparison is exact, so any change in
    // a corner counts as a new clip.
    if (clip == clip_) return;
    clip_ = clip;
    painter_.Clip(clip);
}

}  // namespace ts::gfx
