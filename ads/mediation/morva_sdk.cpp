// ads/mediation/morva_sdk.cpp
#include "ads/mediation/morva_sdk.h"

#include <nlohmann/json.hpp>

#include "ads/mediation/ad_settings.h"
#include "engine/device/device.h"
#include "engine/log/log.h"
#include "engine/log/trace.h"
#include "engine/scene/scene_manager.h"
#include "engine/services/ad_view.h"
#include "engine/services/rewarded_video_ad.h"
#include "engine/services/video_ads.h"

namespace ads {
namespace {

// Chooses which ad to show, starts the ad loads and builds the store links for the whole game.
// Awake or Instance leads to initialize, which copies one store's ids into the working fields,
// creates the promotion panel and makes the first requests; the show methods then use those
// fields. ShowSequence picks a network by rotation and passes it to showAdNetwork, whose bool
// decides whether ShowFailover tries another. The AdMob show methods request the next ad after
// each attempt, while the video service is only asked whether a placement is ready.
constexpr const char* kVideoPlacement = "video";
constexpr const char* kRewardedPlacement = "rewardedVideo";

}  // namespace

using engine::log;

MorvaSdk::MorvaSdk() = default;
MorvaSdk::~MorvaSdk() = default;

void MorvaSdk::reflect(engine::Reflect<MorvaSdk>& r) {
    r.field("adSequences", &MorvaSdk::adSequences)
     .field("admobBanner", &MorvaSdk::admobBanner)
     .field("admobBannerSize", &MorvaSdk::admobBannerSize)
     .field("admobBannerPosition", &MorvaSdk::admobBannerPosition)
     .field("gpMoreFunURL", &MorvaSdk::gpMoreFunURL)
     .field("gpAdmobBannerID", &MorvaSdk::gpAdmobBannerID)
     .field("gpAdmobInterstitialID", &MorvaSdk::gpAdmobInterstitialID)
     .field("gpAdmobHouseInterstitialID", &MorvaSdk::gpAdmobHouseInterstitialID)
     .field("gpAdmobRewardedID", &MorvaSdk::gpAdmobRewardedID)
     .field("gpUnityAdsID", &MorvaSdk::gpUnityAdsID)
     .hiddenField("amAdmobBannerID", &MorvaSdk::amAdmobBannerID)
     .hiddenField("amAdmobInterstitialID", &MorvaSdk::amAdmobInterstitialID)
     .hiddenField("amAdmobHouseInterstitialID", &MorvaSdk::amAdmobHouseInterstitialID)
     .hiddenField("amAdmobRewardedID", &MorvaSdk::amAdmobRewardedID)
     .field("MorvaCrossPromo", &MorvaSdk::MorvaCrossPromo)
     .op("ShowSequence", &MorvaSdk::ShowSequence)
     .op("showAdNetwork", &MorvaSdk::showAdNetwork)
     .op("ShowAdmobRewardedVideo", &MorvaSdk::ShowAdmobRewardedVideo)
     .op("ShowUnityAd", &MorvaSdk::ShowUnityAd)
     .op("ShowUnityRewardedAd", &MorvaSdk::ShowUnityRewardedAd)
     .op("ShowBanner", &MorvaSdk::ShowBanner)
     .op("HideBanner", &MorvaSdk::HideBanner)
     .op("initializeAdmobBanner", &MorvaSdk::initializeAdmobBanner)
     .op("LogScreen", &MorvaSdk::LogScreen);
}

void MorvaSdk::dumpState(nlohmann::json& out) const {
    out["initialized"] = initialized;
    out["rateUsURL"] = rateUsURL;
    out["moreFunURL"] = moreFunURL;
    nlohmann::json positions = nlohmann::json::array();
    // Listed by sequence id, so entry 2 is the rotation position of adSequences[2].
    for (const AdSequence& s : adSequences) positions.push_back(s.Count());
    out["sequenceCounts"] = positions;
}

void MorvaSdk::Awake() {
    // Read before initialize, which appends it to the rate link.
    bundleIdentifier = world().service<engine::Device>().bundleId();
    adMob = std::make_unique<AdMob>(world());
    if (!_instance) {
        // Set before initialize, so a call to Instance during the panel's creation finds this
        // manager instead of searching the world.
        _instance = this;
        initialize();
        world().DontDestroyOnLoad(gameObject());
    } else if (_instance.get() != this) {
        world().Destroy(gameObject());   // a copy that came with a reloaded scene
    }
}

MorvaSdk* MorvaSdk::Instance() {
    // With no live manager the current world is searched; without a world, or without a manager in
    // it, the result is null.
    if (!_instance) {
        if (engine::World* world = engine::World::current()) {
            _instance = world->FindObjectOfType<MorvaSdk>();
            if (_instance) world->DontDestroyOnLoad(_instance->gameObject());
        }
    }
    // Repeated on each call at little cost, as initialize returns at once when its work is done or
    // under way.
    if (_instance) _instance->initialize();
    return _instance.get();
}

void MorvaSdk::initialize() {
    if (initialized || initializing_) return;
    initializing_ = true;
    // Instance can reach a manager whose Awake has not run, and the requests below need the AdMob
    // object.
    if (!adMob) adMob = std::make_unique<AdMob>(world());
    // Must come first: both branches build their rate link from the prefixes filled in here.
    fixStoreLinks();
    if (androidStore == AndroidStore::Amazon) {
        rateUsURL = amRateUsURL + bundleIdentifier;
        // Built from the rate link, so rateUsURL has to be assigned on the line before.
        moreFunURL = rateUsURL + "&showAll=1";
        admobBannerID = amAdmobBannerID;
        admobInterstitialID = amAdmobInterstitialID;
        admobHouseInterstitialID = amAdmobHouseInterstitialID;
        admobRewardedID = amAdmobRewardedID;
    } else {
        moreFunURL = gpMoreFunURL;
        rateUsURL = gpRateUsURL + bundleIdentifier;
        admobBannerID = gpAdmobBannerID;
        admobInterstitialID = gpAdmobInterstitialID;
        admobHouseInterstitialID = gpAdmobHouseInterstitialID;
        admobRewardedID = gpAdmobRewardedID;
        unityAdsID = gpUnityAdsID;
    }
    createCrossPromo();
    if (admobBanner) initializeAdmobBanner();
    // Networks may repeat across sequences and fall-backs, because the initializers skip a kind
    // that has already been started. The unit ids must be in place by now, as the requests read
    // them.
    for (const AdSequence& s : adSequences) {
        for (AdNetwork n : s.adSequence) initAdNetwork(n);
        initAdNetwork(s.failOver);
        initAdNetwork(s.failOver2);
    }
    initializing_ = false;
    initialized = true;
}

// The store hosts are configuration; the paths and query keys belong to the stores' links.
void MorvaSdk::fixStoreLinks() {
    auto prefix = [this](const char* store, const char* path) {
        std::string host = groupSetting(world(), "storeHosts", store);
        while (!host.empty() && host.back() == '/') host.pop_back();
        // The path starts with its own slash, so those at the end of the host are removed first: a
        // host ending in two slashes still gives a link with one.
        return host + path;
    };
    // A prefix that was already set is kept; only an empty one is built from the settings.
    if (gpRateUsURL.empty()) gpRateUsURL = prefix("google", kGoogleRatePath);
    if (amRateUsURL.empty()) amRateUsURL = prefix("amazon", kAmazonRatePath);
}

void MorvaSdk::createCrossPromo() {
    if (!MorvaCrossPromo) {
        log().error("MorvaSdk on " + gameObject().path() + ": MorvaCrossPromo is not set, so " +
                    adNetworkName(AdNetwork::MORVAINTERSTITIAL) + " shows nothing");
        return;
    }
    engine::SceneObject* panel = world().service<engine::SceneManager>().instantiate(MorvaCrossPromo.path);
    if (!panel) return;   // the loader has named the problem
    // The template's own placement is dropped: a panel saved at 5, 6, 7 goes to the origin, with
    // the identity rotation, before it gets its parent.
    panel->transform().setPosition(glm::vec3(0));
    panel->transform().setRotation(glm::quat(1, 0, 0, 0));
    // Below the manager's object the panel survives scene loads along with it.
    panel->transform().SetParent(&transform(), true);
    crossPromo = panel->GetComponentInChildren<CrossPromo>(true);
    if (!crossPromo)
        log().error("MorvaSdk on " + gameObject().path() + ": template \"" + MorvaCrossPromo.path +
                    "\" has no CrossPromo, so " + adNetworkName(AdNetwork::MORVAINTERSTITIAL) + " shows nothing");
}

void MorvaSdk::initAdNetwork(AdNetwork network) {
    switch (network) {
        case AdNetwork::ADMOBINTERSTITIAL: initializeAdmobInterstitial(); break;
        case AdNetwork::ADMOBHOUSEINTERSTITIAL: initializeAdmobHouseInterstitial(); break;
        case AdNetwork::ADMOBREWARDEDVIDEO: initializeAdmobRewardedVideo(); break;
        case AdNetwork::UnityVideo:
        // Both video kinds share one service, so either of them starts it for both.
        case AdNetwork::UnityRewardedVideo: initializeUnityAds(); break;
        default: break;   // nothing to load; the promotion panel fetches its own feed
    }
}

void MorvaSdk::initializeAdmobInterstitial() {
    // The flag covers only this first request. Later ones come from ShowAdmobInterstitial, which
    // calls adMob directly and is not held back by it.
    if (initAdmobInterstitial) return;
    adMob->RequestInterstitial(admobInterstitialID);
    initAdmobInterstitial = true;
}

void MorvaSdk::initializeAdmobHouseInterstitial() {
    if (initAdmobHouseInterstitial) return;
    adMob->RequestHouseInterstitial(admobHouseInterstitialID);
    initAdmobHouseInterstitial = true;
}

void MorvaSdk::initializeAdmobRewardedVideo() {
    if (initAdmobRewarded) return;
    adMob->RequestRewardBasedVideo(admobRewardedID);
    initAdmobRewarded = true;
}

void MorvaSdk::initializeUnityAds() {
    auto& video = world().service<engine::VideoAds>();
    // The service keeps its own initialised state, so no flag is needed here, and a platform
    // without support is left alone.
    if (video.isSupported() && !video.isInitialized()) video.initialize(unityAdsID);
}

void MorvaSdk::initializeAdmobBanner() {
    if (!initAdmobBanner) {
        // A size with no service equivalent requests no banner, and the flag set below means it is
        // not tried again.
        if (auto size = bannerAdSize(admobBannerSize)) adMob->RequestBanner(admobBannerID, *size, admobBannerPosition);
    }
    initAdmobBanner = true;
}

// An id outside the list, a negative one included, and a sequence with no network show
// nothing and log nothing.
void MorvaSdk::ShowSequence(int sequenceId) {
    // Every request is traced, also one that shows nothing, so a run shows when each was asked.
    world().service<engine::Trace>().write("ad-sequence", {{"sequence", sequenceId}});
    // The size becomes an int before 1 is subtracted, so an empty list gives -1 and id 0 is
    // refused; unsigned arithmetic would wrap to a huge limit.
    if (sequenceId < 0 || sequenceId > static_cast<int>(adSequences.size()) - 1) return;
    AdSequence& sequence = adSequences[static_cast<std::size_t>(sequenceId)];
    const int length = static_cast<int>(sequence.adSequence.size());
    if (length == 0) return;
    // Brings any count into 0 to length - 1. With three networks, 7 gives 1, and -1 gives -1, then
    // 2 after adding the length, where a plain remainder would be a negative index.
    const int position = (sequence.Count() % length + length) % length;   // Count may have been set from outside
    const AdNetwork candidate = sequence.adSequence[static_cast<std::size_t>(position)];
    // IsFirst is asked only when skipFirst is set. Returning here comes before setCount, the log
    // lines and the fall-backs, so a skipped request reaches none of them.
    if (sequence.skipFirst && sequence.IsFirst()) return;
    // Stored before showing, so a network that fails does not hold up the rotation. After position
    // 2 of three, the next is 0. The number logged below is therefore the next position, while the
    // name is the network tried now.
    sequence.setCount((position + 1) % length);
    log().info(std::to_string(sequence.Count()));
    log().info(adNetworkName(candidate));
    if (!showAdNetwork(candidate)) ShowFailover(candidate, sequence.failOver, sequence.failOver2);
}

bool MorvaSdk::showAdNetwork(AdNetwork currNetwork) {
    switch (currNetwork) {
        case AdNetwork::ADMOBINTERSTITIAL: return ShowAdmobInterstitial();
        case AdNetwork::ADMOBHOUSEINTERSTITIAL: return ShowAdmobHouseInterstitial();
        case AdNetwork::MORVAINTERSTITIAL: return showMorvaInterstitial();
        case AdNetwork::ADMOBREWARDEDVIDEO: return ShowAdmobRewardedVideo();
        case AdNetwork::UnityVideo: return ShowUnityAd();
        case AdNetwork::UnityRewardedVideo: return ShowUnityRewardedAd();
        default: return true;   // EMPTY and unknown values count as shown
    }
}

// failOver2 is compared with failOver only, so a failOver2 equal to the current network
// tries that network a second time.
void MorvaSdk::ShowFailover(AdNetwork current, AdNetwork failOver, AdNetwork failOver2) {
    log().info("Failed: " + adNetworkName(current));
    // A first fall-back equal to the failed network ends the attempt, and failOver2 is not tried
    // either.
    if (failOver == current) return;
    const bool result = showAdNetwork(failOver);
    log().info(std::string("fail over result ") + (result ? "True" : "False"));
    // An EMPTY failOver reports true from showAdNetwork, so failOver2 is reached only after a real
    // network has failed. Its own result is neither logged nor returned.
    if (!result && failOver2 != failOver) showAdNetwork(failOver2);
}

bool MorvaSdk::ShowAdmobInterstitial() {
    // The result is taken before the next request, so it speaks of the ad just tried and not of
    // the one starting to load. The request follows a failed attempt too, which gives a later call
    // another chance.
    const bool shown = adMob->ShowInterstitial();
    adMob->RequestInterstitial(admobInterstitialID);
    return shown;
}

bool MorvaSdk::ShowAdmobHouseInterstitial() {
    const bool shown = adMob->ShowHouseInterstitial();
    adMob->RequestHouseInterstitial(admobHouseInterstitialID);
    return shown;
}

// Counts as shown whether or not the panel had anything to show.
bool MorvaSdk::showMorvaInterstitial() {
    // The reference is empty when createCrossPromo found no template or no CrossPromo in it. The
    // true below still stops ShowSequence from trying the fall-backs.
    if (crossPromo) crossPromo->showMorvaAds();
    return true;
}

// Before any request there is no video object to ask: false, and the request is made.
bool MorvaSdk::ShowAdmobRewardedVideo() {
    // A loaded video that the service refuses (another full-screen ad is up) was not shown.
    const auto& video = adMob->rewardBasedVideo;
    // Evaluated from left to right: a missing object is never asked whether it is loaded, and an
    // unloaded video is never told to show.
    const bool shown = video && video->isLoaded() && video->show();
    adMob->RequestRewardBasedVideo(admobRewardedID);
    return shown;
}

bool MorvaSdk::ShowUnityAd() {
    auto& video = world().service<engine::VideoAds>();
    bool shown = false;
    // Readiness is the only test: once show has been called the method reports true. Unlike the
    // AdMob methods, it requests no further ad.
    if (video.isReady(kVideoPlacement)) {
        video.show(kVideoPlacement);
        shown = true;
    }
    log().info("Unity ID: " + unityAdsID);
    return shown;
}

bool MorvaSdk::ShowUnityRewardedAd() {
    auto& video = world().service<engine::VideoAds>();
    bool shown = false;
    if (video.isReady(kRewardedPlacement)) {
        engine::VideoShowOptions options;
        // The result arrives after this call, when the manager may be gone. The callback therefore
        // holds a Ref and checks it, where a captured this could dangle.
        options.resultCallback = [self = engine::Ref<MorvaSdk>(this)](engine::ShowResult result) {
            if (MorvaSdk* sdk = self.get()) sdk->HandleShowResult(result);
        };
        video.show(kRewardedPlacement, std::move(options));
        // True means the video was started, not that it was watched to the end; that outcome goes
        // to HandleShowResult.
        shown = true;
    }
    log().info("Unity ID: " + unityAdsID);
    return shown;
}

// Only logged: no reward is granted and no caller is told.
void MorvaSdk::HandleShowResult(engine::ShowResult result) {
    switch (result) {
        case engine::ShowResult::Failed: log().error("The ad failed to be shown."); break;
        case engine::ShowResult::Skipped: log().info("The ad was skipped before reaching the end."); break;
        case engine::ShowResult::Finished: log().info("The ad was successfully shown."); break;
    }
}

void MorvaSdk::ShowBanner() {
    // Without a banner view this does nothing, so the first banner has to come from initialize or
    // from a direct call to initializeAdmobBanner.
    if (!adMob || !adMob->bannerView) return;
    initializeAdmobBanner();
    adMob->ShowAdmobBanner();
}

void MorvaSdk::HideBanner() {
    if (!adMob || !adMob->bannerView) return;
    adMob->HideAdmobBanner();
}

// Asks about the same placement that ShowUnityRewardedAd tests, so the two agree as long as the
// service's state does not change in between.
bool MorvaSdk::isUnityRewardedAvailable() { return world().service<engine::VideoAds>().isReady(kRewardedPlacement); }

void MorvaSdk::LogScreen(const std::string& title) { world().service<engine::Analytics>().customEvent(title); }

void MorvaSdk::SetGenderAge(engine::Gender gender, int age) {
    auto& analytics = world().service<engine::Analytics>();
    analytics.setUserGender(gender);
    // Only the year is used, so the result can be one too high: age 30 in 2000 gives 1970, but
    // someone whose birthday is still to come was born in 1969.
    const int birthYear = world().service<engine::Device>().today().year - age;
    analytics.setUserBirthYear(birthYear);
    log().info(std::string("Gender set : ") + engine::genderName(gender) + " Birth year: " + std::to_string(birthYear));
}

}  // namespace ads
