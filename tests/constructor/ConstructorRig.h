#pragma once
// The constructor scene (ConstructorScene.h) loaded into a test, with handles on its parts and
// helpers that open the screen, tap and look at what the preview shows.
#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "ConstructorScene.h"
#include "constructor/ConstructorStates.h"
#include "constructor/ConstructorTutorial.h"
#include "constructor/SnapScrolling.h"
#include "constructor/TerminalPopup.h"
#include "constructor/ToyButtonsHandler.h"
#include "constructor/ToyBuyButton.h"
#include "constructor/ToyPart.h"
#include "constructor/ToyPartButton.h"
#include "constructor/ToyTemplate.h"
#include "platform/Log.h"
#include "platform/Preferences.h"
#include "platform/Scene.h"
#include "platform/SceneLoader.h"
#include "platform/TweenAnimation.h"
#include "platform/ui/Button.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Image.h"
#include "platform/ui/Outline.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "world/Player.h"
#include "world/Toy.h"
#include "TestSupport.h"

namespace ts::test {

class ConstructorRig : public ::testing::Test {
protected:
    void Build(const RigOptions& options = {}) {
        Log::ResetOnceKeys();
        opts = options;
        LoadSceneJson(scene, SceneJson(), "constructor-rig.json");
        popup = scene.FindObjectOfType<TerminalPopup>();
        states = scene.FindObjectOfType<ConstructorStates>();
        toyTemplate = scene.FindObjectOfType<ToyTemplate>();
        tutorial = scene.FindObjectOfType<ConstructorTutorial>();
        handler = scene.FindObjectOfType<ToyButtonsHandler>();
        player = scene.FindObjectOfType<Player>();
        ASSERT_TRUE(popup && states && toyTemplate && player);
        scene.Step(kDt);  // everything has started, as in a running game
    }

    Json SceneJson() const { return ConstructorScene{opts}.SceneJson(); }

    // ---- driving ----

    void Seconds(float s) {
        for (float t = 0; t < s - 1e-4f; t += kDt) scene.Step(kDt);
    }
    EventSystem& events() { return scene.System<EventSystem>(); }
    void Press(glm::vec2 p) {
        events().PointerDown(0, p);
        scene.Step(kDt);
    }
    void Release(glm::vec2 p) {
        events().PointerUp(0, p);
        scene.Step(kDt);
    }
    void Tap(glm::vec2 p) {
        Press(p);
        Release(p);
    }
    // A tap on the middle of a widget.
    static glm::vec2 CentreOf(const Component& c) {
        const auto* rt = c.gameObject().GetComponent<RectTransform>();
        return rt ? rt->UiCenter() : glm::vec2(0.0f);
    }

    // Opens the screen the way a conveyor of `type` does and lets it settle (restore delay and
    // slide). The returned counter says how many toys this opening was handed.
    std::vector<Toy*>& Open(PortableType type) {
        handed.emplace_back();
        const size_t slot = handed.size() - 1;
        popup->Open([this, slot](Toy* toy) { handed[slot].push_back(toy); }, type);
        Seconds(0.6f);
        return handed[slot];
    }
    void PressStart() { states->_startProduction->Click(); }

    ToyPartButton* Btn(PartOriginal o, PartType t = PartType::Head) const {
        GameObject* go = scene.FindObjectByStableId(ButtonId(o, t));
        return go ? go->GetComponent<ToyPartButton>() : nullptr;
    }
    ToyPart* PartOf(PartOriginal o, PartType t) const {
        GameObject* go = scene.FindObjectByStableId(PartId(o, t));
        return go ? go->GetComponent<ToyPart>() : nullptr;
    }
    // Characters with at least one part on in the preview holders.
    std::set<PartOriginal> ShownCharacters() const {
        std::set<PartOriginal> out;
        for (const auto* list : {&toyTemplate->_heads, &toyTemplate->_bodies, &toyTemplate->_legs})
            for (const Ref<ToyPart>& p : *list)
                if (p && p->gameObject().activeSelf()) out.insert(p->_partOriginal);
        return out;
    }
    std::string PriceText() const { return toyTemplate->_priceText->text; }
    // The floating price-difference labels now under the price.
    std::vector<Text*> DifferenceLabels() const {
        std::vector<Text*> out;
        for (Transform* child : toyTemplate->_priceText->transform().children())
            if (!child->gameObject().isDestroyed())
                if (Text* t = child->gameObject().GetComponent<Text>()) out.push_back(t);
        return out;
    }
    Preferences& prefs() { return scene.preferences(); }

    Scene scene;
    RigOptions opts;
    TerminalPopup* popup = nullptr;
    ConstructorStates* states = nullptr;
    ToyTemplate* toyTemplate = nullptr;
    ConstructorTutorial* tutorial = nullptr;
    ToyButtonsHandler* handler = nullptr;
    Player* player = nullptr;
    std::deque<std::vector<Toy*>> handed;
    LogCapture logged{LogLevel::Warning};
    std::vector<std::string>& warnings = logged.lines;
};

}  // namespace ts::test
