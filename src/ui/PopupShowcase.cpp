/*
 * Switches a list of scene objects on and off with a popup. Awake first hangs them on the optional
 * holder, then subscribes and copies the popup's current state; later changes come through its
 * events.
 */
#include "ui/PopupShowcase.h"

#include "platform/Fields.h"
#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/Scene.h"
#include "platform/Transform.h"
#include "ui/Popup.h"

namespace ts {

TS_REGISTER_COMPONENT(PopupShowcase)

void PopupShowcase::Fields(FieldSink& f) {
    f("_popup", _popup);
    f("_objects", _objects);
    f("_holder", _holder);
}

void PopupShowcase::Awake() {
    if (Transform* holder = _holder.Get())
        for (const Ref<GameObject>& o : _objects)
            if (GameObject* go = o.Get()) go->transform().SetParent(holder, false);
    Popup* popup = _popup.Get();
    if (!popup) {
        WarnOnce("noPopup", "no _popup; its objects stay as they are");
        return;
    }
    // OnDestroy unsubscribes through this reference, so the handles go back to the popup they came
    // from even if _popup is changed meanwhile.
    _listened = popup;
    _shownHandle = popup->Shown.Add([this] { SetShown(true); });
    _hiddenHandle = popup->Hidden.Add([this] { SetShown(false); });
    // Events report changes only, so the starting state must be applied by hand.
    SetShown(popup->IsShown);
}

void PopupShowcase::OnDestroy() {
    if (Popup* popup = _listened.Get()) {
        popup->Shown.Remove(_shownHandle);
        popup->Hidden.Remove(_hiddenHandle);
    }
}

void PopupShowcase::SetShown(bool on) {
    for (const Ref<GameObject>& o : _objects)
        if (GameObject* go = o.Get()) go->SetActive(on);
}

}  // namespace ts
