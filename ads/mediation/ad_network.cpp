// ads/mediation/ad_network.cpp
#include "ads/mediation/ad_network.h"

namespace ads {

// Maps an ad network to its enumerator name, or to its decimal number when no case matches, so 9
// gives "9".
std::string adNetworkName(AdNetwork network) {
    // Without a default label, a compiler can warn when a new enumerator has no case.
    switch (network) {
        case AdNetwork::EMPTY: return "EMPTY";
        case AdNetwork::ADMOBINTERSTITIAL: return "ADMOBINTERSTITIAL";
        case AdNetwork::ADMOBHOUSEINTERSTITIAL: return "ADMOBHOUSEINTERSTITIAL";
        case AdNetwork::MORVAINTERSTITIAL: return "MORVAINTERSTITIAL";
        case AdNetwork::ADMOBREWARDEDVIDEO: return "ADMOBREWARDEDVIDEO";
        case AdNetwork::UnityVideo: return "UnityVideo";
        case AdNetwork::UnityRewardedVideo: return "UnityRewardedVideo";
    }
    return std::to_string(static_cast<int>(network));
}

}  // namespace ads
