#pragma once
// A small scene for the ad side of the game, written as a scene file: the SDK settings, the two
// ad units and, when asked, the ad coordinator, the screen boosters' coordinator and the zone
// registry. The network's fill rate and latencies are the rig's options, so each test sets the
// network up the way it needs.
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "monetisation/Interstitial.h"
#include "monetisation/Rewarded.h"
#include "platform/Fields.h"
#include "platform/Log.h"
#include "platform/Random.h"
#include "platform/Scene.h"
#include "platform/SceneLoader.h"
#include "platform/sdk/AdNetwork.h"
#include "TestSupport.h"

namespace ts::test {

inline constexpr float kAdsDt = 0.125f;  // exact in binary, so waits end on a frame

struct AdsRigOptions {
    float fillRate = 1.0f;
    float loadLatency = 0.0f;
    float initLatency = 0.0f;
    float interstitialSeconds = 2.0f;
    float rewardedSeconds = 3.0f;
    std::string consent = "Unknown";
    Json extraObjects = Json::array();
    Json prefabs = Json::array();
};

class AdsRig : public ::testing::Test {
protected:
    void Build(const AdsRigOptions& options = {}) {
        Log::ResetOnceKeys();
        Random::Global().Seed(3);
        scene.System<AdNetwork>().Seed(3);
        Json objects = Json::array({
            {{"id", "sdk"},
             {"name", "SdkSettings"},
             {"components",
              {{{"type", "SdkSettings"},
                {"_sdkKey", std::string(86, 'k')},
                {"_privacyPolicyUrl", "https://toyshop.example/privacy"},
                {"_storeUrl", "https://toyshop.example/store"},
                {"_initLatency", options.initLatency},
                {"_fillRate", options.fillRate},
                {"_loadLatency", options.loadLatency},
                {"_interstitialSeconds", options.interstitialSeconds},
                {"_rewardedSeconds", options.rewardedSeconds},
                {"_consentDialogState", options.consent}}}}},
            {{"id", "ads"}, {"name", "Ads"}, {"components", {{{"type", "ADS"}, {"_bannerAdUnitId", "00000000000000bb"}}}}},
            {{"id", "interstitial"},
             {"name", "InterstitialAd"},
             {"components", {{{"type", "Interstitial"}, {"_adUnitId", "00000000000000aa"}}}}},
            {{"id", "rewarded"}, {"name", "RewardedAd"}, {"components", {{{"type", "Rewarded"}, {"_adUnitId", "00000000000000cc"}}}}},
        });
        for (const Json& o : options.extraObjects) objects.push_back(o);
        LoadSceneJson(scene, Json{{"layers", {{"Player", 3}}}, {"objects", objects}, {"prefabs", options.prefabs}}, "ads-rig.json");
        Step();  // Start: the SDK initialises, the units ask for their first ads
    }

    void Step(int frames = 1) {
        for (int i = 0; i < frames; ++i) scene.Step(kAdsDt);
    }
    void StepSeconds(float s) {
        for (float t = 0; t < s - 1e-4f; t += kAdsDt) scene.Step(kAdsDt);
    }
    // Steps until `done` or `limit` seconds.
    template <class Pred>
    bool StepUntil(Pred done, float limit = 30.0f) {
        for (float t = 0; t < limit; t += kAdsDt) {
            if (done()) return true;
            scene.Step(kAdsDt);
        }
        return done();
    }

    AdNetwork& network() { return scene.System<AdNetwork>(); }
    Interstitial& interstitial() { return *scene.FindObjectByStableId("interstitial")->GetComponent<Interstitial>(); }
    Rewarded& rewarded() { return *scene.FindObjectByStableId("rewarded")->GetComponent<Rewarded>(); }
    template <class T>
    T& Get(std::string_view id) {
        return *scene.FindObjectByStableId(id)->GetComponent<T>();
    }

    Scene scene;
    LogCapture logged{LogLevel::Warning};
    std::vector<std::string>& warnings = logged.lines;
};

}  // namespace ts::test
