#include "progression/ConveyorsRunningAtStart.h"

#include <string>
#include <vector>

#include "constructor/ToyPartButton.h"
#include "constructor/ToyTemplate.h"
#include "persistence/SaveLoadSystem.h"
#include "platform/Enum.h"
#include "platform/Fields.h"
#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/Scene.h"
#include "shopfloor/ConveyorZone.h"
#include "world/Toy.h"
#include "world/ZonesHandler.h"

namespace ts {

TS_REGISTER_COMPONENT(ConveyorsRunningAtStart)

namespace {

// An inactive copy of a built design, under the design's own name.
Toy* CopyOfDesign(Scene& scene, Toy& design) {
    GameObject& copy = scene.Instantiate(design.gameObject());
    copy.name = design.gameObject().name;
    return copy.GetComponent<Toy>();
}

}  // namespace

void ConveyorsRunningAtStart::Fields(FieldSink& f) { f("_ownedParts", _ownedParts); }

void ConveyorsRunningAtStart::Update() {
    SetEnabled(false);  // once
    Scene& s = scene();
    ZonesHandler* zones = s.FindObjectOfType<ZonesHandler>();
    ToyTemplate* t = s.FindObjectOfType<ToyTemplate>(true);
    if (!zones || !t) {
        Log::WarnOnce("ConveyorsRunningAtStart.Missing",
                      gameObject().Path() + ": no ZonesHandler or no ToyTemplate in the scene; no conveyor started");
        return;
    }
    for (const Ref<ToyPartButton>& ref : _ownedParts)
        if (ToyPartButton* part = ref.Get()) part->Unlock(true);
    // The template is the constructor's preview: it is put back as it was, parts hidden, so the
    // first terminal opened later sets it up as usual.
    const PortableType shown = t->_currentType;
    for (PortableType kind : SaveLoadSystem::kChainKinds) {
        std::vector<ConveyorZone*> conveyors = zones->GetConveyors(kind);
        std::erase_if(conveyors, [](ConveyorZone* c) { return !ZonesHandler::IsUsable(c); });
        if (conveyors.empty()) continue;
        Transform* head = t->HeadToRestore(kind);
        if (!head) {
            Log::WarnOnce("ConveyorsRunningAtStart.NoHead:" + EnumName(kind),
                          gameObject().Path() + ": no owned head for the " + EnumName(kind) +
                              " conveyors; they wait for the player");
            continue;
        }
        t->_currentType = kind;
        t->OnPartSnapped(*head, true, true);
        // One toy per line, as the restore builds them: a line owns the design it copies. The
        // first is built from the preview, the others are copies of it, a handful of objects
        // each instead of another pass through every part of the preview.
        Toy* built = nullptr;
        for (ConveyorZone* c : conveyors) {
            Toy* toy = built ? CopyOfDesign(s, *built) : t->BuildToy();
            if (!toy) continue;
            if (!built) built = toy;
            c->StartProduction(toy);
            ++_started;
        }
    }
    t->HideAllParts();
    t->_currentType = shown;
}

}  // namespace ts
