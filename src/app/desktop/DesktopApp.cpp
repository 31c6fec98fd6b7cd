#include "app/desktop/DesktopApp.h"

#include "app/desktop/Gl.h"
#define GLFW_INCLUDE_NONE
#include <GLFW/glfw3.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <ostream>
#include <vector>

#include "app/GameSession.h"
#include "app/desktop/Gl.h"
#include "app/desktop/SceneRenderer.h"
#include "app/desktop/UiRenderer.h"
#include "platform/Preferences.h"

#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>

namespace ts {
namespace {

struct GlfwSession {
    bool ok = false;
    GlfwSession() { ok = glfwInit() == GLFW_TRUE; }
    ~GlfwSession() {
        if (ok) glfwTerminate();
    }
};

GLFWwindow* OpenWindow(int width, int height, bool visible, std::string& error) {
    glfwWindowHint(GLFW_CONTEXT_VERSION_MAJOR, 3);
    glfwWindowHint(GLFW_CONTEXT_VERSION_MINOR, 3);
    glfwWindowHint(GLFW_OPENGL_PROFILE, GLFW_OPENGL_CORE_PROFILE);
    glfwWindowHint(GLFW_OPENGL_FORWARD_COMPAT, GLFW_TRUE);
    glfwWindowHint(GLFW_VISIBLE, visible ? GLFW_TRUE : GLFW_FALSE);
    glfwWindowHint(GLFW_RESIZABLE, GLFW_TRUE);
    glfwWindowHint(GLFW_SAMPLES, visible ? 4 : 0);
    GLFWwindow* w = glfwCreateWindow(width, height, "Toy Shop", nullptr, nullptr);
    if (!w) {
        const char* desc = nullptr;
        glfwGetError(&desc);
        error = std::string("cannot create an OpenGL 3.3 window") + (desc ? std::string(": ") + desc : "");
        return nullptr;
    }
    glfwMakeContextCurrent(w);
    return w;
}

std::string NoDisplayMessage() {
    return "no display to open a window on (DISPLAY and WAYLAND_DISPLAY are not set); "
           "run `toyshop --headless` to play without a window";
}

// Renders into an offscreen framebuffer of the given size and writes it as a PNG.
bool WritePng(const std::string& file, int width, int height, std::string& error) {
    std::vector<unsigned char> pixels(static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    // GL rows start at the bottom.
    std::vector<unsigned char> flipped(pixels.size());
    const size_t row = static_cast<size_t>(width) * 4;
    for (int y = 0; y < height; ++y)
        std::copy_n(pixels.begin() + static_cast<std::ptrdiff_t>(static_cast<size_t>(y) * row), row,
                    flipped.begin() + static_cast<std::ptrdiff_t>(static_cast<size_t>(height - 1 - y) * row));
    for (size_t i = 3; i < flipped.size(); i += 4) flipped[i] = 255;
    if (!stbi_write_png(file.c_str(), width, height, 4, flipped.data(), static_cast<int>(row))) {
        error = "cannot write " + file;
        return false;
    }
    return true;
}

struct Frame {
    gfx::SceneRenderer scene;
    gfx::UiRenderer ui;
    bool Init(std::string& error) { return scene.Init(error) && ui.Init(error); }
    void Draw(Scene& s, int width, int height) {
        s.screen().width = width;
        s.screen().height = height;
        scene.Draw(s, width, height);
        ui.Draw(s, width, height);
    }
};

}  // namespace

bool DisplayAvailable() {
    const char* x = std::getenv("DISPLAY");
    const char* wl = std::getenv("WAYLAND_DISPLAY");
    return (x && *x) || (wl && *wl);
}

int RunScreenshot(const Options& options, std::ostream& out, std::ostream& err) {
    if (!DisplayAvailable()) {
        err << "toyshop: " << NoDisplayMessage() << " (screenshots need one too: try xvfb-run)\n";
        return 2;
    }
    GlfwSession glfw;
    if (!glfw.ok) {
        err << "toyshop: cannot start GLFW on this display\n";
        return 2;
    }
    std::string error;
    const int width = 540, height = 960;
    GLFWwindow* window = OpenWindow(width, height, false, error);
    if (!window) {
        err << "toyshop: " << error << "\n";
        return 2;
    }
    auto session = StartGameSession(options, error);
    if (!session) {
        err << "toyshop: " << error << "\n";
        glfwDestroyWindow(window);
        return 2;
    }
    Frame frame;
    if (!frame.Init(error)) {
        err << "toyshop: " << error << "\n";
        glfwDestroyWindow(window);
        return 2;
    }
    // An offscreen target of exactly the picture's size, whatever the window got.
    GLuint fbo = 0, color = 0, depth = 0;
    glGenFramebuffers(1, &fbo);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    glGenRenderbuffers(1, &color);
    glBindRenderbuffer(GL_RENDERBUFFER, color);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, color);
    glGenRenderbuffers(1, &depth);
    glBindRenderbuffer(GL_RENDERBUFFER, depth);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, width, height);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth);

    Scene& scene = *session->scene;
    scene.screen().width = width;
    scene.screen().height = height;
    const float step = static_cast<float>(options.step);
    const long frames = static_cast<long>(options.seconds / options.step + 0.5);
    for (long f = 0; f < frames; ++f) scene.Step(step);
    frame.Draw(scene, width, height);
    glFinish();
    const bool ok = WritePng(options.screenshot, width, height, error);
    glDeleteRenderbuffers(1, &color);
    glDeleteRenderbuffers(1, &depth);
    glDeleteFramebuffers(1, &fbo);
    glfwDestroyWindow(window);
    if (!ok) {
        err << "toyshop: " << error << "\n";
        return 2;
    }
    scene.preferences().Save();
    out << "toyshop: wrote " << options.screenshot << " (" << width << "x" << height << ") after "
        << static_cast<double>(frames) * options.step << " simulated s\n";
    return 0;
}

int RunWindow(const Options& options, std::ostream& out, std::ostream& err) {
    if (!DisplayAvailable()) {
        err << "toyshop: " << NoDisplayMessage() << "\n";
        return 2;
    }
    GlfwSession glfw;
    if (!glfw.ok) {
        err << "toyshop: cannot start GLFW on this display\n";
        return 2;
    }
    std::string error;
    GLFWwindow* window = OpenWindow(540, 960, true, error);
    if (!window) {
        err << "toyshop: " << error << "\n";
        return 2;
    }
    glfwSwapInterval(1);
    auto session = StartGameSession(options, error);
    Frame frame;
    if (!session || !frame.Init(error)) {
        err << "toyshop: " << error << "\n";
        glfwDestroyWindow(window);
        return 2;
    }
    Scene& scene = *session->scene;
    bool paused = false;
    glfwSetWindowUserPointer(window, &paused);
    glfwSetKeyCallback(window, [](GLFWwindow* w, int key, int, int action, int) {
        if (key == GLFW_KEY_ESCAPE && action == GLFW_PRESS) {
            bool* p = static_cast<bool*>(glfwGetWindowUserPointer(w));
            *p = !*p;
        }
    });
    double last = glfwGetTime();
    while (!glfwWindowShouldClose(window)) {
        glfwPollEvents();
        const double now = glfwGetTime();
        const float dt = static_cast<float>(std::min(now - last, 0.1));
        last = now;
        if (!paused) scene.Step(dt);
        int width = 0, height = 0;
        glfwGetFramebufferSize(window, &width, &height);
        if (width > 0 && height > 0) frame.Draw(scene, width, height);
        glfwSwapBuffers(window);
    }
    scene.preferences().Save();
    glfwDestroyWindow(window);
    out << "toyshop: saved and closed\n";
    return 0;
}

}  // namespace ts
