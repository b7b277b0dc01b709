// engine/log/trace.h
// The trace: JSON Lines of what the platform was asked to do (scene loads, URLs opened, ad
// calls, sounds, preference flushes, HTTP requests), each stamped with frame and times.
// A World service: world.service<Trace>().write("sound", {{"clip", "audio/click.wav"}}).
#pragma once

#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/world.h"

namespace engine {

class Trace final : public Service {
public:
    explicit Trace(World& world) : world_(world) {}

    // Adds "frame", "time", "unscaledTime" and "event" to `fields` and hands the line on.
    void write(const std::string& event, nlohmann::json fields = nlohmann::json::object());
    // Whether a line written now goes anywhere (a file, onLine, the kept lines): frequent
    // events ask first, so as not to build lines nobody reads.
    bool wanted() const { return file_.is_open() || onLine || keepLines; }

    // Where lines go: a file (--trace), and every line is kept for tests to read unless
    // `keepLines` is off (the app turns it off: a long run must not grow without end).
    bool openFile(const std::string& path);
    // Ends the file; false when some line could not be written in full (a full disk).
    bool closeFile();
    bool keepLines = true;
    const std::vector<nlohmann::json>& lines() const { return lines_; }
    // Called with every line as it is written (the app's --verbose account).
    std::function<void(const nlohmann::json&)> onLine;
    std::vector<nlohmann::json> events(const std::string& event) const;

private:
    World& world_;
    std::ofstream file_;
    std::vector<nlohmann::json> lines_;
};

}  // namespace engine
