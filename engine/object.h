#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/handle.h"
#include "engine/math.h"
#include "engine/routine.h"

namespace engine {

class GameObject;
class Transform;
class SceneGraph;
class Collider;
struct Collision;
class Renderer;
class Graphic;
class Canvas;
class CanvasGroup;
class Mask;
class LayoutGroup;
class LayoutElement;
class ContentSizeFitter;
class Camera;
class ParticleEmitter;
class Light;
class Image;
class Rigidbody;
class ScreenBlur;
class IPointerDownHandler;
class IPointerUpHandler;
class IPointerClickHandler;
class IPointerEnterHandler;
class IPointerExitHandler;
class IBeginDragHandler;
class IDragHandler;
class IEndDragHandler;

// Tags of the component families the per-frame walks look for: an object knows which it holds, and
// finding one is a look at a bit and a short loop, with no run-time type query.
enum ComponentKind : uint16_t {
    kKindRenderer = 1 << 0,
    kKindGraphic = 1 << 1,
    kKindCanvas = 1 << 2,
    kKindCanvasGroup = 1 << 3,
    kKindMask = 1 << 4,
    kKindLayoutGroup = 1 << 5,
    kKindLayoutElement = 1 << 6,
    kKindContentSizeFitter = 1 << 7,
    kKindCollider = 1 << 8,
    kKindCamera = 1 << 9,
    kKindParticleEmitter = 1 << 10,
    kKindLight = 1 << 11,
    kKindImage = 1 << 12,
    kKindRigidbody = 1 << 13,
    kKindScreenBlur = 1 << 14,
};
// The families the draw list reads: objects holding one are on the engine's draw registry.
constexpr uint16_t kDrawnKinds = kKindRenderer | kKindCamera | kKindParticleEmitter | kKindLight | kKindImage;

template <class T> constexpr uint16_t componentKindsOf() {
    uint16_t k = 0;
    if constexpr (std::is_base_of_v<Renderer, T>) k |= kKindRenderer;
    if constexpr (std::is_base_of_v<Graphic, T>) k |= kKindGraphic;
    if constexpr (std::is_base_of_v<Canvas, T>) k |= kKindCanvas;
    if constexpr (std::is_base_of_v<CanvasGroup, T>) k |= kKindCanvasGroup;
    if constexpr (std::is_base_of_v<Mask, T>) k |= kKindMask;
    if constexpr (std::is_base_of_v<LayoutGroup, T>) k |= kKindLayoutGroup;
    if constexpr (std::is_base_of_v<LayoutElement, T>) k |= kKindLayoutElement;
    if constexpr (std::is_base_of_v<ContentSizeFitter, T>) k |= kKindContentSizeFitter;
    if constexpr (std::is_base_of_v<Collider, T>) k |= kKindCollider;
    if constexpr (std::is_base_of_v<Camera, T>) k |= kKindCamera;
    if constexpr (std::is_base_of_v<ParticleEmitter, T>) k |= kKindParticleEmitter;
    if constexpr (std::is_base_of_v<Light, T>) k |= kKindLight;
    if constexpr (std::is_base_of_v<Image, T>) k |= kKindImage;
    if constexpr (std::is_base_of_v<Rigidbody, T>) k |= kKindRigidbody;
    if constexpr (std::is_base_of_v<ScreenBlur, T>) k |= kKindScreenBlur;
    return k;
}
// The tag that names exactly the family T is the root of (0 for an untagged type).
template <class T> constexpr uint16_t componentKindRoot() {
    using U = std::remove_cv_t<T>;
    if constexpr (std::is_same_v<U, Renderer>)
        return kKindRenderer;
    else if constexpr (std::is_same_v<U, Graphic>)
        return kKindGraphic;
    else if constexpr (std::is_same_v<U, Canvas>)
        return kKindCanvas;
    else if constexpr (std::is_same_v<U, CanvasGroup>)
        return kKindCanvasGroup;
    else if constexpr (std::is_same_v<U, Mask>)
        return kKindMask;
    else if constexpr (std::is_same_v<U, LayoutGroup>)
        return kKindLayoutGroup;
    else if constexpr (std::is_same_v<U, LayoutElement>)
        return kKindLayoutElement;
    else if constexpr (std::is_same_v<U, ContentSizeFitter>)
        return kKindContentSizeFitter;
    else if constexpr (std::is_same_v<U, Collider>)
        return kKindCollider;
    else if constexpr (std::is_same_v<U, Rigidbody>)
        return kKindRigidbody;
    else if constexpr (std::is_same_v<U, ScreenBlur>)
        return kKindScreenBlur;
    else
        return 0;
}

// The pointer handler interfaces a component implements, one bit each: the event system looks
// for a handler by its bit and queries the type only of the component that has it.
template <class T> constexpr uint8_t pointerHandlersOf() {
    uint8_t k = 0;
    if constexpr (std::is_base_of_v<IPointerDownHandler, T>) k |= 1 << 0;
    if constexpr (std::is_base_of_v<IPointerUpHandler, T>) k |= 1 << 1;
    if constexpr (std::is_base_of_v<IPointerClickHandler, T>) k |= 1 << 2;
    if constexpr (std::is_base_of_v<IPointerEnterHandler, T>) k |= 1 << 3;
    if constexpr (std::is_base_of_v<IPointerExitHandler, T>) k |= 1 << 4;
    if constexpr (std::is_base_of_v<IBeginDragHandler, T>) k |= 1 << 5;
    if constexpr (std::is_base_of_v<IDragHandler, T>) k |= 1 << 6;
    if constexpr (std::is_base_of_v<IEndDragHandler, T>) k |= 1 << 7;
    return k;
}

// Classes above the engine that frame paths look for get the same treatment as the engine's
// families: such a class names itself `TypeTagOwner`, takes one bit of its layer's own as
// `kTypeTag`, and sets `kTypeTags` to that bit or'ed with its base's. Subclasses that do not name
// themselves are found as their base; looking for one of them falls back to a run-time query.
template <class T> constexpr bool hasOwnTypeTag() {
    if constexpr (requires { typename T::TypeTagOwner; })
        return std::is_same_v<typename T::TypeTagOwner, std::remove_cv_t<T>>;
    else
        return false;
}

// A piece of behaviour or data attached to a game object. Owned by its object.
class Component : public Anchored {
public:
    virtual ~Component() = default;
    bool isBehaviour() const { return m_isBehaviour; }
    uint16_t kinds() const { return m_kinds; }
    uint32_t typeTags() const { return m_typeTags; }
    uint8_t pointerHandlers() const { return m_pointerHandlers; }

    GameObject& gameObject() const { return *m_gameObject; }
    Transform& transform() const;
    bool isDestroyed() const { return !isAlive(); }

protected:
    Component() = default;

protected:
    bool m_isBehaviour = false;

private:
    friend class GameObject;
    friend class Engine;
    GameObject* m_gameObject = nullptr;
    // Place among its object's components, in the order they were added (hooks run in it).
    uint32_t m_ordinal = 0;
    uint16_t m_kinds = 0;
    uint8_t m_pointerHandlers = 0;
    uint32_t m_typeTags = 0;
};

// The hooks a behaviour class overrides: only those put it on the engine's per-hook lists.
enum HookBits : uint8_t { kHookFixedStep = 1, kHookFrame = 2, kHookAfterFrame = 4, kAllHooks = 7 };

// A component with lifecycle hooks. Hooks run only while the behaviour is enabled and its object
// is active in the hierarchy; `start` runs once, before the first fixed step or frame hook.
class Behaviour : public Component {
public:
    Behaviour() { m_isBehaviour = true; }
    bool enabled() const { return m_enabled; }
    void setEnabled(bool enabled);
    bool isActiveAndEnabled() const;

    virtual void awake() {}
    virtual void onEnable() {}
    virtual void start() {}
    virtual void fixedUpdate() {}
    virtual void update() {}
    virtual void lateUpdate() {}
    virtual void onDisable() {}
    virtual void onDestroy() {}
    virtual void onTriggerEnter(Collider&) {}
    virtual void onTriggerStay(Collider&) {}
    virtual void onTriggerExit(Collider&) {}
    virtual void onCollisionEnter(const Collision&) {}
    virtual void onCollisionStay(const Collision&) {}
    virtual void onCollisionExit(const Collision&) {}
    virtual void onApplicationPause(bool /*paused*/) {}
    virtual void onApplicationQuit() {}

    // A behaviour that only changes what is drawn (waves, twinkles, drifting scenery): sessions that
    // draw nothing do not step it (it still starts), and nothing the game reads may depend on it.
    void setLookOnly(bool lookOnly);
    bool lookOnly() const { return m_lookOnly; }

    // Routines run while the object is active; they stop when it is deactivated or destroyed.
    RoutineHandle startRoutine(Routine routine);
    void stopRoutine(const RoutineHandle& handle);
    // Stops every routine this behaviour started.
    void stopAllRoutines();

private:
    friend class GameObject;
    friend class Engine;
    uint8_t m_hooks = kAllHooks; // the hooks its class overrides
    uint8_t m_listed = 0;        // the hook lists it is on now
    uint64_t m_listKey = 0;      // its place on them
    bool m_lookOnly = false;
    bool m_enabled = true;
    bool m_awoken = false;
    bool m_started = false;
    bool m_enabledNotified = false; // onEnable ran without a matching onDisable
};

class Transform : public Component {
public:
    Transform* parent() const { return m_parent; }
    // Re-parents; with worldPositionStays the world position, rotation and scale are kept.
    void setParent(Transform* parent, bool worldPositionStays = true);
    const std::vector<Transform*>& children() const { return m_children; }
    int childCount() const { return static_cast<int>(m_children.size()); }
    Transform* child(int index) const { return m_children.at(static_cast<size_t>(index)); }
    // Room for `count` children, so parenting that many to it later makes no new list.
    void reserveChildren(size_t count) { m_children.reserve(count); }
    int siblingIndex() const;
    void setSiblingIndex(int index);
    void setAsLastSibling();
    void setAsFirstSibling();
    Transform* find(std::string_view childName) const;

    Vec3 localPosition() const { return m_localPosition; }
    void setLocalPosition(Vec3 p) {
        m_localPosition = p;
        touch();
    }
    Quat localRotation() const { return m_localRotation; }
    void setLocalRotation(Quat q) {
        m_localRotation = q;
        touch();
    }
    Vec3 localScale() const { return m_localScale; }
    void setLocalScale(Vec3 s) {
        m_localScale = s;
        touch();
    }
    Vec3 localEulerAngles() const { return m_localRotation.eulerAngles(); }
    void setLocalEulerAngles(Vec3 deg) { setLocalRotation(Quat::euler(deg)); }

    Vec3 position() const;
    void setPosition(Vec3 world);
    Quat rotation() const;
    void setRotation(Quat world);
    Vec3 eulerAngles() const { return rotation().eulerAngles(); }
    void setEulerAngles(Vec3 deg) { setRotation(Quat::euler(deg)); }
    Vec3 lossyScale() const;
    void translate(Vec3 delta) { setPosition(position() + delta); }

    Vec3 transformPoint(Vec3 local) const;
    Vec3 inverseTransformPoint(Vec3 world) const;
    Vec3 right() const { return rotation() * Vec3{1, 0, 0}; }
    Vec3 up() const { return rotation() * Vec3{0, 1, 0}; }
    Vec3 forward() const { return rotation() * Vec3{0, 0, 1}; }

    virtual bool isRect() const { return false; }

    // A stamp of this transform and its parents' local values and parenting: equal stamps mean the
    // world placement is unchanged, so caches (physics bodies) can skip recomputing it.
    uint64_t chainStamp() const {
        uint64_t h = 1469598103934665603ull;
        for (const Transform* t = this; t; t = t->m_parent)
            h = (h ^ (t->m_version + reinterpret_cast<uintptr_t>(t))) * 1099511628211ull;
        return h;
    }

    // Counts every change of placement, activation or components anywhere: caches that mirror the
    // scene (the physics world) skip their refresh while it stands still.
    static uint64_t changeCount() { return s_changes; }
    static void noteChange() {
        ++s_changes;
        ++s_structureChanges;
    }
    // Counts only what changes which objects take part and how they hang together (activation,
    // enabling, components, parenting, destruction): caches of shapes (colliders) need a whole
    // new look only when it moved.
    static uint64_t structureChangeCount() { return s_structureChanges; }
    static void noteStructureChange() { ++s_structureChanges; }

    // A cache that mirrors the placement of a few objects (the physics world's bodies that never
    // move by themselves) watches them, so it can tell "none of mine moved" without looking at
    // each of them. A watched transform that moves while nothing below it is watched leaves its
    // watcher's `note` (a number of the watcher's choosing) in `takeWatchNotes`; any other move of
    // a watched transform or of a parent of one counts in `watchedChangeCount`. Watches are counted
    // along the parent chain and follow re-parenting; one transform holds one watch at most.
    void watch(int note) {
        m_watchNote = note;
        addWatchers(1);
    }
    void unwatch() {
        m_watchNote = -1;
        addWatchers(-1);
    }
    static uint64_t watchedChangeCount() { return s_watchedChanges; }
    // Hands the notes left since the last call to `f` (repeats included) and forgets them.
    template <class F> static void takeWatchNotes(F&& f) {
        for (int i = 0; i < s_noteCount; ++i)
            f(s_notes[i]);
        s_noteCount = 0;
    }

    // The interface layout lays out again only what changed since its last pass: a change of a
    // transform's placement, rectangle, activation, children or components marks it, and its
    // parents learn that something below them changed. Unmarked subtrees keep their placement.
    void markLayoutChanged() {
        m_layoutChanged = true;
        markLayoutChangedBelow(m_parent);
    }
    bool layoutChanged() const { return m_layoutChanged; }
    bool layoutChangedBelow() const { return m_layoutChangedBelow; }
    // The layout pass took the marks in (what it marks while it runs is left for the next pass).
    void clearLayoutMarks() { m_layoutChanged = m_layoutChangedBelow = false; }

private:
    friend class GameObject;
    void touch() {
        ++m_version;
        ++s_changes;
        if (m_watchers != 0) noteWatchedChange();
        markLayoutChanged();
    }
    // Stops at the first parent that already knows: every parent above it knows too.
    static void markLayoutChangedBelow(Transform* from) {
        for (Transform* p = from; p && !p->m_layoutChangedBelow; p = p->m_parent)
            p->m_layoutChangedBelow = true;
    }
    void noteWatchedChange() {
        if (m_watchers == 1 && m_watchNote >= 0 && s_noteCount < kMaxWatchNotes)
            s_notes[s_noteCount++] = m_watchNote;
        else
            ++s_watchedChanges;
    }
    void addWatchers(int count) {
        for (Transform* t = this; t; t = t->m_parent)
            t->m_watchers += count;
    }
    static constexpr int kMaxWatchNotes = 256;
    static inline uint64_t s_changes = 0;
    static inline uint64_t s_structureChanges = 0;
    static inline uint64_t s_watchedChanges = 0;
    static inline int s_notes[kMaxWatchNotes] = {};
    static inline int s_noteCount = 0;
    int m_watchers = 0;   // watches of this transform and of every transform below it
    int m_watchNote = -1; // its own watch's note
    // New transforms have not been laid out; outside the interface nobody clears these.
    bool m_layoutChanged = true;
    bool m_layoutChangedBelow = true;
    uint64_t m_version = 0;
    // The world position and rotation last worked out, with the chain stamp they were worked out
    // under: many readers ask for the same placement in a frame, and walking the parents again
    // gives the same numbers.
    mutable uint64_t m_positionStamp = 0;
    mutable uint64_t m_rotationStamp = 0;
    mutable Vec3 m_cachedPosition;
    mutable Quat m_cachedRotation;
    Transform* m_parent = nullptr;
    std::vector<Transform*> m_children;
    Vec3 m_localPosition;
    Quat m_localRotation;
    Vec3 m_localScale = Vec3::one();
};

struct Rect {
    float x = 0, y = 0, width = 0, height = 0;
    constexpr bool operator==(const Rect&) const = default;
    bool contains(Vec2 p) const { return p.x >= x && p.y >= y && p.x <= x + width && p.y <= y + height; }
};

// Layout rectangle for interface objects: anchors in the parent's rectangle, a pivot, the anchored
// position of the pivot and a size delta, as interface layers usually define them.
class RectTransform : public Transform {
public:
    RectTransform() = default;
    RectTransform(const RectTransform&) = delete;
    RectTransform& operator=(const RectTransform&) = delete;
    bool isRect() const override { return true; }

    // Read freely; written through the setters, which tell the interface layout.
    const Vec2& anchorMin = m_anchorMin;
    const Vec2& anchorMax = m_anchorMax;
    const Vec2& pivot = m_pivot;
    const Vec2& anchoredPosition = m_anchoredPosition;
    const Vec2& sizeDelta = m_sizeDelta;

    void setAnchorMin(Vec2 v) { assign(m_anchorMin, v); }
    void setAnchorMax(Vec2 v) { assign(m_anchorMax, v); }
    void setAnchors(Vec2 min, Vec2 max) {
        assign(m_anchorMin, min);
        assign(m_anchorMax, max);
    }
    void setPivot(Vec2 v) { assign(m_pivot, v); }
    void setAnchoredPosition(Vec2 v) { assign(m_anchoredPosition, v); }
    void setSizeDelta(Vec2 v) { assign(m_sizeDelta, v); }

    void setOffsetMin(Vec2 v);
    void setOffsetMax(Vec2 v);
    Vec2 offsetMin() const;
    Vec2 offsetMax() const;
    // The rectangle in local coordinates (relative to the pivot).
    Rect rect() const;
    // The rectangle in the root canvas' coordinates (origin at the root's bottom-left).
    Rect worldRect() const;
    // The size of the root rectangle when this one has no rectangle parent.
    static inline Vec2 rootSize{1080, 1920};

    // What the interface layout last read and made for this rectangle: the values it inherited
    // from its parents, and where its subtree's entries sit in that pass's list.
    struct LayoutMemo {
        static constexpr int kInputs = 18;
        float inputs[kInputs] = {};
        uint64_t pass = 0; // the pass that wrote it (0: none yet)
        uint32_t first = 0, last = 0;
        // The pass that last placed it (its children's memos date from then) and where it began.
        uint64_t placedPass = 0;
        uint32_t placedFirst = 0;
        // What its own placement made: its own entries (the first of its block) and what it
        // handed its children, so a pass that only lays out something below can keep both.
        uint32_t own = 0;
        float outputs[kInputs] = {};
    };
    LayoutMemo& layoutMemo() { return m_layoutMemo; }

private:
    Rect parentRect() const;
    void assign(Vec2& field, Vec2 v) {
        if (field == v) return;
        field = v;
        markLayoutChanged();
    }
    Vec2 m_anchorMin{0.5f, 0.5f}, m_anchorMax{0.5f, 0.5f}, m_pivot{0.5f, 0.5f};
    Vec2 m_anchoredPosition, m_sizeDelta{100, 100};
    LayoutMemo m_layoutMemo;
};

// A named object in a scene: the unit of activation, tagging, parenting and destruction.
class GameObject : public Anchored {
public:
    const std::string& name() const { return m_name; }
    void setName(std::string name) { m_name = std::move(name); }
    const std::string& tag() const { return m_tag; }
    void setTag(std::string tag) { m_tag = std::move(tag); }
    bool compareTag(std::string_view tag) const { return m_tag == tag; }
    int layer() const { return m_layer; }
    void setLayer(int layer) { m_layer = layer; }

    bool activeSelf() const { return m_activeSelf; }
    // Kept up to date by activation and re-parenting, so the per-frame walks read a flag.
    bool activeInHierarchy() const { return m_activeInHierarchy && !m_destroying; }
    void setActive(bool active);

    Transform& transform() const { return *m_transform; }
    RectTransform* rectTransform() const {
        return m_transform->isRect() ? static_cast<RectTransform*>(m_transform) : nullptr;
    }
    SceneGraph* scene() const { return m_scene; }
    bool isDestroyed() const { return !isAlive(); }

    template <class T, class... Args> T& addComponent(Args&&... args) {
        static_assert(std::is_base_of_v<Component, T>);
        auto owned = std::make_unique<T>(std::forward<Args>(args)...);
        T& ref = *owned;
        static_cast<Component&>(ref).m_kinds = componentKindsOf<T>();
        static_cast<Component&>(ref).m_pointerHandlers = pointerHandlersOf<T>();
        if constexpr (requires { T::kTypeTags; }) static_cast<Component&>(ref).m_typeTags = T::kTypeTags;
        if constexpr (std::is_base_of_v<Behaviour, T>) static_cast<Behaviour&>(ref).m_hooks = hooksOf<T>();
        attach(std::move(owned));
        return ref;
    }
    template <class T> T* getComponent() const {
        constexpr uint16_t root = componentKindRoot<T>();
        constexpr uint16_t family = componentKindsOf<T>();
        if constexpr (hasOwnTypeTag<T>()) {
            if (!(m_typeTags & T::kTypeTag)) return nullptr;
            for (auto& c : m_components)
                if ((c->m_typeTags & T::kTypeTag) && c->isAlive()) return static_cast<T*>(c.get());
            return nullptr;
        } else if constexpr (root != 0) {
            if (!(m_kinds & root)) return nullptr;
            for (auto& c : m_components)
                if ((c->m_kinds & root) && c->isAlive()) return static_cast<T*>(c.get());
            return nullptr;
        } else {
            // A type inside a tagged family: only objects holding that family are searched.
            if constexpr (family != 0)
                if (!(m_kinds & family)) return nullptr;
            for (auto& c : m_components)
                if (auto* t = dynamic_cast<T*>(c.get()); t && c->isAlive()) return t;
            return nullptr;
        }
    }
    // The families of component this object holds (a destroyed one may linger until the next change).
    uint16_t componentKinds() const { return m_kinds; }
    uint32_t componentTypeTags() const { return m_typeTags; }
    template <class T> T* getComponentInChildren(bool includeInactive = false) const;
    template <class T> void getComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const;
    template <class T> T* getComponentInParent() const;
    const std::vector<std::unique_ptr<Component>>& components() const { return m_components; }

    // Creates an object in the current scene, optionally under a parent (local position zero).
    static GameObject& create(std::string name, Transform* parent = nullptr, bool rect = false);
    // Destroys the object, its components and its children: hooks run and handles read as none at
    // once; the memory is released at the end of the frame.
    static void destroy(GameObject* object);
    static void destroy(Component* component);
    // Keeps a root object (and its children) across scene switches.
    static void dontDestroyOnLoad(GameObject& object);

    ~GameObject() override;

private:
    friend class SceneGraph;
    friend class Engine;
    friend class Transform;
    friend class Behaviour;
    GameObject(std::string name, bool rect);

    // Whether T (or a class between it and Behaviour) declares the hook; a declaration this
    // template cannot see (private, overloaded) counts as an override, to be safe.
    template <class T> static constexpr uint8_t hooksOf() {
        uint8_t bits = 0;
        if constexpr (!requires { &T::fixedUpdate; })
            bits |= kHookFixedStep;
        else if constexpr (!std::is_same_v<decltype(&T::fixedUpdate), void (Behaviour::*)()>)
            bits |= kHookFixedStep;
        if constexpr (!requires { &T::update; })
            bits |= kHookFrame;
        else if constexpr (!std::is_same_v<decltype(&T::update), void (Behaviour::*)()>)
            bits |= kHookFrame;
        if constexpr (!requires { &T::lateUpdate; })
            bits |= kHookAfterFrame;
        else if constexpr (!std::is_same_v<decltype(&T::lateUpdate), void (Behaviour::*)()>)
            bits |= kHookAfterFrame;
        return bits;
    }
    // Sorts this object's behaviours on the hook lists: scene first, then the order it joined it.
    uint64_t listKey(const Component& c) const;
    void relistBehaviours();
    // Puts the object on the draw registry, or takes it off, as its state now asks; with `moved`,
    // a listed object takes its new place (it changed scenes).
    void updateDrawListing(bool moved = false);

    void attach(std::unique_ptr<Component> component);
    void propagateActivation(bool parentActive);
    void notifyEnabled(Behaviour& b);
    void notifyDisabled(Behaviour& b);
    void destroyNow();

    std::string m_name;
    std::string m_tag = "Untagged";
    int m_layer = 0;
    bool m_activeSelf = true;
    bool m_activeInHierarchy = true;
    bool m_destroying = false;
    Transform* m_transform = nullptr;
    SceneGraph* m_scene = nullptr;
    uint16_t m_kinds = 0;
    uint32_t m_typeTags = 0;
    size_t m_slot = 0;        // its place in its scene's list
    uint64_t m_joinOrder = 0; // when it joined its scene (every object ever made counts)
    uint32_t m_nextOrdinal = 1;
    bool m_drawListed = false;
    uint64_t m_drawKey = 0; // its place on the draw registry
    std::vector<std::unique_ptr<Component>> m_components;
};

template <class T> T* GameObject::getComponentInChildren(bool includeInactive) const {
    if (!includeInactive && !activeInHierarchy()) return nullptr;
    if (T* t = getComponent<T>()) return t;
    for (Transform* child : m_transform->children())
        if (T* t = child->gameObject().getComponentInChildren<T>(includeInactive)) return t;
    return nullptr;
}

template <class T>
void GameObject::getComponentsInChildren(std::vector<T*>& out, bool includeInactive) const {
    if (!includeInactive && !activeInHierarchy()) return;
    constexpr uint16_t family = componentKindsOf<T>();
    if (family == 0 || (m_kinds & family)) {
        for (auto& c : m_components) {
            if (!c->isAlive()) continue;
            if constexpr (componentKindRoot<T>() != 0) {
                if (c->m_kinds & family) out.push_back(static_cast<T*>(c.get()));
            } else if (auto* t = dynamic_cast<T*>(c.get())) {
                out.push_back(t);
            }
        }
    }
    for (Transform* child : m_transform->children())
        child->gameObject().getComponentsInChildren<T>(out, includeInactive);
}

template <class T> T* GameObject::getComponentInParent() const {
    for (const Transform* t = m_transform; t; t = t->parent())
        if (T* found = t->gameObject().getComponent<T>()) return found;
    return nullptr;
}

inline Transform& Component::transform() const {
    return m_gameObject->transform();
}

} // namespace engine
