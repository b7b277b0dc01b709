// app/run_account.h
// The readable account `--verbose` prints as a run goes: scene changes, mission statements
// and counters, ad breaks and what the ad services showed, links opened, quit.
#pragma once

#include <string>

#include <nlohmann/json.hpp>

namespace shipyard {

// One trace line as a line of the account, or "" when it is not part of the story.
std::string accountLine(const nlohmann::json& traceLine);

}  // namespace shipyard
