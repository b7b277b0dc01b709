// engine/services/video_ads.cpp
#include "engine/services/video_ads.h"

#include "engine/log/trace.h"

namespace engine {
namespace {

constexpr double kSlack = 1e-9;   // as the event queue's: sixty 1/60 s frames make 1 s

}  // namespace

VideoAds::VideoAds(World& world) : world_(world), queue_(world) {}

void VideoAds::trace(const char* event, const std::string& placement, std::string_view result) {
    world_.service<Trace>().write(
        event, {{"service", "video"}, {"kind", placement}, {"unit", gameId_}, {"result", result}});
}

void VideoAds::initialize(std::string gameId, bool testMode) {
    if (!config_.supported || initialized_) {
        world_.service<Trace>().write("ad-request", {{"service", "video"}, {"kind", "initialize"}, {"unit", gameId},
                                                     {"result", initialized_ ? "already-initialized" : "unsupported"}});
        return;
    }
    initialized_ = true;
    gameId_ = std::move(gameId);
    testMode_ = testMode;
    trace("ad-request", "initialize", "initialized");
    for (auto& [placement, on] : config_.placements)
        if (on) makeReady(placement);
}

void VideoAds::makeReady(const std::string& placement) {
    ready_[placement] = {world_.unscaledTime() + config_.readySeconds, world_.frameCount()};
}

bool VideoAds::isReady(std::string_view placement) const {
    if (!initialized_ || overlay_) return false;
    auto it = ready_.find(placement);
    return it != ready_.end() && world_.frameCount() > it->second.afterFrame &&
           world_.unscaledTime() + kSlack >= it->second.at;
}

void VideoAds::show(std::string placement) { show(std::move(placement), {}); }

void VideoAds::show(std::string placement, VideoShowOptions options) {
    if (!isReady(placement)) {
        trace("ad-show", placement, "not-ready");
        queue_.after(0, [this, placement, callback = std::move(options.resultCallback)] {
            trace("ad-event", placement, showResultName(ShowResult::Failed));
            if (callback) callback(ShowResult::Failed);
        });
        return;
    }
    trace("ad-show", placement, "shown");
    ready_.erase(placement);
    const double now = world_.unscaledTime();
    overlay_ = AdOverlay{"video", placement, gameId_, now, now + config_.showSeconds};
    const ShowResult result = config_.result;
    queue_.after(config_.showSeconds, [this, placement, result, callback = std::move(options.resultCallback)] {
        overlay_.reset();
        makeReady(placement);
        trace("ad-event", placement, showResultName(result));
        if (callback) callback(result);
    });
}

}  // namespace engine
