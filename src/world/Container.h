#pragma once
// An ordered holder of portable items: the character's back stack, a shelf, a conveyor tray, a
// cash desk's money pile, a customer's basket, a carrier's stack. It decides whether it takes
// one more item and where the item sits; the item flies there itself.
#include <vector>

#include "platform/Component.h"
#include "platform/Event.h"
#include "platform/Object.h"
#include "world/GameTypes.h"
#include "world/IPortable.h"
#include "world/PortableRef.h"

namespace ts {

class Text;
class Transform;

class Container : public Component {
    TS_COMPONENT(Container)
public:
    // _isPlayerContainer: the character's own stack; Take then looks for the kind asked for.
    // _transferSpeed: seconds an incoming item's flight takes (a duration, despite the name).
    // _maxItems: capacity, and the number of place slots in use.
    // _portablesType: accepted kind; Any accepts every kind.
    // _places: slot transforms, oldest item first. When the capacity outgrows the list (the stack
    //   booster raises it to 100), further slots are made on demand, continuing the column past
    //   the last place at the spacing of the last two (straight up by kExtraSlotStep when there
    //   is a single place). With no places at all, items sit at the container's own transform.
    // _capacityText: optional "count/max" label.
    // _isInfinityContainer: a money pile that never refuses money: once full, each further stack
    //   adds its value to a stack already there and goes back to the pool when it lands.
    // _needToReplaceAfterChanged: ReplaceAll re-seats items only when set.
    bool _isPlayerContainer = false;
    float _transferSpeed = 0.3f;
    int _maxItems = 0;
    PortableType _portablesType = PortableType::Any;
    std::vector<Ref<Transform>> _places;
    Ref<Text> _capacityText;
    bool _isInfinityContainer = false;
    bool _needToReplaceAfterChanged = false;

    // Spacing of made-up slots above a single place, in the place's parent space.
    static constexpr float kExtraSlotStep = 0.3f;

    Event<> Filled;
    Event<> ItemTaken;
    Event<IPortable*, Container*> ItemArrived;
    Event<IPortable*, Container*> ItemRemoved;

    void Fields(FieldSink& f) override;
    void Awake() override;
    void Start() override;

    // Accepts the item and sends it flying to its place; false (and nothing changes) when refused.
    bool TryAdd(IPortable* item, TransferType transferType);
    // Removes and returns one item, or nullptr. The pointer is for the caller's next step (usually
    // TryAdd elsewhere); keep a PortableRef to hold on to it longer.
    IPortable* Take(PortableType type);
    bool Contains(PortableType type) const;
    // Items of exactly this kind; Any counts nothing.
    int CountOf(PortableType type) const;
    int Count() const;
    bool HasFreeSpace() const;
    int SetMaxItems(int n);
    // Makes room for up to n items ahead of time (the most this container will be allowed), so
    // that raising its capacity later does not allocate.
    void ReserveRoom(int n);
    // A copy of the items in order, oldest first.
    std::vector<IPortable*> GetItems() const;
    // Calls fn(IPortable*) for each item in order, oldest first, without making a list (for
    // per-frame readers). fn must not add or take items.
    template <class Fn>
    void ForEachItem(Fn&& fn) const {
        for (const PortableRef& ref : _items)
            if (IPortable* item = ref.Get()) fn(item);
    }
    void ReleaseAll();
    void ReplaceAll();
    // Appends without checks or events, landing at once (restoring a saved game).
    void PlaceImmediately(IPortable* item);
    void UpdateCapacityText();

    int NextPlaceIndex() const { return _nextPlaceIndex; }
    // The slot an item at list position `index` flies to (see _places above).
    Transform* PlaceAt(int index);

private:
    // Drops entries whose item was destroyed by someone else, as a silent Take would.
    void Prune();
    // List position of the stack on a full money pile that takes the next payment's value; -1
    // when no stack there can.
    int AbsorbingSlot() const;
    void AdvancePlaceIndex(bool raiseFilled);
    Transform* ExtraPlace(int index);

    std::vector<PortableRef> _items;
    int _nextPlaceIndex = 0;
    // Slots made past the end of _places; entry i serves index _places.size() + i.
    std::vector<Ref<Transform>> _extraPlaces;
};

}  // namespace ts
