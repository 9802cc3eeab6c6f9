/*
 * Implements the scene tree: transforms with cached world placement, interface rectangles, and
 * objects that own components and run their lifecycle hooks. Changes of activation flow down from
 * an object through propagateActivation, which wakes behaviours and pairs onEnable with onDisable
 * through notifyEnabled and notifyDisabled. Those two also keep the engine's hook lists and camera
 * registry in step, while updateDrawListing does so for the draw registry. Flags are set before
 * hooks are called, because a hook may re-enter this code and change the same object. Destroyed
 * objects and components are handed to the engine's retire() instead of being deleted on the spot.
 */
#include "engine/object.h"

#include <algorithm>
#include <exception>

#include "engine/camera/camera.h"
#include "engine/engine.h"
#include "engine/guarded.h"
#include "engine/log.h"

namespace engine {

namespace {
constexpr size_t kComponentRoom = 4;

// Walks the subtree without a work list, so re-parenting pooled objects allocates nothing.
void moveSubtree(Transform& root, SceneGraph& target) {
    GameObject& o = root.gameObject();
    // An object already in the target stays put, but its children are still visited, since they
    // may sit in another scene.
    if (SceneGraph* from = o.scene(); from && from != &target) target.add(from->take(o));
    for (Transform* child : root.children())
        moveSubtree(*child, target);
}

// The same without a work list, children last to first: the order the survivors' hooks have
// always run in.
void moveToPersistent(Transform& root, SceneGraph& persistent) {
    GameObject& o = root.gameObject();
    if (SceneGraph* from = o.scene(); from && from != &persistent) persistent.add(from->take(o));
    const std::vector<Transform*>& children = root.children();
    for (size_t i = children.size(); i-- > 0;)
        moveToPersistent(*children[i], persistent);
}
} // namespace

// ---------------------------------------------------------------- Behaviour

void Behaviour::setEnabled(bool enabled) {
    if (m_enabled == enabled) return;
    m_enabled = enabled;
    Transform::noteStructureChange();
    if (isDestroyed()) return;
    transform().markLayoutChanged();
    // Enabling under an inactive object just stores the flag; propagateActivation runs onEnable
    // once the object becomes active.
    if (enabled && gameObject().activeInHierarchy())
        gameObject().notifyEnabled(*this);
    else if (!enabled)
        gameObject().notifyDisabled(*this);
}

void Behaviour::setLookOnly(bool lookOnly) {
    if (m_lookOnly == lookOnly) return;
    m_lookOnly = lookOnly;
    // A behaviour that is neither listed nor notified needs no relisting: notifyEnabled will list
    // it later with the new flag in place.
    if (m_listed == 0 && !m_enabledNotified) return;
    Engine& engine = Engine::current();
    engine.unlist(*this);
    if (m_enabledNotified) engine.list(*this);
}

bool Behaviour::isActiveAndEnabled() const {
    return m_enabled && !isDestroyed() && gameObject().activeInHierarchy();
}

RoutineHandle Behaviour::startRoutine(Routine routine) {
    return Engine::current().startRoutine(*this, std::move(routine));
}

void Behaviour::stopRoutine(const RoutineHandle& handle) {
    Engine::current().stopRoutine(handle);
}

void Behaviour::stopAllRoutines() {
    Engine::current().stopRoutines(*this);
}

// ---------------------------------------------------------------- Transform

void Transform::setParent(Transform* parent, bool worldPositionStays) {
    if (parent == m_parent) return;
    // Starting the walk at the new parent itself also catches an attempt to parent an object to
    // itself.
    for (const Transform* p = parent; p; p = p->m_parent)
        if (p == this) {
            Log::error("Transform::setParent: an object cannot become its own descendant");
            return;
        }
    GameObject& self = gameObject();
    const bool wasActive = self.activeInHierarchy();
    // World values are read before the links change; afterwards they would be worked out against
    // the new parent.
    const Vec3 worldPos = position();
    const Quat worldRot = rotation();
    const Vec3 worldScale = lossyScale();
    const int watchers = m_watchers;
    // The old parent loses a child: it lays out again as well as the new one.
    markLayoutChanged();
    if (m_parent) {
        auto& siblings = m_parent->m_children;
        siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
        // The count covers this whole subtree, so it leaves the old chain in one step and joins
        // the new one below. This transform's own count stays the same.
        if (watchers != 0) m_parent->addWatchers(-watchers);
    }
    m_parent = parent;
    if (parent && watchers != 0) parent->addWatchers(watchers);
    ++s_structureChanges;
    // Runs after the new link is set, so the layout marks climb the new parent chain; the old
    // chain was marked above.
    touch();
    if (parent) {
        parent->m_children.push_back(this);
        SceneGraph* target = parent->gameObject().scene();
        // Moving under an object of another scene moves the whole subtree there.
        if (target && target != self.scene()) moveSubtree(*this, *target);
    }
    if (worldPositionStays) {
        setPosition(worldPos);
        setRotation(worldRot);
        const Vec3 ps = parent ? parent->lossyScale() : Vec3::one();
        // Undoes the parent's scale per axis: world scale 6 under a parent scale of 2 gives local
        // 3. A parent scale near zero cannot be undone, so the world value is kept as the local
        // one.
        auto safeDiv = [](float a, float b) { return std::fabs(b) > 1e-9f ? a / b : a; };
        m_localScale = {safeDiv(worldScale.x, ps.x), safeDiv(worldScale.y, ps.y),
                        safeDiv(worldScale.z, ps.z)};
    }
    const bool parentActive = !parent || parent->gameObject().activeInHierarchy();
    // Hooks run only if the move changes the effective state: an active object going under an
    // inactive parent is switched off, while a move between two active parents triggers nothing.
    if (wasActive != (parentActive && self.m_activeSelf && !self.m_destroying))
        self.propagateActivation(parentActive);
}

int Transform::siblingIndex() const {
    if (!m_parent) return 0;
    auto& s = m_parent->m_children;
    return static_cast<int>(std::find(s.begin(), s.end(), this) - s.begin());
}

// The index counts positions after this child has been taken out: with children A, B, C, moving A
// to 1 gives B, A, C. Out-of-range values are clamped to the ends, and a root is left alone.
void Transform::setSiblingIndex(int index) {
    if (!m_parent) return;
    auto& s = m_parent->m_children;
    s.erase(std::remove(s.begin(), s.end(), this), s.end());
    index = std::clamp(index, 0, static_cast<int>(s.size()));
    s.insert(s.begin() + index, this);
    markLayoutChanged();
}

void Transform::setAsLastSibling() {
    // Any index past the end works here, because setSiblingIndex clamps it to the last place.
    setSiblingIndex(1 << 30);
}
void Transform::setAsFirstSibling() {
    setSiblingIndex(0);
}

// Looks at direct children only and returns the first match in sibling order, so duplicate names
// hide later ones.
Transform* Transform::find(std::string_view childName) const {
    for (Transform* c : m_children)
        if (c->gameObject().name() == childName) return c;
    return nullptr;
}

Vec3 Transform::transformPoint(Vec3 local) const {
    // Scale, then rotation, then offset: with scale 2, no rotation and position (5,0,0), local
    // (1,0,0) becomes (7,0,0). The parent then repeats this in its own space.
    const Vec3 inParent = m_localPosition + m_localRotation * local.scaled(m_localScale);
    return m_parent ? m_parent->transformPoint(inParent) : inParent;
}

Vec3 Transform::inverseTransformPoint(Vec3 world) const {
    // Undoes transformPoint from the root downwards, so the parents' steps come off before this
    // one's.
    const Vec3 inParent = m_parent ? m_parent->inverseTransformPoint(world) : world;
    const Vec3 p = m_localRotation.inverse() * (inParent - m_localPosition);
    // An axis scaled to almost nothing has no inverse; it yields 0 instead of a huge or infinite
    // coordinate.
    auto safeDiv = [](float a, float b) { return std::fabs(b) > 1e-9f ? a / b : 0.0f; };
    return {safeDiv(p.x, m_localScale.x), safeDiv(p.y, m_localScale.y), safeDiv(p.z, m_localScale.z)};
}

Vec3 Transform::position() const {
    if (!m_parent) return m_localPosition;
    const uint64_t stamp = chainStamp();
    // The stamp mixes the version of this transform and of each parent, so a move anywhere up the
    // chain forces a recompute. Code that writes a local value must therefore see that touch()
    // runs.
    if (stamp != m_positionStamp) {
        m_cachedPosition = m_parent->transformPoint(m_localPosition);
        m_positionStamp = stamp;
    }
    return m_cachedPosition;
}

void Transform::setPosition(Vec3 world) {
    m_localPosition = m_parent ? m_parent->inverseTransformPoint(world) : world;
    touch();
}

Quat Transform::rotation() const {
    if (!m_parent) return m_localRotation;
    const uint64_t stamp = chainStamp();
    if (stamp != m_rotationStamp) {
        m_cachedRotation = m_parent->rotation() * m_localRotation;
        m_rotationStamp = stamp;
    }
    return m_cachedRotation;
}

void Transform::setRotation(Quat world) {
    // Solves parent * local = world for local, the reverse of the product in rotation(); the order
    // of the factors matters.
    m_localRotation = m_parent ? m_parent->rotation().inverse() * world : world;
    touch();
}

Vec3 Transform::lossyScale() const {
    // A plain per-axis product up the chain; rotations between the levels are not taken into
    // account.
    return m_parent ? m_parent->lossyScale().scaled(m_localScale) : m_localScale;
}

// ---------------------------------------------------------------- RectTransform

Vec2 RectTransform::offsetMin() const {
    return {anchoredPosition.x - sizeDelta.x * pivot.x, anchoredPosition.y - sizeDelta.y * pivot.y};
}

Vec2 RectTransform::offsetMax() const {
    return {anchoredPosition.x + sizeDelta.x * (1 - pivot.x),
            anchoredPosition.y + sizeDelta.y * (1 - pivot.y)};
}

void RectTransform::setOffsetMin(Vec2 v) {
    const Vec2 d = v - offsetMin();
    setSizeDelta(sizeDelta - d);
    setAnchoredPosition(anchoredPosition + Vec2{d.x * (1 - pivot.x), d.y * (1 - pivot.y)});
}

void RectTransform::setOffsetMax(Vec2 v) {
    const Vec2 d = v - offsetMax();
    setSizeDelta(sizeDelta + d);
    // The pivot share is mirrored from setOffsetMin: here the lower-left corner must stay put, so
    // the pivot moves by d times pivot.
    setAnchoredPosition(anchoredPosition + Vec2{d.x * pivot.x, d.y * pivot.y});
}

Rect RectTransform::parentRect() const {
    // Looks one level up only: below a plain transform the root size is used, even if a rectangle
    // sits higher in the chain.
    if (parent() && parent()->isRect()) return static_cast<const RectTransform*>(parent())->worldRect();
    return {0, 0, rootSize.x, rootSize.y};
}

Rect RectTransform::rect() const {
    const Rect pr = parentRect();
    // The anchors take a share of the parent and sizeDelta adds to it. For a parent width of 1080,
    // anchors 0 to 1 and a sizeDelta of -80, the width is 1000; with pivot 0.5 the local x is
    // -500. Where both anchors coincide, sizeDelta is the whole size.
    const float w = (anchorMax.x - anchorMin.x) * pr.width + sizeDelta.x;
    const float h = (anchorMax.y - anchorMin.y) * pr.height + sizeDelta.y;
    return {-pivot.x * w, -pivot.y * h, w, h};
}

Rect RectTransform::worldRect() const {
    const Rect pr = parentRect();
    const Rect local = rect();
    const float minX = pr.x + anchorMin.x * pr.width, maxX = pr.x + anchorMax.x * pr.width;
    const float minY = pr.y + anchorMin.y * pr.height, maxY = pr.y + anchorMax.y * pr.height;
    // The pivot's place between the anchors, shifted by anchoredPosition. Continuing with width
    // 1000 in a parent at x 0: 540 plus local x -500 gives a left edge of 40.
    const float refX = minX + (maxX - minX) * pivot.x + anchoredPosition.x;
    const float refY = minY + (maxY - minY) * pivot.y + anchoredPosition.y;
    return {refX + local.x, refY + local.y, local.width, local.height};
}

// ---------------------------------------------------------------- GameObject

GameObject::GameObject(std::string name, bool rect) : m_name(std::move(name)) {
    // Most objects carry their transform and up to three components: one block from the start.
    m_components.reserve(kComponentRoom);
    std::unique_ptr<Transform> t = rect ? std::make_unique<RectTransform>() : std::make_unique<Transform>();
    m_transform = t.get();
    t->m_gameObject = this;
    // The transform bypasses attach() and keeps ordinal 0; components added later count from 1, so
    // it sorts ahead of them.
    m_components.push_back(std::move(t));
}

GameObject::~GameObject() = default;

GameObject& GameObject::create(std::string name, Transform* parent, bool rect) {
    Engine& engine = Engine::current();
    std::unique_ptr<GameObject> owned(new GameObject(std::move(name), rect));
    SceneGraph& graph =
        parent && parent->gameObject().scene() ? *parent->gameObject().scene() : engine.sceneForNewObjects();
    GameObject& object = graph.add(std::move(owned));
    // A new object starts out flagged active; under an inactive parent, setParent notices the
    // difference and clears the flag, so components added afterwards do not wake yet.
    if (parent) object.m_transform->setParent(parent, false);
    return object;
}

void GameObject::setActive(bool active) {
    if (m_activeSelf == active || m_destroying) return;
    m_activeSelf = active;
    Transform::noteChange();
    m_transform->markLayoutChanged();
    const Transform* p = m_transform->parent();
    // Under an inactive parent nothing changes in effect, so just the flag is stored; the parent's
    // own activation picks it up later.
    const bool parentActive = !p || p->gameObject().activeInHierarchy();
    if (parentActive) propagateActivation(true);
}

void GameObject::propagateActivation(bool parentActive) {
    const bool nowActive = parentActive && m_activeSelf && !m_destroying;
    m_activeInHierarchy = nowActive;
    updateDrawListing();
    // Indexed, with the size read again each round, because a hook may add components and make the
    // vector reallocate.
    for (size_t i = 0; i < m_components.size(); ++i) {
        Component* c = m_components[i].get();
        if (!c->isBehaviour() || !c->isAlive()) continue;
        auto& b = static_cast<Behaviour&>(*c);
        if (nowActive) {
            if (!b.m_awoken) {
                b.m_awoken = true;
                guarded("awake", [&] { b.awake(); });
            }
            // Checked again because awake() may have disabled the behaviour or deactivated the
            // object.
            if (b.m_enabled && activeInHierarchy()) notifyEnabled(b);
        } else {
            // Deactivation stops routines, whereas setEnabled(false) makes no such call and goes
            // straight to notifyDisabled.
            if (b.m_enabledNotified) Engine::current().stopRoutines(b);
            notifyDisabled(b);
        }
    }
    // Indexed walk: a hook may re-parent children; those moved away are simply not visited.
    const auto& children = m_transform->children();
    for (size_t i = 0; i < children.size(); ++i)
        children[i]->gameObject().propagateActivation(nowActive);
}

// Packs the sort order into 64 bits: bit 63 is 0 for the persistent scene and 1 otherwise, the
// next 39 bits hold the join order and the low 24 the ordinal. Join order 5 with ordinal 2 gives 5
// * 2^24 + 2 = 83886082 below the top bit. Values too large for their field are cut off by the
// masks.
uint64_t GameObject::listKey(const Component& c) const {
    constexpr uint64_t kOrdinalBits = 24, kJoinBits = 39;
    const uint64_t rank = m_scene && m_scene->persistent() ? 0 : 1;
    return rank << 63 | (m_joinOrder & ((uint64_t{1} << kJoinBits) - 1)) << kOrdinalBits |
           (c.m_ordinal & ((uint64_t{1} << kOrdinalBits) - 1));
}

void GameObject::relistBehaviours() {
    Engine& engine = Engine::current();
    for (auto& c : m_components) {
        if (!c->isBehaviour()) continue;
        auto& b = static_cast<Behaviour&>(*c);
        const bool listedCamera = (b.m_kinds & kKindCamera) && b.m_enabledNotified;
        // Must come off under the old key, before relisting or the assignment below can replace
        // it.
        if (listedCamera) engine.cameraRegistry().remove(b.m_listKey);
        if (b.m_listed != 0) {
            engine.unlist(b);
            engine.list(b);
        }
        if (listedCamera) {
            // Set here as well, since a camera on no hook list skips the branch above and would
            // keep its old key.
            b.m_listKey = listKey(b);
            engine.cameraRegistry().add(b.m_listKey, static_cast<Camera&>(b));
        }
    }
    updateDrawListing(true);
}

void GameObject::updateDrawListing(bool moved) {
    const bool wanted = m_scene && isAlive() && activeInHierarchy() && (m_kinds & kDrawnKinds);
    if (m_drawListed == wanted && !(wanted && moved)) return;
    DrawRegistry& registry = Engine::current().drawRegistry();
    if (m_drawListed) {
        // Removal uses the stored key, because the scene or join order may have changed since the
        // object was listed.
        registry.remove(m_drawKey);
        m_drawListed = false;
    }
    if (!wanted) return;
    // The key of a component with ordinal 0: the object's own place in scene order.
    constexpr uint64_t kOrdinalMask = (uint64_t{1} << 24) - 1;
    m_drawKey = listKey(*m_transform) & ~kOrdinalMask;
    registry.add(m_drawKey, *this);
    m_drawListed = true;
}

void GameObject::notifyEnabled(Behaviour& b) {
    if (b.m_enabledNotified) return;
    // Set before the hook, so an onEnable that disables its own behaviour still gets the matching
    // onDisable.
    b.m_enabledNotified = true;
    Engine::current().list(b);
    if (b.m_kinds & kKindCamera) Engine::current().cameraRegistry().add(b.m_listKey, static_cast<Camera&>(b));
    guarded("onEnable", [&] { b.onEnable(); });
}

void GameObject::notifyDisabled(Behaviour& b) {
    if (!b.m_enabledNotified) return;
    b.m_enabledNotified = false;
    if (b.m_kinds & kKindCamera) Engine::current().cameraRegistry().remove(b.m_listKey);
    Engine::current().unlist(b);
    guarded("onDisable", [&] { b.onDisable(); });
}

void GameObject::attach(std::unique_ptr<Component> component) {
    Transform::noteChange();
    Component* c = component.get();
    c->m_gameObject = this;
    // Ordinals are not handed out again after a component is destroyed, so later additions keep
    // sorting last.
    c->m_ordinal = m_nextOrdinal++;
    m_transform->markLayoutChanged();
    m_kinds |= c->m_kinds;
    m_typeTags |= c->m_typeTags;
    m_components.push_back(std::move(component));
    if (c->m_kinds & kDrawnKinds) updateDrawListing();
    // On an inactive object awake() waits; propagateActivation calls it at the first activation.
    if (!c->isBehaviour() || !activeInHierarchy()) return;
    auto& b = static_cast<Behaviour&>(*c);
    // Marked first, so toggling the object from inside awake() cannot run awake() a second time.
    b.m_awoken = true;
    guarded("awake", [&] { b.awake(); });
    if (b.isAlive() && b.m_enabled && activeInHierarchy()) notifyEnabled(b);
}

void GameObject::destroy(GameObject* object) {
    if (!object || object->m_destroying || !object->isAlive()) return;
    object->destroyNow();
}

void GameObject::destroy(Component* component) {
    if (!component || !component->isAlive()) return;
    Transform::noteChange();
    GameObject& owner = component->gameObject();
    // An object cannot exist without its transform, so destroying that destroys the whole object.
    if (component == owner.m_transform) {
        destroy(&owner);
        return;
    }
    owner.m_transform->markLayoutChanged();
    if (component->isBehaviour()) {
        auto& b = static_cast<Behaviour&>(*component);
        Engine::current().stopRoutines(b);
        owner.notifyDisabled(b);
        // Behaviours that never woke get no onDestroy, which keeps it paired with awake().
        if (b.m_awoken) guarded("onDestroy", [&] { b.onDestroy(); });
    }
    component->releaseAnchor();
    // Searched after the hooks have run, since they may have added or removed components and
    // shifted positions.
    auto it = std::find_if(owner.m_components.begin(), owner.m_components.end(),
                           [&](auto& p) { return p.get() == component; });
    if (it != owner.m_components.end()) {
        Engine::current().retire(std::move(*it));
        owner.m_components.erase(it);
    }
    // The bits are rebuilt from what remains: clearing the removed component's bits would be wrong
    // if, say, a second collider still holds the same one.
    owner.m_kinds = 0;
    owner.m_typeTags = 0;
    for (auto& c : owner.m_components) {
        owner.m_kinds |= c->m_kinds;
        owner.m_typeTags |= c->m_typeTags;
    }
    owner.updateDrawListing();
}

void GameObject::destroyNow() {
    // Set before anything else: it makes activeInHierarchy() false, so the next call takes the
    // object off the draw registry, and it turns repeated destroy calls into no-ops.
    m_destroying = true;
    updateDrawListing();
    Transform::noteChange();
    m_transform->markLayoutChanged();
    // Each child takes itself off the list as it goes, so the list is walked in place (no copy):
    // a child already on its way out, or one a hook left behind, is stepped over.
    const std::vector<Transform*>& children = m_transform->m_children;
    for (size_t i = 0; i < children.size();) {
        Transform* child = children[i];
        if (!child->gameObject().m_destroying) child->gameObject().destroyNow();
        if (i < children.size() && children[i] == child) ++i;
    }
    Engine& engine = Engine::current();
    // The children are already gone here, so their onDestroy hooks ran before those of this
    // object.
    for (size_t i = 0; i < m_components.size(); ++i) {
        Component* c = m_components[i].get();
        if (!c->isBehaviour() || !c->isAlive()) continue;
        auto& b = static_cast<Behaviour&>(*c);
        engine.stopRoutines(b);
        notifyDisabled(b);
        if (b.m_awoken) guarded("onDestroy", [&] { b.onDestroy(); });
    }
    // Handles are released after the last hook, so while hooks run the object and its remaining
    // components can still be reached through them.
    for (auto& c : m_components)
        c->releaseAnchor();
    releaseAnchor();
    if (Transform* p = m_transform->parent()) {
        auto& siblings = p->m_children;
        siblings.erase(std::remove(siblings.begin(), siblings.end(), m_transform), siblings.end());
        if (m_transform->m_watchers != 0) p->addWatchers(-m_transform->m_watchers);
        m_transform->m_parent = nullptr;
    }
    m_transform->m_children.clear();
    // Comes last because take() gives up the scene's ownership of this very object; retire()
    // receives it.
    if (m_scene) engine.retire(m_scene->take(*this));
}

void GameObject::dontDestroyOnLoad(GameObject& object) {
    Transform* root = &object.transform();
    // Climbs to the root first, so naming any object in a tree keeps the whole tree.
    while (root->parent())
        root = root->parent();
    Engine& engine = Engine::current();
    SceneGraph& persistent = engine.persistentScene();
    if (root->gameObject().scene() == &persistent) return;
    moveToPersistent(*root, persistent);
}

} // namespace engine
