// engine/services/ad_services_config.cpp
#include "engine/services/ad_services_config.h"

#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <iterator>

#include <nlohmann/json.hpp>

#include "engine/core/world.h"
#include "engine/reflect/json_input.h"
#include "engine/services/display_ads.h"
#include "engine/services/video_ads.h"

namespace engine {
namespace {

using nlohmann::json;

// Turns settings text into an AdServicesConfig and hands the result to the two ad services.
// Loading reads a file and passes its text on to parsing, which builds a JSON tree and walks it
// with a Reader over a config that already holds the defaults. Each Reader check returns false
// after writing one message to the caller's error string, and the checks are chained so that the
// first false ends the walk. A failed walk gives back an empty optional, so a half-filled config
// never reaches the caller.
std::string shown(const json& value) { return shortJson(value, 40); }

// Reads one settings document, stopping at the first mistake with a message that names
// its JSON pointer.
class Reader {
public:
    // Keeps a reference to the caller's error string, which must outlive the Reader; the source
    // name is held by value.
    Reader(std::string source, std::string& error) : source_(std::move(source)), error_(error) {}

    // Always returns false, so a check can report and stop in one return statement. With source
    // "services", place "/display" and a problem text, the message reads "services: /display: "
    // followed by that text.
    bool fail(const std::string& at, const std::string& what) {
        error_ = source_ + ": " + (at.empty() ? "top level" : at) + ": " + what;
        return false;
    }
    bool expected(const std::string& at, const char* what, const json& got) {
        return fail(at, std::string("expected ") + what + ", got " + shown(got));
    }

    // An object whose keys are all among `keys`.
    bool object(const json& j, const std::string& at, std::initializer_list<const char*> keys) {
        if (!j.is_object()) return expected(at, "an object", j);
        for (auto& [key, value] : j.items()) {
            bool known = false;
            // The scan also decides the order of the list in the message: keys are named as the
            // caller passed them.
            for (const char* k : keys) known = known || key == k;
            if (!known) {
                std::string list;
                for (const char* k : keys) list += std::string(list.empty() ? "" : ", ") + k;
                return fail(at + "/" + key, "unknown key (known: " + list + ")");
            }
        }
        return true;
    }
    bool boolean(const json& j, const char* key, const std::string& at, bool& out) {
        auto it = j.find(key);
        // A missing key counts as success and leaves `out` alone, which is how defaults survive;
        // the other value readers below follow the same rule.
        if (it == j.end()) return true;
        if (!it->is_boolean()) return expected(at + "/" + key, "true or false", *it);
        out = it->get<bool>();
        return true;
    }
    bool seconds(const json& j, const char* key, const std::string& at, double& out) {
        auto it = j.find(key);
        if (it == j.end()) return true;
        // The type test must come first, because get<double>() throws on a string or null. Zero
        // passes, -1 is refused.
        if (!it->is_number() || it->get<double>() < 0)
            return expected(at + "/" + key, "a number of seconds (0 or more)", *it);
        out = it->get<double>();
        return true;
    }
    bool number(const json& j, const char* key, const std::string& at, double& out) {
        auto it = j.find(key);
        if (it == j.end()) return true;
        // Unlike seconds(), this accepts negative values.
        if (!it->is_number()) return expected(at + "/" + key, "a number", *it);
        out = it->get<double>();
        return true;
    }
    bool text(const json& j, const char* key, const std::string& at, std::string& out) {
        auto it = j.find(key);
        if (it == j.end()) return true;
        if (!it->is_string()) return expected(at + "/" + key, "a string", *it);
        out = it->get<std::string>();
        return true;
    }

    bool fill(const json& j, const char* key, const std::string& parent, AdFillConfig& out) {
        auto it = j.find(key);
        if (it == j.end()) return true;
        const std::string at = parent + "/" + key;
        // The object check runs first, so the readers after it work on a real object with known
        // keys. For parent "/display" and key "banner", a bad time is reported at
        // "/display/banner/loadSeconds".
        return object(*it, at, {"fill", "loadSeconds", "error"}) && boolean(*it, "fill", at, out.fill) &&
               seconds(*it, "loadSeconds", at, out.loadSeconds) && text(*it, "error", at, out.error);
    }

    bool display(const json& j, DisplayAdsConfig& out) {
        const std::string at = "/display";
        if (!object(j, at, {"banner", "interstitial", "rewarded", "nativeExpress", "native", "showSeconds", "reward"}))
            return false;
        if (!fill(j, "banner", at, out.banner) || !fill(j, "interstitial", at, out.interstitial) ||
            !fill(j, "rewarded", at, out.rewarded) || !fill(j, "nativeExpress", at, out.nativeExpress) ||
            !fill(j, "native", at, out.native) || !seconds(j, "showSeconds", at, out.showSeconds))
            return false;
        // Read last, so its outcome is the outcome of the whole section. A reward that gives just
        // "amount" keeps the default type.
        if (auto it = j.find("reward"); it != j.end()) {
            const std::string r = at + "/reward";
            return object(*it, r, {"type", "amount"}) && text(*it, "type", r, out.reward.type) &&
                   number(*it, "amount", r, out.reward.amount);
        }
        return true;
    }

    bool video(const json& j, VideoAdsConfig& out) {
        const std::string at = "/video";
        if (!object(j, at, {"supported", "readySeconds", "placements", "result", "showSeconds"}) ||
            !boolean(j, "supported", at, out.supported) || !seconds(j, "readySeconds", at, out.readySeconds) ||
            !seconds(j, "showSeconds", at, out.showSeconds))
            return false;
        if (auto it = j.find("placements"); it != j.end()) {
            if (!it->is_object()) return expected(at + "/placements", "an object of placement names", *it);
            for (auto& [name, on] : it->items()) {
                if (!on.is_boolean()) return expected(at + "/placements/" + name, "true or false", on);
                // Assigning by name merges into the default map: {"video": false, "bonus": true}
                // turns "video" off, adds "bonus" and leaves "rewardedVideo" true.
                out.placements[name] = on.get<bool>();
            }
        }
        if (auto it = j.find("result"); it != j.end()) {
            const std::string name = it->is_string() ? it->get<std::string>() : "";
            if (name == "finished") out.result = ShowResult::Finished;
            else if (name == "skipped") out.result = ShowResult::Skipped;
            else if (name == "failed") out.result = ShowResult::Failed;
            else return expected(at + "/result", "\"finished\", \"skipped\" or \"failed\"", *it);
        }
        return true;
    }

private:
    std::string source_;
    std::string& error_;
};

}  // namespace

const AdFillConfig& DisplayAdsConfig::fillFor(AdKind kind) const {
    switch (kind) {
        case AdKind::Banner: return banner;
        case AdKind::NativeExpress: return nativeExpress;
        case AdKind::Interstitial: return interstitial;
        case AdKind::Rewarded: return rewarded;
        case AdKind::Native: return native;
    }
    // Reached just for a value outside the five enumerators; it gives such a value the banner
    // settings, so the function has a reference to return in every case.
    return banner;
}

AdFillConfig& DisplayAdsConfig::fillFor(AdKind kind) {
    // Reuses the const overload's switch, so the mapping from kind to field is kept in one place.
    // Casting const away is valid here because this overload runs on a non-const object.
    return const_cast<AdFillConfig&>(static_cast<const DisplayAdsConfig&>(*this).fillFor(kind));
}

std::optional<AdServicesConfig> AdServicesConfig::parse(std::string_view text, std::string& error,
                                                        const std::string& source) {
    json doc;
    std::string why;
    if (!parseJsonInput(text, doc, why)) {
        // The JSON reader's message lacks the source name, so it is added here; the Reader adds it
        // by itself in fail().
        error = source + ": " + why;
        return std::nullopt;
    }
    AdServicesConfig config;
    Reader reader(source, error);
    // The empty place stands for the document root, shown as "top level" when the root is not an
    // object and giving "/displays" for an unknown key of that name.
    if (!reader.object(doc, "", {"display", "video"})) return std::nullopt;
    if (auto it = doc.find("display"); it != doc.end() && !reader.display(*it, config.display)) return std::nullopt;
    if (auto it = doc.find("video"); it != doc.end() && !reader.video(*it, config.video)) return std::nullopt;
    return config;
}

std::optional<AdServicesConfig> AdServicesConfig::load(const std::string& path, std::string& error) {
    const std::string source = "services file \"" + path + "\"";
    std::error_code ec;
    std::ifstream in(path, std::ios::binary);
    // Opening a directory as a stream can succeed on Linux, so it is tested for separately. The
    // error_code overload keeps that test from throwing.
    if (!in || std::filesystem::is_directory(path, ec)) {
        error = source + ": cannot be read";
        return std::nullopt;
    }
    std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    if (in.bad()) {
        error = source + ": cannot be read";
        return std::nullopt;
    }
    // Passes the quoted path as the source, so mistakes inside the file are reported with its
    // name.
    return parse(text, error, source);
}

void AdServicesConfig::applyTo(World& world) const {
    world.service<DisplayAds>().configure(display);
    world.service<VideoAds>().configure(video);
}

}  // namespace engine
