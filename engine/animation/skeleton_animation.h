#pragma once

#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/animation/skeleton_data.h"
#include "engine/handle.h"
#include "engine/object.h"

namespace engine {

class SkeletonAnimation;

// One animation playing (or queued) on a track. Owned by its figure and reused after its end
// callback; keep callbacks, not the pointer, beyond that.
class TrackEntry {
public:
    const AnimationData* animation() const { return m_animation; }
    // Empty for the entry that fades a track out.
    std::string_view name() const {
        return m_animation ? std::string_view(m_animation->name) : std::string_view();
    }
    int trackIndex() const { return m_track; }
    bool loop() const { return m_loop; }
    // Seconds since the entry started playing (scaled by the figure's and the entry's time scale).
    float trackTime() const { return m_trackTime; }
    // Position inside the animation, wrapped for looping entries.
    float animationTime() const;
    bool isComplete() const { return m_completions > 0; }
    float delay() const { return m_delay; }
    float mixDuration() const { return m_mixDuration; }
    float timeScale = 1;

    std::function<void(TrackEntry&)> onStart;
    // After every loop of a looping entry; once at the end of any other.
    std::function<void(TrackEntry&)> onComplete;
    // When the entry stops being played (replaced, cleared or followed by the next one).
    std::function<void(TrackEntry&)> onEnd;
    std::function<void(TrackEntry&, const AnimationEvent&)> onEvent;

private:
    friend class SkeletonAnimation;
    const AnimationData* m_animation = nullptr;
    int m_track = 0;
    bool m_loop = false;
    bool m_started = false;
    float m_trackTime = 0;
    float m_delay = 0;
    float m_boundary = 0; // queued: the previous entry's track time at which this one begins
    float m_wait = 0;     // current but not started: seconds left before it does
    float m_mixDuration = 0;
    int m_completions = 0;
    uint32_t m_generation = 0;
};

// A weak handle to a bone of a figure; reads as none when the figure is gone.
class SkeletonBone {
public:
    SkeletonBone() = default;
    explicit operator bool() const;
    std::string_view name() const;
    // The bone's position in the figure's own space.
    Vec2 skeletonPosition() const;
    // The bone's position in the world, through the figure's transform.
    Vec3 worldPosition() const;
    // The bone's accumulated rotation in the figure's own space, degrees.
    float skeletonRotation() const;
    int index() const { return *this ? m_index : -1; }

private:
    friend class SkeletonAnimation;
    SkeletonBone(SkeletonAnimation* owner, int index) : m_owner(owner), m_index(index) {}
    Ref<SkeletonAnimation> m_owner;
    int m_index = -1;
};

// A figure playing the animations of a registered skeleton on numbered tracks. It advances with
// scaled time (or unscaled, for interface figures) in its frame hook while active.
class SkeletonAnimation : public Behaviour {
public:
    using EntryListener = std::function<void(TrackEntry&)>;
    using EventListener = std::function<void(TrackEntry&, const AnimationEvent&)>;

    SkeletonAnimation();
    explicit SkeletonAnimation(std::string_view skeleton);

    // Looks the skeleton up by name; logs and keeps the old one when it is unknown.
    bool setSkeletonData(std::string_view skeleton);
    void setSkeletonData(std::shared_ptr<const SkeletonData> data);
    const SkeletonData* skeletonData() const { return m_data.get(); }

    // The animation played on track 0 when the figure starts (empty: none).
    std::string animationName;
    bool startingLoop = true;
    float timeScale = 1;
    bool unscaledTime = false;

    // Replaces what track `track` plays (and its queue). Unknown names are logged: nullptr.
    TrackEntry* setAnimation(int track, std::string_view name, bool loop);
    // Queues after the last entry of the track: `delay` seconds after that entry starts, or with
    // delay <= 0 when it completes (plus delay). On an empty track it starts after `delay`.
    TrackEntry* addAnimation(int track, std::string_view name, bool loop, float delay = 0);
    // Fades the track out over `mixDuration` seconds; it is empty after that.
    TrackEntry* setEmptyAnimation(int track, float mixDuration);
    void setEmptyAnimations(float mixDuration);
    void clearTrack(int track);
    void clearTracks();
    TrackEntry* current(int track) const;

    // Listeners for every entry of every track; the returned id removes them.
    int addStartListener(EntryListener listener);
    int addCompleteListener(EntryListener listener);
    int addEndListener(EntryListener listener);
    int addEventListener(EventListener listener);
    void removeListener(int id);

    SkeletonBone findBone(std::string_view name);
    void setBoneOffset(std::string_view name, Vec2 offset);
    Vec2 boneSkeletonPosition(int index) const;
    // Bones by index (`SkeletonData::findBone`); out-of-range indices are ignored or read as zero.
    void setBoneOffset(int index, Vec2 offset);
    Vec2 boneOffset(int index) const;
    // A bone's own rotation in degrees (it starts at the skeleton data's): it turns the bone's
    // children around the bone, which is how a swim cycle bends a tail.
    void setBoneRotation(int index, float degrees);
    float boneRotation(int index) const;
    // The bone's own rotation plus its parents', in the figure's own space.
    float boneSkeletonRotation(int index) const;
    // The drawing bounds in the figure's own space.
    Rect bounds() const { return m_data ? m_data->bounds : Rect{}; }

    // Advances every track by `dt` seconds (the frame hook does this with the frame's time).
    void advance(float dt);

    void start() override;
    void update() override;

private:
    struct Track {
        TrackEntry* current = nullptr;
        std::vector<TrackEntry*> queue;
    };
    struct Listener {
        int id = 0;
        EntryListener start, complete, end;
        EventListener event;
    };

    TrackEntry* makeEntry(int track, const AnimationData* animation, bool loop);
    Track& track(int index);
    void endEntry(TrackEntry* entry);
    void releaseEntry(TrackEntry* entry);
    void clearQueue(Track& t);
    bool advanceTrack(int index, float dt);
    void fireStart(TrackEntry& e);
    void fireComplete(TrackEntry& e);
    void fireEvent(TrackEntry& e, const AnimationEvent& ev);
    float boundaryOf(const TrackEntry& previous, float delay) const;

    std::shared_ptr<const SkeletonData> m_data;
    std::vector<Vec2> m_boneOffsets;
    std::vector<float> m_boneRotations;
    std::vector<Track> m_tracks;
    static constexpr int kEntriesAhead = 4;
    std::deque<TrackEntry> m_entries;
    std::vector<TrackEntry*> m_freeEntries;
    std::vector<Listener> m_listeners;
    int m_nextListener = 1;
};

} // namespace engine
