#pragma once
// A floor marker beside a conveyor that lights up while a toy head of the conveyor's colour can
// be bought in the constructor. The first time the shop has a given number of conveyors, the
// marker also glows once to point the player at the new constructor.
#include <string>
#include <vector>

#include "platform/Color.h"
#include "platform/Component.h"
#include "platform/Event.h"
#include "platform/Object.h"
#include "world/GameTypes.h"

namespace ts {

class ConstructorStates;
class ContainerZone;
class GameObject;
class Image;
class ToyPartButton;
class ToyTemplate;
class Zone;
class ZonesHandler;

class AbleToBuyIcons : public Component {
    TS_COMPONENT(AbleToBuyIcons)
public:
    Ref<Image> _fullToy;
    Ref<GameObject> _zoneFX;
    Ref<GameObject> _tipToBuy;
    PortableType _portableType = PortableType::BlueToy;
    Color _ableToBuyColor = Color::Green();
    // Fields:
    //   _fullToy         picture of a whole toy; a looping tween animation on the same object
    //   _zoneFX          floor effect, on while a head of this colour is affordable
    //   _tipToBuy        hint shown with the first highlight once the blue tutorial is done
    //   _portableType    colour of the conveyor the marker serves
    //   _ableToBuyColor  the picture's colour while highlighted

    // Preference keys: the first highlight shows once per number of conveyors.
    static constexpr const char* kFirstBoughtConveyorKey = "FirstBoughtConveyor";
    static constexpr const char* kBlueTutorialFinishedKey = "IsBlueTutorialFinished";

    void Fields(FieldSink& f) override;
    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    void Refresh();
    bool AnyAffordable() const { return _anyAffordable; }
    bool FirstHighlight() const { return _firstHighlight; }
    bool IsHighlighted() const { return _highlighted; }

private:
    void SetHighlight(bool on);
    void OnProductionStarted();
    void ListenToCashDesk(Zone* zone);

    Color _originalColor = Color::White();
    Ref<ZonesHandler> _zonesHandler;
    Ref<ToyTemplate> _toyTemplate;
    Ref<ConstructorStates> _constructorStates;
    std::vector<Ref<ToyPartButton>> _headButtons;
    std::vector<Ref<ToyPartButton>> _colourHeadButtons;
    bool _firstHighlight = false;
    bool _anyAffordable = false;
    bool _highlighted = false;

    struct ButtonListener {
        Ref<ToyPartButton> button;
        EventHandle handle;
    };
    struct DeskListener {
        Ref<ContainerZone> zone;
        EventHandle handle;
    };
    std::vector<ButtonListener> _buttonListeners;
    std::vector<DeskListener> _deskListeners;
    EventHandle _zoneRegisteredHandle;
    EventHandle _productionHandle;
};

}  // namespace ts
