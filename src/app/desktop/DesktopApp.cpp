#include "app/desktop/DesktopApp.h"

#include "app/desktop/Gl.h"
#define GLFW_INCLUDE_NONE
#include <GLFW/glfw3.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <ostream>
#include <vector>

#include "app/GameSession.h"
#include "app/desktop/SystemBrowser.h"
#include "app/desktop/Gl.h"
#include "app/audio/AudioPlayer.h"
#include "app/desktop/OpenAlOutput.h"
#include "app/desktop/SceneRenderer.h"
#include "app/desktop/UiRenderer.h"
#include "autopilot/Autopilot.h"
#include "platform/Haptics.h"
#include "platform/Preferences.h"
#include "platform/sdk/AdNetwork.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Joystick.h"
#include "platform/ui/UiSpace.h"
#include "boosters/Booster.h"
#include "boosters/Boosters.h"
#include "constructor/ConstructorTutorial.h"
#include "constructor/ToyPartButton.h"
#include "constructor/TerminalPopup.h"
#include "constructor/ToyTemplate.h"
#include "platform/GameObject.h"
#include "platform/Transform.h"
#include "shopfloor/ConveyorZone.h"
#include "monetisation/GDPRWindow.h"
#include "persistence/LoadingScreen.h"
#include "persistence/SaveLoadSystem.h"
#include "tutorial/TutorialHandler.h"
#include "monetisation/RateUsWindow.h"
#include "monetisation/SettingsPopup.h"
#include "platform/sdk/AdOverlay.h"
#include "platform/ui/Button.h"
#include "progression/UpgradesPopup.h"
#include "ui/PauseScreen.h"
#include "world/Player.h"

#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>

namespace ts {
namespace {

// Provided by the leak checker's runtime in sanitizer builds; null otherwise.
extern "C" void __lsan_do_leak_check() __attribute__((weak));

struct GlfwSession {
    bool ok = false;
    GlfwSession() { ok = glfwInit() == GLFW_TRUE; }
    ~GlfwSession() {
        // glfwTerminate unloads the GL driver, and the driver's own allocations, still held by
        // its now unmapped globals, would read as leaks at exit. Check for ours while it is loaded.
        if (__lsan_do_leak_check) __lsan_do_leak_check();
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
        gfx::DrawFrame(scene, ui, s, width, height);
    }
};

// The desktop's stand-in for a vibration: how far and how long the picture nudges.
constexpr float kLightNudgePixels = 1.5f;
constexpr float kMediumNudgePixels = 3.5f;
constexpr double kNudgeSeconds = 0.09;

// The mouse is pointer 0: window coordinates scaled to framebuffer pixels, then interface points.
glm::vec2 PointerPoint(GLFWwindow* w, Scene& s) {
    double x = 0, y = 0;
    glfwGetCursorPos(w, &x, &y);
    int ww = 1, wh = 1, fw = 1, fh = 1;
    glfwGetWindowSize(w, &ww, &wh);
    glfwGetFramebufferSize(w, &fw, &fh);
    const glm::vec2 px(static_cast<float>(x) * static_cast<float>(fw) / static_cast<float>(std::max(ww, 1)),
                       static_cast<float>(y) * static_cast<float>(fh) / static_cast<float>(std::max(wh, 1)));
    return ScreenToUi(s.screen(), px);
}

}  // namespace

namespace {
// What both the window and the screenshot need: a display, GLFW, a GL 3.3 window, the game and
// the renderers. Torn down in reverse when it goes out of scope.
struct DesktopGame {
    GlfwSession glfw;
    GLFWwindow* window = nullptr;
    std::unique_ptr<GameSession> session;
    std::unique_ptr<Frame> frame;
    std::unique_ptr<AudioOutput> speakers;  // null: no device, the game plays silently
    std::unique_ptr<AudioPlayer> audio;

    bool Open(const Options& options, int width, int height, bool visible, const char* noDisplayHint, std::ostream& err) {
        if (!DisplayAvailable()) {
            err << "toyshop: " << NoDisplayMessage() << noDisplayHint << "\n";
            return false;
        }
        if (!glfw.ok) {
            err << "toyshop: cannot start GLFW on this display\n";
            return false;
        }
        std::string error;
        window = OpenWindow(width, height, visible, error);
        if (window) session = StartGameSession(options, error);
        if (session) {
            frame = std::make_unique<Frame>();
            if (!frame->Init(error)) frame.reset();
        }
        if (!frame) {
            err << "toyshop: " << error << "\n";
            return false;
        }
        return true;
    }
    // The window is heard; a missing or failing device is one line and silence, never a failed start.
    void OpenAudio(std::ostream& err) {
        // OpenAL Soft reports a missing device in several lines of its own; ours says it once.
        setenv("ALSOFT_LOGLEVEL", "0", 0);
        std::string error;
        speakers = OpenOpenAlOutput(error);
        if (speakers && !speakers->Load(session->sounds, error)) speakers.reset();
        if (!speakers) err << "toyshop: playing without sound: " << error << "\n";
        audio = std::make_unique<AudioPlayer>(*session->scene, session->sounds, speakers.get());
    }
    ~DesktopGame() {
        audio.reset();  // stops listening to the scene before it goes
        speakers.reset();
        frame.reset();  // GL objects go while the context is still there
        session.reset();
        if (window) glfwDestroyWindow(window);
    }
};
}  // namespace

namespace {
// A first game asks for consent before anything else: pictures of other screens answer it
// first, as a player would, once the shop is open.
void AnswerConsent(Scene& scene, float step) {
    // The loading cover comes down once the save has put the shop back (it sets up each colour's
    // constructor in turn, which a screen opened meanwhile would show): waited for first.
    const LoadingScreen* cover = scene.FindObjectOfType<LoadingScreen>(true);
    for (int f = 0; f < static_cast<int>(30.0f / step) && cover && cover->gameObject().activeInHierarchy(); ++f) scene.Step(step);
    auto* consent = scene.FindObjectOfType<GDPRWindow>(true);
    if (!consent || !consent->IsShown()) return;
    consent->Accept();
    for (int f = 0; f < static_cast<int>(1.0f / step); ++f) scene.Step(step);
}

// For pictures of the constructor: the shopkeeper walks onto a conveyor's terminal (its area is
// opened if it is still closed). With ownedParts, the colour's first parts of each kind are
// owned and the last of each chosen, through the calls a restored save makes.
bool StandOnTerminal(Scene& scene, const Options& options, float step, std::string& error) {
    const PortableType colour = options.terminal == "red"      ? PortableType::RedToy
                                : options.terminal == "yellow" ? PortableType::YellowToy
                                : options.terminal == "green"  ? PortableType::GreenToy
                                : options.terminal == "purple" ? PortableType::PurpleToy
                                                               : PortableType::BlueToy;
    ConveyorZone* line = nullptr;
    for (ConveyorZone* c : scene.FindObjectsOfType<ConveyorZone>(true))
        if (c->_toysType == colour) line = line ? line : c;
    Player* player = scene.FindObjectOfType<Player>();
    if (!line || !player) {
        error = "the scene has no " + options.terminal + " conveyor or no player to stand on it";
        return false;
    }
    AnswerConsent(scene, step);
    for (Transform* t = &line->transform(); t; t = t->parent()) t->gameObject().SetActive(true);
    if (options.ownedParts > 0) {
        if (ToyTemplate* tpl = scene.FindObjectOfType<ToyTemplate>(true)) {
            for (const auto* list : {&tpl->HeadButtons, &tpl->BodyButtons, &tpl->LegButtons}) {
                int owned = 0;
                ToyPartButton* last = nullptr;
                for (const Ref<ToyPartButton>& ref : *list) {
                    ToyPartButton* b = ref.Get();
                    if (!b || b->_portableType != colour || owned >= options.ownedParts) continue;
                    b->Unlock(true);
                    last = b;
                    ++owned;
                }
                if (last) tpl->StoreChoice(*last);
            }
        }
    }
    player->transform().SetPosition(line->transform().position());
    for (int f = 0; f < static_cast<int>(2.5f / step); ++f) scene.Step(step);
    const TerminalPopup* terminal = line->Terminal();
    if (!terminal || !terminal->gameObject().activeInHierarchy()) {
        error = "the " + options.terminal + " conveyor's terminal did not open with the player standing on it";
        return false;
    }
    return true;
}
}  // namespace

namespace {
// For pictures of a window: brings it up the way play does, then lets its animation finish.
bool OpenWindow(Scene& scene, const std::string& name, float step, std::string& error) {
    bool opened = false;
    if (name != "consent") AnswerConsent(scene, step);
    if (name == "consent") {
        if (auto* w = scene.FindObjectOfType<GDPRWindow>(true)) w->Reopen(), opened = true;
    } else if (name == "rating") {
        if (auto* w = scene.FindObjectOfType<RateUsWindow>(true)) w->Show(), opened = true;
    } else if (name == "settings") {
        auto* w = scene.FindObjectOfType<SettingsPopup>(true);
        if (w && w->_openButton.Get()) w->_openButton->onClick.Raise(), opened = true;
    } else if (name == "upgrades") {
        if (auto* w = scene.FindObjectOfType<UpgradesPopup>(true)) w->Open(), opened = true;
    } else if (name == "offer") {
        auto* boosters = scene.FindObjectOfType<Boosters>(true);
        Booster* first = boosters && !boosters->_uiBoosters.empty() ? boosters->_uiBoosters.front().Get() : nullptr;
        if (first) boosters->ShowOffer(*first), opened = true;
    } else if (name == "ad") {
        // A rewarded ad, with the countdown the network gives one.
        if (auto* w = scene.FindObjectOfType<AdOverlay>(true))
            w->Present(true, scene.System<AdNetwork>().config().rewardedSeconds), opened = true;
    } else if (name == "debugger") {
        scene.System<AdNetwork>().ShowMediationDebugger();
        opened = scene.FindObjectOfType<AdOverlay>(true) != nullptr;
    } else if (name == "pause") {
        if (auto* w = scene.FindObjectOfType<PauseScreen>(true)) w->SetPaused(true), opened = true;
    }
    if (!opened) {
        error = "the scene has no " + name + " window to open";
        return false;
    }
    // Real seconds: windows animate on unscaled time, the pause included.
    for (int f = 0; f < static_cast<int>(1.5f / step); ++f) scene.Step(step);
    return true;
}
}  // namespace

bool DisplayAvailable() {
    const char* x = std::getenv("DISPLAY");
    const char* wl = std::getenv("WAYLAND_DISPLAY");
    return (x && *x) || (wl && *wl);
}

int RunScreenshot(const Options& options, std::ostream& out, std::ostream& err) {
    const int width = 540, height = 960;
    DesktopGame game;
    if (!game.Open(options, width, height, false, " (screenshots need one too: try xvfb-run)", err)) return 2;
    Frame& frame = *game.frame;
    std::string error;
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

    Scene& scene = *game.session->scene;
    scene.screen().width = width;
    scene.screen().height = height;
    const float step = static_cast<float>(options.step);
    const long frames = static_cast<long>(options.seconds / options.step + 0.5);
    // Parts owned means the guided first play was behind the player when the save was made.
    if (options.ownedParts > 0) {
        scene.preferences().SetInt(std::string(PreferenceKeys::TutorialStages), TutorialHandler::kLastStage);
        scene.preferences().SetInt(ConstructorTutorial::kBlueFinishedKey, 1);
    }
    // With --bot the autopilot plays those seconds, so the picture shows a game under way.
    std::unique_ptr<Autopilot> bot;
    if (options.bot) bot = std::make_unique<Autopilot>(scene, options.seed);
    for (long f = 0; f < frames; ++f) {
        if (bot) bot->Tick();
        scene.Step(step);
    }
    // The autopilot's thumb would otherwise keep the character walking off the spot.
    if (bot) bot->Stop();
    if (!options.terminal.empty() && !StandOnTerminal(scene, options, step, error)) {
        err << "toyshop: " << error << "\n";
        return 2;
    }
    if (!options.open.empty() && !OpenWindow(scene, options.open, step, error)) {
        err << "toyshop: " << error << "\n";
        return 2;
    }
    const char* glName = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    const std::string rendererName = glName ? glName : "unknown GL";
    // Drawn renderFrames times (the game stepping between them) to time the renderer.
    std::vector<float> renderMs;
    const int renders = std::max(1, options.renderFrames);
    renderMs.reserve(static_cast<size_t>(renders));
    for (int i = 0; i < renders; ++i) {
        if (i > 0) scene.Step(step);
        const auto t0 = std::chrono::steady_clock::now();
        frame.Draw(scene, width, height);
        glFinish();
        renderMs.push_back(std::chrono::duration<float, std::milli>(std::chrono::steady_clock::now() - t0).count());
    }
    const bool ok = WritePng(options.screenshot, width, height, error);
    glDeleteRenderbuffers(1, &color);
    glDeleteRenderbuffers(1, &depth);
    glDeleteFramebuffers(1, &fbo);
    if (!ok) {
        err << "toyshop: " << error << "\n";
        return 2;
    }
    scene.preferences().Save();
    out << "toyshop: wrote " << options.screenshot << " (" << width << "x" << height << ") after "
        << static_cast<double>(frames) * options.step << " simulated s\n";
    if (renders > 1) {
        std::sort(renderMs.begin(), renderMs.end());
        const float median = renderMs[renderMs.size() / 2];
        const gfx::DrawStats& drawn = frame.scene.lastStats();
        const float p99 = renderMs[std::min(renderMs.size() - 1, static_cast<size_t>(0.99 * static_cast<double>(renderMs.size())))];
        out << "toyshop: render " << renders << " frames at " << width << "x" << height << " on " << rendererName
            << ": median " << median << " ms, p99 " << p99 << " ms; last frame " << drawn.drawCalls << " draw calls for "
            << drawn.drawn << " meshes (" << drawn.culled << " out of view)"
            << (frame.scene.plainDraws() ? ", plain draws" : "")
            << "; " << frame.ui.painter().keptStrips() << " strips under the interface's panels copied back\n";
    }
    return 0;
}

int RunWindow(const Options& options, std::ostream& out, std::ostream& err) {
    DesktopGame game;
    if (!game.Open(options, 540, 960, true, "", err)) return 2;
    GLFWwindow* window = game.window;
    Frame& frame = *game.frame;
    glfwSwapInterval(1);
    Scene& scene = *game.session->scene;
    // A player closes ads here, and web pages open in the system's browser.
    AdNetwork& ads = scene.System<AdNetwork>();
    ads.SetClosesByItself(false);
    UseSystemBrowser();
    struct WindowState {
        Scene* scene;
        bool paused = false;
        bool mouseDown = false;
    } state{&scene};
    glfwSetWindowUserPointer(window, &state);
    glfwSetKeyCallback(window, [](GLFWwindow* w, int key, int, int action, int) {
        if (key == GLFW_KEY_ESCAPE && action == GLFW_PRESS) {
            auto* st = static_cast<WindowState*>(glfwGetWindowUserPointer(w));
            st->paused = !st->paused;
            // The scene stands still while paused; its pause sign says so and how to go on.
            if (PauseScreen* sign = st->scene->FindObjectOfType<PauseScreen>(true)) sign->SetPaused(st->paused);
        }
    });
    glfwSetMouseButtonCallback(window, [](GLFWwindow* w, int button, int action, int) {
        if (button != GLFW_MOUSE_BUTTON_LEFT) return;
        auto* st = static_cast<WindowState*>(glfwGetWindowUserPointer(w));
        EventSystem& events = st->scene->System<EventSystem>();
        if (action == GLFW_PRESS) {
            st->mouseDown = true;
            events.PointerDown(0, PointerPoint(w, *st->scene));
        } else if (action == GLFW_RELEASE && st->mouseDown) {
            st->mouseDown = false;
            events.PointerUp(0, PointerPoint(w, *st->scene));
        }
    });
    glfwSetCursorPosCallback(window, [](GLFWwindow* w, double, double) {
        auto* st = static_cast<WindowState*>(glfwGetWindowUserPointer(w));
        st->scene->System<EventSystem>().PointerMove(0, PointerPoint(w, *st->scene));
    });
    game.OpenAudio(err);
    // With --bot the autopilot plays in the window; with --seconds the window closes after them.
    std::unique_ptr<Autopilot> bot;
    if (options.bot) bot = std::make_unique<Autopilot>(scene, options.seed);
    // A tap is felt as a brief nudge of the picture: light a pixel or two, medium a little more.
    double nudgeStart = -1.0;
    float nudgePixels = 0.0f;
    Haptics& haptics = scene.System<Haptics>();
    EventHandle tapHandle = haptics.Tapped.Add([&](HapticStrength strength) {
        nudgeStart = glfwGetTime();
        nudgePixels = strength == HapticStrength::Medium ? kMediumNudgePixels : kLightNudgePixels;
    });
    Ref<Joystick> joystick;
    double last = glfwGetTime();
    while (!glfwWindowShouldClose(window)) {
        if (options.secondsGiven && scene.clock().unscaledTime >= options.seconds) break;
        glfwPollEvents();
        const double now = glfwGetTime();
        const float dt = static_cast<float>(std::min(now - last, 0.1));
        last = now;
        // WASD and the arrow keys steer through the joystick, as a finger would.
        // The joystick is looked up once (and again only if it goes), not by a scene walk per frame.
        if (!joystick) joystick = scene.FindObjectOfType<Joystick>();
        if (Joystick* stick = joystick.Get()) {
            auto down = [&](int a, int b) { return glfwGetKey(window, a) == GLFW_PRESS || glfwGetKey(window, b) == GLFW_PRESS; };
            const glm::vec2 keys(static_cast<float>(down(GLFW_KEY_D, GLFW_KEY_RIGHT)) - static_cast<float>(down(GLFW_KEY_A, GLFW_KEY_LEFT)),
                                 static_cast<float>(down(GLFW_KEY_W, GLFW_KEY_UP)) - static_cast<float>(down(GLFW_KEY_S, GLFW_KEY_DOWN)));
            // An ad covers the game: the keys do not walk the shopkeeper behind it.
            stick->SetKeyDirection(ads.IsShowingAd() ? glm::vec2(0.0f) : keys);
        }
        if (!state.paused) {
            if (bot) bot->Tick();
            scene.Step(dt);
        }
        game.audio->Update();
        int width = 0, height = 0;
        glfwGetFramebufferSize(window, &width, &height);
        const double sinceTap = glfwGetTime() - nudgeStart;
        glm::vec2 nudge(0.0f);
        if (nudgeStart >= 0.0 && sinceTap < kNudgeSeconds && width > 0 && height > 0) {
            // A quick side-to-side shake that dies away, in clip-space units of the picture.
            const float fade = 1.0f - static_cast<float>(sinceTap / kNudgeSeconds);
            const float wave = std::sin(static_cast<float>(sinceTap) * 2.0f * 3.14159265f * 28.0f);
            nudge = glm::vec2(2.0f * nudgePixels * fade * wave / static_cast<float>(width), 0.0f);
        }
        frame.scene.nudge = nudge;
        if (width > 0 && height > 0) frame.Draw(scene, width, height);
        glfwSwapBuffers(window);
    }
    haptics.Tapped.Remove(tapHandle);
    scene.preferences().Save();
    out << "toyshop: sounds started: " << game.audio->Summary() << " ("
        << (game.speakers ? "heard through " + game.speakers->DeviceName() : std::string("no audio device")) << ")\n";
    out << "toyshop: saved and closed\n";
    return 0;
}

}  // namespace ts
