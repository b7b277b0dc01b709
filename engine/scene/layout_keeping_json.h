// engine/scene/layout_keeping_json.h
// Rewrites a JSON text (a scene file as a designer or a generator laid it out) to hold a new
// value with the least change to the text: every value the new document holds unchanged keeps
// its exact text (spacing, line breaks, numbers as spelt: `1e-7` stays `1e-7`, `1.0` stays
// `1.0`), and only what changed is written, in the file's own style (its indent, its spacing
// after `:` and `,`, short values on one line as wide as the file puts them).
#pragma once

#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace engine {

// `original` must be a valid JSON text; throws nlohmann::json::parse_error otherwise. Keys
// kept from the original keep their order; keys new to an object go after the key that
// precedes them in `updated`. An object whose kept keys changed their order is written afresh.
std::string rewriteKeepingLayout(std::string_view original, const nlohmann::ordered_json& updated);

// A number written afresh: integers as they are, whole floats without a fraction (`2`), others
// with the fewest digits that lie within `tolerance` of the value (0: reads back exactly), with
// a short exponent where one is needed (`1e-7`).
std::string spellNumber(const nlohmann::ordered_json& number, double tolerance = 0);

// The tolerance for a value the engine computed in single precision: a few units in the last
// place of `magnitude`, so 45.000003814697266 (45 after a float round trip) is written 45. For a
// value exactly representable as a float; 0 (an exact spelling) for any other.
double floatNoise(double value, double magnitude);

}  // namespace engine
