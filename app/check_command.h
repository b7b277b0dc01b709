// app/check_command.h
// `shipyard check`: the content checker a level designer (and CI) runs before playing.
#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace shipyard {

// args: [--content DIR] [--size WxH]. Prints every finding of checkContent (check/content_check.h)
// on `out`, one line each, then one line of totals. Returns 0 when nothing was found, 2 when
// something was or the arguments or the build list are unusable (one line on `err`).
// Every component type must be registered before the call.
int runCheck(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace shipyard
