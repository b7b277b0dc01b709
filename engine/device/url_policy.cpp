// engine/device/url_policy.cpp
#include "engine/device/url_policy.h"

#include <algorithm>
#include <cctype>
#include <cstdio>

namespace engine {
namespace {

// Judges a link by a chain of checks that stops at the first failure and writes its reason. Length
// comes first, then a scan of the bytes, then the scheme, and last what follows the colon. That
// order decides which reason is reported: javascript:alert(1) fails on its parenthesis before its
// scheme is looked at. On success the reason is left untouched.
constexpr std::string_view kShellMeta = ";|`$<>\\\"'(){}[]^";

std::string lower(std::string_view s) {
    std::string out(s);
    std::transform(out.begin(), out.end(), out.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return out;
}

std::string describeByte(unsigned char c) {
    if (c == ' ') return "a space";
    // The longest text, such as "the byte 0x0a", takes 13 characters and the terminator, so 16 is
    // enough.
    char buf[16];
    std::snprintf(buf, sizeof buf, "the byte 0x%02x", c);
    return buf;
}

}  // namespace

bool isOpenableUrl(std::string_view url, std::string& reason) {
    if (url.empty()) {
        reason = "empty URL";
        return false;
    }
    if (url.size() > kMaxUrlLength) {
        reason = "URL longer than " + std::to_string(kMaxUrlLength) + " characters";
        return false;
    }
    // Unsigned, so a UTF-8 byte such as 0xc3 compares as 195 and is caught by the upper bound.
    for (unsigned char c : url) {
        if (c <= 0x20 || c >= 0x7f) {
            reason = "URL contains " + describeByte(c) +
                     " (spaces, control characters and non-ASCII must be percent-encoded)";
            return false;
        }
        if (kShellMeta.find(static_cast<char>(c)) != std::string_view::npos) {
            reason = std::string("URL contains the character '") + static_cast<char>(c) + "'";
            return false;
        }
    }
    const auto colon = url.find(':');
    // Without a colon this takes an empty piece, so "example.com/page" and ":nothing" both end in
    // the no-scheme refusal.
    const std::string scheme = lower(url.substr(0, colon == std::string_view::npos ? 0 : colon));
    if (colon == std::string_view::npos || scheme.empty()) {
        reason = "URL has no scheme (only http, https, market and itms-apps links are opened)";
        return false;
    }
    if (scheme != "http" && scheme != "https" && scheme != "market" && scheme != "itms-apps") {
        reason = "scheme \"" + scheme + "\" is not allowed (only http, https, market and itms-apps links are opened)";
        return false;
    }
    const std::string_view rest = url.substr(colon + 1);
    if (scheme == "http" || scheme == "https") {
        const bool hasHost = rest.size() > 2 && rest.substr(0, 2) == "//" && rest[2] != '/' && rest[2] != '?' &&
                             rest[2] != '#';
        if (!hasHost) {
            reason = "no host after " + scheme + "://";
            return false;
        }
    } else if (rest.empty()) {
        reason = "nothing after " + scheme + ":";
        return false;
    }
    return true;
}

}  // namespace engine
