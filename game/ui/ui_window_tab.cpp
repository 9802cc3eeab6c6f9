/*
 * Animates the switch between tab pages and keeps two rectangles at the sides of a text. A tab
 * item records its page's resting position in initialize, which has to run before select, because
 * the rise ends at that position. Unselecting fades the page out and leaves the deactivation to a
 * callback. The side attacher works on its own, once per lateUpdate, and moves its rectangles only
 * when the text's width has changed.
 */
#include "game/ui/ui_window_tab.h"

#include <algorithm>

#include "core/motion/tween_helper.h"
#include "engine/tween/tween_manager.h"

namespace tidalo {

namespace {
const engine::Color kDim{0, 0, 0, 0.3f};
}

void UIWindowTabItem::initialize(varnik::UITab* tab) {
    UITabItem::initialize(tab);
    if (engine::GameObject* page = m_objTabWindow.get())
        if (engine::RectTransform* rt = page->rectTransform()) m_defaultTabWindowPos = rt->anchoredPosition;
}

void UIWindowTabItem::select() {
    if (engine::Text* name = m_textTabName.get())
        varnik::TweenHelper::fadeTextColor(*name, kDim, engine::Color::white(), 0.2f, true,
                                           engine::Ease::Linear, nullptr, nullptr);
    engine::GameObject* page = m_objTabWindow.get();
    if (!page) return;
    // The callback holds a Ref and tests it again, since the page may be gone by the time it runs.
    engine::Ref<engine::GameObject> pageRef(page);
    varnik::TweenHelper::fadeCanvasGroup(
        *page, 0, 1, 0.5f, true, engine::Ease::OutQuad,
        [pageRef] {
            if (engine::GameObject* p = pageRef.get()) p->setActive(true);
        },
        nullptr);
    page->setActive(true);
    // Both ends come from the recorded position, not the current one, so an interrupted move
    // cannot shift the resting place: with a recorded y of 100 the page goes from 75 to 100.
    if (engine::RectTransform* rt = page->rectTransform())
        varnik::TweenHelper::moveRectTransform(*rt, m_defaultTabWindowPos - engine::Vec2{0, 25},
                                               m_defaultTabWindowPos, 0.5f, true, engine::Ease::Linear,
                                               nullptr, nullptr);
}

void UIWindowTabItem::unselect() {
    if (engine::Text* name = m_textTabName.get())
        varnik::TweenHelper::fadeTextColor(*name, engine::Color::white(), kDim, 0.2f, true,
                                           engine::Ease::Linear, nullptr, nullptr);
    engine::GameObject* page = m_objTabWindow.get();
    if (!page) return;
    // A page that is not showing has nothing to fade; the tab's name has already been dimmed
    // above.
    if (!page->activeInHierarchy()) return;
    engine::Ref<engine::GameObject> pageRef(page);
    varnik::TweenHelper::fadeCanvasGroup(*page, 1, 0, 0.5f, true, engine::Ease::OutQuad, nullptr, [pageRef] {
        if (engine::GameObject* p = pageRef.get()) p->setActive(false);
    });
}

void UIWindowTab::initialize() {
    UITab::initialize();
    for (auto& [id, item] : m_tabItems)
        if (auto* tab = dynamic_cast<UIWindowTabItem*>(item.get())) tab->refreshMarker();
}

void UITextSideAttacher::lateUpdate() {
    engine::Text* text = m_text.get();
    if (!text) return;
    engine::RectTransform* rt = text->gameObject().rectTransform();
    // Text wider than its rectangle counts as the rectangle's width: preferred 300 in a rectangle
    // of 200 gives 200.
    const float w = std::min(text->preferredWidth(), rt ? rt->rect().width : 1e9f);
    // onEnable resets the stored width to -1, which no real width equals, so the first pass after
    // enabling places both sides.
    if (w == m_prevPreferrdWidth) return;
    m_prevPreferrdWidth = w;
    const float x = rt ? rt->anchoredPosition.x : 0;
    // With x 10, width 100 and spacing 8, the left goes to -48 and the right to 68; each keeps its
    // own y.
    if (engine::RectTransform* l = m_left.get())
        l->setAnchoredPosition({x - (w / 2 + m_spacing), l->anchoredPosition.y});
    if (engine::RectTransform* r = m_right.get())
        r->setAnchoredPosition({x + w / 2 + m_spacing, r->anchoredPosition.y});
}

} // namespace tidalo
