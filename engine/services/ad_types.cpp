// engine/services/ad_types.cpp
#include "engine/services/ad_types.h"

namespace engine {

// Maps each ad enum to a fixed word through a switch of its own; the results are string literals,
// so they stay valid for the whole run and callers free nothing.
const char* adKindName(AdKind kind) {
    switch (kind) {
        case AdKind::Banner: return "banner";
        case AdKind::NativeExpress: return "nativeExpress";
        case AdKind::Interstitial: return "interstitial";
        case AdKind::Rewarded: return "rewarded";
        case AdKind::Native: return "native";
    }
    return "unknown";
}

const char* showResultName(ShowResult result) {
    switch (result) {
        case ShowResult::Failed: return "failed";
        case ShowResult::Skipped: return "skipped";
        case ShowResult::Finished: return "finished";
    }
    return "unknown";
}

const char* nativeAdTypeName(NativeAdType type) {
    switch (type) {
        case NativeAdType::CustomTemplate: return "customTemplate";
        case NativeAdType::AppInstall: return "appInstall";
        case NativeAdType::Content: return "content";
    }
    // Reached for a value with no enumerator, such as 3 cast to NativeAdType, one past Content.
    return "unknown";
}

}  // namespace engine
