#pragma once
// A customer's overhead bubble: the toy it wants next with how many of that kind it has and
// wants, or the cash icon on the way to pay, or the gift icon on the way to the wrapping
// counter; an emoji when it leaves unhappy.
#include <vector>

#include "platform/Component.h"
#include "world/GameTypes.h"

namespace ts {

class Container;
class Image;
class ParticleSystem;
class Text;

class CustomerIndicators : public Component {
    TS_COMPONENT(CustomerIndicators)
public:
    Ref<Image> _indicatorsHolder;
    Ref<Image> _currentItemInShopList;
    Ref<Image> _cashOut;
    Ref<Image> _giftZone;
    Ref<Text> _currentItemsText;
    std::vector<Ref<ParticleSystem>> _emoji;
    // Fields:
    //   _indicatorsHolder       the whole bubble
    //   _currentItemInShopList  icon of the wished toy; its sprite is the kind's name
    //   _cashOut                cash icon; also where an unhappy emoji appears
    //   _giftZone               gift icon
    //   _currentItemsText       "held/wanted" of the wished kind
    //   _emoji                  effects one of which is spawned when a customer leaves unhappy

    void Fields(FieldSink& f) override;

    // The wish is shopList's first entry; the label counts that kind in `inventory` and in
    // `fullShopList`. An empty list leaves the bubble as it is.
    void ShowShopping(const Container& inventory, const std::vector<PortableType>& shopList,
                      const std::vector<PortableType>& fullShopList);
    void ShowCashOut();
    void ShowGift();
    void Hide(bool isSuccess);
};

}  // namespace ts
