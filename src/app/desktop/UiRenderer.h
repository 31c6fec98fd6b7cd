#pragma once
// Draws the interface from the widget data: every enabled image and text of every active root
// canvas (screen-space overlays on top, sorted by their sorting order; world-space canvases
// projected through the main camera), with fills, shadows, outlines and group alpha. Sprites
// are names; the icons they stand for are drawn here in code.
#include <string>
#include <vector>

#include "app/desktop/Painter2D.h"

namespace ts {
class Scene;
class Canvas;
class Image;
struct UiRect;
}  // namespace ts

namespace ts::gfx {

class UiRenderer {
public:
    bool Init(std::string& error);
    // Draw in two steps, so that the world can be drawn between them knowing what the
    // interface will hide: Prepare lays everything out without touching GL, Submit draws it.
    void Prepare(Scene& scene, int width, int height, const std::vector<Canvas*>& roots);
    void Submit();
    // Rows [top, bottom) of the screen the prepared interface covers with opaque rectangles.
    bool CoveredRows(int& top, int& bottom) const { return painter_.CoveredRows(top, bottom); }
    // Each corner placed through Canvas::CanvasToUi and every triangle drawn on its own, as the
    // reference for the picture.
    void SetPlainDraws(bool plain) {
        plain_ = plain;
        painter_.SetPlainDraws(plain);
    }
    Painter2D& painter() { return painter_; }

private:
    void PrepareCanvases(Scene& scene, int width, int height);
    void DrawCanvas(Scene& scene, Canvas& canvas);
    glm::vec2 ToUi(const Canvas& owner, const glm::vec2& p) const;
    // Whether the whole rect lies in front of the camera's near plane. A world-space sign under
    // or behind the camera would otherwise come out of the projection mirrored or stretched
    // across the screen.
    bool InFront(const UiRect& rect) const;
    void DrawImage(const Image& image, glm::vec2 min, glm::vec2 max, glm::vec4 color, float alpha);
    void DrawIcon(const std::string& sprite, glm::vec2 min, glm::vec2 max, glm::vec4 color);
    // (min x, min y, max x, max y) in screen pixels; all -1 for none.
    void SetClip(const glm::vec4& clip);

    Painter2D painter_;
    std::vector<Canvas*> canvases_;
    glm::vec4 clip_{-1.0f};
    bool plain_ = false;
    // Canvas space of the root canvas being drawn to interface points: Canvas::CanvasToUi's
    // steps, with the canvas's world matrix and its camera's matrices taken once per canvas
    // rather than looked up again for every corner.
    struct Projection {
        bool through = false;  // false: canvas points are interface points (overlays, no camera)
        glm::mat4 world{1.0f}, view{1.0f}, projection{1.0f};
        glm::mat4 canvasToView{1.0f};  // view * world, for the in-front test of every graphic
        float width = 0, height = 0;
        float nearClip = 0;
    } projection_;
};

}  // namespace ts::gfx
