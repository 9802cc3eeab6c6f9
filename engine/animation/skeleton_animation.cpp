/*
 * Plays a skeleton's animations on numbered tracks as a clock with callbacks, and works out bone
 * positions from per-bone offsets and rotations. Each track has a current entry and a queue; the
 * set and add calls only place entries there, and advance later starts them, fires their events
 * and completions and hands over to the next in the queue. Entries come from a pool and go back to
 * it when they end, so a generation count tells a reused entry from the one a callback was fired
 * for. Playback does not write the bones: their values change only through the setters or with new
 * skeleton data.
 */
#include "engine/animation/skeleton_animation.h"

#include <algorithm>
#include <cmath>
#include <exception>

#include "engine/engine.h"
#include "engine/log.h"

namespace engine {

namespace {

// Bounds the cycles one entry walks in one advance, so a tiny duration with a long step can't hold
// up the frame.
constexpr int kMaxLoopsPerAdvance = 1000;

// An empty function is skipped. Exceptions are logged and stop here, so the bookkeeping that
// follows a callback still runs.
template <class F, class... Args> void guardedCall(const char* what, const F& f, Args&... args) {
    if (!f) return;
    try {
        f(args...);
    } catch (const std::exception& e) {
        Log::error(std::string("Exception in skeleton ") + what + ": " + e.what());
    } catch (...) {
        Log::error(std::string("Unknown exception in skeleton ") + what);
    }
}

} // namespace

// ---------------------------------------------------------------- entries and bones

float TrackEntry::animationTime() const {
    const float d = m_animation ? m_animation->duration : 0.0f;
    if (d <= 0) return 0;
    // With a duration of 2, a track time of 5 reads as 1 when looping and stays at 2 otherwise.
    return m_loop ? std::fmod(m_trackTime, d) : std::min(m_trackTime, d);
}

SkeletonBone::operator bool() const {
    const SkeletonAnimation* s = m_owner.get();
    // The index is checked again on each use because the figure may have been given a skeleton
    // with fewer bones since the handle was made.
    return s && s->skeletonData() && m_index >= 0 &&
           m_index < static_cast<int>(s->skeletonData()->bones.size());
}

std::string_view SkeletonBone::name() const {
    return *this ? std::string_view(m_owner->skeletonData()->bones[static_cast<size_t>(m_index)].name)
                 : std::string_view();
}

Vec2 SkeletonBone::skeletonPosition() const {
    return *this ? m_owner->boneSkeletonPosition(m_index) : Vec2{};
}

float SkeletonBone::skeletonRotation() const {
    return *this ? m_owner->boneSkeletonRotation(m_index) : 0.0f;
}

Vec3 SkeletonBone::worldPosition() const {
    if (!*this) return {};
    const Vec2 p = m_owner->boneSkeletonPosition(m_index);
    return m_owner->transform().transformPoint({p.x, p.y, 0});
}

// ---------------------------------------------------------------- set-up

SkeletonAnimation::SkeletonAnimation() {
    m_tracks.reserve(4);
    m_freeEntries.reserve(8);
    m_listeners.reserve(2);
    // Entries for a playing, a queued and a mixing-out animation come with the skeleton, so its
    // first plays in a frame take no memory; handed out in the order they would have been made.
    for (int i = 0; i < kEntriesAhead; ++i)
        m_entries.emplace_back();
    // Filled back to front because makeEntry takes from the back, which makes the first entry of
    // the deque the first one used.
    for (auto it = m_entries.rbegin(); it != m_entries.rend(); ++it)
        m_freeEntries.push_back(&*it);
}

SkeletonAnimation::SkeletonAnimation(std::string_view skeleton) : SkeletonAnimation() {
    setSkeletonData(skeleton);
}

bool SkeletonAnimation::setSkeletonData(std::string_view skeleton) {
    auto data = SkeletonDataRegistry::find(skeleton);
    if (!data) {
        Log::error("Skeleton '" + std::string(skeleton) + "' is not registered");
        return false;
    }
    setSkeletonData(std::move(data));
    return true;
}

void SkeletonAnimation::setSkeletonData(std::shared_ptr<const SkeletonData> data) {
    // Must come before the data is replaced: entries hold raw pointers into the old animations,
    // and end callbacks may still read them.
    clearTracks();
    m_data = std::move(data);
    m_boneOffsets.clear();
    m_boneRotations.clear();
    if (m_data)
        for (const BoneData& b : m_data->bones) {
            m_boneOffsets.push_back(b.offset);
            m_boneRotations.push_back(b.rotation);
        }
}

void SkeletonAnimation::start() {
    // An animation already placed on track 0 before the start is kept.
    if (!animationName.empty() && !current(0)) setAnimation(0, animationName, startingLoop);
}

void SkeletonAnimation::update() {
    Time& time = Engine::current().time();
    advance(static_cast<float>(unscaledTime ? time.unscaledDeltaTime() : time.deltaTime()));
}

// ---------------------------------------------------------------- tracks

SkeletonAnimation::Track& SkeletonAnimation::track(int index) {
    if (index < 0) index = 0;
    // Growing may move the tracks, so a Track reference must not be used after a callback that
    // could add one.
    if (static_cast<size_t>(index) >= m_tracks.size()) m_tracks.resize(static_cast<size_t>(index) + 1);
    return m_tracks[static_cast<size_t>(index)];
}

TrackEntry* SkeletonAnimation::current(int index) const {
    return index >= 0 && static_cast<size_t>(index) < m_tracks.size()
               ? m_tracks[static_cast<size_t>(index)].current
               : nullptr;
}

TrackEntry* SkeletonAnimation::makeEntry(int trackIndex, const AnimationData* animation, bool loop) {
    TrackEntry* e;
    if (!m_freeEntries.empty()) {
        e = m_freeEntries.back();
        m_freeEntries.pop_back();
    } else {
        // A deque keeps its elements in place when it grows at the end, so the entry pointers held
        // by tracks and callers stay valid.
        e = &m_entries.emplace_back();
    }
    // The count outlives the reset; otherwise a reused entry at the same address would look like
    // the old one to advanceTrack.
    const uint32_t generation = e->m_generation;
    *e = TrackEntry{};
    e->m_generation = generation;
    e->m_animation = animation;
    e->m_track = trackIndex;
    e->m_loop = loop;
    return e;
}

// The entry must already be out of its track and queue, since the next makeEntry may hand it out
// again. Dropping the callbacks now frees what they captured without waiting for that reuse.
void SkeletonAnimation::releaseEntry(TrackEntry* e) {
    ++e->m_generation;
    e->onStart = e->onComplete = e->onEnd = nullptr;
    e->onEvent = nullptr;
    m_freeEntries.push_back(e);
}

// Callers unlink the entry first, so end callbacks see the track's new state. The release comes
// last because those callbacks still read the entry.
void SkeletonAnimation::endEntry(TrackEntry* e) {
    if (!e) return;
    guardedCall("end callback", e->onEnd, *e);
    for (size_t i = 0; i < m_listeners.size(); ++i)
        guardedCall("end listener", m_listeners[i].end, *e);
    releaseEntry(e);
}

void SkeletonAnimation::clearQueue(Track& t) {
    // Queued entries have not started, so they go back to the pool without an end callback.
    for (TrackEntry* e : t.queue)
        releaseEntry(e);
    t.queue.clear();
}

TrackEntry* SkeletonAnimation::setAnimation(int index, std::string_view name, bool loop) {
    const AnimationData* animation = m_data ? m_data->findAnimation(name) : nullptr;
    if (!animation) {
        Log::error("Skeleton '" + (m_data ? m_data->name : std::string("<none>")) + "' has no animation '" +
                   std::string(name) + "'");
        return nullptr;
    }
    Track& t = track(index);
    clearQueue(t);
    TrackEntry* old = t.current;
    // Made while the old entry is still held, so the two can't be the same object. Its start fires
    // in a later advance, which leaves the caller time to set onStart on the result.
    TrackEntry* e = makeEntry(index, animation, loop);
    t.current = e;
    endEntry(old);
    return e;
}

// Gives the track time of the previous entry at which the next takes over, fixed at the moment of
// queueing. For a loop of 2 seconds at track time 5 the current cycle ends at 2 * (2 + 1) = 6, and
// a delay of -0.5 makes that 5.5. A one-shot already past its end gives its present time, so the
// next one follows at once.
float SkeletonAnimation::boundaryOf(const TrackEntry& previous, float delay) const {
    if (delay > 0) return delay;
    float end;
    if (!previous.m_animation) {
        end = previous.m_mixDuration;
    } else {
        const float d = previous.m_animation->duration;
        if (d <= 0)
            end = previous.m_trackTime;
        else if (previous.m_loop)
            end = d * (std::floor(previous.m_trackTime / d) + 1);
        else
            end = std::max(d, previous.m_trackTime);
    }
    return std::max(0.0f, end + delay);
}

TrackEntry* SkeletonAnimation::addAnimation(int index, std::string_view name, bool loop, float delay) {
    const AnimationData* animation = m_data ? m_data->findAnimation(name) : nullptr;
    if (!animation) {
        Log::error("Skeleton '" + (m_data ? m_data->name : std::string("<none>")) + "' has no animation '" +
                   std::string(name) + "'");
        return nullptr;
    }
    Track& t = track(index);
    TrackEntry* e = makeEntry(index, animation, loop);
    e->m_delay = delay;
    // The boundary is measured against the entry directly before this one, which is the current
    // one only while the queue is empty.
    TrackEntry* last = t.queue.empty() ? t.current : t.queue.back();
    if (!last) {
        // With nothing to follow, the entry becomes current and counts the delay down itself; a
        // negative delay means no wait.
        e->m_wait = std::max(0.0f, delay);
        t.current = e;
    } else {
        e->m_boundary = boundaryOf(*last, delay);
        t.queue.push_back(e);
    }
    return e;
}

TrackEntry* SkeletonAnimation::setEmptyAnimation(int index, float mixDuration) {
    if (mixDuration <= 0) {
        clearTrack(index);
        return nullptr;
    }
    Track& t = track(index);
    clearQueue(t);
    TrackEntry* old = t.current;
    // An entry without an animation stands for the fade: advanceTrack runs its time up to the mix
    // duration and then empties the track.
    TrackEntry* e = makeEntry(index, nullptr, false);
    e->m_mixDuration = mixDuration;
    t.current = e;
    endEntry(old);
    return e;
}

void SkeletonAnimation::setEmptyAnimations(float mixDuration) {
    for (size_t i = 0; i < m_tracks.size(); ++i)
        setEmptyAnimation(static_cast<int>(i), mixDuration);
}

void SkeletonAnimation::clearTrack(int index) {
    if (index < 0 || static_cast<size_t>(index) >= m_tracks.size()) return;
    Track& t = m_tracks[static_cast<size_t>(index)];
    clearQueue(t);
    TrackEntry* old = t.current;
    // Emptied before the end callback runs, so an animation which that callback places on this
    // track is kept.
    t.current = nullptr;
    endEntry(old);
}

void SkeletonAnimation::clearTracks() {
    for (size_t i = 0; i < m_tracks.size(); ++i)
        clearTrack(static_cast<int>(i));
}

// ---------------------------------------------------------------- listeners

int SkeletonAnimation::addStartListener(EntryListener listener) {
    // Each add call fills one slot of the listener and leaves the others empty for guardedCall to
    // skip. Ids count up from 1, which leaves 0 to mark a removed listener.
    m_listeners.push_back({m_nextListener, std::move(listener), {}, {}, {}});
    return m_nextListener++;
}

int SkeletonAnimation::addCompleteListener(EntryListener listener) {
    m_listeners.push_back({m_nextListener, {}, std::move(listener), {}, {}});
    return m_nextListener++;
}

int SkeletonAnimation::addEndListener(EntryListener listener) {
    m_listeners.push_back({m_nextListener, {}, {}, std::move(listener), {}});
    return m_nextListener++;
}

int SkeletonAnimation::addEventListener(EventListener listener) {
    m_listeners.push_back({m_nextListener, {}, {}, {}, std::move(listener)});
    return m_nextListener++;
}

void SkeletonAnimation::removeListener(int id) {
    // Cleared, not erased: a listener may remove itself while the list is being walked.
    for (Listener& l : m_listeners) {
        if (l.id != id) continue;
        l = Listener{};
    }
}

void SkeletonAnimation::fireStart(TrackEntry& e) {
    guardedCall("start callback", e.onStart, e);
    for (size_t i = 0; i < m_listeners.size(); ++i)
        guardedCall("start listener", m_listeners[i].start, e);
}

void SkeletonAnimation::fireComplete(TrackEntry& e) {
    // Counted first so that isComplete is already true inside the callback; advanceTrack also uses
    // the count as the index of the running cycle.
    ++e.m_completions;
    guardedCall("complete callback", e.onComplete, e);
    for (size_t i = 0; i < m_listeners.size(); ++i)
        guardedCall("complete listener", m_listeners[i].complete, e);
}

void SkeletonAnimation::fireEvent(TrackEntry& e, const AnimationEvent& ev) {
    guardedCall("event callback", e.onEvent, e, ev);
    for (size_t i = 0; i < m_listeners.size(); ++i)
        guardedCall("event listener", m_listeners[i].event, e, ev);
}

// ---------------------------------------------------------------- playback

void SkeletonAnimation::advance(float dt) {
    dt *= timeScale;
    // A negative time scale holds the figure still and does not play it backwards.
    if (dt < 0) dt = 0;
    // Drops the slots that removeListener emptied, before this call walks the tracks.
    std::erase_if(m_listeners, [](const Listener& l) { return l.id == 0; });
    for (size_t i = 0; i < m_tracks.size(); ++i) {
        // After false the figure no longer exists, so no member may be touched.
        if (!advanceTrack(static_cast<int>(i), dt)) return;
    }
}

// Returns false when the figure went away during a callback.
bool SkeletonAnimation::advanceTrack(int index, float dt) {
    // Watches the figure through callbacks that may destroy it; it has to be tested before members
    // are used again.
    const Ref<SkeletonAnimation> self(this);
    // Each pass plays one entry and goes on only after a switch to the next. At most 16 entries
    // run per advance, and time left after that is dropped.
    for (int guard = 0; guard < 16; ++guard) {
        TrackEntry* e = m_tracks[static_cast<size_t>(index)].current;
        if (!e) return true;
        const uint32_t generation = e->m_generation;
        // Whether the entry is still the one playing after a callback.
        auto same = [&] {
            return self && static_cast<size_t>(index) < m_tracks.size() &&
                   m_tracks[static_cast<size_t>(index)].current == e && e->m_generation == generation;
        };
        if (!e->m_started) {
            if (e->m_wait > 0) {
                e->m_wait -= dt;
                if (e->m_wait > 0) return true;
                // The overshoot is played: a wait of 0.05 with a step of 0.08 leaves 0.03 for the
                // entry.
                dt = -e->m_wait;
                e->m_wait = 0;
            }
            e->m_started = true;
            fireStart(*e);
            if (!self) return false;
            // A callback that replaced the entry: the new one plays from the next frame.
            if (!same()) return true;
        }
        const float scaled = dt * e->timeScale;
        const float from = e->m_trackTime;
        float to = from + scaled;
        Track& t = m_tracks[static_cast<size_t>(index)];
        TrackEntry* following = t.queue.empty() ? nullptr : t.queue.front();
        const bool switching = following && to >= following->m_boundary;
        // Stops the entry at the boundary, or where it already is if the boundary lies behind it,
        // so its time doesn't run back.
        if (switching) to = std::max(from, following->m_boundary);

        if (!e->m_animation) {
            // Fading the track out.
            e->m_trackTime = to;
            if (!switching && to >= e->m_mixDuration) {
                t.current = nullptr;
                endEntry(e);
                return static_cast<bool>(self);
            }
        } else {
            const float d = e->m_animation->duration;
            const std::vector<AnimationEvent>& events = e->m_animation->events;
            float t0 = from;
            // One pass per cycle. With a duration of 1 and a step from 0.9 to 1.2, the first pass
            // fires events after 0.9 up to 1 and then the completion; the second fires those from
            // 1 to 1.2.
            for (int loops = 0; loops < kMaxLoopsPerAdvance; ++loops) {
                // A finished one-shot fires no more events or completions, though its track time
                // keeps growing for the entries queued behind it.
                if (!e->m_loop && e->m_completions > 0) break;
                const float cycleStart = e->m_loop ? static_cast<float>(e->m_completions) * d : 0.0f;
                const float cycleEnd = cycleStart + d;
                const float segmentEnd = std::min(to, cycleEnd);
                // Events at the very start of a cycle count as passed here; elsewhere one lying
                // exactly at t0 was covered by the step before.
                const bool atCycleStart = t0 <= cycleStart;
                for (const AnimationEvent& ev : events) {
                    const float at = cycleStart + ev.time;
                    if ((at > t0 || (atCycleStart && at >= t0)) && at <= segmentEnd) {
                        fireEvent(*e, ev);
                        if (!self) return false;
                        if (!same()) break;
                    }
                }
                if (!same()) break;
                if (to < cycleEnd) break;
                fireComplete(*e);
                if (!self) return false;
                // A zero-length loop would complete without end, so it completes once per advance.
                if (!same() || d <= 0) break;
                t0 = cycleEnd;
                if (to <= cycleEnd) break;
            }
            // The entry may be back in the pool or in use elsewhere by now, so its time must not
            // be written.
            if (!same()) return true;
            e->m_trackTime = to;
        }
        if (!switching) return true;
        // The next queued entry takes over with what is left of the frame.
        dt = (from + scaled - to) / (e->timeScale != 0 ? e->timeScale : 1.0f);
        Track& after = m_tracks[static_cast<size_t>(index)]; // callbacks may have added tracks
        // The queue's front is still the entry taken earlier, because the calls that clear a queue
        // also change the current entry, and same() has ruled that out. It becomes current before
        // the end callback, and its start fires in the next pass.
        after.queue.erase(after.queue.begin());
        after.current = following;
        endEntry(e);
        if (!self) return false;
    }
    return true;
}

// ---------------------------------------------------------------- bones

SkeletonBone SkeletonAnimation::findBone(std::string_view name) {
    const int index = m_data ? m_data->findBone(name) : -1;
    if (index < 0) return {};
    return SkeletonBone(this, index);
}

void SkeletonAnimation::setBoneOffset(std::string_view name, Vec2 offset) {
    const int index = m_data ? m_data->findBone(name) : -1;
    // Offsets and rotations have one element per bone of the data, so an index found there fits
    // both.
    if (index >= 0) m_boneOffsets[static_cast<size_t>(index)] = offset;
}

Vec2 SkeletonAnimation::boneSkeletonPosition(int index) const {
    if (!m_data || index < 0 || static_cast<size_t>(index) >= m_boneOffsets.size()) return {};
    Vec2 p = m_boneOffsets[static_cast<size_t>(index)];
    // Climbs to the root, turning the point by each parent's rotation and adding that parent's
    // offset: (10, 0) under a parent at (0, 5) turned by 90 degrees gives (0, 15). The bone's own
    // rotation plays no part. The walk ends only at a negative parent, so the links must not form
    // a ring.
    for (int parent = m_data->bones[static_cast<size_t>(index)].parent; parent >= 0;
         parent = m_data->bones[static_cast<size_t>(parent)].parent) {
        const float a = m_boneRotations[static_cast<size_t>(parent)] * kDeg2Rad;
        const float c = std::cos(a), s = std::sin(a);
        p = Vec2{p.x * c - p.y * s, p.x * s + p.y * c} + m_boneOffsets[static_cast<size_t>(parent)];
    }
    return p;
}

void SkeletonAnimation::setBoneOffset(int index, Vec2 offset) {
    if (index >= 0 && static_cast<size_t>(index) < m_boneOffsets.size())
        m_boneOffsets[static_cast<size_t>(index)] = offset;
}

Vec2 SkeletonAnimation::boneOffset(int index) const {
    if (index < 0 || static_cast<size_t>(index) >= m_boneOffsets.size()) return {};
    return m_boneOffsets[static_cast<size_t>(index)];
}

void SkeletonAnimation::setBoneRotation(int index, float degrees) {
    if (index >= 0 && static_cast<size_t>(index) < m_boneRotations.size())
        m_boneRotations[static_cast<size_t>(index)] = degrees;
}

float SkeletonAnimation::boneRotation(int index) const {
    if (index < 0 || static_cast<size_t>(index) >= m_boneRotations.size()) return 0;
    return m_boneRotations[static_cast<size_t>(index)];
}

float SkeletonAnimation::boneSkeletonRotation(int index) const {
    if (!m_data || index < 0 || static_cast<size_t>(index) >= m_boneRotations.size()) return 0;
    float degrees = 0;
    // A plain sum that is not wrapped: 200 under a parent at 190 gives 390.
    for (int b = index; b >= 0; b = m_data->bones[static_cast<size_t>(b)].parent)
        degrees += m_boneRotations[static_cast<size_t>(b)];
    return degrees;
}

} // namespace engine
