// ads/mediation/register_types.cpp
#include "ads/mediation/register_types.h"

#include "ads/mediation/ad_mob_native_advance.h"
#include "ads/mediation/ad_network.h"
#include "ads/mediation/ad_sequence.h"
#include "ads/mediation/admob_native.h"
#include "ads/mediation/admob_native_old.h"
#include "ads/mediation/admob_native_test.h"
#include "ads/mediation/android_store.h"
#include "ads/mediation/banner_size.h"
#include "ads/mediation/morva_sdk.h"
#include "engine/reflect/type_registry.h"

namespace ads {

// Fills the engine's type registry in two steps: defineEnum gives three enumerations their tables
// of text names and values, then typeOf is called for the record and component types.
void registerMediationTypes() {
    // The names are written out by hand and not derived from the enumeration. A new enumerator
    // therefore has no entry until a row is added here, and renaming one in C++ leaves its text
    // name as it was.
    engine::defineEnum<AdNetwork>({{"EMPTY", AdNetwork::EMPTY},
                                   {"ADMOBINTERSTITIAL", AdNetwork::ADMOBINTERSTITIAL},
                                   {"ADMOBHOUSEINTERSTITIAL", AdNetwork::ADMOBHOUSEINTERSTITIAL},
                                   {"MORVAINTERSTITIAL", AdNetwork::MORVAINTERSTITIAL},
                                   {"ADMOBREWARDEDVIDEO", AdNetwork::ADMOBREWARDEDVIDEO},
                                   {"UnityVideo", AdNetwork::UnityVideo},
                                   {"UnityRewardedVideo", AdNetwork::UnityRewardedVideo}});
    engine::defineEnum<BannerSize>({{"Banner", BannerSize::Banner},
                                    {"MediumRectangle", BannerSize::MediumRectangle},
                                    {"IABBanner", BannerSize::IABBanner},
                                    {"Leaderboard", BannerSize::Leaderboard},
                                    {"SmartBanner", BannerSize::SmartBanner}});
    engine::defineEnum<AndroidStore>({{"Google", AndroidStore::Google}, {"Amazon", AndroidStore::Amazon}});
    // The results are dropped; the calls are made for the registration that comes with them. A
    // further type needs its own line here.
    engine::typeOf<AdSequence>();
    engine::typeOf<MorvaSdk>();
    engine::typeOf<AdmobNative>();
    engine::typeOf<AdmobNativeOld>();
    engine::typeOf<AdmobNativeTest>();
    engine::typeOf<AdMobNativeAdvance>();
}

}  // namespace ads
