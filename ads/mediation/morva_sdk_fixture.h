// ads/mediation/morva_sdk_fixture.h
// A world for the ad manager: the ad world, a content folder with a cross-promotion
// template, and a manager built with a Google Play build's unit ids.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "ads/mediation/mediation_fixture.h"
#include "ads/mediation/morva_sdk.h"
#include "ads/mediation/register_types.h"
#include "ads/promo/register_types.h"
#include "engine/scene/scene_manager.h"
#include "engine/scene/scene_test_fixture.h"
#include "engine/ui/register_types.h"

namespace ads::testing {

// The promotion panel as the manager expects it: a CrossPromo under a canvas, with its
// title and picture elements.
inline const char* kCrossPromoTemplate = R"({ "objects": [
  { "name": "MorvaCrossPromo", "position": [5, 6, 7],
    "components": [ { "type": "Canvas", "enabled": false } ],
    "children": [
      { "name": "Promo",
        "components": [ { "type": "CanvasGroup", "alpha": 0 },
                        { "type": "CrossPromo", "txtTitle": "/MorvaCrossPromo/Promo/_t8t_title",
                          "imgPromo512": "/MorvaCrossPromo/Promo/_promo512" } ],
        "children": [ { "name": "_t8t_title", "components": [ { "type": "Text" } ] },
                      { "name": "_promo512", "components": [ { "type": "RawImage" } ] } ] } ] } ] })";

inline AdSequence sequence(std::vector<AdNetwork> networks, AdNetwork failOver = AdNetwork::EMPTY,
                           AdNetwork failOver2 = AdNetwork::EMPTY, bool skipFirst = false) {
    AdSequence s;
    s.adSequence = std::move(networks);
    s.failOver = failOver;
    s.failOver2 = failOver2;
    s.skipFirst = skipFirst;
    return s;
}

struct SdkWorld : AdWorld {
    engine::testing::ContentDir content;

    SdkWorld() {
        engine::registerUiTypes();
        registerPromoTypes();
        registerMediationTypes();
        content.write("build.json", R"({"scenes": ["Yard"]})");
        content.write("scenes/Yard.json", R"({"objects": []})");
        content.write("templates/CrossPromo.json", kCrossPromoTemplate);
        world.service<engine::SceneManager>().setContent(content.root);
    }

    // A manager with the given sequences; `setup` changes anything else before it wakes.
    MorvaSdk& sdk(std::vector<AdSequence> sequences = {}, const std::function<void(MorvaSdk&)>& setup = nullptr) {
        engine::SceneObject& o = world.CreateObject("MorvaSdk");
        o.SetActive(false);
        auto* s = o.AddComponent<MorvaSdk>();
        s->adSequences = std::move(sequences);
        s->MorvaCrossPromo.path = "templates/CrossPromo.json";
        s->gpMoreFunURL = "https://play.example.com/store/apps/developer?id=Maker";
        s->gpAdmobBannerID = "gp-banner";
        s->gpAdmobInterstitialID = "gp-interstitial";
        s->gpAdmobHouseInterstitialID = "gp-house";
        s->gpAdmobRewardedID = "gp-rewarded";
        s->gpUnityAdsID = "game-1";
        s->amAdmobBannerID = "am-banner";
        s->amAdmobInterstitialID = "am-interstitial";
        s->amAdmobHouseInterstitialID = "am-house";
        s->amAdmobRewardedID = "am-rewarded";
        if (setup) setup(*s);
        o.SetActive(true);
        return *s;
    }

    // The lines one request writes; the request itself never waits for a frame.
    std::vector<std::string> request(MorvaSdk& s, int id) {
        log.clear();
        s.ShowSequence(id);
        return lines();
    }

    // Display-ad loads asked for, as "kind unit", in order.
    std::vector<std::string> displayRequests() const {
        std::vector<std::string> out;
        for (auto& e : traced("ad-request"))
            if (e["service"] == "display") out.push_back(e["kind"].get<std::string>() + " " + e["unit"].get<std::string>());
        return out;
    }
    int displayRequestsFor(const std::string& unit) const {
        int n = 0;
        for (auto& e : traced("ad-request")) n += e["service"] == "display" && e["unit"] == unit;
        return n;
    }
    // The full-screen ad up now: the display ad's unit or the video placement, "" for none.
    std::string onScreen() const {
        if (auto* o = world.findService<engine::DisplayAds>()->overlay()) return o->unit;
        if (auto* o = world.findService<engine::VideoAds>()->overlay()) return o->kind;
        return "";
    }
};

}  // namespace ads::testing
