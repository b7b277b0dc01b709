// ads/ui/morva_auto_type.cpp
#include "ads/ui/morva_auto_type.h"

#include <cstddef>

#include "ads/mediation/text_limit.h"

namespace ads {

void MorvaAutoType::typeText(engine::Text& txt, const std::string& messg) {
    message = messg;
    txt.text.clear();
    StartRoutine(TypeText(engine::Ref<engine::Text>(&txt)));
}

engine::Routine MorvaAutoType::TypeText(engine::Ref<engine::Text> txt) {
    const std::string typed = message;   // later typeText calls do not change this run
    const std::size_t units = utf16Length(typed);
    std::size_t written = 0;             // bytes of `typed` already appended
    for (std::size_t unit = 1; unit <= units; ++unit) {
        engine::Text* target = txt.get();
        if (!target) co_return;
        // The prefix of `unit` code units never splits a character, so the first unit of a
        // pair adds nothing and the second adds the whole character.
        const std::size_t end = limitText(typed, unit).size();
        target->text += typed.substr(written, end - written);
        written = end;
        co_await engine::NextFrame();
        co_await engine::Seconds(letterPause);
    }
}

}  // namespace ads
