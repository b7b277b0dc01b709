// engine/device/url_launcher.h
// Hands a link to the desktop's opener: xdg-open, started with posix_spawnp and an argument
// vector (never a shell), stdin from /dev/null, not waited for. Finished openers are
// reaped on the next launch and when the device service goes.
#pragma once

#include <string>

namespace engine {

// False with the reason when xdg-open could not be started.
bool launchUrl(const std::string& url, std::string& error);
void reapLaunchedOpeners();

}  // namespace engine
