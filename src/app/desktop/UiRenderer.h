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
}  // namespace ts

namespace ts::gfx {

class UiRenderer {
public:
    bool Init(std::string& error);
    void Draw(Scene& scene, int width, int height);
    Painter2D& painter() { return painter_; }

private:
    void DrawCanvas(Scene& scene, Canvas& canvas);
    void DrawImage(const Image& image, glm::vec2 min, glm::vec2 max, glm::vec4 color, float alpha);
    void DrawIcon(const std::string& sprite, glm::vec2 min, glm::vec2 max, glm::vec4 color);
    // (min x, min y, max x, max y) in screen pixels; all -1 for none.
    void SetClip(const glm::vec4& clip, int screenHeight);

    Painter2D painter_;
    std::vector<Canvas*> canvases_;
    glm::vec4 clip_{-1.0f};
};

}  // namespace ts::gfx
