// engine/services/video_ads.cpp
#include "engine/services/video_ads.h"

#include "engine/log/trace.h"

namespace engine {
namespace {

// Takes placements from waiting to ready to showing and back to waiting, on the world's unscaled
// clock. Initialising, or ending a show, stamps a placement with the time and frame after which it
// is ready; isReady() compares the stamp with the clock, so no timer runs for it. Showing removes
// the stamp, puts up the overlay and queues the end, and closing queues an earlier end with the
// same show number. Whichever end runs first clears the show, and the other finds no match.
constexpr double kSlack = 1e-9;   // as the event queue's: sixty 1/60 s frames make 1 s

}  // namespace

VideoAds::VideoAds(World& world) : world_(world), queue_(world) {}

void VideoAds::trace(const char* event, const std::string& placement, std::string_view result,
                     nlohmann::json extra) {
    nlohmann::json fields = {{"service", "video"}, {"kind", placement}, {"unit", gameId_}, {"result", result}};
    // Extra fields are written last, so one with the same name replaces the standard field.
    for (auto& [k, v] : extra.items()) fields[k] = v;
    world_.service<Trace>().write(event, std::move(fields));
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
    // With readySeconds 0 the time test passes at once; the frame number kept here is what holds
    // readiness back until the next frame.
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
    const std::uint64_t number = ++shows_;
    showing_ = Showing{number, placement, config_.result, std::move(options.resultCallback)};
    queue_.after(config_.showSeconds, [this, number] { endShow(number, false); });
}

void VideoAds::endShow(std::uint64_t number, bool early) {
    if (!showing_ || showing_->number != number) return;
    // The show is moved out and the state cleared before the callback runs, so a callback that
    // calls show() or closeOverlay() does not meet the old video.
    Showing show = std::move(*showing_);
    showing_.reset();
    overlay_.reset();
    makeReady(show.placement);
    const ShowResult result = early ? ShowResult::Skipped : show.result;
    trace("ad-event", show.placement, showResultName(result),
          early ? nlohmann::json{{"early", true}} : nlohmann::json::object());
    if (show.callback) show.callback(result);
}

bool VideoAds::closeOverlay() {
    if (!showing_ || showing_->closing) return false;
    // The flag refuses a second close, while the overlay stays up until the queued end runs.
    showing_->closing = true;
    queue_.after(0, [this, number = showing_->number] { endShow(number, true); });
    return true;
}

}  // namespace engine
