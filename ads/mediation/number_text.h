// ads/mediation/number_text.h
// Numbers in log lines the way the ad layer always wrote them: the shortest text that
// reads back as the same value, with no trailing ".0" (10.0 is "10", 4.5 is "4.5").
#pragma once

#include <string>

namespace ads {

std::string numberText(double value);

}  // namespace ads
