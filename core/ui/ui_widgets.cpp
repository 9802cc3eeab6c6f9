/*
 * Drives small interface widgets: some answer clicks, others animate over several frames. Clicked
 * tabs and radio buttons pass their id up to the owning UITab or UIRadioButtonGroup, which
 * switches the old choice off before the new one on; the group's initialize must have linked its
 * buttons first. The gauge, the countdown and UITransformObject run as routines and stop a routine
 * still running before starting another, so two never write the same value. Their loops fetch
 * engine objects through Ref again after a wait, since those may be destroyed between frames.
 * UIMoveTransform advances from update instead, and ItemGainEvent hands its icons to the tween
 * manager.
 */
#include "core/ui/ui_widgets.h"

#include <algorithm>
#include <cmath>

#include "core/motion/coroutine_helper.h"
#include "core/motion/tween_helper.h"
#include "engine/engine.h"
#include "engine/tween/tween_manager.h"

namespace varnik {

// ---------------------------------------------------------------- tabs

void UITabItem::setInfo(const ItemInfo& info) {
    // An empty sprite hides the background object altogether, so a later call with a sprite has to
    // activate it again.
    if (engine::Image* bg = m_bg.get()) {
        if (info.bg.empty()) {
            bg->gameObject().setActive(false);
        } else {
            bg->gameObject().setActive(true);
            bg->sprite = info.bg;
            bg->color = info.bgColor;
        }
    }
    if (engine::Image* item = m_item.get()) item->color = info.itemColor;
    if (engine::Text* t = m_text.get()) t->color = info.textColor;
}

void UITabItem::onClick() {
    if (m_tab) m_tab->setTab(m_id);
}

void UITab::initialize() {
    initTabItems();
}

// Can be run again after the children change: the map is rebuilt, but the selected id is left as
// it was. If two items share an id, the one found later takes the entry, and only that one is
// selected or refreshed.
void UITab::initTabItems() {
    m_tabItems.clear();
    std::vector<UITabItem*> items;
    gameObject().getComponentsInChildren<UITabItem>(items, true);
    for (UITabItem* item : items) {
        item->initialize(this);
        m_tabItems[item->id()] = engine::Ref<UITabItem>(item);
    }
}

// A negative selected id means that nothing is chosen yet. The items may then be in any state, so
// all of them are unselected; otherwise only the previous one needs it. An id without an item
// still becomes the selection, leaving no item highlighted.
void UITab::setTab(int id) {
    if (id == m_selectTabItemId) return;
    if (m_selectTabItemId < 0) {
        for (auto& [k, item] : m_tabItems)
            if (item) item->unselect();
    } else if (UITabItem* selected = getTabItem<UITabItem>(m_selectTabItemId)) {
        selected->unselect();
    }
    // Stored before select runs, so a setTab with the same id made from inside it returns at once.
    m_selectTabItemId = id;
    if (UITabItem* item = getTabItem<UITabItem>(id)) item->select();
}

void UITab::resetTab() {
    if (m_selectTabItemId < 0) {
        for (auto& [k, item] : m_tabItems)
            if (item) item->unselect();
    } else if (UITabItem* selected = getTabItem<UITabItem>(m_selectTabItemId)) {
        selected->unselect();
    }
    // Back to no selection, so that setTab accepts even the id that was selected until now instead
    // of returning early.
    m_selectTabItemId = -1;
}

void UITab::refresh() {
    for (auto& [k, item] : m_tabItems)
        if (item) item->refresh();
}

void UITab::Dispose(bool disposing) {
    if (disposing) m_tabItems.clear();
}

// ---------------------------------------------------------------- toggle and radio buttons

void UIToggle::setToggle(bool on) {
    m_isOn = on;
    // Both states are hidden before one is shown. If they share an image or a text, the shared
    // object still ends up active, with the colour of the shown state.
    for (Status* s : {&m_on, &m_off}) {
        if (engine::Image* img = s->m_image.get()) img->gameObject().setActive(false);
        if (engine::Text* t = s->m_text.get()) t->gameObject().setActive(false);
    }
    Status& shown = on ? m_on : m_off;
    if (engine::Image* img = shown.m_image.get()) {
        img->gameObject().setActive(true);
        img->color = shown.m_imageColor;
    }
    if (engine::Text* t = shown.m_text.get()) {
        t->gameObject().setActive(true);
        t->color = shown.m_textColor;
    }
}

// The state flips before the listeners run, so they see the new value. Calling setToggle directly
// changes the look without notifying them.
void UIToggle::onPointerClick(engine::PointerEventData&) {
    setToggle(!m_isOn);
    m_onClick1.invoke(m_isOn);
    m_onClick2.invoke();
}

void UIRadioButton::setStatus(eStatus status, const UIRadioButtonSetting& setting) {
    m_status = status;
    if (engine::Image* img = m_image.get()) {
        img->sprite = setting.sprite;
        img->color = setting.spriteColor;
    }
    if (engine::Text* t = m_text.get()) t->color = setting.textColor;
}

void UIRadioButton::onPointerClick(engine::PointerEventData&) {
    // A click on the button that is already on does nothing, so onSelect is not raised again for
    // it.
    if (m_status == eStatus::Off && m_parent) m_parent->select(m_id);
}

// Ids are the positions in the found list: three buttons get 0, 1 and 2. The first one is selected
// right away, which also raises onSelect, so a listener must be added before this call to hear it.
void UIRadioButtonGroup::initialize() {
    std::vector<UIRadioButton*> found;
    gameObject().getComponentsInChildren<UIRadioButton>(found, true);
    m_buttons.clear();
    for (size_t i = 0; i < found.size(); ++i) {
        found[i]->m_parent = this;
        found[i]->m_id = static_cast<int>(i);
        m_buttons.emplace_back(found[i]);
    }
    if (!m_buttons.empty()) select(0);
}

// Every button goes off before the matching one goes on. An id that matches none leaves the whole
// group off, and onSelect is still raised with it.
void UIRadioButtonGroup::select(int id) {
    for (auto& b : m_buttons)
        if (UIRadioButton* button = b.get()) button->setStatus(UIRadioButton::eStatus::Off, m_off);
    for (auto& b : m_buttons)
        if (UIRadioButton* button = b.get(); button && button->m_id == id)
            button->setStatus(UIRadioButton::eStatus::On, m_on);
    onSelect.invoke(id);
}

// ---------------------------------------------------------------- gauge and timer

void UIGauge::setFillAmount(float value, bool isAni, float aniV) {
    engine::Image* image = m_image.get();
    if (!image) return;
    if (m_coFill.isRunning()) stopRoutine(m_coFill);
    // The value is set at once when the object is inactive, where routines don't run, or when the
    // speed isn't positive, as the fill would then never close in on its target.
    if (!isAni || !gameObject().activeInHierarchy() || aniV <= 0) {
        image->fillAmount = value;
        return;
    }
    m_coFill = startRoutine(coFill(value, aniV));
}

// Moves the fill by aniV times the frame time until the rest fits in one step, then lands exactly
// on the value, so it can't overshoot and swing around it. From 0.25 to 0.5 with steps of 0.1 it
// goes 0.35, 0.45, 0.5.
engine::Routine UIGauge::coFill(float value, float aniV) {
    while (engine::Image* image = m_image.get()) {
        const float step = aniV * static_cast<float>(engine::Engine::current().time().deltaTime());
        const float cur = image->fillAmount;
        if (std::fabs(value - cur) <= step) {
            image->fillAmount = value;
            co_return;
        }
        image->fillAmount = cur + (value > cur ? step : -step);
        co_await engine::nextFrame();
    }
}

// A date of zero or one already past shows the empty text and calls back immediately, before this
// returns. m_destTicks stays 0 in that case, so onEnable has nothing to resume.
void UITimer::initialize(int64_t destTicks, std::function<void()> callback) {
    m_timerCallback = std::move(callback);
    if (m_coTimer.isRunning()) stopRoutine(m_coTimer);
    m_destTicks = 0;
    if (destTicks == 0 || destTicks <= CoroutineHelper::nowTicks()) {
        if (engine::Text* t = m_time.get()) t->text = m_emptyTime;
        if (m_timerCallback) m_timerCallback();
        return;
    }
    m_destTicks = destTicks;
    // A hidden object runs no routines: the count starts when it is shown (onEnable).
    if (gameObject().activeInHierarchy()) m_coTimer = startRoutine(coTimer(destTicks));
}

void UITimer::onEnable() {
    // Hiding stopped the count; it goes on towards the same date.
    if (m_destTicks != 0 && !m_coTimer.isRunning()) m_coTimer = startRoutine(coTimer(m_destTicks));
}

engine::Routine UITimer::coTimer(int64_t destTicks) {
    char buffer[32];
    while (true) {
        const int64_t left = destTicks - CoroutineHelper::nowTicks();
        if (left <= 0) break;
        // There are 10,000,000 ticks in a second, and the fraction is dropped: 754,000,000 ticks
        // left give 75 seconds, shown as 01:15. Minutes don't roll over into hours, so 3,700
        // seconds read 61:40.
        const int64_t seconds = left / 10'000'000;
        std::snprintf(buffer, sizeof buffer, "%02lld:%02lld", static_cast<long long>(seconds / 60),
                      static_cast<long long>(seconds % 60));
        if (engine::Text* t = m_time.get()) t->text.assign(buffer);
        co_await engine::nextFrame();
    }
    // Cleared before the callback, so that showing the object again doesn't restart a finished
    // count.
    m_destTicks = 0;
    if (engine::Text* t = m_time.get()) t->text = m_emptyTime;
    if (m_timerCallback) m_timerCallback();
}

// ---------------------------------------------------------------- interactable button

void UIInteractableButton::recordColors() {
    m_oriImageColors.clear();
    m_oriTextColors.clear();
    for (auto& i : m_images)
        m_oriImageColors.push_back(i ? i->color : engine::Color::white());
    for (auto& t : m_texts)
        m_oriTextColors.push_back(t ? t->color : engine::Color::white());
    m_recorded = true;
}

void UIInteractableButton::setInteractable(bool on) {
    // Recorded only once, before the first tint. Recording again while disabled would take the
    // disabled colour for the original one.
    if (!m_recorded) recordColors();
    if (engine::Button* b = m_button.get()) b->interactable = on;
    for (size_t k = 0; k < m_images.size(); ++k)
        if (engine::Image* i = m_images[k].get())
            i->color = on ? m_oriImageColors[k] : m_notInteractableColor;
    for (size_t k = 0; k < m_texts.size(); ++k)
        if (engine::Text* t = m_texts[k].get()) t->color = on ? m_oriTextColors[k] : m_notInteractableColor;
}

// ---------------------------------------------------------------- mover, pulse, shaker, morph

void UIMoveTransform::begin(bool reverseDirection) {
    engine::Transform *from = m_from.get(), *to = m_to.get();
    if (!m_target || !from || !to) return;
    m_isReverse = reverseDirection;
    m_mover.initialize(reverseDirection ? to->position() : from->position(),
                       reverseDirection ? from->position() : to->position(), m_moveTime);
    m_isMoving = true;
}

void UIMoveTransform::play() {
    begin(false);
}

void UIMoveTransform::reverse() {
    begin(true);
}

void UIMoveTransform::toggle() {
    begin(!m_isReverse);
}

void UIMoveTransform::update() {
    if (!m_isMoving) return;
    engine::Transform* target = m_target.get();
    if (!target) {
        m_isMoving = false;
        return;
    }
    bool ended = false;
    m_mover.update(static_cast<float>(engine::Engine::current().time().deltaTime()), m_moveCurve, {},
                   [&](bool isEnd, engine::Vec3 p) {
                       target->setPosition(p);
                       ended = isEnd;
                   });
    if (!ended) return;
    // Cleared before the callback, so a move begun there isn't cancelled afterwards. A looping
    // mover then starts over in the current direction, from the start point again rather than back
    // and forth.
    m_isMoving = false;
    if (m_endCallback) m_endCallback();
    if (m_isLoop) begin(m_isReverse);
}

void UIPingPongAlpha::onEnable() {
    // The routine's callback holds its own Ref to the graphic and skips the frame's write if the
    // graphic is gone.
    engine::Ref<engine::Graphic> graphic = m_graphic;
    m_co = CoroutineHelper::pingPongAlpha(*this, m_pingPongTime, [graphic](float a, bool) {
        if (engine::Graphic* g = graphic.get()) g->color.a = a;
    });
}

void UIPingPongAlpha::onDisable() {
    if (m_co.isRunning()) stopRoutine(m_co);
}

void UIShaker::run() {
    // Works on a copy, so the default owner filled in below isn't written back to m_data.
    ObjectShaker::Data data = m_data;
    if (!data.monoBehaviour) data.monoBehaviour = this;
    m_shaker.run(data);
}

void UIShaker::stop() {
    m_shaker.stop();
}

void UITransformObject::run(const engine::Transform& target, float time, std::function<void()> done) {
    if (m_coTransform.isRunning()) stopRoutine(m_coTransform);
    m_coTransform = startRoutine(coTransform(
        engine::Ref<engine::Transform>(const_cast<engine::Transform*>(&target)), time, std::move(done)));
}

// Blends from the pose at the start towards the target's present pose, read anew each frame, so a
// moving target is followed. With a time of 0.5, k is 0.5 after 0.25; a time of zero or less
// arrives on the first pass. Rotation isn't blended but taken over on arrival. If the target is
// destroyed the loop ends early, and done is still called.
engine::Routine UITransformObject::coTransform(engine::Ref<engine::Transform> target, float time,
                                               std::function<void()> done) {
    engine::Transform& self = transform();
    const engine::Vec3 p0 = self.position(), s0 = self.localScale();
    float t = 0;
    while (engine::Transform* to = target.get()) {
        t += static_cast<float>(engine::Engine::current().time().deltaTime());
        const float k = time > 0 ? engine::clamp01(t / time) : 1;
        self.setPosition(engine::Vec3::lerp(p0, to->position(), k));
        self.setLocalScale(engine::Vec3::lerp(s0, to->localScale(), k));
        if (k >= 1) {
            self.setRotation(to->rotation());
            break;
        }
        co_await engine::nextFrame();
    }
    if (done) done();
}

void ItemGainEvent::run(engine::Vec2 from, engine::Vec2 to, int count, float time,
                        std::function<void(int)> arrived) {
    engine::TweenManager& tweens = engine::TweenManager::current();
    for (int i = 0; i < count; ++i) {
        engine::GameObject& icon = engine::GameObject::create("GainIcon", &transform(), true);
        auto& img = icon.addComponent<engine::Image>();
        img.sprite = sprite;
        img.raycastTarget = false;
        engine::RectTransform* rt = icon.rectTransform();
        rt->setSizeDelta(iconSize);
        rt->setAnchoredPosition(from);
        ++m_flying;
        engine::Ref<ItemGainEvent> self(this);
        engine::Ref<engine::GameObject> iconRef(&icon);
        // Spreads the starts over the first 30 percent of the flight time. With a time of 1 and
        // five icons the delays are 0, 0.06, 0.12, 0.18 and 0.24, so the last one lands at 1.24.
        const float delay = time * 0.3f * static_cast<float>(i) / static_cast<float>(std::max(1, count));
        tweens.anchorPosition(*rt, to, time)
            .setDelay(delay)
            .setEase(engine::Ease::InQuad)
            .setUpdate(true)
            .onComplete([self, iconRef, i, arrived] {
                // The icon or this object may be gone by the time the tween completes, so both are
                // checked through their Refs. arrived is called in either case, once per completed
                // icon with its index.
                if (engine::GameObject* o = iconRef.get()) engine::GameObject::destroy(o);
                if (ItemGainEvent* e = self.get()) --e->m_flying;
                if (arrived) arrived(i);
            });
    }
}

} // namespace varnik
