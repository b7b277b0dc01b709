// app/run_account.cpp
#include "app/run_account.h"

#include <cstdio>

#include "engine/log/log.h"

namespace shipyard {
namespace {

std::string field(const nlohmann::json& l, const char* key) {
    auto it = l.find(key);
    if (it == l.end()) return "";
    // Texts and URLs may come from a feed: nothing raw reaches the terminal.
    return it->is_string() ? engine::escapedForLog(it->get<std::string>(), 1000, true) : it->dump();
}

}  // namespace

std::string accountLine(const nlohmann::json& l) {
    const std::string event = field(l, "event");
    std::string text;
    if (event == "scene-loaded") text = "scene \"" + field(l, "name") + "\" loaded";
    else if (event == "statement") text = "statement: " + field(l, "text");
    // A count back at 0 only resets the counter for the next task, which its statement announces.
    else if (event == "counter" && l.value("done", 0) != 0) text = "tasks: " + field(l, "done") + " of " + field(l, "needed");
    else if (event == "ad-sequence") text = "ad break: show sequence " + field(l, "sequence");
    else if (event == "ad-show" && field(l, "result") == "shown")
        text = "ad shown: " + field(l, "service") + " " + field(l, "kind");
    else if (event == "url-opened") text = "link opened: " + field(l, "url");
    else if (event == "quit") text = "the game quits";
    if (text.empty()) return "";
    char time[32];
    std::snprintf(time, sizeof time, "[%.2fs] ", l.value("unscaledTime", 0.0));
    return time + text;
}

}  // namespace shipyard
