#pragma once

#include <functional>

#include "engine/math.h"
#include "engine/object.h"
#include "engine/tween/tween_manager.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"

namespace varnik {

// One-call tweens: each stops every tween on its target, sets the start value at once and tweens
// to the end value. Start and end callbacks may be empty.
class TweenHelper {
public:
    using Callback = engine::TweenCallback;

    static engine::Tween fillAmount(engine::Image& image, float start, float end, float duration,
                                    bool isUnscaledTime, engine::Ease ease, Callback startCallback,
                                    Callback endCallback, float delay = 0);
    // The object's group alpha (a CanvasGroup is added when it has none).
    static engine::Tween fadeCanvasGroup(engine::GameObject& object, float start, float end, float duration,
                                         bool isUnscaledTime, engine::Ease ease, Callback startCallback,
                                         Callback endCallback, float delay = 0);
    static engine::Tween fadeCanvasGroup(engine::CanvasGroup& group, float start, float end, float duration,
                                         bool isUnscaledTime, engine::Ease ease, Callback startCallback,
                                         Callback endCallback, float delay = 0);
    // The anchored position of the object's interface rectangle (none without one).
    static engine::Tween moveRectTransform(engine::GameObject& object, engine::Vec2 start, engine::Vec2 end,
                                           float duration, bool isUnscaledTime, engine::Ease ease,
                                           Callback startCallback, Callback endCallback);
    static engine::Tween moveRectTransform(engine::RectTransform& rect, engine::Vec2 start, engine::Vec2 end,
                                           float duration, bool isUnscaledTime, engine::Ease ease,
                                           Callback startCallback, Callback endCallback);
    static engine::Tween fadeTextColor(engine::Text& text, engine::Color start, engine::Color end,
                                       float duration, bool isUnscaledTime, engine::Ease ease,
                                       Callback startCallback, Callback endCallback);
    static engine::Tween fadeImageColor(engine::Image& image, engine::Color start, engine::Color end,
                                        float duration, bool isUnscaledTime, engine::Ease ease,
                                        Callback startCallback, Callback endCallback);
};

} // namespace varnik
