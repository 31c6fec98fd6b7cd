/*
 * Fills and toggles the parts of a customer's overhead bubble. The shopping call changes only the
 * wished toy's sprite and count, the cash-out and gift calls switch parts on or off, and hiding
 * turns off the whole holder and may spawn a copy of an emoji template. Each part is checked
 * before use, so a bubble that lacks one still updates the rest.
 */
#include "customers/CustomerIndicators.h"

#include <algorithm>
#include <cstdio>

#include "platform/Fields.h"
#include "platform/GameObject.h"
#include "platform/Random.h"
#include "platform/Scene.h"
#include "platform/media/ParticleSystem.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "world/Container.h"

namespace ts {

TS_REGISTER_COMPONENT(CustomerIndicators)

namespace {
template <class T>
void SetShown(const Ref<T>& part, bool shown) {
    if (T* p = part.Get()) p->gameObject().SetActive(shown);
}
}  // namespace

void CustomerIndicators::Fields(FieldSink& f) {
    f("_indicatorsHolder", _indicatorsHolder);
    f("_currentItemInShopList", _currentItemInShopList);
    f("_cashOut", _cashOut);
    f("_giftZone", _giftZone);
    f("_currentItemsText", _currentItemsText);
    f("_emoji", _emoji);
}

void CustomerIndicators::ShowShopping(const Container& inventory, const std::vector<PortableType>& shopList,
                                      const std::vector<PortableType>& fullShopList) {
    if (shopList.empty()) return;
    const PortableType wish = shopList.front();
    if (Image* icon = _currentItemInShopList.Get()) {
        const int kind = static_cast<int>(wish);
        // The kind indexes the name table, so a value outside it keeps the old sprite instead of
        // reading past the end.
        if (kind >= 0 && kind < EnumCount<PortableType>()) icon->SetSprite(EnumInfo<PortableType>::names[kind]);
    }
    if (Text* label = _currentItemsText.Get()) {
        const long wanted = std::count(fullShopList.begin(), fullShopList.end(), wish);
        // A fixed buffer: the label changes every time a toy is taken, without touching the heap.
        char buffer[32];
        // With one toy of the wished kind held and three of it in fullShopList, the label reads
        // "1/3".
        std::snprintf(buffer, sizeof buffer, "%d/%ld", inventory.CountOf(wish), wanted);
        label->SetText(buffer);
    }
}

void CustomerIndicators::ShowCashOut() {
    SetShown(_currentItemInShopList, false);
    SetShown(_currentItemsText, false);
    SetShown(_giftZone, false);
    SetShown(_cashOut, true);
}

void CustomerIndicators::ShowGift() {
    SetShown(_currentItemInShopList, false);
    SetShown(_currentItemsText, false);
    SetShown(_giftZone, true);
}

void CustomerIndicators::Hide(bool isSuccess) {
    SetShown(_indicatorsHolder, false);
    if (isSuccess || _emoji.empty()) return;
    // The size is the upper bound, so the index relies on Range leaving that bound out: three
    // effects give 0 to 2. The empty check above keeps the range from being empty.
    const int i = Random::Global().Range(0, static_cast<int>(_emoji.size()));
    ParticleSystem* original = _emoji[static_cast<size_t>(i)].Get();
    if (!original) return;
    // A child of the bubble; should the bubble sit under the hidden holder, of the holder's parent,
    // so the emoji is not hidden with it.
    Transform* parent = &transform();
    if (!gameObject().activeInHierarchy())
        if (Image* holder = _indicatorsHolder.Get()) parent = holder->transform().parent();
    ParticleSystem* emoji = scene().Instantiate(*original, parent);
    if (!emoji) return;
    emoji->gameObject().SetActive(true);
    // Set after parenting, so the emoji appears at the cash icon whichever parent was chosen.
    if (const Image* cash = _cashOut.Get()) emoji->transform().SetPosition(cash->transform().position());
    // An effect that activation has already started is not started again.
    if (!emoji->isPlaying()) emoji->Play();
}

}  // namespace ts
