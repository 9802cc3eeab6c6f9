#pragma once

#include <cstdint>
#include <deque>
#include <vector>

#include "engine/handle.h"
#include "engine/inplace_function.h"
#include "engine/math.h"
#include "engine/object.h"
#include "engine/tween/ease.h"

namespace engine {

enum class LoopType {
    Restart, // every loop runs from the start value again
    Yoyo,    // every second loop runs backwards
};

class TweenManager;

// A tween's start and end callbacks, and the setters that receive its values. They live inside the
// tween's pooled record, so making and finishing tweens never touches the heap; a capture bigger
// than the room does not compile (capture a handle instead).
using TweenCallback = InplaceFunction<void(), 128>;
template <class T> using TweenSetter = InplaceFunction<void(T), 64>;

// A handle to one running tween. Handles are values; one whose tween has finished or was killed
// is inert (every call does nothing), also after its engine is gone.
class Tween {
public:
    Tween() = default;

    Tween& setEase(Ease ease);
    Tween& setDelay(float seconds);
    // Total number of runs; -1 runs for ever.
    Tween& setLoops(int count, LoopType type = LoopType::Restart);
    // Real-time tweens advance with unscaled time and so run while the time scale is 0.
    Tween& setUpdate(bool realTime);
    Tween& onStart(TweenCallback callback);
    Tween& onComplete(TweenCallback callback);
    // The key killTweensOf finds the tween by; with an anchored target the tween also stops by
    // itself once that target is destroyed.
    Tween& setTarget(const void* key);
    Tween& setTarget(const Anchored* target);

    bool isActive() const;
    // Stops the tween; with `complete` it first jumps to its end value and calls onComplete.
    void kill(bool complete = false);

private:
    friend class TweenManager;
    Tween(uint32_t manager, uint32_t index, uint32_t generation)
        : m_manager(manager), m_index(index), m_generation(generation) {}
    TweenManager* manager() const;

    uint32_t m_manager = 0;
    uint32_t m_index = 0;
    uint32_t m_generation = 0;
};

// Runs every tween of the current engine once per frame (a frame hook). Records are pooled (a
// stock is made with the manager and finished records are reused), and callbacks live inside
// them, so steady play does not allocate.
class TweenManager {
public:
    TweenManager();
    ~TweenManager();
    TweenManager(const TweenManager&) = delete;
    TweenManager& operator=(const TweenManager&) = delete;

    static TweenManager& current();
    static TweenManager* find();

    // Transform tweens run from the value at their start (after the delay) to `to`.
    Tween scale(Transform& target, Vec3 to, float duration);
    Tween move(Transform& target, Vec3 to, float duration);
    Tween moveLocal(Transform& target, Vec3 to, float duration);
    Tween moveLocalX(Transform& target, float to, float duration);
    Tween moveLocalY(Transform& target, float to, float duration);
    Tween anchorPosition(RectTransform& target, Vec2 to, float duration);
    // Setter tweens: the setter receives every value; `target` keys and guards them.
    Tween fade(const Anchored* target, float from, float to, float duration, TweenSetter<float> setAlpha);
    Tween fill(const Anchored* target, float from, float to, float duration, TweenSetter<float> setFill);
    Tween volume(const Anchored* target, float from, float to, float duration, TweenSetter<float> setVolume);
    Tween colour(const Anchored* target, Color from, Color to, float duration, TweenSetter<Color> setColour);
    Tween value(float from, float to, float duration, TweenSetter<float> setter);
    Tween value(Vec3 from, Vec3 to, float duration, TweenSetter<Vec3> setter);

    // Kills every tween with this key; returns how many.
    int killTweensOf(const void* key, bool complete = false);
    int killTweensOf(const Anchored* target, bool complete = false) {
        return killTweensOf(static_cast<const void*>(target), complete);
    }
    void killAll(bool complete = false);
    int activeCount() const;
    // Records made so far; finished ones are reused, so this is the most tweens run at once.
    size_t recordCount() const { return m_records.size(); }

    // Advances every tween by the frame's time (the frame hook calls it).
    void update(double scaledDt, double realDt);

private:
    friend class Tween;
    enum class Kind : uint8_t {
        Float,
        Vec3,
        Colour,
        Scale,
        Position,
        LocalPosition,
        LocalX,
        LocalY,
        AnchorPosition
    };
    struct Record {
        uint32_t index = 0;
        uint32_t generation = 0;
        bool used = false;
        bool started = false;
        bool finishing = false;
        bool realTime = false;
        bool hasLife = false;
        Kind kind = Kind::Float;
        Ease ease = Ease::Linear;
        LoopType loopType = LoopType::Restart;
        int loops = 1;
        int loopIndex = 0;
        float duration = 0;
        float delayLeft = 0;
        float position = 0;
        float from[4] = {};
        float to[4] = {};
        const void* key = nullptr;
        Ref<Anchored> life;
        Ref<Transform> transform;
        TweenSetter<float> setFloat;
        TweenSetter<Vec3> setVec3;
        TweenSetter<Color> setColour;
        TweenCallback onStart;
        TweenCallback onComplete;
    };

    Tween make(Kind kind, float duration);
    // A tween of one transform towards `to` (only the components its kind uses).
    Tween makeTransformTween(Kind kind, Transform& target, float duration, Vec3 to);
    Record* record(const Tween& tween);
    void advance(Record& r, double dt);
    void apply(Record& r, float share);
    void captureStart(Record& r);
    void finish(Record& r, bool complete);
    void release(Record& r);
    void compact();

    uint32_t m_serial;
    std::deque<Record> m_records;
    std::vector<uint32_t> m_free;
    // Released while still listed in m_active; reusable once the list is compacted.
    std::vector<uint32_t> m_released;
    std::vector<uint32_t> m_active;
    bool m_updating = false;
};

} // namespace engine
