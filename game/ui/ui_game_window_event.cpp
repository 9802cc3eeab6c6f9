#include "game/ui/ui_game_window_event.h"

#include <vector>

#include "engine/tween/tween_manager.h"
#include "game/ui/ui_game_window.h"

namespace tidalo {

namespace {

// The live events by slot, with each slot's generation.
struct EventSlots {
    std::vector<UIGameWindowEvent*> events;
    std::vector<uint32_t> generations;
    std::vector<uint32_t> free;
};
EventSlots& slots() {
    static EventSlots s;
    return s;
}

} // namespace

UIGameWindowEvent::UIGameWindowEvent() {
    EventSlots& s = slots();
    if (s.free.empty()) {
        m_slot = static_cast<uint32_t>(s.events.size());
        s.events.push_back(this);
        s.generations.push_back(1);
        if (s.free.capacity() < s.events.capacity()) s.free.reserve(s.events.capacity());
    } else {
        m_slot = s.free.back();
        s.free.pop_back();
        s.events[m_slot] = this;
    }
    m_generation = s.generations[m_slot];
}

UIGameWindowEvent::~UIGameWindowEvent() {
    EventSlots& s = slots();
    s.events[m_slot] = nullptr;
    ++s.generations[m_slot];
    s.free.push_back(m_slot); // room made when the slot was
}

UIGameWindowEvent::EndKey UIGameWindowEvent::beginRun() {
    m_fading = nullptr;
    return {m_slot, m_generation, ++m_run};
}

void UIGameWindowEvent::endByKey(EndKey key) {
    EventSlots& s = slots();
    if (key.slot >= s.events.size() || s.generations[key.slot] != key.generation) return;
    UIGameWindowEvent* e = s.events[key.slot];
    if (e && e->m_run == key.run) e->end();
}

// A canvas-group fade as the window transitions have always run it: any fade of the group is
// replaced, the group starts at `from`, linear, in real time. The tween is keyed and guarded by
// the group, so its setter never outlives it.
engine::Tween UIGameWindowEvent::fadeGroup(engine::GameObject& object, float from, float to, float time) {
    auto* group = object.getComponent<engine::CanvasGroup>();
    if (!group) group = &object.addComponent<engine::CanvasGroup>();
    // A window closed while it still fades in: its opening will not finish, and a window kept in
    // memory must not find it still running when it opens again.
    for (UIGameWindowEvent* e : slots().events)
        if (e && e != this && e->m_fading == group && e->isRun()) e->cancel();
    m_fading = group;
    engine::TweenManager& tweens = engine::TweenManager::current();
    tweens.killTweensOf(group);
    group->setAlpha(from);
    return tweens.fade(group, from, to, time, [group](float a) { group->setAlpha(a); })
        .setEase(engine::Ease::Linear)
        .setUpdate(true);
}

void UIFadeWindowEvent::run(engine::GameObject* eventObject, Callback callback) {
    UIEvent::run(eventObject, std::move(callback));
    if (!eventObject) {
        end();
        return;
    }
    const EndKey key = beginRun();
    fadeGroup(*eventObject, m_from, m_to, m_time).onComplete([key] { endByKey(key); });
}

void UIScaleWindowEvent::run(engine::GameObject* eventObject, Callback callback) {
    UIEvent::run(eventObject, std::move(callback));
    if (!eventObject) {
        end();
        return;
    }
    const EndKey key = beginRun();
    fadeGroup(*eventObject, m_up ? 0.0f : 1.0f, m_up ? 1.0f : 0.0f, 0.15f);
    auto* window = eventObject->getComponent<UIGameWindow>();
    engine::RectTransform* frame = window ? window->windowTransform() : nullptr;
    auto done = [key] { endByKey(key); };
    if (!frame) {
        // Without a frame the fade alone carries the transition.
        engine::TweenManager::current().value(0, 1, 0.15f, [](float) {}).setUpdate(true).onComplete(done);
        return;
    }
    const engine::Vec3 small = m_onlyY ? engine::Vec3{1, 0.7f, 1} : engine::Vec3{0.7f, 0.7f, 0.7f};
    frame->setLocalScale(m_up ? small : engine::Vec3::one());
    engine::TweenManager::current()
        .scale(*frame, m_up ? engine::Vec3::one() : small, 0.15f)
        .setEase(m_up ? engine::Ease::OutQuad : engine::Ease::InQuad)
        .setUpdate(true)
        .onComplete(done);
}

} // namespace tidalo
