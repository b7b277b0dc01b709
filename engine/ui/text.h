// engine/ui/text.h
// A string drawn in its rectangle, in the app's font (setting "fontPath") or, with `bold`, its
// bold weight (setting "boldFontPath": titles and buttons). Texts take no taps unless
// raycastTarget is switched on, so a label lying over a button never swallows the button's
// taps.
#pragma once

#include <string>

#include <glm/glm.hpp>

#include "engine/core/component.h"
#include "engine/reflect/reflect.h"

namespace engine {

class Text final : public Component {
public:
    std::string text;
    int fontSize = 14;   // pixels
    glm::vec4 color{0.196f, 0.196f, 0.196f, 1};
    bool raycastTarget = false;
    bool bold = false;

    void dumpState(nlohmann::json& out) const override;
    static void reflect(Reflect<Text>& r) {
        r.field("text", &Text::text)
         .field("fontSize", &Text::fontSize)
         .field("color", &Text::color)
         .field("raycastTarget", &Text::raycastTarget)
         .field("bold", &Text::bold);
    }

protected:
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
};

}  // namespace engine
