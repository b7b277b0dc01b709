// ads/mediation/morva_sdk.h
// The game's one ad manager: shows the next network of a show sequence with up to two
// fall-backs, the banner, rewarded video from both ad services and the maker's own
// cross-promotion, and hands out the rate and more-games links. It lives across scene loads
// and is reached through MorvaSdk::Instance().
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "ads/mediation/ad_mob.h"
#include "ads/mediation/ad_network.h"
#include "ads/mediation/ad_sequence.h"
#include "ads/mediation/android_store.h"
#include "ads/mediation/banner_size.h"
#include "ads/promo/cross_promo.h"
#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/reflect/reflect.h"
#include "engine/scene/template_ref.h"
#include "engine/services/ad_types.h"
#include "engine/services/analytics.h"

namespace ads {

// Usage contract:
// - The first manager created becomes the instance, initialises and is kept across scene
//   loads together with its cross-promotion panel; a later copy destroys its own object.
// - Initialisation runs once: links, the store's unit ids, the panel, the banner if asked
//   for, and the first request of every display-ad kind the sequences name, in the order
//   the kinds first appear.
// - ShowSequence advances the sequence's rotation whether or not its network showed.
//   An id outside the list, or a sequence with no network, shows nothing.
// - Showing is not gated by the remote ad switch.
class MorvaSdk final : public engine::Component {
public:
    MorvaSdk();
    ~MorvaSdk() override;

    std::vector<AdSequence> adSequences;   // a sequence id is an index here
    bool admobBanner = false;              // false: no banner, ShowBanner/HideBanner do nothing
    BannerSize admobBannerSize = BannerSize::SmartBanner;
    engine::AdPosition admobBannerPosition = engine::AdPosition::Top;
    std::string gpMoreFunURL;
    std::string gpAdmobBannerID, gpAdmobInterstitialID, gpAdmobHouseInterstitialID, gpAdmobRewardedID;
    std::string gpUnityAdsID;
    std::string amAdmobBannerID, amAdmobInterstitialID, amAdmobHouseInterstitialID, amAdmobRewardedID;
    engine::TemplateRef MorvaCrossPromo;   // a CrossPromo sits on its root or below

    // Fixed for the build. The rate-link prefixes end in the store's query key; their hosts
    // are the settings "storeHosts"/"google" and "storeHosts"/"amazon".
    AndroidStore androidStore = AndroidStore::Google;
    std::string gpRateUsURL;
    std::string amRateUsURL;
    static constexpr const char* kGoogleRatePath = "/store/apps/details?id=";
    static constexpr const char* kAmazonRatePath = "/gp/mas/dl/android?p=";

    // Working state.
    std::string bundleIdentifier;
    bool initialized = false;
    std::string rateUsURL, moreFunURL;
    std::string admobBannerID, admobInterstitialID, admobHouseInterstitialID, admobRewardedID;
    std::string unityAdsID;   // empty for Amazon builds
    bool initAdmobBanner = false, initAdmobInterstitial = false, initAdmobHouseInterstitial = false,
         initAdmobRewarded = false;
    engine::Ref<CrossPromo> crossPromo;
    std::unique_ptr<AdMob> adMob;

    // The manager, found in the loaded scenes and initialised on first use; null when there
    // is none.
    static MorvaSdk* Instance();

    void ShowSequence(int sequenceId);
    bool showAdNetwork(AdNetwork currNetwork);
    // Each also asks for the next video, whether or not one was shown; a call before any
    // video was asked for returns false.
    bool ShowAdmobRewardedVideo();
    bool ShowUnityAd();
    bool ShowUnityRewardedAd();
    void ShowBanner();
    void HideBanner();
    bool isUnityRewardedAvailable();
    void initializeAdmobBanner();
    void LogScreen(const std::string& title);
    void SetGenderAge(engine::Gender gender, int age);   // reports the birth year, from today's date
    const std::string& MoreFunURL() const { return moreFunURL; }
    const std::string& RateUsURL() const { return rateUsURL; }

    void dumpState(nlohmann::json& out) const override;
    static void reflect(engine::Reflect<MorvaSdk>& r);

protected:
    void Awake() override;

private:
    void initialize();
    void fixStoreLinks();
    void createCrossPromo();
    void initAdNetwork(AdNetwork network);
    void initializeAdmobInterstitial();
    void initializeAdmobHouseInterstitial();
    void initializeAdmobRewardedVideo();
    void initializeUnityAds();
    void ShowFailover(AdNetwork current, AdNetwork failOver, AdNetwork failOver2);
    bool ShowAdmobInterstitial();
    bool ShowAdmobHouseInterstitial();
    bool showMorvaInterstitial();
    void HandleShowResult(engine::ShowResult result);

    bool initializing_ = false;   // the panel's creation must not start a second initialisation
    static inline engine::Ref<MorvaSdk> _instance;
};

}  // namespace ads
