// engine/device/url_policy.h
// Which links the device may open: http and https pages with a host, and the two app-store
// schemes, market: (Android) and itms-apps: (iOS), as feeds and store links carry them.
// Schemes are matched without regard to case. Refused outright: an empty or over-long
// URL, any byte outside printable ASCII (spaces, control characters, raw UTF-8: send
// those percent-encoded), and the shell's metacharacters ; | ` $ < > \ " ' ( ) { } [ ] ^,
// which no link the game opens needs. Nothing goes through a shell anyway; this keeps a
// hostile feed from handing the system opener anything but a plain web or store link.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace engine {

constexpr std::size_t kMaxUrlLength = 2048;

// True when the URL may be opened; otherwise false with the reason ("scheme \"file\" is not
// allowed ...").
bool isOpenableUrl(std::string_view url, std::string& reason);

}  // namespace engine
