#pragma once
// Opens the shop's doors: customers start coming a while after the scene starts. The guided
// first play starts the customers at its own moment; a shop without it opens with this.
#include "platform/Component.h"
#include "platform/Object.h"

namespace ts {

class CustomersHandler;

class ShopOpening : public Component {
    TS_COMPONENT(ShopOpening)
public:
    Ref<CustomersHandler> _customersHandler;
    float _openingDelay = 0.0f;
    // Fields:
    //   _customersHandler  the spawner to start (the scene's one when not set)
    //   _openingDelay      real seconds after the start before the first customer may come

    void Fields(FieldSink& f) override;
    void Start() override;

    bool IsOpen() const { return _opened; }

private:
    Routine Open(float delay);

    bool _opened = false;
};

}  // namespace ts
