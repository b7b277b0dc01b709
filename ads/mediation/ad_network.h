// ads/mediation/ad_network.h
// The kinds of ad a show sequence can name. Values are fixed: scenes store them.
#pragma once

#include <string>

namespace ads {

enum class AdNetwork {
    EMPTY = 0,                    // nothing; counts as shown
    ADMOBINTERSTITIAL = 1,        // display-ad interstitial, first slot
    ADMOBHOUSEINTERSTITIAL = 2,   // display-ad interstitial, house slot
    MORVAINTERSTITIAL = 3,        // the cross-promotion panel; always counts as shown
    ADMOBREWARDEDVIDEO = 4,       // display-ad rewarded video
    UnityVideo = 5,               // video-ad placement "video"
    UnityRewardedVideo = 6,       // video-ad placement "rewardedVideo"
};

// The enumeration name ("ADMOBINTERSTITIAL"); the number for a value outside the list.
std::string adNetworkName(AdNetwork network);

}  // namespace ads
