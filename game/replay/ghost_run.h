#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/handle.h"
#include "engine/object.h"
#include "engine/platform.h"
#include "game/replay/ghost_track.h"

namespace tidalo {

// The ghost of the fish's best run: records every run of the fish as a track and keeps the
// longest one of each fish in the data folder; in the next runs a translucent copy of the fish
// swims that track beside the player, and a marker shows where it died. Nothing of it touches the
// game's state (no physics, no random draws), so a run plays the same with or without it.
//
// Once the game's tables are loaded (before any run), every fish gets its place: its best track
// read from the data folder, room for a new best and its file's paths worked out. Runs then read
// and keep tracks in memory and write a new best straight from that room, so no frame of a run
// reads a file or allocates for one.
class GhostRun : public engine::Behaviour {
public:
    // Makes the ghost's look: a translucent fish (the template name, "Fish_01"...) or the marker
    // (an empty name). The content layer supplies it.
    using LookFactory = std::function<engine::GameObject&(std::string_view fish)>;

    explicit GhostRun(LookFactory looks);
    ~GhostRun() override;
    void update() override;

    // The track the current run follows (none: no ghost this run), for tests and the report.
    const GhostTrack* ghost() const { return m_ghost; }
    bool ghostVisible() const;

private:
    // One fish's place: its best run so far, its template name and its file.
    struct Kept {
        explicit Kept(int32_t id);
        int32_t playerId = 0;
        bool hasBest = false;
        GhostTrack best;
        std::string look;
        engine::AtomicFile file;
    };

    void prepare();
    Kept& keptOf(int32_t playerId);
    void beginRun(int32_t playerId);
    void endRun(float distance);
    void makeLooks(const std::string& look);
    void showGhost(double runSeconds);
    void hideAll();

    LookFactory m_looks;
    int m_lastState = -1;
    bool m_inRun = false;
    double m_runStart = 0;
    double m_nextSampleAt = 0;
    float m_deathDistance = 0;
    int m_shownFrames = 0;               // frames of this run the ghost was drawn in
    GhostTrack m_track;                  // the run being played
    const GhostTrack* m_ghost = nullptr; // the best run so far, in its fish's place
    bool m_prepared = false;
    bool m_looksMade = false;
    std::vector<Kept> m_kept;
    std::string m_bytes; // a track's bytes on their way to its file
    engine::Ref<engine::GameObject> m_fish, m_marker;
    std::string m_fishLook; // the template name the ghost fish was made for
};

} // namespace tidalo
