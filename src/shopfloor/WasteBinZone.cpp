#include "shopfloor/WasteBinZone.h"

#include "platform/Fields.h"
#include "platform/Log.h"
#include "world/Container.h"

namespace ts {

TS_REGISTER_COMPONENT(WasteBinZone)

void WasteBinZone::Fields(FieldSink& f) { f("_container", _container); }

void WasteBinZone::OnEnable() {
    Container* container = _container.Get();
    if (!container) {
        WarnOnce("NoContainer", "no _container");
        return;
    }
    _listened = container;
    _arrivedHandle = container->ItemArrived.Add([](IPortable* item, Container* into) { Discard(item, into); });
}

void WasteBinZone::OnDisable() {
    if (Container* container = _listened.Get()) container->ItemArrived.Remove(_arrivedHandle);
    _listened = nullptr;
}

void WasteBinZone::Discard(IPortable* arrived, Container* into) {
    if (!arrived || !into) return;
    // Take hands back the bin's last item, which is not the one that landed when several are
    // thrown in at once. Everything above it goes too (it was bound for the bin anyway), so the
    // one that landed never stays behind.
    for (int left = into->Count(); left > 0; --left) {
        IPortable* taken = into->Take(arrived->GetPortableType());
        if (!taken) return;
        const bool wasArrived = taken == arrived;
        taken->Release();
        if (wasArrived) return;
    }
}

}  // namespace ts
