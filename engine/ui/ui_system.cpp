/*
 * Keeps a flat list of the interface's graphics in drawing order and uses it for drawing, hit
 * tests and pointer events. A refresh sets the previous list aside, marks texts whose preferred
 * size may have changed, lets fit size elements from the children upward, then lets walk place
 * them from the root downward. Where the memo in a RectTransform shows that nothing relevant
 * changed, walk moves the old entries over instead of placing again. build reads the list forward
 * and raycast backward, so the graphic drawn last is hit first. The frame hook refreshes before
 * pointer and focus work, which therefore see the new positions.
 */
#include "engine/ui/ui_system.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/camera/camera.h"
#include "engine/engine.h"
#include "engine/services/mobile_ads.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/layout.h"

namespace engine {

// ---------------------------------------------------------------- Canvas

float Canvas::scaleFactor() const {
    // The lower bounds of 1 here and on the reference size keep the divisions and logarithms
    // finite. With ratios 4 in width and 1 in height and a match of 0.5, the result is 2, not the
    // plain average of 2.5.
    const float sw = static_cast<float>(std::max(1, Camera::screenWidth()));
    const float sh = static_cast<float>(std::max(1, Camera::screenHeight()));
    const float rw = std::max(1.0f, referenceResolution.x), rh = std::max(1.0f, referenceResolution.y);
    const float m = clamp01(matchWidthOrHeight);
    // A blend in log space, so that halfway between a 2x and a 0.5x screen is 1x.
    return std::exp2(std::log2(sw / rw) * (1 - m) + std::log2(sh / rh) * m);
}

// The screen measured in canvas units: 1920 pixels at a factor of 2 are 960 units.
Vec2 Canvas::size() const {
    const float s = scaleFactor();
    return {static_cast<float>(Camera::screenWidth()) / s, static_cast<float>(Camera::screenHeight()) / s};
}

void Canvas::onEnable() {
    UISystem::current().addCanvas(*this);
}

// find gives null once the engine is gone, so a canvas torn down late does nothing.
void Canvas::onDisable() {
    if (UISystem* ui = UISystem::find()) ui->removeCanvas(*this);
}

void Canvas::onDestroy() {
    if (UISystem* ui = UISystem::find()) ui->removeCanvas(*this);
}

Canvas* Canvas::of(const GameObject& object) {
    return object.getComponentInParent<Canvas>();
}

// The nearest group is asked first, and its own flag counts before ignoreParentGroups cuts off the
// groups above it. An object without any group may be interacted with.
bool CanvasGroup::allowsInteraction(const GameObject& object) {
    for (const Transform* t = &object.transform(); t; t = t->parent()) {
        if (const auto* g = t->gameObject().getComponent<CanvasGroup>()) {
            if (!g->interactable) return false;
            if (g->ignoreParentGroups) return true;
        }
    }
    return true;
}

// ---------------------------------------------------------------- UISystem

UISystem::UISystem() {
    // Both node lists get the same room because refresh swaps them on every pass.
    m_canvases.reserve(16);
    m_nodes.reserve(1024);
    m_lastNodes.reserve(1024);
    m_sizedTexts.reserve(64);
    Engine& engine = Engine::current();
    engine.addFrameHook([this] {
        refresh();
        processPointer();
        m_focus.update(Engine::current().input(), *this);
    });
    auto& builders = engine.service<ScreenLayer>().builders;
    // The position is remembered so that the destructor can replace this builder in place; erasing
    // it would shift the positions of those added later.
    m_builderIndex = builders.size();
    builders.push_back([this](ScreenMesh& mesh) { build(mesh); });
    engine.input().setInterfaceQuery([this](Vec2 p) { return isPointerOverInterface(p); });
    engine.input().setFocusQuery([this] { return m_focus.focused(*this) != nullptr; });
}

UISystem::~UISystem() {
    // The queries and the builder capture this object, so they must be detached before it goes.
    if (Engine::exists()) {
        Engine::current().input().setInterfaceQuery(nullptr);
        Engine::current().input().setFocusQuery(nullptr);
        // The screen layer may outlive this service (services go in reverse order of making).
        if (ScreenLayer* layer = Engine::current().findService<ScreenLayer>();
            layer && m_builderIndex < layer->builders.size())
            layer->builders[m_builderIndex] = [](ScreenMesh&) {};
    }
}

UISystem& UISystem::current() {
    return Engine::current().service<UISystem>();
}

UISystem* UISystem::find() {
    return Engine::exists() ? Engine::current().findService<UISystem>() : nullptr;
}

// A second call for the same canvas changes nothing; a duplicate would put its nodes in the list
// twice.
void UISystem::addCanvas(Canvas& canvas) {
    for (auto& c : m_canvases)
        if (c.get() == &canvas) return;
    m_canvases.emplace_back(&canvas);
}

// References to dead canvases are dropped along the way, and a repeated call, as from onDisable
// and then onDestroy, does no harm.
void UISystem::removeCanvas(Canvas& canvas) {
    m_canvases.erase(std::remove_if(m_canvases.begin(), m_canvases.end(),
                                    [&](const Ref<Canvas>& c) { return !c || c.get() == &canvas; }),
                     m_canvases.end());
}

namespace {
static_assert(sizeof(UISystem::Inherited) == sizeof(float) * RectTransform::LayoutMemo::kInputs,
              "a node's inputs are compared bit for bit with its memo");

// The bitwise test is stricter than comparing floats: 0.0 and -0.0 differ. Such a mismatch only
// costs a new placement.
bool sameInputs(const RectTransform::LayoutMemo& memo, const UISystem::Inherited& in) {
    return std::memcmp(memo.inputs, &in, sizeof in) == 0;
}
} // namespace

void UISystem::watchSize(Text& text) {
    if (text.m_sizeWatched) return;
    text.m_sizeWatched = true;
    m_sizedTexts.push_back({&text, text.layoutCount()});
}

void UISystem::noteChangedTexts() {
    for (size_t i = 0; i < m_sizedTexts.size();) {
        Text* text = m_sizedTexts[i].text.get();
        if (!text) {
            // The last entry fills the gap and i stays put, so that the moved entry is looked at
            // next.
            m_sizedTexts[i] = std::move(m_sizedTexts.back());
            m_sizedTexts.pop_back();
            continue;
        }
        // Made again since the last pass (someone read it), or out of date now: either way
        // its preferred size may differ from the one the layout used.
        if (text->layoutCount() != m_sizedTexts[i].layouts || text->layoutOutOfDate())
            text->transform().markLayoutChanged();
        ++i;
    }
}

// Children are fitted before their parent because the parent's preferred size may depend on
// theirs. A mark on a node forces its whole active subtree, while a branch with no mark on, above
// or below it is skipped. The marks are only read here; walk clears them later.
void UISystem::fit(Transform& t, bool force) {
    GameObject& o = t.gameObject();
    if (!o.activeInHierarchy()) return;
    force = force || t.layoutChanged();
    if (!force && !t.layoutChangedBelow()) return;
    for (Transform* child : t.children())
        fit(*child, force);
    RectTransform* rt = o.rectTransform();
    if (!rt) return;
    if (auto* fitter = o.getComponent<ContentSizeFitter>()) {
        const Vec2 size = layout::preferredSize(*rt);
        // An unconstrained axis keeps its value: a 200 by 50 size with a preferred 120 by 40 and
        // only the horizontal fit set becomes 120 by 50.
        Vec2 fitted = rt->sizeDelta;
        if (fitter->horizontalFit == ContentSizeFitter::Fit::PreferredSize) fitted.x = size.x;
        if (fitter->verticalFit == ContentSizeFitter::Fit::PreferredSize) fitted.y = size.y;
        rt->setSizeDelta(fitted);
    }
}

// Appends the subtree's entries, parent before children, in one of three ways: the whole block is
// moved over from the last pass, only the node's own entries are moved and the children walked, or
// the node is placed anew. `in` is what the parent hands down, and `lineage` tells which pass the
// memo must come from and how far its indices have shifted.
void UISystem::walk(Transform& t, const Inherited& in, bool force, Lineage lineage) {
    GameObject& o = t.gameObject();
    // An inactive subtree keeps its marks: becoming active marks it again anyway.
    if (!o.activeInHierarchy()) return;
    force = force || t.layoutChanged();
    const bool changedBelow = t.layoutChangedBelow();
    // Cleared before prepare runs below, since a text may mark its transform there for the next
    // pass.
    t.clearLayoutMarks();
    RectTransform* rt = o.rectTransform();
    const auto first = static_cast<uint32_t>(m_nodes.size());
    // Where this subtree's entries sit in last pass's list, when its memo says so: the memo was
    // written when the parent was last placed, and the parent's block moved as a whole since.
    Lineage below;
    if (rt) {
        RectTransform::LayoutMemo& memo = rt->layoutMemo();
        // A memo from any other pass holds indices that do not fit last pass's list, for instance
        // after the node was inactive, so the node is then placed anew.
        if (lineage.pass != 0 && memo.pass == lineage.pass) {
            const int64_t lastFirst = memo.first + lineage.shift;
            // Nothing in this subtree changed and it inherits what it did then: its entries are
            // last pass's, moved over as they stand.
            if (!force && !changedBelow && sameInputs(memo, in)) {
                const int64_t lastEnd = memo.last + lineage.shift;
                for (int64_t i = lastFirst; i < lastEnd; ++i)
                    m_nodes.push_back(std::move(m_lastNodes[static_cast<size_t>(i)]));
                // placedPass and placedFirst stay as they are: the children are not visited, and
                // their memos still count from that older placement.
                memo.pass = m_pass;
                memo.first = first;
                memo.last = static_cast<uint32_t>(m_nodes.size());
                return;
            }
            // Children's indices date from the pass in which this node's children were last
            // walked. If the node began at 30 then and at 25 last pass, the shift is -5, and a
            // child's remembered 40 means 35.
            below = {memo.placedPass, lastFirst - memo.placedFirst};
            // Only something below changed: its own entries and what it hands down are last
            // pass's. A layout group lays its children out again, so it is placed anew.
            if (!force && sameInputs(memo, in) && !(o.componentKinds() & kKindLayoutGroup)) {
                // A node's own entries stand at the front of its block, before those of its
                // children.
                for (int64_t i = lastFirst; i < lastFirst + memo.own; ++i)
                    m_nodes.push_back(std::move(m_lastNodes[static_cast<size_t>(i)]));
                Inherited out;
                std::memcpy(&out, memo.outputs, sizeof out);
                for (Transform* child : t.children())
                    walk(*child, out, false, below);
                // The children have just been walked against this pass, so the placed values move
                // forward too, unlike in the whole-block case.
                memo.pass = memo.placedPass = m_pass;
                memo.first = memo.placedFirst = first;
                memo.last = static_cast<uint32_t>(m_nodes.size());
                return;
            }
        }
    }
    ++m_placed;
    Rect local = in.parentRect;
    const Vec3 lp = t.localPosition(), ls = t.localScale();
    // Most interface nodes are not turned: no angles to work out for them.
    float cs = 1, sn = 0;
    if (!(t.localRotation() == Quat::identity())) {
        const float rad = t.localEulerAngles().z * kDeg2Rad;
        cs = std::cos(rad);
        sn = std::sin(rad);
    }
    // Becomes the pivot's position in the parent's space, with the local rectangle laid around it.
    // A rectangle at (10, 20) sized 100 by 50 with pivot (0.5, 0.5) gives origin (60, 45) plus the
    // local position, and a local corner of (-50, -25). Without a RectTransform the parent's
    // rectangle is passed on unchanged.
    Vec2 origin{lp.x, lp.y};
    if (rt) {
        const Rect placed = layout::placeIn(*rt, in.parentRect);
        origin = origin + Vec2{placed.x + rt->pivot.x * placed.width, placed.y + rt->pivot.y * placed.height};
        local = {-rt->pivot.x * placed.width, -rt->pivot.y * placed.height, placed.width, placed.height};
    }
    Inherited out = in;
    // The parent's matrix stands on the left, so the node's own scale, turn and offset apply
    // first.
    const UIAffine& m = out.toScreen =
        in.toScreen * UIAffine{cs * ls.x, sn * ls.x, -sn * ls.y, cs * ls.y, origin.x, origin.y};
    out.parentRect = local;

    if (const auto* group = o.getComponent<CanvasGroup>()) {
        // Group alphas multiply down the tree, 0.5 inside 0.5 giving 0.25, unless a group ignores
        // its parents and starts again from 1.
        out.alpha = (group->ignoreParentGroups ? 1.0f : in.alpha) * group->alpha;
        out.blocks = (group->ignoreParentGroups || in.blocks) && group->blocksRaycasts;
    }
    // Screen bounds of this rectangle (for masks and for hit tests of rotated parents).
    const Vec2 c0 = m.apply({local.x, local.y}), c1 = m.apply({local.x + local.width, local.y}),
               c2 = m.apply({local.x + local.width, local.y + local.height}),
               c3 = m.apply({local.x, local.y + local.height});
    const float minX = std::min({c0.x, c1.x, c2.x, c3.x}), maxX = std::max({c0.x, c1.x, c2.x, c3.x});
    const float minY = std::min({c0.y, c1.y, c2.y, c3.y}), maxY = std::max({c0.y, c1.y, c2.y, c3.y});
    const Rect screen{minX, minY, maxX - minX, maxY - minY};
    const Mask* mask = o.getComponent<Mask>();
    if (mask && mask->enabled()) {
        // Nested masks intersect: x from 0 to 100 with 60 to 160 leaves 60 to 100. Masks that do
        // not overlap give a size of 0, never a negative one.
        if (in.clip) {
            const Rect& clipRect = in.clipRect;
            const float x0 = std::max(clipRect.x, screen.x), y0 = std::max(clipRect.y, screen.y);
            const float x1 = std::min(clipRect.x + clipRect.width, screen.x + screen.width);
            const float y1 = std::min(clipRect.y + clipRect.height, screen.y + screen.height);
            out.clipRect = {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
        } else {
            out.clipRect = screen;
        }
        out.clip = 1;
    }
    // An invisible node that still blocks raycasts stays in the list as a hit target, though it is
    // not drawn.
    if ((out.alpha > 0.0001f || out.blocks) && (o.componentKinds() & kKindGraphic)) {
        for (auto& comp : o.components()) {
            if (!comp->isAlive() || !(comp->kinds() & kKindGraphic)) continue;
            auto* g = static_cast<Graphic*>(comp.get());
            if (!g->enabled()) continue;
            Node& node = m_nodes.emplace_back();
            node.graphic = g;
            node.ctx.toScreen = m;
            node.ctx.rect = local;
            node.ctx.alpha = out.alpha;
            node.ctx.clip = out.clip != 0;
            node.ctx.clipRect = out.clipRect;
            node.ctx.pixelScale = in.pixelScale;
            // A node scaled to zero has no inverse, so a pointer position cannot be mapped into it
            // and it takes no hits.
            const bool invertible = m.inverse(node.toLocal);
            node.blocks = out.blocks != 0 && invertible;
            node.draw = out.alpha > 0.0001f && !(mask && !mask->showMaskGraphic);
            g->setScreenRect(screen);
            g->prepare(local, in.pixelScale);
        }
    }
    // Counted before the children are walked, so that it covers this node's graphics alone.
    const auto own = static_cast<uint32_t>(m_nodes.size()) - first;
    if (rt) {
        // The group sets its children's rectangles before they are walked, so they are placed by
        // them in this same pass.
        if (auto* group = o.getComponent<LayoutGroup>()) group->arrange(*rt, {local.width, local.height});
    }
    for (Transform* child : t.children())
        walk(*child, out, force, below);
    // Written after the children because `last` must include their entries. A node without a
    // RectTransform has no memo and is placed anew whenever walk reaches it.
    if (rt) {
        RectTransform::LayoutMemo& memo = rt->layoutMemo();
        std::memcpy(memo.inputs, &in, sizeof in);
        std::memcpy(memo.outputs, &out, sizeof out);
        memo.own = own;
        memo.pass = memo.placedPass = m_pass;
        memo.first = memo.placedFirst = first;
        memo.last = static_cast<uint32_t>(m_nodes.size());
    }
}

void UISystem::refresh() {
    m_lastFrame = Engine::current().time().frameCount();
    ++m_pass;
    m_placed = 0;
    // Swapping keeps the storage of both lists, and the old entries stay available for walk to
    // move over.
    m_lastNodes.swap(m_nodes);
    m_nodes.clear();
    // Has to come before fit and walk, which act on the marks it makes.
    noteChangedTexts();
    m_canvases.erase(
        std::remove_if(m_canvases.begin(), m_canvases.end(), [](const Ref<Canvas>& c) { return !c; }),
        m_canvases.end());
    // Stable insertion sort by sorting order: no allocation, few canvases.
    for (size_t i = 1; i < m_canvases.size(); ++i)
        for (size_t j = i; j > 0 && m_canvases[j - 1]->sortingOrder > m_canvases[j]->sortingOrder; --j)
            std::swap(m_canvases[j - 1], m_canvases[j]);
    for (auto& ref : m_canvases) {
        Canvas* canvas = ref.get();
        if (!canvas || !canvas->enabled() || !canvas->gameObject().activeInHierarchy()) continue;
        // A canvas inside another canvas draws with its parent.
        Transform* parentT = canvas->transform().parent();
        if (parentT && parentT->gameObject().getComponentInParent<Canvas>()) continue;
        const float scale = canvas->scaleFactor();
        // Canvas::size() with the scale worked out once (it costs two logarithms and a power).
        const Vec2 size{static_cast<float>(Camera::screenWidth()) / scale,
                        static_cast<float>(Camera::screenHeight()) / scale};
        // A root canvas is pinned to the whole screen, replacing what its RectTransform held: 1920
        // by 1080 at scale 2 becomes 960 by 540.
        if (RectTransform* rt = canvas->gameObject().rectTransform()) {
            rt->setAnchors({0, 0}, {0, 0});
            rt->setPivot({0, 0});
            rt->setAnchoredPosition({0, 0});
            rt->setSizeDelta(size);
        }
        // Must run before walk, which clears the marks that fit goes by.
        fit(canvas->transform(), false);
        Inherited root;
        root.parentRect = {0, 0, size.x, size.y};
        root.toScreen = UIAffine{scale, 0, 0, scale, 0, 0};
        root.pixelScale = scale;
        // Root memos index the previous pass directly, hence no shift.
        walk(canvas->transform(), root, false, {m_pass - 1, 0});
    }
    // What was not moved over belongs to subtrees that are gone or were placed anew.
    m_lastNodes.clear();
    // Taken after the walk, so that layouts made during this pass do not count as changes in the
    // next one.
    for (SizedText& watched : m_sizedTexts)
        if (const Text* text = watched.text.get()) watched.layouts = text->layoutCount();
}

void UISystem::build(ScreenMesh& mesh) {
    // Drawing may be asked for before the first frame hook has run, when there is no list yet.
    if (m_lastFrame < 0) refresh();
    UIMeshWriter writer(mesh);
    for (Node& node : m_nodes) {
        // The graphic may have been destroyed since the refresh, which leaves its reference empty.
        Graphic* g = node.graphic.get();
        if (!g || !node.draw) continue;
        g->populate(writer, node.ctx);
    }
    m_focus.drawMark(*this, writer);
}

Graphic* UISystem::raycast(Vec2 screen) const {
    for (size_t i = m_nodes.size(); i-- > 0;) {
        const Node& node = m_nodes[i];
        if (!node.hit()) continue;
        Graphic* g = node.graphic.get();
        // The clip rectangle is in screen space, while the node's own rectangle is tested in local
        // space, so a turned graphic is hit by its true shape and not its bounds.
        if (node.ctx.clip && !node.ctx.clipRect.contains(screen)) continue;
        const Vec2 p = node.toLocal.apply(screen);
        if (node.ctx.rect.contains(p)) return g;
    }
    return nullptr;
}

bool UISystem::coveredByAd() const {
    const MobileAds* ads = Engine::current().findService<MobileAds>();
    return ads && ads->isShowing();
}

void UISystem::processPointer() {
    const Input& input = Engine::current().input();
    // The press that closes an advertisement may have closed it before this runs.
    const bool adNow = coveredByAd();
    // A press that starts on an advertisement is withheld from the interface until it ends. The
    // frame that sees the button up clears the flag but still returns, so the release does not
    // reach the events either.
    if (input.getMouseButtonDown(0) && (adNow || m_adLastFrame)) m_gestureOnAd = true;
    m_adLastFrame = adNow;
    if (m_gestureOnAd) {
        if (!input.getMouseButton(0)) m_gestureOnAd = false;
        return;
    }
    const Vec2 pos = input.mousePosition();
    Graphic* hit = raycast(pos);
    // Called with null as well when nothing is hit, so the event state still learns of moves and
    // releases over empty space.
    m_events.process(pos, input.getMouseButton(0), input.getMouseButtonDown(0), input.getMouseButtonUp(0),
                     hit ? &hit->gameObject() : nullptr);
}

} // namespace engine
