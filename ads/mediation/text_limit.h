// ads/mediation/text_limit.h
// Native ad texts cut to a length the panel was laid out for. Lengths count UTF-16 code
// units of the UTF-8 text, as the ad service measures them.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace ads {

// UTF-16 code units of `utf8`: 2 for a character beyond U+FFFF, else 1. A byte that does not
// start a well-formed UTF-8 sequence counts as one unit.
std::size_t utf16Length(std::string_view utf8);

// `utf8` unchanged when it has at most `limit` units; otherwise its first `limit` units with
// `suffix` appended. The cut never splits a character: one whose second unit would pass the
// limit is left out, so the text stays valid UTF-8.
std::string limitText(std::string_view utf8, std::size_t limit, std::string_view suffix = "");

}  // namespace ads
