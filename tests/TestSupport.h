#pragma once
// What many test files and benchmarks need alike: capturing the log, building scene-file JSON,
// and the shelf, cash desk and gift counter rigs the shop tests and benchmarks stand on.
#include <cmath>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>

#include "customers/GiftBoxesZone.h"
#include "platform/Color.h"
#include "platform/Fields.h"
#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/Scene.h"
#include "platform/Transform.h"
#include "platform/media/ParticleSystem.h"
#include "platform/physics/Collider.h"
#include "shopfloor/CashMachineMarker.h"
#include "shopfloor/ContainerZone.h"
#include "world/CollidersTrigger.h"
#include "world/Container.h"
#include "world/GameTypes.h"
#include "world/GiftBox.h"

namespace ts::test {

// Built with the address sanitizer: games of hours run many times slower, longer than CI allows.
#if defined(__SANITIZE_ADDRESS__)
inline constexpr bool kSanitizedBuild = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
inline constexpr bool kSanitizedBuild = true;
#else
inline constexpr bool kSanitizedBuild = false;
#endif
#else
inline constexpr bool kSanitizedBuild = false;
#endif

// Collects every log line written while it lives (the once-only keys are reset on both ends, so
// a warning one test provoked does not silence another's). Lines below `minimum` are dropped;
// with Only::ThisLevel, every line but those of exactly that level. Nothing reaches the console
// meanwhile, so a capture nobody reads keeps expected warnings out of the test output.
class LogCapture {
public:
    enum class Only { ThisLevelAndAbove, ThisLevel };
    explicit LogCapture(LogLevel minimum = LogLevel::Debug, Only only = Only::ThisLevelAndAbove) {
        Log::ResetOnceKeys();
        Log::SetSink([this, minimum, only](LogLevel level, std::string_view message) {
            if (only == Only::ThisLevel ? level == minimum : level >= minimum) lines.emplace_back(message);
        });
    }
    ~LogCapture() {
        Log::SetSink(nullptr);
        Log::ResetOnceKeys();
    }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    // Lines that contain `part`.
    int Count(std::string_view part) const {
        int n = 0;
        for (const std::string& line : lines)
            if (line.find(part) != std::string::npos) ++n;
        return n;
    }
    bool Has(std::string_view part) const { return Count(part) > 0; }
    // Every line kept.
    int Total() const { return static_cast<int>(lines.size()); }

    std::vector<std::string> lines;
};

// ---- scene-file JSON ----

// One object of a scene file: named as its id, with its components and children.
inline Json SceneObject(const std::string& id, Json components, Json children = Json::array(), glm::vec3 position = {},
                        bool active = true) {
    // Clang reads a lone child in braces, {Ui(...)}, as that child rather than a list of one.
    if (children.is_object()) children = Json::array({std::move(children)});
    return {{"id", id},
            {"name", id},
            {"active", active},
            {"position", {position.x, position.y, position.z}},
            {"components", std::move(components)},
            {"children", std::move(children)}};
}

// A RectTransform anchored at its parent's bottom-left corner.
inline Json RectTransformJson(glm::vec2 size, glm::vec2 pivot = {0.5f, 0.5f}) {
    return {{"type", "RectTransform"},
            {"_anchorMin", {0, 0}},
            {"_anchorMax", {0, 0}},
            {"_pivot", {pivot.x, pivot.y}},
            {"_sizeDelta", {size.x, size.y}}};
}

inline Json ColorJson(const Color& c) { return {c.r, c.g, c.b, c.a}; }

// ---- shop rigs ----

// A customer shelf: a solid body on the floor, its pick-up point 1.5 m in front (towards -z).
struct ShelfSpec {
    PortableType kind = PortableType::BlueToy;
    glm::vec3 at{0.0f};
    int capacity = 4;
    glm::vec3 bodySize{2.0f, 1.0f, 1.0f};
    glm::vec3 bodyCentre{0.0f, 0.5f, 0.0f};
    bool forCustomers = true;
};

inline ContainerZone* AddShelf(Scene& scene, const ShelfSpec& spec) {
    GameObject& o = scene.CreateObject("Shelf");
    o.SetActive(false);
    o.transform().SetPosition(spec.at);
    auto* body = o.AddComponent<BoxCollider>();
    body->SetSize(spec.bodySize);
    body->SetCenter(spec.bodyCentre);
    body->SetStatic(true);
    GameObject& pickup = scene.CreateObject("Pickup", &o.transform());
    pickup.transform().SetLocalPosition({0.0f, 0.0f, -1.5f});
    auto* c = o.AddComponent<Container>();
    c->_maxItems = spec.capacity;
    c->_portablesType = spec.kind;
    c->_transferSpeed = 0.0f;
    auto* zone = o.AddComponent<ContainerZone>();
    zone->_zoneContainer = c;
    zone->_portableType = spec.kind;
    zone->_pickupPoint = &pickup.transform();
    ReadComponentFields(*zone, Json{{"IsAbleToCustomers", spec.forCustomers}}, {});
    o.SetActive(true);
    return zone;
}

// A cash desk: an endless money tray customers pay onto, a cashier's marker, and (for tests
// that walk the player onto it) a trigger.
struct Desk {
    ContainerZone* zone = nullptr;
    CashMachineMarker* marker = nullptr;
    CollidersTrigger* trigger = nullptr;
    Container* tray() const { return zone->ZoneContainer(); }
    glm::vec3 pickup() const { return zone->_pickupPoint->position(); }
};

struct DeskSpec {
    glm::vec3 at{0.0f};
    int trayCapacity = 100;
    float transferSpeed = 0.0f;
    bool withTrigger = true;
    bool staffed = true;
};

inline Desk AddDesk(Scene& scene, const DeskSpec& spec) {
    GameObject& o = scene.CreateObject("CashDesk");
    o.SetActive(false);
    o.transform().SetPosition(spec.at);
    GameObject& pickup = scene.CreateObject("Pickup", &o.transform());
    pickup.transform().SetLocalPosition({0.0f, 0.0f, -1.5f});
    Desk desk;
    if (spec.withTrigger) {
        desk.trigger = o.AddComponent<CollidersTrigger>();
        desk.trigger->_layerToInteract = -1;
    }
    auto* tray = o.AddComponent<Container>();
    tray->_maxItems = spec.trayCapacity;
    tray->_portablesType = PortableType::Money;
    tray->_transferSpeed = spec.transferSpeed;
    tray->_isInfinityContainer = true;
    desk.zone = o.AddComponent<ContainerZone>();
    if (desk.trigger) desk.zone->_collidersTrigger = desk.trigger;
    desk.zone->_zoneContainer = tray;
    desk.zone->_portableType = PortableType::Money;
    desk.zone->_pickupPoint = &pickup.transform();
    ReadComponentFields(*desk.zone, Json{{"IsAbleToCustomers", true}}, {});
    desk.marker = o.AddComponent<CashMachineMarker>();
    desk.marker->_container = tray;
    desk.marker->_containerZone = desk.zone;
    o.SetActive(true);
    if (spec.staffed) desk.marker->AssignCashier();
    return desk;
}

// A gift-wrapping counter; `withShow` adds the box point above it, the confetti and the camera
// point its finished boxes are shown with.
struct GiftCounterSpec {
    glm::vec3 at{0.0f};
    GiftBox* boxTemplate = nullptr;
    bool withTrigger = true;
    bool withShow = true;
    bool staffed = true;
};

inline GiftBoxesZone* AddGiftCounter(Scene& scene, const GiftCounterSpec& spec) {
    GameObject& o = scene.CreateObject("GiftCounter");
    o.SetActive(false);
    o.transform().SetPosition(spec.at);
    GameObject& pickup = scene.CreateObject("Pickup", &o.transform());
    pickup.transform().SetLocalPosition({0.0f, 0.0f, -1.5f});
    GameObject* boxPoint = nullptr;
    GameObject* confetti = nullptr;
    if (spec.withShow) {
        boxPoint = &scene.CreateObject("BoxPoint", &o.transform());
        boxPoint->transform().SetLocalPosition({0.0f, 1.0f, 0.0f});
        confetti = &scene.CreateObject("Confetti", &o.transform());
    }
    CollidersTrigger* trigger = nullptr;
    if (spec.withTrigger) {
        trigger = o.AddComponent<CollidersTrigger>();
        trigger->_layerToInteract = -1;
    }
    auto* counter = o.AddComponent<GiftBoxesZone>();
    if (trigger) counter->_collidersTrigger = trigger;
    counter->_pickUpPoint = &pickup.transform();
    counter->_giftBoxPoint = boxPoint ? &boxPoint->transform() : &o.transform();
    if (spec.withShow) counter->_cameraShowPoint = &o.transform();
    counter->_giftBoxPref = spec.boxTemplate;
    if (confetti) counter->_confettiParticle = confetti->AddComponent<ParticleSystem>();
    o.SetActive(true);
    if (spec.staffed) counter->AssignCashier();
    return counter;
}

// A table case's name for gtest from readable words and numbers: "-40" -> "Minus40",
// "0.25" -> "0p25", anything else that is not a letter or digit -> "_". The same case always
// gets the same name, unlike gtest's dump of the parameter's bytes.
inline std::string CaseName(std::string_view text) {
    std::string out;
    for (char c : text) {
        if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) {
            out += c;
        } else if (c == '-') {
            out += "Minus";
        } else if (c == '.') {
            out += 'p';
        } else if (!out.empty() && out.back() != '_') {
            out += '_';
        }
    }
    while (!out.empty() && out.back() == '_') out.pop_back();
    return out.empty() ? std::string("Empty") : out;
}

// A number as a name part: shortest form up to 4 decimals, "NaN" and "Inf" spelled out.
inline std::string NumberName(double value) {
    if (std::isnan(value)) return "NaN";
    if (std::isinf(value)) return value < 0 ? "MinusInf" : "Inf";
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.4f", value);
    std::string text = buffer;
    while (text.back() == '0') text.pop_back();
    if (text.back() == '.') text.pop_back();
    return CaseName(text);
}

}  // namespace ts::test
