/*
 * Looks up a string by id when a component starts and writes it to the text on the same game
 * object, or logs a warning when there is none.
 */
#include "game/data/localization/string_table_applyer.h"

#include "core/console.h"
#include "engine/ui/text.h"
#include "game/data/localization/game_text_extension.h"
#include "game/data/localization/string_helper.h"

namespace tidalo {

// The id is read here, so setStringId must come before the start to affect what is shown.
void UIStringTableApplyer::start() {
    if (auto* text = gameObject().getComponent<engine::Text>())
        GameTextExtension::setText(*text, StringHelper::get(m_stringId));
    else
        varnik::Console::warning("UIStringTableApplyer on {0} has no text", gameObject().name());
}

void TextMeshStringTableApplyer::start() {
    if (auto* text = gameObject().getComponent<engine::TextMesh>())
        GameTextExtension::setText(*text, StringHelper::get(m_stringId));
    else
        varnik::Console::warning("TextMeshStringTableApplyer on {0} has no text mesh", gameObject().name());
}

} // namespace tidalo
