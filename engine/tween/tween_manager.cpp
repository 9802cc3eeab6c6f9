/*
 * Animates numbers, vectors, colours and transforms over time from a pool of records. make() takes
 * a record and returns a handle of manager serial, index and generation, which is checked on every
 * use, so a stale handle finds nothing. Each frame update() passes the records to advance(), which
 * handles delay, start and loops, then calls apply() to write the eased value or finish() to end
 * the tween. Callbacks may make or kill tweens in the middle of a pass, so released records stay
 * listed until compact() runs after it.
 */
#include "engine/tween/tween_manager.h"

#include <algorithm>
#include <exception>
#include <string>

#include "engine/engine.h"
#include "engine/log.h"

namespace engine {

namespace {

// Starts at 1 so that a default-made handle, whose manager number is 0, matches no manager.
uint32_t g_nextSerial = 1;
// Records made with the manager.
constexpr uint32_t kRecordStock = 64;
// Frame times add up with rounding; a tween due within this is due now.
constexpr float kTimeEpsilon = 1e-5f;

// An exception from a start or completion callback is logged and stops here, so the pass goes on
// to the other tweens.
template <class F> void guarded(const char* what, F&& f) {
    if (!f) return;
    try {
        f();
    } catch (const std::exception& e) {
        Log::error(std::string("Exception in tween ") + what + ": " + e.what());
    } catch (...) {
        Log::error(std::string("Unknown exception in tween ") + what);
    }
}

void store(float* out, Vec3 v) {
    out[0] = v.x;
    out[1] = v.y;
    out[2] = v.z;
}

} // namespace

// ---------------------------------------------------------------- Tween handle

TweenManager* Tween::manager() const {
    TweenManager* m = TweenManager::find();
    // The serial tells this manager from an earlier engine's, where the same index and generation
    // could mean another tween.
    return m && m->m_serial == m_manager ? m : nullptr;
}

// Declares m and r for the handle's methods. r is null for a dead handle, which turns each setter
// into a no-op that can still be chained.
#define TIDALO_TWEEN_RECORD                                                                                  \
    TweenManager* m = manager();                                                                             \
    TweenManager::Record* r = m ? m->record(*this) : nullptr

Tween& Tween::setEase(Ease ease) {
    TIDALO_TWEEN_RECORD;
    if (r) r->ease = ease;
    return *this;
}

Tween& Tween::setDelay(float seconds) {
    TIDALO_TWEEN_RECORD;
    // Ignored once the tween has started, because its start value has been captured by then.
    if (r && !r->started) r->delayLeft = std::max(0.0f, seconds);
    return *this;
}

Tween& Tween::setLoops(int count, LoopType type) {
    TIDALO_TWEEN_RECORD;
    if (r) {
        // Any negative count means endless, and 0 is raised to 1 because a tween runs at least
        // once.
        r->loops = count < 0 ? -1 : std::max(1, count);
        r->loopType = type;
    }
    return *this;
}

Tween& Tween::setUpdate(bool realTime) {
    TIDALO_TWEEN_RECORD;
    if (r) r->realTime = realTime;
    return *this;
}

Tween& Tween::onStart(TweenCallback callback) {
    TIDALO_TWEEN_RECORD;
    if (r) r->onStart = std::move(callback);
    return *this;
}

Tween& Tween::onComplete(TweenCallback callback) {
    TIDALO_TWEEN_RECORD;
    if (r) r->onComplete = std::move(callback);
    return *this;
}

Tween& Tween::setTarget(const void* key) {
    TIDALO_TWEEN_RECORD;
    // Changes only the key; a lifetime guard set by the other overload stays in place.
    if (r) r->key = key;
    return *this;
}

Tween& Tween::setTarget(const Anchored* target) {
    TIDALO_TWEEN_RECORD;
    if (r) {
        r->key = target;
        r->life = Ref<Anchored>(const_cast<Anchored*>(target));
        // Tells a tween without a target from one whose target has died, since the reference is
        // empty in both cases. A null target therefore leaves the tween unguarded.
        r->hasLife = target != nullptr;
    }
    return *this;
}

bool Tween::isActive() const {
    TIDALO_TWEEN_RECORD;
    return r != nullptr;
}

void Tween::kill(bool complete) {
    TIDALO_TWEEN_RECORD;
    // A kill from the tween's own onComplete lands here with finishing set and is ignored.
    if (r && !r->finishing) m->finish(*r, complete);
}

#undef TIDALO_TWEEN_RECORD

// ---------------------------------------------------------------- manager

TweenManager::TweenManager() : m_serial(g_nextSerial++) {
    m_free.reserve(kRecordStock * 4);
    m_released.reserve(kRecordStock * 4);
    m_active.reserve(kRecordStock * 4);
    // A stock of records made up front: the interface runs a few dozen tweens at once.
    for (uint32_t i = 0; i < kRecordStock; ++i) {
        m_records.emplace_back();
        m_records.back().index = i;
    }
    // Pushed in reverse, so the records are handed out from index 0 upwards.
    for (uint32_t i = kRecordStock; i-- > 0;)
        m_free.push_back(i);
    Engine& engine = Engine::current();
    engine.addFrameHook(
        [this, &engine] { update(engine.time().deltaTime(), engine.time().unscaledDeltaTime()); });
}

TweenManager::~TweenManager() = default;

TweenManager& TweenManager::current() {
    return Engine::current().service<TweenManager>();
}

TweenManager* TweenManager::find() {
    return Engine::exists() ? Engine::current().findService<TweenManager>() : nullptr;
}

TweenManager::Record* TweenManager::record(const Tween& tween) {
    if (tween.m_index >= m_records.size()) return nullptr;
    Record& r = m_records[tween.m_index];
    // release() raises the generation, so a handle to an earlier use of this record fails here
    // even when the record is in use again.
    return r.used && r.generation == tween.m_generation ? &r : nullptr;
}

Tween TweenManager::make(Kind kind, float duration) {
    uint32_t index;
    if (!m_free.empty()) {
        index = m_free.back();
        m_free.pop_back();
    } else {
        index = static_cast<uint32_t>(m_records.size());
        // The deque keeps references to its elements valid when it grows at the end, so a callback
        // may make tweens while a caller still holds a Record&.
        m_records.emplace_back();
        m_records.back().index = index;
    }
    Record& r = m_records[index];
    r.used = true;
    // References and callbacks need no reset here because release() cleared them. The from and to
    // arrays may hold old values, but apply() passes on only the components its kind uses.
    r.started = r.finishing = r.realTime = r.hasLife = false;
    r.kind = kind;
    r.ease = Ease::Linear;
    r.loopType = LoopType::Restart;
    r.loops = 1;
    r.loopIndex = 0;
    r.duration = std::max(0.0f, duration);
    r.delayLeft = r.position = 0;
    r.key = nullptr;
    m_active.push_back(index);
    return Tween(m_serial, index, r.generation);
}

// The from values are left alone; captureStart() reads them from the transform when the tween
// starts, so changes made during the delay count.
Tween TweenManager::makeTransformTween(Kind kind, Transform& target, float duration, Vec3 to) {
    Tween t = make(kind, duration);
    Record& r = m_records[t.m_index];
    r.transform = Ref<Transform>(&target);
    store(r.to, to);
    return t.setTarget(&target);
}

Tween TweenManager::scale(Transform& target, Vec3 to, float duration) {
    return makeTransformTween(Kind::Scale, target, duration, to);
}

Tween TweenManager::move(Transform& target, Vec3 to, float duration) {
    return makeTransformTween(Kind::Position, target, duration, to);
}

Tween TweenManager::moveLocal(Transform& target, Vec3 to, float duration) {
    return makeTransformTween(Kind::LocalPosition, target, duration, to);
}

Tween TweenManager::moveLocalX(Transform& target, float to, float duration) {
    return makeTransformTween(Kind::LocalX, target, duration, {to, 0, 0});
}

Tween TweenManager::moveLocalY(Transform& target, float to, float duration) {
    // The target height goes into the first component because single-axis kinds keep their one
    // value in slot 0, where apply() reads it.
    return makeTransformTween(Kind::LocalY, target, duration, {to, 0, 0});
}

Tween TweenManager::anchorPosition(RectTransform& target, Vec2 to, float duration) {
    return makeTransformTween(Kind::AnchorPosition, target, duration, {to.x, to.y, 0});
}

Tween TweenManager::value(float from, float to, float duration, TweenSetter<float> setter) {
    Tween t = make(Kind::Float, duration);
    Record& r = m_records[t.m_index];
    r.from[0] = from;
    r.to[0] = to;
    r.setFloat = std::move(setter);
    return t;
}

Tween TweenManager::value(Vec3 from, Vec3 to, float duration, TweenSetter<Vec3> setter) {
    Tween t = make(Kind::Vec3, duration);
    Record& r = m_records[t.m_index];
    store(r.from, from);
    store(r.to, to);
    r.setVec3 = std::move(setter);
    return t;
}

Tween TweenManager::fade(const Anchored* target, float from, float to, float duration,
                         TweenSetter<float> setAlpha) {
    return value(from, to, duration, std::move(setAlpha)).setTarget(target);
}

Tween TweenManager::fill(const Anchored* target, float from, float to, float duration,
                         TweenSetter<float> setFill) {
    return value(from, to, duration, std::move(setFill)).setTarget(target);
}

Tween TweenManager::volume(const Anchored* target, float from, float to, float duration,
                           TweenSetter<float> setVolume) {
    return value(from, to, duration, std::move(setVolume)).setTarget(target);
}

Tween TweenManager::colour(const Anchored* target, Color from, Color to, float duration,
                           TweenSetter<Color> setColour) {
    Tween t = make(Kind::Colour, duration);
    Record& r = m_records[t.m_index];
    const float f[4] = {from.r, from.g, from.b, from.a}, e[4] = {to.r, to.g, to.b, to.a};
    std::copy(f, f + 4, r.from);
    std::copy(e, e + 4, r.to);
    r.setColour = std::move(setColour);
    return t.setTarget(target);
}

void TweenManager::captureStart(Record& r) {
    Transform* t = r.transform.get();
    // Setter tweens have no transform and return here, keeping the from values they were made
    // with.
    if (!t) return;
    switch (r.kind) {
    case Kind::Scale:
        store(r.from, t->localScale());
        break;
    case Kind::Position:
        store(r.from, t->position());
        break;
    case Kind::LocalPosition:
        store(r.from, t->localPosition());
        break;
    case Kind::LocalX:
        r.from[0] = t->localPosition().x;
        break;
    case Kind::LocalY:
        r.from[0] = t->localPosition().y;
        break;
    case Kind::AnchorPosition: {
        const Vec2 p = static_cast<RectTransform*>(t)->anchoredPosition;
        r.from[0] = p.x;
        r.from[1] = p.y;
        break;
    }
    default:
        break;
    }
}

void TweenManager::apply(Record& r, float share) {
    // With Yoyo the odd loops run backwards by mirroring the share before easing: in loop 1 a
    // share of 0.25 is evaluated at 0.75.
    const bool backwards = r.loopType == LoopType::Yoyo && r.loopIndex % 2 == 1;
    const float e = evaluateEase(r.ease, backwards ? 1 - share : share);
    auto at = [&](int i) { return r.from[i] + (r.to[i] - r.from[i]) * e; };
    const Vec3 v{at(0), at(1), at(2)};
    Transform* t = r.transform.get();
    // Relies on the order of Kind: Scale and everything after it drives a transform. A new setter
    // kind must be placed before Scale.
    if (r.kind >= Kind::Scale && !t) return;
    switch (r.kind) {
    case Kind::Float:
        if (r.setFloat) r.setFloat(v.x);
        break;
    case Kind::Vec3:
        if (r.setVec3) r.setVec3(v);
        break;
    case Kind::Colour:
        if (r.setColour) r.setColour({v.x, v.y, v.z, at(3)});
        break;
    case Kind::Scale:
        t->setLocalScale(v);
        break;
    case Kind::Position:
        t->setPosition(v);
        break;
    case Kind::LocalPosition:
        t->setLocalPosition(v);
        break;
    case Kind::LocalX: {
        // The position is read afresh so that only this axis is written, and two tweens can move x
        // and y of one transform at the same time.
        Vec3 p = t->localPosition();
        p.x = v.x;
        t->setLocalPosition(p);
        break;
    }
    case Kind::LocalY: {
        Vec3 p = t->localPosition();
        p.y = v.x;
        t->setLocalPosition(p);
        break;
    }
    case Kind::AnchorPosition:
        static_cast<RectTransform*>(t)->setAnchoredPosition({v.x, v.y});
        break;
    }
}

void TweenManager::release(Record& r) {
    r.used = false;
    // From here on every existing handle to this tween is inert.
    ++r.generation;
    r.life.reset();
    r.transform.reset();
    r.setFloat = nullptr;
    r.setVec3 = nullptr;
    r.setColour = nullptr;
    r.onStart = nullptr;
    r.onComplete = nullptr;
    // Not put straight into m_free: m_active still lists this index, and reusing it now would list
    // the record twice and advance it twice per frame.
    m_released.push_back(r.index);
}

void TweenManager::finish(Record& r, bool complete) {
    if (r.finishing) return;
    // Set before any callback runs, so a nested kill cannot finish the record again. It stays in
    // use until release(), so its handle still reports active inside onComplete.
    r.finishing = true;
    if (complete) {
        // A destroyed target or transform suppresses both the final value and onComplete.
        const bool alive = (!r.hasLife || r.life) && (r.kind < Kind::Scale || r.transform);
        if (alive) {
            // A tween killed during its delay has no start value yet. onStart is not called on
            // this path.
            if (!r.started) captureStart(r);
            // Jumps to the last loop so that Yoyo ends on the right side: with 2 loops the index
            // becomes 1, which runs backwards and ends at the from value.
            if (r.loops > 0) r.loopIndex = r.loops - 1;
            apply(r, 1);
            TweenCallback done = std::move(r.onComplete);
            guarded("onComplete", done);
        }
    }
    release(r);
    // During a pass the list must keep its positions, so whoever set m_updating compacts at the
    // end.
    if (!m_updating) compact();
}

void TweenManager::compact() {
    // Unlisting comes before the indices return to m_free, which keeps each record listed at most
    // once.
    std::erase_if(m_active, [this](uint32_t i) { return !m_records[i].used; });
    m_free.insert(m_free.end(), m_released.begin(), m_released.end());
    m_released.clear();
}

void TweenManager::advance(Record& r, double frameDt) {
    const uint32_t generation = r.generation;
    // Tells whether a callback ended this tween, in which case the record must not be touched
    // further.
    auto gone = [&] { return !r.used || r.generation != generation || r.finishing; };
    if ((r.hasLife && !r.life) || (r.kind >= Kind::Scale && !r.transform)) {
        // The target was destroyed: the tween stops without completing.
        finish(r, false);
        return;
    }
    float dt = static_cast<float>(frameDt);
    if (r.delayLeft > 0) {
        r.delayLeft -= dt;
        if (r.delayLeft > kTimeEpsilon) return;
        // The time left over after the delay counts towards the tween: with 0.1 left and a frame
        // of 0.25, it starts 0.15 in.
        dt = -r.delayLeft;
        r.delayLeft = 0;
    }
    if (!r.started) {
        r.started = true;
        captureStart(r);
        // A copy: the callback may kill this tween (releasing the record's own) while it runs.
        TweenCallback start = r.onStart;
        guarded("onStart", start);
        if (gone()) return;
    }
    r.position += dt;
    // A long frame can cover several loops. With a duration of 0.5, 3 loops and position 1.2, two
    // rounds leave 0.2 in loop 2, so the share applied is 0.4.
    while (r.position + kTimeEpsilon >= r.duration) {
        const bool last = r.loops >= 0 && r.loopIndex + 1 >= r.loops;
        // A zero duration ends even an endless tween, which would otherwise never leave this while
        // loop.
        if (last || r.duration <= 0) {
            finish(r, true);
            return;
        }
        // The tolerance can end a loop slightly early, and the clamp keeps the remainder from
        // going negative.
        r.position = std::max(0.0f, r.position - r.duration);
        ++r.loopIndex;
    }
    apply(r, r.duration > 0 ? r.position / r.duration : 1.0f);
}

void TweenManager::update(double scaledDt, double realDt) {
    // Stops a callback from starting a second pass inside this one or inside a kill loop, which
    // sets the same flag.
    if (m_updating) return;
    m_updating = true;
    // Tweens made by callbacks during this pass start with the next one.
    const size_t count = m_active.size();
    for (size_t i = 0; i < count; ++i) {
        // Looked up by index each time, since a callback may add tweens and make m_active
        // reallocate.
        Record& r = m_records[m_active[i]];
        if (!r.used || r.finishing) continue;
        advance(r, r.realTime ? realDt : scaledDt);
    }
    m_updating = false;
    compact();
}

int TweenManager::killTweensOf(const void* key, bool complete) {
    // A null key is what tweens without a target carry, so it must not match them all.
    if (!key) return 0;
    int killed = 0;
    // Only the outermost caller clears the flag and compacts. A call from a callback during
    // update() leaves both to update(), whose loop still depends on the list.
    const bool outer = !m_updating;
    m_updating = true;
    // The size is read anew each round, so tweens with this key that an onComplete adds are killed
    // as well.
    for (size_t i = 0; i < m_active.size(); ++i) {
        Record& r = m_records[m_active[i]];
        if (!r.used || r.finishing || r.key != key) continue;
        finish(r, complete);
        ++killed;
    }
    if (outer) {
        m_updating = false;
        compact();
    }
    return killed;
}

// Uses the same deferral as killTweensOf(), so it may be called from a tween's callback.
void TweenManager::killAll(bool complete) {
    const bool outer = !m_updating;
    m_updating = true;
    for (size_t i = 0; i < m_active.size(); ++i) {
        Record& r = m_records[m_active[i]];
        if (r.used && !r.finishing) finish(r, complete);
    }
    if (outer) {
        m_updating = false;
        compact();
    }
}

int TweenManager::activeCount() const {
    int n = 0;
    for (uint32_t i : m_active)
        if (m_records[i].used) ++n;
    return n;
}

} // namespace engine
