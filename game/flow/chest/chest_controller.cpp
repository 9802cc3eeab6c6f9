/*
 * Shows one chest at a time from objects that are made once per table row and then reused.
 * checkAndShow picks a due row and starts coMove, which takes that row's pair from keptOf, starts
 * the cool-down and moves the chest frame by frame until clear hides it. m_chest and m_uiTracker
 * name the pair on show, while m_kept holds the pairs between showings. The routine reads m_chest
 * and m_pause anew each frame, so clearing or pausing from outside takes effect on its next step.
 */
#include "game/flow/chest/chest_controller.h"

#include "core/console.h"
#include "engine/clock.h"
#include "engine/engine.h"
#include "game/data/economy/economy_tables.h"
#include "game/data/economy/system_random.h"
#include "game/data/tables/game_table_manager.h"
#include "game/flow/run/run_game.h"
#include "game/flow/schedule/game_scheduler_manager.h"
#include "game/sound/game_sound_manager.h"
#include "game/ui/game_ui_manager.h"
#include "game/ui/window_helper.h"
#include "game/world/resource/game_resource_manager.h"

namespace tidalo {

// A marker that has not been given a row yet ignores the tap.
void UIChestTracker::onClick() {
    if (!m_chestRow) return;
    WindowHelper::openChestWindow(m_chestRow);
    GameSoundManager::playSE(eResource::SE_OpenChest, 0, 0, false, 1, 3);
}

void ChestController::checkAndShow(RunGame& run) {
    const ChestTable* table = GameTableManager::instance().chestTable();
    if (!table) return;
    GameSchedulerManager* scheduler =
        GameSchedulerManager::isInstantiated() ? GameSchedulerManager::instance() : nullptr;
    for (const ChestRow& row : table->rows()) {
        // Looks up the same type and row id that coMove registers, so a row is skipped while its
        // entry exists. With no scheduler, no row counts as cooling down.
        if (scheduler && scheduler->GetScheduleWork(eScheduler::Chest, row.id())) continue;
        int counter = 0;
        if (row.type() == eChest::PlayCount)
            counter = run.playCountWithChest();
        else if (row.type() == eChest::TotalScore)
            counter = run.prevScore();
        else
            continue;
        // Reaching the threshold is enough: with typeValue 3, a counter of 2 is skipped and 3
        // passes.
        if (counter < row.typeValue()) continue;
        // The counter drops to zero rather than by the threshold, so 5 against 3 loses the surplus
        // 2.
        if (row.type() == eChest::PlayCount)
            run.setPlayCountWithChest(0);
        else
            run.setPrevScore(0);
        if (!m_moveRoutine.isRunning()) m_moveRoutine = startRoutine(coMove(&row));
        return;
    }
}

void ChestController::prepare() {
    const ChestTable* table = GameTableManager::instance().chestTable();
    if (!table) return;
    m_kept.reserve(table->rows().size());
    for (const ChestRow& row : table->rows()) {
        Kept& kept = keptOf(row);
        // The pair on show is left visible, so this may run during a drift.
        if (Chest* c = kept.chest.get(); c && c != m_chest.get()) c->gameObject().setActive(false);
        if (UIChestTracker* t = kept.tracker.get(); t && t != m_uiTracker.get())
            t->gameObject().setActive(false);
    }
}

// The returned reference points into m_kept, and a later push_back may invalidate it. A handle
// left empty by a failed creation is tried again on the next call.
ChestController::Kept& ChestController::keptOf(const ChestRow& row) {
    Kept* kept = nullptr;
    for (Kept& k : m_kept)
        if (k.rowId == row.id()) kept = &k;
    if (!kept) {
        m_kept.push_back({row.id(), {}, {}});
        kept = &m_kept.back();
    }
    GameResourceManager* resources = GameResourceManager::instance();
    if (!kept->chest)
        kept->chest = resources ? resources->instantiate<Chest>(row.resId(), &transform()) : nullptr;
    if (!kept->tracker) {
        engine::Transform* canvas = nullptr;
        if (GameUIManager* ui = GameUIManager::instance())
            if (engine::GameObject* c = ui->getCanvas()) canvas = &c->transform();
        kept->tracker = resources ? resources->instantiate<UIChestTracker>(row.uiResId(), canvas) : nullptr;
    }
    return *kept;
}

engine::Routine ChestController::coMove(const ChestRow* row) {
    // The row's chest and marker, made with the play scene (or now, for a row added since).
    Kept& kept = keptOf(*row);
    Chest* chest = kept.chest.get();
    UIChestTracker* tracker = kept.tracker.get();
    if (chest) chest->gameObject().setActive(true);
    if (tracker) {
        tracker->gameObject().setActive(true);
        tracker->transform().setAsLastSibling();
    }
    m_chest = chest;
    m_uiTracker = tracker;
    // Chest and marker store the bare row pointer, so the table's rows must outlive the showing.
    if (chest) chest->initialize(row);
    if (tracker) tracker->initialize(row);
    if (chest) {
        if (engine::Transform* start = m_moveStartPoint.get())
            chest->transform().setPosition(start->position());
        if (engine::Transform* model = chest->m_root.get(); model && !m_startRotations.empty()) {
            // The index is valid only if range excludes its upper bound.
            const auto pick =
                static_cast<size_t>(SystemRandom::range(0, static_cast<int>(m_startRotations.size())));
            model->setLocalEulerAngles(m_startRotations[pick]);
        }
        if (tracker)
            tracker->setWorldTarget(chest->m_trackerDummy ? chest->m_trackerDummy.get()
                                                          : &chest->transform());
    }
    // The cool-down starts when the chest is shown, opened or not.
    if (GameSchedulerManager* scheduler = GameSchedulerManager::instance())
        scheduler->CreateScheduler(eScheduler::Chest, row->id(), engine::UnbiasedClock::now(),
                                   row->coolTime(), nullptr, false);
    if (!chest) {
        varnik::Console::warning("ChestController: the chest of row {0} could not be made", row->id());
        // Hides the marker, which may have been shown without a chest.
        clear();
        co_return;
    }
    while (true) {
        co_await engine::nextFrame();
        Chest* c = m_chest.get();
        engine::Transform* end = m_moveEndPoint.get();
        if (!c || !end) break;
        if (m_pause) continue;
        const engine::Vec3 at = c->transform().position(), to = end->position();
        const engine::Vec3 gap = to - at;
        // Half a unit per second: a 0.02 s frame gives a step of 0.01.
        const float step = 0.5f * static_cast<float>(engine::Engine::current().time().deltaTime());
        const float dist = gap.length();
        // Landing exactly on the end avoids overshoot, and also a division by zero when the chest
        // is already there.
        c->transform().setPosition(dist <= step ? to : at + gap * (step / dist));
        const engine::Vec3 left = to - c->transform().position();
        // Squared length, so this means closer than 0.00001 units.
        if (left.x * left.x + left.y * left.y + left.z * left.z < 1e-10f) break;
    }
    clear();
}

void ChestController::reset() {
    // Clearing alone would leave the routine running until its next frame, and checkAndShow would
    // start no chest meanwhile.
    if (m_moveRoutine.isRunning()) stopRoutine(m_moveRoutine);
    m_moveRoutine = {};
    clear();
}

void ChestController::clear() {
    if (Chest* c = m_chest.get()) c->gameObject().setActive(false);
    if (UIChestTracker* t = m_uiTracker.get()) t->gameObject().setActive(false);
    m_chest.reset();
    m_uiTracker.reset();
    // Otherwise a chest taken away while paused would leave the next one frozen at its start.
    m_pause = false;
}

// Reached from both Dispose and onDestroy; a second call finds the list empty and does nothing.
void ChestController::destroyKept() {
    // The markers live on the canvas, outside this object: they go with it.
    for (Kept& k : m_kept) {
        if (Chest* c = k.chest.get()) engine::GameObject::destroy(&c->gameObject());
        if (UIChestTracker* t = k.tracker.get()) engine::GameObject::destroy(&t->gameObject());
    }
    m_kept.clear();
    m_chest.reset();
    m_uiTracker.reset();
}

void ChestController::Dispose(bool disposing) {
    if (disposing) {
        // Stops the drift before its objects are destroyed.
        reset();
        destroyKept();
    }
    DisposableBehaviour::Dispose(disposing);
}

} // namespace tidalo
