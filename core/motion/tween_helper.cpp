/*
 * Starts tweens on UI objects: image fill, canvas group alpha, anchored position, and text or
 * image colour. The overloads that do the work share one order: end the tweens already keyed to
 * the target, write the start value at once, create the new tween, then pass it through finish()
 * for its common settings. The overloads taking a game object only find the component and forward
 * to these. No state is kept here; the tweens belong to the engine's current tween manager, and
 * the caller gets the new one back.
 */
#include "core/motion/tween_helper.h"

namespace varnik {

namespace {
// Applies the settings shared by every tween here and returns the same `t` it was given. That is
// the caller's local, so callers must return the result by value, as they do.
engine::Tween& finish(engine::Tween& t, bool isUnscaledTime, engine::Ease ease,
                      TweenHelper::Callback startCallback, TweenHelper::Callback endCallback, float delay) {
    t.setEase(ease).setUpdate(isUnscaledTime);
    // A zero or negative delay sets nothing; the move and colour helpers pass 0.
    if (delay > 0) t.setDelay(delay);
    if (startCallback) t.onStart(std::move(startCallback));
    if (endCallback) t.onComplete(std::move(endCallback));
    return t;
}
} // namespace

engine::Tween TweenHelper::fillAmount(engine::Image& image, float start, float end, float duration,
                                      bool isUnscaledTime, engine::Ease ease, Callback startCallback,
                                      Callback endCallback, float delay) {
    engine::TweenManager& tweens = engine::TweenManager::current();
    tweens.killTweensOf(&image);
    // Written now rather than on the first step, so with start 0 and delay 0.5 the image already
    // shows 0 during the wait.
    image.fillAmount = start;
    engine::Ref<engine::Image> ref(&image);
    // The setter holds a Ref, not the raw pointer, so a step that comes after the image is gone
    // does nothing.
    engine::Tween t = tweens.fill(&image, start, end, duration, [ref](float v) {
        if (engine::Image* i = ref.get()) i->fillAmount = v;
    });
    return finish(t, isUnscaledTime, ease, std::move(startCallback), std::move(endCallback), delay);
}

engine::Tween TweenHelper::fadeCanvasGroup(engine::GameObject& object, float start, float end, float duration,
                                           bool isUnscaledTime, engine::Ease ease, Callback startCallback,
                                           Callback endCallback, float delay) {
    auto* group = object.getComponent<engine::CanvasGroup>();
    // The added group stays on the object; nothing here removes it when the fade ends.
    if (!group) group = &object.addComponent<engine::CanvasGroup>();
    return fadeCanvasGroup(*group, start, end, duration, isUnscaledTime, ease, std::move(startCallback),
                           std::move(endCallback), delay);
}

engine::Tween TweenHelper::fadeCanvasGroup(engine::CanvasGroup& group, float start, float end, float duration,
                                           bool isUnscaledTime, engine::Ease ease, Callback startCallback,
                                           Callback endCallback, float delay) {
    engine::TweenManager& tweens = engine::TweenManager::current();
    tweens.killTweensOf(&group);
    group.setAlpha(start);
    engine::Ref<engine::CanvasGroup> ref(&group);
    engine::Tween t = tweens.fade(&group, start, end, duration, [ref](float a) {
        if (engine::CanvasGroup* g = ref.get()) g->setAlpha(a);
    });
    return finish(t, isUnscaledTime, ease, std::move(startCallback), std::move(endCallback), delay);
}

engine::Tween TweenHelper::moveRectTransform(engine::GameObject& object, engine::Vec2 start, engine::Vec2 end,
                                             float duration, bool isUnscaledTime, engine::Ease ease,
                                             Callback startCallback, Callback endCallback) {
    engine::RectTransform* rect = object.rectTransform();
    // Without a rect transform an empty tween is returned and neither callback is ever called, so
    // don't rely on endCallback for cleanup here.
    if (!rect) return {};
    return moveRectTransform(*rect, start, end, duration, isUnscaledTime, ease, std::move(startCallback),
                             std::move(endCallback));
}

engine::Tween TweenHelper::moveRectTransform(engine::RectTransform& rect, engine::Vec2 start,
                                             engine::Vec2 end, float duration, bool isUnscaledTime,
                                             engine::Ease ease, Callback startCallback,
                                             Callback endCallback) {
    engine::TweenManager& tweens = engine::TweenManager::current();
    tweens.killTweensOf(&rect);
    // Must come before the tween is made: anchorPosition() is given only the end and the duration,
    // so the start has to come from the rect itself.
    rect.setAnchoredPosition(start);
    engine::Tween t = tweens.anchorPosition(rect, end, duration);
    return finish(t, isUnscaledTime, ease, std::move(startCallback), std::move(endCallback), 0);
}

engine::Tween TweenHelper::fadeTextColor(engine::Text& text, engine::Color start, engine::Color end,
                                         float duration, bool isUnscaledTime, engine::Ease ease,
                                         Callback startCallback, Callback endCallback) {
    engine::TweenManager& tweens = engine::TweenManager::current();
    // Two tweens on one text would both write its colour each frame, so the older one goes first.
    tweens.killTweensOf(&text);
    text.color = start;
    engine::Ref<engine::Text> ref(&text);
    engine::Tween t = tweens.colour(&text, start, end, duration, [ref](engine::Color c) {
        if (engine::Text* x = ref.get()) x->color = c;
    });
    return finish(t, isUnscaledTime, ease, std::move(startCallback), std::move(endCallback), 0);
}

engine::Tween TweenHelper::fadeImageColor(engine::Image& image, engine::Color start, engine::Color end,
                                          float duration, bool isUnscaledTime, engine::Ease ease,
                                          Callback startCallback, Callback endCallback) {
    engine::TweenManager& tweens = engine::TweenManager::current();
    // The key is the image itself, the same one fillAmount() uses, so a colour fade also ends a
    // fill running on that image, and the other way round. The two can't be run together through
    // these helpers.
    tweens.killTweensOf(&image);
    image.color = start;
    engine::Ref<engine::Image> ref(&image);
    engine::Tween t = tweens.colour(&image, start, end, duration, [ref](engine::Color c) {
        if (engine::Image* i = ref.get()) i->color = c;
    });
    return finish(t, isUnscaledTime, ease, std::move(startCallback), std::move(endCallback), 0);
}

} // namespace varnik
