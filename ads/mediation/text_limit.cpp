// ads/mediation/text_limit.cpp
#include "ads/mediation/text_limit.h"

namespace ads {
namespace {

// Walks UTF-8 text character by character: stepAt measures one character in bytes and UTF-16
// units, and both utf16Length and limitText advance by its answer, so they agree on what a
// character is. A malformed byte steps by one, so a walk makes progress on broken input.
struct Step {
    std::size_t bytes;
    std::size_t units;
};

bool continuation(unsigned char c) { return (c & 0xC0) == 0x80; }

// The character starting at `i`: its length in bytes and in UTF-16 units.
Step stepAt(std::string_view s, std::size_t i) {
    // The caller must pass an index inside the text.
    const auto c = static_cast<unsigned char>(s[i]);
    std::size_t len = 0;
    if (c < 0x80) return {1, 1};
    // 0xC0 and 0xC1 are left out, as they could only begin overlong forms.
    if (c >= 0xC2 && c <= 0xDF) len = 2;
    else if (c >= 0xE0 && c <= 0xEF) len = 3;
    else if (c >= 0xF0 && c <= 0xF4) len = 4;
    else return {1, 1};
    if (i + len > s.size()) return {1, 1};
    for (std::size_t k = 1; k < len; ++k)
        if (!continuation(static_cast<unsigned char>(s[i + k]))) return {1, 1};
    const auto c1 = static_cast<unsigned char>(s[i + 1]);
    // Overlong forms, surrogates and code points past U+10FFFF are not well formed.
    if ((c == 0xE0 && c1 < 0xA0) || (c == 0xED && c1 > 0x9F) || (c == 0xF0 && c1 < 0x90) || (c == 0xF4 && c1 > 0x8F))
        return {1, 1};
    return {len, len == 4 ? std::size_t{2} : std::size_t{1}};
}

}  // namespace

std::size_t utf16Length(std::string_view utf8) {
    std::size_t units = 0;
    for (std::size_t i = 0; i < utf8.size();) {
        const Step st = stepAt(utf8, i);
        i += st.bytes;
        units += st.units;
    }
    return units;
}

std::string limitText(std::string_view utf8, std::size_t limit, std::string_view suffix) {
    std::size_t units = 0, i = 0, cut = std::string_view::npos;
    while (i < utf8.size()) {
        const Step st = stepAt(utf8, i);
        // With "abc🚢" and a limit of 4, three units plus two exceed 4, so the cut falls before the
        // ship.
        if (cut == std::string_view::npos && units + st.units > limit) cut = i;
        units += st.units;
        i += st.bytes;
        if (cut != std::string_view::npos && units > limit) break;
    }
    // No character went over the limit, so `cut` was never set.
    if (units <= limit) return std::string(utf8);
    std::string out(utf8.substr(0, cut));
    out += suffix;
    return out;
}

}  // namespace ads
