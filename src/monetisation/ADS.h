#pragma once
// Starts the advertising SDK when the scene starts and, once it is up, shows the banner at the
// bottom of the screen.
#include <string>

#include "platform/Component.h"
#include "platform/Event.h"

namespace ts {

class AdNetwork;

class ADS : public Component {
    TS_COMPONENT(ADS)
public:
    std::string _bannerAdUnitId;
    // Fields:
    //   _bannerAdUnitId   the banner unit's identifier (16 hexadecimal characters)

    static constexpr const char* kUserId = "USER_ID";

    void Fields(FieldSink& f) override;
    void Start() override;
    void OnDestroy() override;

private:
    void OnInitialized();
    AdNetwork* _network = nullptr;
    EventHandle _initialized;
};

}  // namespace ts
