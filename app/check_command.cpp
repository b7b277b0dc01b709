// app/check_command.cpp
#include "app/check_command.h"

#include <cstdio>

#include "app/check/content_check.h"

namespace shipyard {
namespace {

constexpr const char* kUsage = "usage: shipyard check [--content DIR] [--size WxH]";

// Only 1 takes the singular, so zero reads "0 templates".
std::string plural(std::size_t n, const char* one, const char* many) {
    return std::to_string(n) + " " + (n == 1 ? one : many);
}

}  // namespace

int runCheck(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    CheckOptions options;
    for (std::size_t i = 0; i < args.size(); ++i) {
        // An option that stands last without its value falls through to the final branch and is
        // reported as unexpected.
        const bool hasValue = i + 1 < args.size();
        if (args[i] == "--content" && hasValue) {
            options.contentDir = args[++i];
        } else if (args[i] == "--size" && hasValue) {
            int w = 0, h = 0;
            char rest = 0;
            // %c catches anything behind the height: "1280x720p" converts three items instead of
            // two and is refused, as are zero and negative sizes.
            if (std::sscanf(args[++i].c_str(), "%dx%d%c", &w, &h, &rest) != 2 || w <= 0 || h <= 0) {
                err << "shipyard check: --size must look like 1280x720, got \"" << args[i] << "\"\n";
                return 2;
            }
            // A repeated option simply overwrites, so the last one wins; parseCommandLine relies
            // on this for --content.
            options.screen = {w, h};
        } else {
            err << "shipyard check: unexpected \"" << args[i] << "\"; " << kUsage << '\n';
            return 2;
        }
    }
    CheckReport r = checkContent(options);
    if (!r.fatal.empty()) {
        err << "shipyard check: " << r.fatal << '\n';
        // Leaves before the totals, which would otherwise claim "nothing found" for a build that
        // was not looked at.
        return 2;
    }
    for (auto& f : r.findings) out << f << '\n';
    out << "shipyard check: " << plural(static_cast<std::size_t>(r.scenes), "scene", "scenes") << " and "
        << plural(static_cast<std::size_t>(r.templates), "template", "templates") << " in " << options.contentDir.string()
        << ": " << (r.findings.empty() ? "nothing found" : plural(r.findings.size(), "finding", "findings")) << '\n';
    return r.findings.empty() ? 0 : 2;
}

}  // namespace shipyard
