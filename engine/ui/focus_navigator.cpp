/*
 * Moves a keyboard focus between buttons and toggles by scoring the interface nodes against each
 * other, and draws a frame round the chosen one. Only the focused element is remembered. Whether
 * it can be reached is worked out anew on each use by casting a ray at its centre, so the nodes
 * must already be laid out for the frame.
 */
#include "engine/ui/focus_navigator.h"

#include <cmath>
#include <limits>

#include "engine/input.h"
#include "engine/ui/ui_system.h"
#include "engine/ui/widgets.h"

namespace engine {

namespace {

// The element a tap on this graphic would reach: a button or a toggle that takes taps now.
Selectable* selectableOf(Graphic& graphic) {
    // The nearest click handler decides alone: if its object holds neither a button nor a toggle,
    // the search does not go on to the parents.
    GameObject* holder = nullptr;
    if (!findHandler<IPointerClickHandler>(&graphic.gameObject(), &holder) || !holder) return nullptr;
    Selectable* s = holder->getComponent<Button>();
    if (!s) s = holder->getComponent<Toggle>();
    return s && s->isInteractable() ? s : nullptr;
}

Vec2 centreOf(const UISystem::Node& node) {
    const Rect& r = node.ctx.rect;
    return node.ctx.toScreen.apply({r.x + r.width * 0.5f, r.y + r.height * 0.5f});
}

// The node that shows `target` and that a tap at its centre reaches, or none.
const UISystem::Node* reachableNode(const UISystem& ui, const Selectable& target) {
    // An element can have several nodes, such as a background and a label, and one whose centre
    // hits the element is enough.
    for (const UISystem::Node& node : ui.nodes()) {
        Graphic* g = node.graphic.get();
        if (!node.hit() || !g || selectableOf(*g) != &target) continue;
        Graphic* top = ui.raycast(centreOf(node));
        if (top && selectableOf(*top) == &target) return &node;
    }
    return nullptr;
}

} // namespace

// The remembered focus is not cleared when a window covers it, so it comes back once the cover is
// gone.
Selectable* FocusNavigator::focused(const UISystem& ui) const {
    Selectable* s = m_focus.get();
    return s && s->isInteractable() && reachableNode(ui, *s) ? s : nullptr;
}

void FocusNavigator::update(const Input& input, const UISystem& ui) {
    if (input.getKeyDown(Key::Up)) move(ui, Direction::Up);
    if (input.getKeyDown(Key::Down)) move(ui, Direction::Down);
    if (input.getKeyDown(Key::Left)) move(ui, Direction::Left);
    if (input.getKeyDown(Key::Right)) move(ui, Direction::Right);
    // Read after the arrows, so Enter in the same frame acts on the element just moved to.
    if (input.getKeyDown(Key::Enter))
        if (Selectable* s = focused(ui)) {
            if (auto* button = s->gameObject().getComponent<Button>())
                button->press();
            else if (auto* toggle = s->gameObject().getComponent<Toggle>())
                toggle->setIsOn(!toggle->isOn());
        }
}

void FocusNavigator::move(const UISystem& ui, Direction d) {
    // A focus that can no longer be reached counts as none, and the move picks a starting element
    // instead.
    const UISystem::Node* current = m_focus ? reachableNode(ui, *m_focus) : nullptr;
    const Vec2 from = current ? centreOf(*current) : Vec2{};
    Selectable* best = nullptr;
    float bestScore = std::numeric_limits<float>::max();
    for (const UISystem::Node& node : ui.nodes()) {
        Graphic* g = node.graphic.get();
        if (!node.hit() || !g) continue;
        Selectable* s = selectableOf(*g);
        if (!s || s == m_focus.get()) continue;
        const Vec2 c = centreOf(node);
        Graphic* top = ui.raycast(c);
        if (!top || selectableOf(*top) != s) continue;
        float score;
        if (!current) {
            // Nothing focused yet: the topmost, then leftmost, element.
            score = -c.y * 4 + c.x;
        } else {
            const float dx = c.x - from.x, dy = c.y - from.y;
            const float along = d == Direction::Up      ? dy
                                : d == Direction::Down  ? -dy
                                : d == Direction::Right ? dx
                                                        : -dx;
            const float across = d == Direction::Up || d == Direction::Down ? std::fabs(dx) : std::fabs(dy);
            // Drops what lies beside or behind. To the right from (0, 0), an element at (100, 0)
            // scores 100 and one at (60, 40) scores 60 + 2 * 40 = 140, so the first wins.
            if (along < 1) continue;
            // Straight ahead beats a little nearer but far to the side.
            score = along + 2 * across;
        }
        if (score < bestScore) {
            bestScore = score;
            best = s;
        }
    }
    // With nothing in that direction the focus stays where it is.
    if (best) m_focus = best;
}

void FocusNavigator::drawMark(const UISystem& ui, UIMeshWriter& out) const {
    Selectable* s = m_focus.get();
    const UISystem::Node* node = s && s->isInteractable() ? reachableNode(ui, *s) : nullptr;
    if (!node) return;
    const Rect& r = node->ctx.rect;
    // A white frame with a dark rim, a little outside the element, as thick on every screen.
    const float scale = node->ctx.pixelScale > 0 ? node->ctx.pixelScale : 1;
    // Pixels turned into canvas units: at a pixel scale of 2 the frame is 4 units thick and 3
    // away.
    const float t = 8 / scale, gap = 6 / scale;
    const float x0 = r.x - gap, y0 = r.y - gap, x1 = r.x + r.width + gap, y1 = r.y + r.height + gap;
    out.setState(nullptr, nullptr, false, {});
    const uint32_t rim = packUIColor({0.04f, 0.15f, 0.27f, 1});
    const uint32_t white = packUIColor({1, 1, 1, 1});
    const UIAffine& m = node->ctx.toScreen;
    // With t = 4 the rim reaches 2 units past the white on both its sides.
    for (int pass = 0; pass < 2; ++pass) {
        const float o = pass == 0 ? t * 0.5f : 0; // the rim first, a little wider
        const uint32_t c = pass == 0 ? rim : white;
        out.quad(m, {x0 - t - o, y0 - t - o}, {x1 + t + o, y0 + o}, {0, 0}, {1, 1}, c);
        out.quad(m, {x0 - t - o, y1 - o}, {x1 + t + o, y1 + t + o}, {0, 0}, {1, 1}, c);
        out.quad(m, {x0 - t - o, y0}, {x0 + o, y1}, {0, 0}, {1, 1}, c);
        out.quad(m, {x1 - o, y0}, {x1 + t + o, y1}, {0, 0}, {1, 1}, c);
    }
}

} // namespace engine
