// ads/ui/morva_auto_type.h
// Typewriter text for the SDK screens: writes a message into a text element one character
// at a time, with a pause after each character.
#pragma once

#include <string>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/reflect/reflect.h"
#include "engine/script/routine.h"
#include "engine/ui/text.h"

namespace ads {

// Characters are UTF-16 code units, so a character beyond U+FFFF takes two steps; it
// appears whole at its second step, since half of it cannot be written as UTF-8.
// Each step appends to the element's current text, so other writers' text stays, and a
// second typeText does not stop the first: both keep appending.
class MorvaAutoType final : public engine::Component {
public:
    float letterPause = 0.2f;   // seconds after each character, read at each pause
    std::string message;        // of the last typeText

    // Clears `txt` and starts typing `messg` into it; the first character shows at once.
    void typeText(engine::Text& txt, const std::string& messg);
    // Types the current `message` into `txt`; ends early if `txt` is destroyed.
    engine::Routine TypeText(engine::Ref<engine::Text> txt);

    static void reflect(engine::Reflect<MorvaAutoType>& r) {
        r.field("letterPause", &MorvaAutoType::letterPause).field("message", &MorvaAutoType::message);
    }
};

}  // namespace ads
