#pragma once
// Scene objects that belong to a popup but live in the 3D world (the constructor's toy preview
// standing in front of the camera): switched on when the popup is shown, off when it hides.
#include <vector>

#include "platform/Component.h"
#include "platform/Event.h"
#include "platform/Object.h"

namespace ts {

class GameObject;
class Popup;
class Transform;

class PopupShowcase : public Component {
    TS_COMPONENT(PopupShowcase)
public:
    Ref<Popup> _popup;
    std::vector<Ref<GameObject>> _objects;
    Ref<Transform> _holder;
    // Fields:
    //   _popup    whose Shown and Hidden switch the objects
    //   _objects  what is on show while the popup is
    //   _holder   optional: the objects are carried by it, keeping their local pose (the main
    //             camera, so that the preview stands in front of it wherever it looks)

    void Fields(FieldSink& f) override;
    void Awake() override;
    void OnDestroy() override;

private:
    void SetShown(bool on);

    Ref<Popup> _listened;
    EventHandle _shownHandle;
    EventHandle _hiddenHandle;
};

}  // namespace ts
