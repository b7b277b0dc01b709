// ads/mediation/native_ad_requests.h
// The native ad loaders a panel has started. The service reports only to a loader that is
// still held, so each one is kept until it has reported its ad or its failure.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/world.h"
#include "engine/services/native_ad_loader.h"

namespace ads {

class NativeAdRequests {
public:
    // A new loader for `unit`, held until it reports. Loaders that have reported are let go
    // here rather than inside their own event, which is still running then.
    engine::NativeAdLoader& create(engine::World& world, const std::string& unit);
    std::size_t pending() const;

private:
    struct Entry {
        std::shared_ptr<engine::NativeAdLoader> loader;
        std::shared_ptr<bool> reported;
    };
    std::vector<Entry> loaders_;
};

}  // namespace ads
