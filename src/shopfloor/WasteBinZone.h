#pragma once
// Destroys whatever lands in its container: money goes back to its pool, toys and boxes are
// destroyed. The bin never keeps anything.
#include "platform/Component.h"
#include "platform/Event.h"

namespace ts {

class Container;
class IPortable;

class WasteBinZone : public Component {
    TS_COMPONENT(WasteBinZone)
public:
    // _container: the container items are thrown into.
    Ref<Container> _container;

    void Fields(FieldSink& f) override;
    void OnEnable() override;
    void OnDisable() override;

private:
    static void Discard(IPortable* arrived, Container* into);

    Ref<Container> _listened;
    EventHandle _arrivedHandle;
};

}  // namespace ts
