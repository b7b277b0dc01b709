// ads/mediation/android_store.h
// The store a build targets: it decides the rate link, the more-games link and which set
// of ad unit ids the ad manager uses.
#pragma once

namespace ads {

enum class AndroidStore { Google = 0, Amazon = 1 };

}  // namespace ads
