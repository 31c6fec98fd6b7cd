#include "world/Container.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <string_view>

#include "platform/Fields.h"
#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/Scene.h"
#include "platform/Transform.h"
#include "platform/ui/Text.h"
#include "world/Money.h"

namespace ts {

TS_REGISTER_COMPONENT(Container)

namespace {

// Reserving for a huge designer capacity would itself be the crash; the list grows past this.
constexpr int kMaxReserve = 256;

bool Matches(PortableType kind, PortableType wanted) { return wanted == PortableType::Any || kind == wanted; }

}  // namespace

void Container::Fields(FieldSink& f) {
    f("_isPlayerContainer", _isPlayerContainer);
    f("_transferSpeed", _transferSpeed);
    f("_maxItems", _maxItems);
    f("_portablesType", _portablesType);
    f("_places", _places);
    f("_capacityText", _capacityText);
    f("_isInfinityContainer", _isInfinityContainer);
    f("_needToReplaceAfterChanged", _needToReplaceAfterChanged);
}

void Container::Awake() {
    if (_maxItems < 0) {
        WarnOnce("_maxItems<0", "_maxItems " + std::to_string(_maxItems) + " is negative; using 0");
        _maxItems = 0;
    }
    _items.reserve(static_cast<size_t>(std::min(_maxItems, kMaxReserve)));
}

void Container::Start() { UpdateCapacityText(); }

bool Container::TryAdd(IPortable* item, TransferType transferType) {
    Prune();  // every entry is live from here on, so the list's size is the count
    if (!item) return false;
    const int count = static_cast<int>(_items.size());
    if (!_isInfinityContainer && count >= _maxItems) return false;
    if (!Matches(item->GetPortableType(), _portablesType)) return false;
    const PortableRef ref(item);
    if (!ref) {
        WarnOnce("untracked", "TryAdd: the item is not a scene object; refused");
        return false;
    }
    for (const PortableRef& held : _items) {
        if (held.Id() == ref.Id()) {
            WarnOnce("twice", "an item it already holds was added again; refused");
            return false;
        }
    }

    if (!_isInfinityContainer || count < _maxItems) {
        _items.push_back(ref);
        // Ids only: the capture stays small enough for std::function to keep it inline, and a
        // container or item gone by the time of arrival is simply not announced.
        item->MoveTo(
            PlaceAt(_nextPlaceIndex), _transferSpeed,
            [self = Id(), itemId = ref.Id()] {
                auto* container = static_cast<Container*>(Object::Resolve(self));
                auto* arrived = dynamic_cast<IPortable*>(Object::Resolve(itemId));
                if (container && arrived) container->ItemArrived.Raise(arrived, container);
            },
            transferType, true);
    } else {
        // A full pile: a payment melts into a stack already on it. Anything it cannot keep (not
        // money, or no stack to take the value) is refused rather than reported as taken.
        auto* flying = dynamic_cast<Money*>(item);
        const int slot = flying ? AbsorbingSlot() : -1;
        if (slot < 0) return false;
        static_cast<Money*>(_items[static_cast<size_t>(slot)].Get())->Absorb(flying->GetCost());
        // It flies to the stack that took its value and goes back to the pool on landing.
        item->MoveTo(
            PlaceAt(slot), _transferSpeed,
            [itemId = ref.Id()] {
                if (auto* landed = dynamic_cast<IPortable*>(Object::Resolve(itemId))) landed->Release();
            },
            transferType, true);
    }
    AdvancePlaceIndex(true);
    UpdateCapacityText();
    return true;
}

IPortable* Container::Take(PortableType type) {
    Prune();
    if (_items.empty()) return nullptr;
    size_t chosen = _items.size() - 1;
    if (_isPlayerContainer) {
        // The most recent item of that kind, wherever it sits in the stack.
        bool found = false;
        for (size_t i = _items.size(); i-- > 0;) {
            if (Matches(_items[i]->GetPortableType(), type)) {
                chosen = i;
                found = true;
                break;
            }
        }
        if (!found) return nullptr;
    }
    IPortable* item = _items[chosen].Get();
    _items.erase(_items.begin() + static_cast<std::ptrdiff_t>(chosen));
    ItemTaken.Raise();
    _nextPlaceIndex = static_cast<int>(_items.size());
    ItemRemoved.Raise(item, this);
    UpdateCapacityText();
    return item;
}

bool Container::Contains(PortableType type) const {
    for (const PortableRef& ref : _items) {
        IPortable* item = ref.Get();
        if (item && Matches(item->GetPortableType(), type)) return true;
    }
    return false;
}

int Container::CountOf(PortableType type) const {
    if (type == PortableType::Any) return 0;
    int n = 0;
    for (const PortableRef& ref : _items) {
        IPortable* item = ref.Get();
        if (item && item->GetPortableType() == type) ++n;
    }
    return n;
}

int Container::Count() const {
    int n = 0;
    for (const PortableRef& ref : _items) n += ref ? 1 : 0;
    return n;
}

bool Container::HasFreeSpace() const { return Count() < _maxItems; }

int Container::SetMaxItems(int n) {
    if (n < 0) {
        WarnOnce("SetMaxItems<0", "SetMaxItems(" + std::to_string(n) + ") is negative; using 0");
        n = 0;
    }
    _maxItems = n;
    _items.reserve(static_cast<size_t>(std::min(n, kMaxReserve)));
    // The label shows the capacity too, so a booster's 100 is visible at once.
    UpdateCapacityText();
    return n;
}

void Container::ReserveRoom(int n) {
    if (n > 0) _items.reserve(static_cast<size_t>(std::min(n, kMaxReserve)));
}

std::vector<IPortable*> Container::GetItems() const {
    std::vector<IPortable*> out;
    out.reserve(_items.size());
    for (const PortableRef& ref : _items)
        if (IPortable* item = ref.Get()) out.push_back(item);
    return out;
}

void Container::ReleaseAll() {
    const int n = Count();
    for (int i = 0; i < n; ++i)
        if (IPortable* item = Take(_portablesType)) item->Release();
}

void Container::ReplaceAll() {
    if (!_needToReplaceAfterChanged) return;
    Prune();
    for (size_t i = 0; i < _items.size(); ++i)
        if (IPortable* item = _items[i].Get())
            item->MoveTo(PlaceAt(static_cast<int>(i)), _transferSpeed, nullptr, TransferType::MoveTo, false);
}

void Container::PlaceImmediately(IPortable* item) {
    Prune();
    const PortableRef ref(item);
    if (!ref) return;
    _items.push_back(ref);
    item->MoveTo(PlaceAt(_nextPlaceIndex), 0.0f, nullptr, TransferType::MoveTo, false);
    // No ItemArrived (nothing flew in), but the index advances as in TryAdd, Filled included:
    // a cash desk restored full shows its full-tray popup.
    AdvancePlaceIndex(true);
    UpdateCapacityText();
}

void Container::UpdateCapacityText() {
    Text* label = _capacityText.Get();
    if (!label) return;
    // Formatted in place: the label's string keeps its capacity, so this does not allocate.
    char buffer[32];
    const int length = std::snprintf(buffer, sizeof(buffer), "%d/%d", Count(), _maxItems);
    if (length <= 0) return;
    label->SetText(std::string_view(buffer, static_cast<size_t>(length)));
}

Transform* Container::PlaceAt(int index) {
    if (_places.empty() || index < 0) return &transform();
    if (index < static_cast<int>(_places.size())) {
        if (Transform* place = _places[static_cast<size_t>(index)].Get()) return place;
        WarnOnce("nullPlace", "_places[" + std::to_string(index) + "] is missing; using the container's own transform");
        return &transform();
    }
    return ExtraPlace(index);
}

int Container::AbsorbingSlot() const {
    // The stack at the place index while it is small; otherwise the next small one in turn, so
    // payments still spread over the pile; when every stack is large already, the one at the
    // index takes it anyway: the value must land somewhere.
    const int n = static_cast<int>(_items.size());
    if (n == 0) return -1;
    const int start = _nextPlaceIndex >= 0 && _nextPlaceIndex < n ? _nextPlaceIndex : 0;
    int fallback = -1;
    for (int i = 0; i < n; ++i) {
        const int slot = (start + i) % n;
        const auto* money = dynamic_cast<const Money*>(_items[static_cast<size_t>(slot)].Get());
        if (!money) continue;
        if (money->CanAbsorb()) return slot;
        if (fallback < 0) fallback = slot;
    }
    return fallback;
}

void Container::Prune() {
    const size_t before = _items.size();
    std::erase_if(_items, [](const PortableRef& ref) { return !ref; });
    if (_items.size() == before) return;
    // Someone else destroyed an item: the same bookkeeping as a Take, without the events (there
    // is no item left to hand to them).
    _nextPlaceIndex = Count();
    UpdateCapacityText();
}

void Container::AdvancePlaceIndex(bool raiseFilled) {
    ++_nextPlaceIndex;
    if (_nextPlaceIndex < _maxItems) return;
    // Reset before raising, so a listener that adds at once gets a valid slot.
    _nextPlaceIndex = 0;
    if (raiseFilled) Filled.Raise();
}

Transform* Container::ExtraPlace(int index) {
    Transform* last = _places.back().Get();
    if (!last) {
        WarnOnce("nullPlace", "the last of _places is missing; using the container's own transform");
        return &transform();
    }
    const size_t slot = static_cast<size_t>(index) - _places.size();
    if (slot < _extraPlaces.size()) {
        if (Transform* t = _extraPlaces[slot].Get()) return t;
    } else {
        _extraPlaces.resize(slot + 1);
    }
    Transform* prev = _places.size() >= 2 ? _places[_places.size() - 2].Get() : nullptr;
    const glm::vec3 step = prev ? last->position() - prev->position() : glm::vec3(0.0f, kExtraSlotStep, 0.0f);
    // Kept inside the container's own hierarchy so the slot moves and dies with it.
    Transform* parent = last->parent();
    if (!parent || !parent->IsChildOf(transform())) parent = &transform();
    GameObject& go = scene().CreateObject(gameObject().name + " place " + std::to_string(index), parent);
    go.transform().SetPosition(last->position() + step * static_cast<float>(slot + 1));
    go.transform().SetRotation(last->rotation());
    _extraPlaces[slot] = &go.transform();
    return &go.transform();
}

}  // namespace ts
