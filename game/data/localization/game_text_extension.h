#pragma once

#include <string>
#include <string_view>

#include "engine/ui/text.h"
#include "game/data/e_language.h"

namespace tidalo {

// The text setters every window uses. The default fonts cover Korean and Latin; Thai and
// Japanese texts need their own fonts, so for those languages a text on a default font is moved
// to the matching font of the language (regular or thin) before the text is set.
class GameTextExtension {
public:
    // In the current language.
    static void setText(engine::Text& text, std::string_view value);
    static void setText(engine::TextMesh& text, std::string_view value);
    static void setText(engine::Text& text, std::string_view value, eLanguage language);
    static void setText(engine::TextMesh& text, std::string_view value, eLanguage language);
    // No-ops for a missing text.
    static void setText(engine::Text* text, std::string_view value);
    static void setText(engine::TextMesh* text, std::string_view value);

    // The font a text on `currentFont` takes in `language`: the language's font when one
    // replaces it, else `currentFont`. Fonts that can't be loaded are not switched to.
    static std::string_view fontFor(std::string_view currentFont, eLanguage language);
};

} // namespace tidalo
