/*
 * Plays one floating text: the label is set, the container rises from its rest position, and its
 * group fades in and back out. setParts has to come first, as it records the rest position and the
 * parts that initialize animates. The end of the fade gives the text back to its pool; disabling
 * the object kills both tweens.
 */
#include "game/world/pool/ui_trigger_text_effect.h"

#include "game/data/localization/game_text_extension.h"

namespace tidalo {

void UITriggerTextEffect::setParts(engine::Text* text, engine::RectTransform* container,
                                   engine::CanvasGroup* group) {
    m_text = text;
    m_rectContainer = container;
    m_cgContainer = group;
    m_defaultPos = container ? container->anchoredPosition : engine::Vec2{};
}

void UITriggerTextEffect::initialize(Type type, std::string_view text) {
    transform().setAsFirstSibling();
    if (engine::Text* label = m_text.get()) GameTextExtension::setText(*label, text);
    engine::RectTransform* container = m_rectContainer.get();
    if (!container) return;
    // An earlier use may have left the container at the raised end of its path.
    container->setAnchoredPosition(m_defaultPos);

    const bool fishing = type == Type::Fishing;
    engine::TweenManager& tweens = engine::TweenManager::current();
    tweens.killTweensOf(container);
    tweens
        .anchorPosition(*container, m_defaultPos + engine::Vec2{0, fishing ? 80.0f : 60.0f},
                        fishing ? 2.0f : 1.0f)
        .setEase(engine::Ease::OutQuad)
        .setUpdate(true);

    engine::CanvasGroup* group = m_cgContainer.get();
    if (!group) return;
    group->setAlpha(0);
    tweens.killTweensOf(group);
    engine::Ref<engine::CanvasGroup> groupRef(group);
    engine::Ref<UITriggerTextEffect> self(this);
    // Two yoyo loops are one way in and one way out, so the fade lasts as long as the rise: 2 x 1
    // s against 2 s for Fishing, 2 x 0.5 s against 1 s for Damage.
    tweens
        .fade(group, 0, 1, fishing ? 1.0f : 0.5f,
              [groupRef](float a) {
                  if (engine::CanvasGroup* g = groupRef.get()) g->setAlpha(a);
              })
        .setLoops(2, engine::LoopType::Yoyo)
        .setUpdate(true)
        .onComplete([self] {
            if (UITriggerTextEffect* effect = self.get()) effect->Dispose();
        });
}

void UITriggerTextEffect::onDisable() {
    // A text given back early leaves no tween behind to give it back a second time.
    if (!engine::TweenManager::find()) return;
    if (engine::RectTransform* container = m_rectContainer.get())
        engine::TweenManager::current().killTweensOf(container);
    if (engine::CanvasGroup* group = m_cgContainer.get()) engine::TweenManager::current().killTweensOf(group);
}

} // namespace tidalo
