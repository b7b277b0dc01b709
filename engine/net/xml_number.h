// engine/net/xml_number.h
// Numbers in feed attributes: a decimal 16-bit signed integer with optional surrounding
// blanks and an optional sign ("  -12 ", "+7"). Bad input is an empty result, not a throw.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace engine {

// Blanks are space, tab, line feed, vertical tab, form feed and carriage return. Refused:
// empty or blank-only text, anything but digits after the sign (letters, "1.5", "1e3",
// "0x10", inner blanks, a second sign) and values outside -32768..32767.
std::optional<std::int16_t> parseXmlInt16(std::string_view text);

}  // namespace engine
