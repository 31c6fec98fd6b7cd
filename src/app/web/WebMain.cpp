// The game in a web page: a WebGL2 canvas that follows the page's size and pixel ratio, touch,
// mouse and keys through the same pointer dispatch and joystick as the window, progress in the
// browser's local storage, sound through the browser's audio, and the browser's animation frames
// driving the game.
//
// The page passes the query's options as arguments (?bot=1&seed=7&speed=20 becomes
// --bot --seed 7 --speed 20); window.toyshop (see web/loader.js) reads the state through
// toyshop_state for tests and tools.
#include <emscripten/emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/GameStats.h"
#include "app/Options.h"
#include "app/audio/AudioPlayer.h"
#include "app/audio/SoundBank.h"
#include "app/desktop/OpenAlOutput.h"
#include "app/desktop/Gl.h"
#include "app/desktop/SceneRenderer.h"
#include "app/desktop/UiRenderer.h"
#include "app/web/LocalStorage.h"
#include "autopilot/Autopilot.h"
#include "platform/Log.h"
#include "platform/Random.h"
#include "platform/Scene.h"
#include "platform/SceneLoader.h"
#include "platform/Transform.h"
#include "platform/media/AudioSource.h"
#include "platform/sdk/Browser.h"
#include "platform/GameObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Joystick.h"
#include "platform/ui/UiSpace.h"
#include "world/Player.h"

namespace ts {
namespace {

// Web pages the game opens (privacy policy, store page) go to a new tab, cut off from this one.
EM_JS(void, OpenTab, (const char* url), {
    window.open(UTF8ToString(url), '_blank', 'noopener,noreferrer');
});

EM_JS(void, ShowPageMessage, (const char* text, int fatal), {
    if (typeof toyshopPageMessage === 'function') toyshopPageMessage(UTF8ToString(text), !!fatal);
    else console.warn(UTF8ToString(text));
});

// The state of the page's audio: browsers hold it suspended until the first tap or key, and
// the OpenAL layer resumes it then.
EM_JS(int, AudioContextState, (), {
    if (typeof AL === 'undefined' || !AL.currentCtx || !AL.currentCtx.audioCtx) return 0;
    return ['suspended', 'running', 'closed'].indexOf(AL.currentCtx.audioCtx.state) + 1;
});
const char* AudioContextName(int state) {
    static constexpr const char* kNames[] = {"none", "suspended", "running", "closed"};
    return state >= 0 && state < 4 ? kNames[state] : "unknown";
}

// The OpenAL output, silent until the page's audio runs: a source played while the browser
// holds the audio suspended would never end there, and the voices would all sound at once at
// the first tap.
class PageAudioOutput final : public AudioOutput {
public:
    explicit PageAudioOutput(std::unique_ptr<AudioOutput> al) : al_(std::move(al)) {}
    bool Load(const SoundBank& bank, std::string& error) override { return al_->Load(bank, error); }
    int Start(int clip, float volume, float pitch, bool loop) override {
        return AudioContextState() == kRunning ? al_->Start(clip, volume, pitch, loop) : -1;
    }
    void Stop(int voice) override { al_->Stop(voice); }
    void SetVolume(int voice, float volume) override { al_->SetVolume(voice, volume); }
    bool IsPlaying(int voice) const override { return al_->IsPlaying(voice); }
    void SetMasterVolume(float volume) override { al_->SetMasterVolume(volume); }
    std::string DeviceName() const override { return al_->DeviceName(); }

private:
    static constexpr int kRunning = 2;
    std::unique_ptr<AudioOutput> al_;
};

constexpr const char* kCanvas = "#canvas";
constexpr float kStep = 1.0f / 60.0f;

struct WebGame {
    std::unique_ptr<Scene> scene;
    std::unique_ptr<gfx::SceneRenderer> sceneRenderer;
    std::unique_ptr<gfx::UiRenderer> uiRenderer;
    std::unique_ptr<Autopilot> bot;
    std::unique_ptr<GameStats> stats;
    SoundBank sounds;
    std::unique_ptr<AudioOutput> speakers;  // null: the page has no audio and plays silently
    std::unique_ptr<AudioPlayer> audio;
    Ref<Joystick> joystick;
    Ref<Player> player;
    EMSCRIPTEN_WEBGL_CONTEXT_HANDLE context = 0;
    bool paused = false;
    bool botOn = true;  // the autopilot's hands; the game runs on without them when off
    int speed = 1;  // game frames per animation frame in bot mode
    double last = 0;
    double firstFrameMs = -1;
    long frames = 0;
    int width = 0, height = 0;
    // Keys held: right, left, up, down.
    std::array<bool, 4> keys{};
    // Touch identifiers by pointer slot; -1 is free. The mouse is pointer 0 while no finger is down.
    std::array<long, EventSystem::kMaxPointers> touches{};
    bool mouseDown = false;
    // Mean wall time of the game logic per frame (the bot's look and the scene's step) over
    // each animation frame's steps.
    std::vector<float> logicUs;
    size_t logicNext = 0;
    std::string stateText;
    // Clicks counted per button, for the page's tests (subscribed when a button is first listed).
    std::map<const Button*, int> clicks;
    std::map<std::string, int> clicksByName;
};

WebGame* gGame = nullptr;

glm::vec2 CanvasPoint(WebGame& g, double cssX, double cssY) {
    const double dpr = emscripten_get_device_pixel_ratio();
    return ScreenToUi(g.scene->screen(), glm::vec2(static_cast<float>(cssX * dpr), static_cast<float>(cssY * dpr)));
}

EventSystem& Events(WebGame& g) { return g.scene->System<EventSystem>(); }

EM_BOOL OnMouse(int type, const EmscriptenMouseEvent* e, void* data) {
    auto& g = *static_cast<WebGame*>(data);
    if (e->button != 0 && type != EMSCRIPTEN_EVENT_MOUSEMOVE) return EM_FALSE;
    const glm::vec2 p = CanvasPoint(g, e->targetX, e->targetY);
    switch (type) {
        case EMSCRIPTEN_EVENT_MOUSEDOWN:
            g.mouseDown = true;
            Events(g).PointerDown(0, p);
            break;
        case EMSCRIPTEN_EVENT_MOUSEUP:
            if (!g.mouseDown) return EM_FALSE;
            g.mouseDown = false;
            Events(g).PointerUp(0, p);
            break;
        default: Events(g).PointerMove(0, p); break;
    }
    return EM_TRUE;
}

int TouchSlot(WebGame& g, long identifier, bool acquire) {
    for (size_t i = 0; i < g.touches.size(); ++i)
        if (g.touches[i] == identifier) return static_cast<int>(i);
    if (!acquire) return -1;
    for (size_t i = 0; i < g.touches.size(); ++i)
        if (g.touches[i] == -1) {
            g.touches[i] = identifier;
            return static_cast<int>(i);
        }
    return -1;
}

// The first finger down steers (the joystick takes the first press off the buttons); later
// fingers tap buttons. Handled here, so the browser sends no mouse events after them.
EM_BOOL OnTouch(int type, const EmscriptenTouchEvent* e, void* data) {
    auto& g = *static_cast<WebGame*>(data);
    for (int i = 0; i < e->numTouches; ++i) {
        const EmscriptenTouchPoint& t = e->touches[i];
        if (!t.isChanged) continue;
        const glm::vec2 p = CanvasPoint(g, t.targetX, t.targetY);
        const bool start = type == EMSCRIPTEN_EVENT_TOUCHSTART;
        const int slot = TouchSlot(g, t.identifier, start);
        if (slot < 0) continue;
        switch (type) {
            case EMSCRIPTEN_EVENT_TOUCHSTART: Events(g).PointerDown(slot, p); break;
            case EMSCRIPTEN_EVENT_TOUCHMOVE: Events(g).PointerMove(slot, p); break;
            case EMSCRIPTEN_EVENT_TOUCHEND:
                Events(g).PointerUp(slot, p);
                g.touches[static_cast<size_t>(slot)] = -1;
                break;
            default:
                Events(g).PointerCancel(slot);
                g.touches[static_cast<size_t>(slot)] = -1;
                break;
        }
    }
    return EM_TRUE;
}

EM_BOOL OnKey(int type, const EmscriptenKeyboardEvent* e, void* data) {
    auto& g = *static_cast<WebGame*>(data);
    const bool down = type == EMSCRIPTEN_EVENT_KEYDOWN;
    const std::string code = e->code;
    if (code == "Escape") {
        if (down && !e->repeat) g.paused = !g.paused;
        return EM_TRUE;
    }
    int index = -1;
    if (code == "KeyD" || code == "ArrowRight") index = 0;
    else if (code == "KeyA" || code == "ArrowLeft") index = 1;
    else if (code == "KeyW" || code == "ArrowUp") index = 2;
    else if (code == "KeyS" || code == "ArrowDown") index = 3;
    if (index < 0) return EM_FALSE;
    g.keys[static_cast<size_t>(index)] = down;
    return EM_TRUE;
}

// The canvas's drawing buffer follows its size on the page times the pixel ratio.
void FitCanvas(WebGame& g) {
    double cssW = 0, cssH = 0;
    emscripten_get_element_css_size(kCanvas, &cssW, &cssH);
    const double dpr = emscripten_get_device_pixel_ratio();
    const int w = std::max(1, static_cast<int>(std::lround(cssW * dpr)));
    const int h = std::max(1, static_cast<int>(std::lround(cssH * dpr)));
    if (w != g.width || h != g.height) {
        emscripten_set_canvas_element_size(kCanvas, w, h);
        g.width = w;
        g.height = h;
    }
}

void StepGame(WebGame& g, float dt) {
    if (g.bot && g.botOn) g.bot->Tick();
    g.scene->Step(dt);
    if (g.audio) g.audio->Update();
    ++g.frames;
}

// Steps `count` frames and keeps their mean logic time: a page's clock ticks too coarsely
// (0.1 ms in many browsers) to time one frame of a few microseconds.
void StepFrames(WebGame& g, int count, float dt) {
    const double t0 = emscripten_get_now();
    for (int i = 0; i < count; ++i) StepGame(g, dt);
    const float us = static_cast<float>((emscripten_get_now() - t0) * 1000.0 / count);
    constexpr size_t kKept = 4096;
    if (g.logicUs.size() < kKept)
        g.logicUs.push_back(us);
    else
        g.logicUs[g.logicNext++ % kKept] = us;
}

void Frame(void* data) {
    auto& g = *static_cast<WebGame*>(data);
    const double now = emscripten_get_now();
    const float dt = static_cast<float>(std::min((now - g.last) / 1000.0, 0.1));
    g.last = now;
    FitCanvas(g);
    Scene& scene = *g.scene;
    scene.screen().width = g.width;
    scene.screen().height = g.height;
    if (!g.joystick) g.joystick = scene.FindObjectOfType<Joystick>();
    if (Joystick* stick = g.joystick.Get()) {
        const auto k = [&](size_t i) { return static_cast<float>(g.keys[i]); };
        stick->SetKeyDirection(glm::vec2(k(0) - k(1), k(2) - k(3)));
    }
    if (!g.paused) {
        // The autopilot plays at a fixed step, several frames per animation frame when asked to.
        if (g.bot)
            StepFrames(g, g.speed, kStep);
        else
            StepFrames(g, 1, dt);
    }
    gfx::DrawFrame(*g.sceneRenderer, *g.uiRenderer, scene, g.width, g.height);
    if (g.firstFrameMs < 0) g.firstFrameMs = now;
}

bool TakeOption(std::vector<std::string>& args, const std::string& name, int& value) {
    auto it = std::find(args.begin(), args.end(), name);
    if (it == args.end() || it + 1 == args.end()) return false;
    value = std::atoi((it + 1)->c_str());
    args.erase(it, it + 2);
    return true;
}

int Start(std::vector<std::string> args) {
    auto game = std::make_unique<WebGame>();
    WebGame& g = *game;
    g.touches.fill(-1);
    if (TakeOption(args, "--speed", g.speed)) g.speed = std::clamp(g.speed, 1, 240);
    std::string error;
    auto options = ParseOptions(args, error);
    if (!options) {
        ShowPageMessage(("toyshop: " + error).c_str(), 1);
        return 2;
    }

    EmscriptenWebGLContextAttributes attrs;
    emscripten_webgl_init_context_attributes(&attrs);
    attrs.majorVersion = 2;
    attrs.minorVersion = 0;
    attrs.alpha = EM_FALSE;
    attrs.antialias = EM_TRUE;
    g.context = emscripten_webgl_create_context(kCanvas, &attrs);
    if (g.context <= 0) {
        ShowPageMessage("This browser cannot show the game: it needs WebGL 2, which is switched off or missing here.", 1);
        return 2;
    }
    emscripten_webgl_make_context_current(g.context);

    // A tab opened without a link back reports nothing, so handing it over counts as done.
    Browser::SetLauncher([](const std::string& url) {
        OpenTab(url.c_str());
        return true;
    });
    g.scene = std::make_unique<Scene>();
    Random::Global().Seed(options->seed);
    if (!options->noSave) {
        std::string report;
        auto store = MakeLocalStorageStore("toyshop-save");
        if (options->fresh) store->MoveAside("old");
        g.scene->SetPreferences(BlobPreferences::Open(std::move(store), &report));
        if (!report.empty()) ShowPageMessage(report.c_str(), 0);
    }
    // The clips beside the scene, before it loads, so a source that plays as it wakes knows
    // its clip's length: the same lengths as in the window, heard or not.
    const std::string sceneFile = options->scene.empty() ? DefaultSceneFile() : options->scene;
    std::vector<std::string> problems;
    g.sounds = SoundBank::LoadBeside(sceneFile, problems);
    for (const std::string& p : problems) ShowPageMessage(("toyshop: " + p).c_str(), 0);
    g.sounds.RegisterLengths(g.scene->System<AudioClips>());
    try {
        LoadSceneFile(*g.scene, sceneFile);
    } catch (const std::exception& e) {
        ShowPageMessage((std::string("toyshop: ") + e.what()).c_str(), 1);
        return 2;
    }
    g.sceneRenderer = std::make_unique<gfx::SceneRenderer>();
    g.uiRenderer = std::make_unique<gfx::UiRenderer>();
    if (!g.sceneRenderer->Init(error) || !g.uiRenderer->Init(error)) {
        ShowPageMessage(("toyshop: " + error).c_str(), 1);
        return 2;
    }
    g.stats = std::make_unique<GameStats>(*g.scene);
    if (options->bot) g.bot = std::make_unique<Autopilot>(*g.scene, options->seed);
    g.player = g.scene->FindObjectOfType<Player>();
    // Heard through OpenAL over Web Audio; a page without audio says so once and plays on.
    if (auto al = OpenOpenAlOutput(error)) g.speakers = std::make_unique<PageAudioOutput>(std::move(al));
    if (g.speakers && !g.speakers->Load(g.sounds, error)) g.speakers.reset();
    if (!g.speakers) ShowPageMessage(("toyshop: playing without sound: " + error).c_str(), 0);
    g.audio = std::make_unique<AudioPlayer>(*g.scene, g.sounds, g.speakers.get());

    emscripten_set_mousedown_callback(kCanvas, &g, EM_TRUE, OnMouse);
    emscripten_set_mouseup_callback(EMSCRIPTEN_EVENT_TARGET_DOCUMENT, &g, EM_TRUE, OnMouse);
    emscripten_set_mousemove_callback(EMSCRIPTEN_EVENT_TARGET_DOCUMENT, &g, EM_TRUE, OnMouse);
    emscripten_set_touchstart_callback(kCanvas, &g, EM_TRUE, OnTouch);
    emscripten_set_touchmove_callback(kCanvas, &g, EM_TRUE, OnTouch);
    emscripten_set_touchend_callback(kCanvas, &g, EM_TRUE, OnTouch);
    emscripten_set_touchcancel_callback(kCanvas, &g, EM_TRUE, OnTouch);
    emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, &g, EM_TRUE, OnKey);
    emscripten_set_keyup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, &g, EM_TRUE, OnKey);

    g.last = emscripten_get_now();
    gGame = game.release();  // lives as long as the page
    emscripten_set_main_loop_arg(Frame, gGame, 0, EM_FALSE);
    return 0;
}

}  // namespace
}  // namespace ts

extern "C" {

// The game's state as JSON, for the page's tests and tools. The text stays valid until the next call.
EMSCRIPTEN_KEEPALIVE const char* toyshop_state() {
    using namespace ts;
    if (!gGame) return "null";
    WebGame& g = *gGame;
    Json state;
    state["frames"] = g.frames;
    state["simulated_seconds"] = g.scene->clock().time;
    state["paused"] = g.paused;
    state["first_frame_ms"] = g.firstFrameMs;
    state["canvas"] = {g.width, g.height};
    if (Player* p = g.player.Get()) {
        const glm::vec3 pos = p->gameObject().transform().position();
        state["player"] = {pos.x, pos.y, pos.z};
        state["money"] = p->GetMoney();
    }
    std::vector<float> sorted = g.logicUs;
    std::sort(sorted.begin(), sorted.end());
    state["logic_us_median"] = sorted.empty() ? 0.0f : sorted[sorted.size() / 2];
    state["game"] = g.stats->ToJson();
    state["sound"] = {{"device", g.speakers ? Json(g.speakers->DeviceName()) : Json(nullptr)},
                      {"context", AudioContextName(AudioContextState())},
                      {"voices", g.audio ? g.audio->ActiveVoices() : 0},
                      {"started", g.audio ? g.audio->Summary() : std::string()}};
    // Buttons a player could press now, with their centre in page (CSS) pixels.
    Json buttons = Json::array();
    const double dpr = emscripten_get_device_pixel_ratio();
    for (Button* button : g.scene->FindObjectsOfType<Button>()) {
        const RectTransform* rt = button->gameObject().GetComponent<RectTransform>();
        if (!rt || !button->IsInteractable()) continue;
        if (!g.clicks.count(button)) {
            g.clicks[button] = 0;
            button->onClick.Add([&g, button, name = button->gameObject().name] {
                ++g.clicks[button];
                ++g.clicksByName[name];
            });
        }
        const glm::vec2 c = UiToScreen(g.scene->screen(), rt->rect().center());
        buttons.push_back({{"name", button->gameObject().name}, {"x", c.x / dpr}, {"y", c.y / dpr},
                           {"clicks", g.clicks[button]}});
    }
    state["buttons"] = std::move(buttons);
    // Every click counted so far, by button name (a pressed button may close its own screen).
    Json clicked = Json::object();
    for (const auto& [name, count] : g.clicksByName) clicked[name] = count;
    state["clicks"] = std::move(clicked);
    g.stateText = state.dump();
    return g.stateText.c_str();
}

EMSCRIPTEN_KEEPALIVE void toyshop_set_paused(int paused) {
    if (ts::gGame) ts::gGame->paused = paused != 0;
}

EMSCRIPTEN_KEEPALIVE void toyshop_set_autopilot(int on) {
    if (ts::gGame) ts::gGame->botOn = on != 0;
}

}  // extern "C"

int main(int argc, char** argv) {
    try {
        return ts::Start(std::vector<std::string>(argv + 1, argv + argc));
    } catch (const std::exception& e) {
        ts::ShowPageMessage((std::string("toyshop: ") + e.what()).c_str(), 1);
        return 2;
    }
}
