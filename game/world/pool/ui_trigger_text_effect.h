#pragma once

#include <string_view>

#include "engine/math.h"
#include "engine/object.h"
#include "engine/tween/tween_manager.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/text.h"
#include "game/world/pool/game_base_pool.h"

namespace tidalo {

// A pooled floating text on the interface: rises, fades in and out, then gives itself back.
class UITriggerTextEffect : public GameBasePool {
public:
    enum class Type : int { Fishing = 0, Damage = 1 };

    // Configuration of the template.
    void setParts(engine::Text* text, engine::RectTransform* container, engine::CanvasGroup* group);
    engine::Text* text() const { return m_text.get(); }
    engine::RectTransform* container() const { return m_rectContainer.get(); }
    engine::CanvasGroup* containerGroup() const { return m_cgContainer.get(); }

    void initialize(Type type, std::string_view text);

    void onDisable() override;

private:
    engine::Ref<engine::Text> m_text;
    engine::Ref<engine::RectTransform> m_rectContainer;
    engine::Ref<engine::CanvasGroup> m_cgContainer;
    engine::Vec2 m_defaultPos;
};

} // namespace tidalo
