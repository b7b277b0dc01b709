// ads/mediation/number_text.cpp
#include "ads/mediation/number_text.h"

#include <charconv>

namespace ads {

// Formats through a 32-byte stack buffer; the longest shortest-form double, such as
// -2.2250738585072014e-308, needs 24 characters.
std::string numberText(double value) {
    char buf[32];
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, value);
    if (ec != std::errc()) return "NaN";
    return std::string(buf, end);
}

}  // namespace ads
