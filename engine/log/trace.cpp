// engine/log/trace.cpp
#include "engine/log/trace.h"

namespace engine {

void Trace::write(const std::string& event, nlohmann::json fields) {
    if (!wanted()) return;
    nlohmann::json line = {{"frame", world_.frameCount()}, {"time", world_.time()},
                           {"unscaledTime", world_.unscaledTime()}, {"event", event}};
    if (fields.is_object())
        for (auto& [k, v] : fields.items()) line[k] = v;
    // Fields may carry outside text (a URL from a feed) that is not valid UTF-8; JSON cannot
    // hold that, so such bytes are written as U+FFFD rather than failing the line.
    if (file_.is_open())
        file_ << line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) << '\n' << std::flush;
    if (onLine) onLine(line);
    if (keepLines) lines_.push_back(std::move(line));
}

bool Trace::openFile(const std::string& path) {
    file_.open(path, std::ios::out | std::ios::trunc);
    return file_.is_open();
}

bool Trace::closeFile() {
    if (!file_.is_open()) return true;
    file_.close();
    return !file_.fail();
}

std::vector<nlohmann::json> Trace::events(const std::string& event) const {
    std::vector<nlohmann::json> out;
    for (auto& l : lines_)
        if (l["event"] == event) out.push_back(l);
    return out;
}

}  // namespace engine
