#pragma once

#include <cstdint>
#include <vector>

#include "core/disposable_behaviour.h"
#include "engine/handle.h"
#include "engine/math.h"
#include "engine/routine.h"
#include "game/ui/screen_fit.h"

namespace tidalo {

class ChestRow;
class RunGame;

// The world chest: the model that gets a random turn and the point its marker follows.
class Chest : public engine::Behaviour {
public:
    void initialize(const ChestRow* chestRow) { m_chestRow = chestRow; }
    const ChestRow* chestRow() const { return m_chestRow; }

    engine::Ref<engine::Transform> m_trackerDummy;
    engine::Ref<engine::Transform> m_root;

private:
    const ChestRow* m_chestRow = nullptr;
};

// The tappable marker over the drifting chest: opens the chest window for its row.
class UIChestTracker : public UIWorldPositionTracker {
public:
    void initialize(const ChestRow* chestRow) { m_chestRow = chestRow; }
    const ChestRow* chestRow() const { return m_chestRow; }
    void onClick();

private:
    const ChestRow* m_chestRow = nullptr;
};

// Offers a chest every so many runs: it drifts once across the lobby with its marker and is gone
// at the end of its path, at the next run start, or once opened. Each row then cools down.
class ChestController : public varnik::DisposableBehaviour {
public:
    using DisposableBehaviour::Dispose;

    // On every lobby entry: the first row (table order) out of cool-down whose counter reached its
    // threshold resets that counter and is shown (unless a chest already drifts).
    void checkAndShow(RunGame& run);
    // Makes every row's chest and marker now, hidden, so that no showing copies a template
    // mid-run (with the play scene).
    void prepare();
    void pause() { m_pause = true; }
    void resume() { m_pause = false; }
    void reset();
    bool isPaused() const { return m_pause; }

    Chest* chest() const { return m_chest.get(); }
    UIChestTracker* uiTracker() const { return m_uiTracker.get(); }
    bool isShowing() const { return m_moveRoutine.isRunning(); }

    engine::Ref<engine::Transform> m_moveStartPoint, m_moveEndPoint;
    std::vector<engine::Vec3> m_startRotations;

    void onDestroy() override { destroyKept(); }

protected:
    void Dispose(bool disposing) override;

private:
    engine::Routine coMove(const ChestRow* row);
    // Takes the chest and its marker away (hidden, kept for the next showing of their row) and
    // lets the chest move again.
    void clear();

    // The chest and marker made for a row, kept between showings.
    struct Kept {
        int32_t rowId = 0;
        engine::Ref<Chest> chest;
        engine::Ref<UIChestTracker> tracker;
    };
    std::vector<Kept> m_kept;
    // The row's kept chest and marker, made when missing.
    Kept& keptOf(const ChestRow& row);
    void destroyKept();
    engine::Ref<Chest> m_chest;
    engine::Ref<UIChestTracker> m_uiTracker;
    bool m_pause = false;
    engine::RoutineHandle m_moveRoutine;
};

} // namespace tidalo
