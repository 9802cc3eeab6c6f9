/*
 * Runs the fade and scale transitions of windows as tweens and reports their end through end().
 * Each run() first passes the callback to the base event, and without an event object it ends at
 * once instead of leaving the event open.
 */
#include "game/ui/ui_game_window_event.h"

#include "core/motion/tween_helper.h"
#include "engine/tween/tween_manager.h"
#include "game/ui/ui_game_window.h"

namespace tidalo {

void UIFadeWindowEvent::run(engine::GameObject* eventObject, Callback callback) {
    UIEvent::run(eventObject, std::move(callback));
    if (!eventObject) {
        end();
        return;
    }
    // The tween can outlast the event, so its end handler checks that the event still exists.
    engine::Ref<UIFadeWindowEvent> self(this);
    varnik::TweenHelper::fadeCanvasGroup(*eventObject, m_from, m_to, m_time, true, engine::Ease::Linear,
                                         nullptr, [self] {
                                             if (UIFadeWindowEvent* e = self.get()) e->end();
                                         });
}

void UIScaleWindowEvent::run(engine::GameObject* eventObject, Callback callback) {
    UIEvent::run(eventObject, std::move(callback));
    if (!eventObject) {
        end();
        return;
    }
    // This fade has no end handler; the tween of equal length below ends the event, so end() is
    // called once.
    varnik::TweenHelper::fadeCanvasGroup(*eventObject, m_up ? 0.0f : 1.0f, m_up ? 1.0f : 0.0f, 0.15f, true,
                                         engine::Ease::Linear, nullptr, nullptr);
    auto* window = eventObject->getComponent<UIGameWindow>();
    engine::RectTransform* frame = window ? window->windowTransform() : nullptr;
    engine::Ref<UIScaleWindowEvent> self(this);
    auto done = [self] {
        if (UIScaleWindowEvent* e = self.get()) e->end();
    };
    if (!frame) {
        // Without a frame the fade alone carries the transition.
        engine::TweenManager::current().value(0, 1, 0.15f, [](float) {}).setUpdate(true).onComplete(done);
        return;
    }
    const engine::Vec3 small = m_onlyY ? engine::Vec3{1, 0.7f, 1} : engine::Vec3{0.7f, 0.7f, 0.7f};
    // The start scale is set first: opening with m_onlyY goes from 0.7 to 1 in height while the
    // width stays 1.
    frame->setLocalScale(m_up ? small : engine::Vec3::one());
    engine::TweenManager::current()
        .scale(*frame, m_up ? engine::Vec3::one() : small, 0.15f)
        .setEase(m_up ? engine::Ease::OutQuad : engine::Ease::InQuad)
        .setUpdate(true)
        .onComplete(done);
}

} // namespace tidalo
