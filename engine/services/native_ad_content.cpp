// engine/services/native_ad_content.cpp
#include "engine/services/native_ad_content.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <span>

#include <nlohmann/json.hpp>

#include "engine/net/picture_bytes.h"
#include "engine/reflect/json_input.h"

namespace engine {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

using Names = std::span<const char* const>;

// Turns one ad kind's entry in the content folder's manifest into a NativeAdContent, loading the
// picture files into memory on the way. readNativeAdContent() parses the document and picks the
// entry, then ManifestReader walks it: entry() checks the keys, and assets() goes through a named
// group and passes each value to a callback that stores it. The first failure ends the read and
// leaves one message in the caller's error string.
constexpr const char* kAppInstallTexts[] = {"headline", "body", "callToAction", "store", "price"};
constexpr const char* kAppInstallPictures[] = {"icon", "adChoicesLogo"};
constexpr const char* kContentTexts[] = {"headline", "body", "callToAction", "advertiser"};
constexpr const char* kContentPictures[] = {"logo", "adChoicesLogo"};
constexpr const char* kStandardKeys[] = {"texts", "pictures", "images", "starRating"};
constexpr const char* kCustomKeys[] = {"texts", "pictures"};

bool oneOf(const std::string& name, Names names) {
    for (const char* n : names)
        if (name == n) return true;
    return false;
}

class ManifestReader {
public:
    // Keeps a reference to the caller's error string, which must therefore outlive the reader.
    ManifestReader(std::string contentDir, std::string& error) : dir_(std::move(contentDir)), error_(error) {}

    // Always returns false, so a check can record its message and give up in a single return
    // statement.
    bool fail(const std::string& at, const std::string& what) {
        error_ = std::string(kNativeAdManifest) + ": " + at + ": " + what;
        return false;
    }

    bool picture(const json& j, const std::string& at, AdTexture& out) {
        if (!j.is_string()) return fail(at, "expected a picture path, got " + shortJson(j));
        const fs::path rel = j.get<std::string>();
        bool inside = !rel.empty() && rel.is_relative();
        // Compares whole path components, so "a/../b.png" is refused even though it would resolve
        // inside the folder, while "a..b.png" passes because its dots are part of a file name.
        for (const auto& part : rel) inside = inside && part != "..";
        if (!inside) return fail(at, "expected a path inside the content folder, got " + shortJson(j));
        std::ifstream in(fs::path(dir_) / rel, std::ios::binary);
        if (!in) return fail(at, rel.string() + " cannot be read");
        out.path = rel.generic_string();
        out.bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        // The kind of picture is decided from the bytes just read, not from the file extension.
        if (!isPngOrJpeg(out.bytes)) return fail(at, rel.string() + " is not a PNG or JPEG picture");
        return true;
    }

    // An object of asset name -> value; `allowed` empty means any name.
    template <class F>
    bool assets(const json& entry, const char* key, const std::string& at, Names allowed, F&& each) {
        // A missing group is not an error: the ad simply has no assets of that sort.
        auto it = entry.find(key);
        if (it == entry.end()) return true;
        const std::string here = at + "/" + key;
        if (!it->is_object()) return fail(here, "expected an object of asset names");
        for (auto& [name, value] : it->items()) {
            if (!allowed.empty() && !oneOf(name, allowed)) return fail(here + "/" + name, "not an asset of this ad kind");
            // The callback has already recorded its own message, so the false is passed on without
            // calling fail() again, which would overwrite it.
            if (!each(name, value, here + "/" + name)) return false;
        }
        return true;
    }

    bool entry(const json& e, NativeAdType type, const std::string& at, NativeAdContent& out) {
        const bool custom = type == NativeAdType::CustomTemplate;
        if (!e.is_object()) return fail(at, "expected an object");
        // Keys are checked before any value is read, so a misspelled one is reported instead of
        // being silently ignored. Custom templates accept only texts and pictures, so "images" or
        // "starRating" there counts as unknown.
        for (auto& [key, value] : e.items()) {
            if (!oneOf(key, custom ? Names(kCustomKeys) : Names(kStandardKeys)))
                return fail(at + "/" + key, "unknown key");
        }
        // Custom templates match neither branch below and keep both lists empty, which assets()
        // takes as permission for every name.
        Names texts, pictures;   // empty: any name
        if (type == NativeAdType::AppInstall) {
            texts = kAppInstallTexts;
            pictures = kAppInstallPictures;
        } else if (type == NativeAdType::Content) {
            texts = kContentTexts;
            pictures = kContentPictures;
        }
        auto readText = [&](const std::string& name, const json& v, const std::string& here) {
            if (!v.is_string()) return fail(here, "expected a text, got " + shortJson(v));
            out.texts[name] = v.get<std::string>();
            return true;
        };
        auto readPicture = [&](const std::string& name, const json& v, const std::string& here) {
            // Indexing creates the map entry before the picture is read, so a failed read leaves
            // an incomplete one in out. The caller has to discard the content when entry() returns
            // false.
            return picture(v, here, out.pictures[name]);
        };
        if (!assets(e, "texts", at, texts, readText) || !assets(e, "pictures", at, pictures, readPicture)) return false;
        if (auto it = e.find("images"); it != e.end()) {
            if (!it->is_array()) return fail(at + "/images", "expected a list of picture paths");
            // Each picture is read straight into a newly appended element, keeping the manifest's
            // order. The index goes into the error location, so a bad second picture is reported
            // at "/images/1".
            for (std::size_t i = 0; i < it->size(); ++i)
                if (!picture((*it)[i], at + "/images/" + std::to_string(i), out.images.emplace_back())) return false;
        }
        if (auto it = e.find("starRating"); it != e.end()) {
            if (!it->is_number()) return fail(at + "/starRating", "expected a number, got " + shortJson(*it));
            out.starRating = it->get<double>();
        }
        return true;
    }

private:
    std::string dir_;
    std::string& error_;
};

}  // namespace

// Returns nullopt with the reason in error when the manifest cannot be read or parsed, lacks this
// kind, or has a bad entry. On success error is not touched, so test the result rather than the
// string.
std::optional<NativeAdContent> readNativeAdContent(const std::string& contentDir, NativeAdType type,
                                                   std::string& error) {
    std::ifstream in(fs::path(contentDir) / kNativeAdManifest, std::ios::binary);
    if (!in) {
        error = std::string(kNativeAdManifest) + ": cannot be read from the content folder \"" + contentDir + "\"";
        return std::nullopt;
    }
    json doc;
    // The parser's message goes into its own string so that the manifest name can be put in front
    // of it.
    std::string why;
    if (!parseJsonInput(std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()), doc, why)) {
        error = std::string(kNativeAdManifest) + ": " + why;
        return std::nullopt;
    }
    if (!doc.is_object()) {
        error = std::string(kNativeAdManifest) + ": expected an object of ad kinds";
        return std::nullopt;
    }
    const std::string key = nativeAdTypeName(type);
    auto it = doc.find(key);
    if (it == doc.end()) {
        error = std::string(kNativeAdManifest) + ": no \"" + key + "\" ad";
        return std::nullopt;
    }
    NativeAdContent content;
    ManifestReader reader(contentDir, error);
    // Locations in messages grow from this "/" plus kind prefix. On failure the partly filled
    // content is dropped here, so callers never receive half an ad.
    if (!reader.entry(*it, type, "/" + key, content)) return std::nullopt;
    return content;
}

}  // namespace engine
