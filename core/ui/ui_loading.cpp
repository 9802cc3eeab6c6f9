/*
 * Runs a loading screen as a coroutine: show, then each container step until it reports 1, then
 * hide and finish. Steps report through a callback that feeds both the visible progress and the
 * wait in coRun. Both the normal end and a forced one go through finish, which calls the done
 * callback and then disposes the screen, either putting it away for reuse or destroying it.
 */
#include "core/ui/ui_loading.h"

#include "engine/engine.h"
#include "engine/ui/image.h"

namespace varnik {

void LoadingItemAction::run(ProgressCallback progress) {
    if (m_runCallback) m_runCallback();
    if (progress) progress(1);
}

void LoadingItemFunc::run(ProgressCallback progress) {
    // The function is called once per run, so it has to return at least 1 for coRun to go on to
    // the next step.
    const float value = m_runCallback ? m_runCallback() : 1.0f;
    if (progress) progress(value);
}

void LoadingContainer::addAction(LoadingItemAction::Action action) {
    if (m_spareActions.empty()) {
        add(std::make_unique<LoadingItemAction>(std::move(action)));
        return;
    }
    std::unique_ptr<LoadingItemAction> item = std::move(m_spareActions.back());
    m_spareActions.pop_back();
    item->setAction(std::move(action));
    add(std::move(item));
}

void LoadingContainer::reserveActions(size_t count) {
    m_items.reserve(count);
    m_spareActions.reserve(count);
    // Counts the spares alone; steps already in the container do not reduce the number made.
    while (m_spareActions.size() < count)
        m_spareActions.push_back(std::make_unique<LoadingItemAction>(nullptr));
}

void LoadingContainer::clear() {
    for (auto& item : m_items) {
        if (auto* action = dynamic_cast<LoadingItemAction*>(item.get())) {
            // Dropping the callable now releases whatever it captured, while the step object waits
            // for reuse.
            action->setAction(nullptr);
            // The spare list takes the pointer before release(), so a failed allocation leaves the
            // step with its old owner.
            m_spareActions.emplace_back(action);
            item.release();
        }
    }
    m_items.clear();
}

void LoadingContainer::run(int itemIndex, ProgressCallback progress) {
    // An index out of range runs nothing and reports no progress.
    if (itemIndex < 0 || itemIndex >= itemCount()) return;
    m_items[static_cast<size_t>(itemIndex)]->run(std::move(progress));
}

// Starts every step in order without waiting for any to report 1.
void LoadingContainer::run(const ProgressCallback& progress) {
    for (auto& item : m_items)
        item->run(progress);
}

// ---------------------------------------------------------------- UILoading

void UILoading::start(std::string_view name, UILoadingCreateData createData) {
    // Routines of an earlier run stop first, so they cannot act on the state reset below.
    stopAllRoutines();
    m_coHide = {};
    m_name.assign(name);
    m_progress = 0;
    m_stepProgress = 0;
    m_hiding = false;
    m_finished = false;
    m_doneCallback = std::move(createData.doneCallback);
    m_disposeCallback = std::move(createData.disposeCallback);
    // A null container becomes an empty one, because coRun dereferences it unchecked.
    m_loadingContainer = createData.container ? createData.container : std::make_shared<LoadingContainer>();
    m_allowHide = createData.allowHide;
    // While up the screen takes every touch: nothing below it is pressed unseen.
    if (!gameObject().getComponent<engine::RaycastArea>()) gameObject().addComponent<engine::RaycastArea>();
    // Started last, when the fields coRun reads are set.
    startRoutine(coRun());
}

void UILoading::prebuild(std::string_view name) {
    m_name.reserve(name.size());
    if (!gameObject().getComponent<engine::RaycastArea>()) gameObject().addComponent<engine::RaycastArea>();
}

engine::Routine UILoading::coShow() {
    co_await engine::nextFrame();
}

engine::Routine UILoading::coHide() {
    co_await engine::nextFrame();
}

engine::Routine UILoading::coRun() {
    co_await coShow();
    for (int i = 0; i < m_loadingContainer->itemCount(); ++i) {
        // Reset before the step runs, since a step may report 1 from inside run().
        m_stepProgress = 0;
        // A step may keep the callback longer than the screen lives; the Ref turns late reports
        // into no-ops.
        engine::Ref<UILoading> self(this);
        m_loadingContainer->run(i, [self](float p) {
            UILoading* screen = self.get();
            if (!screen) return;
            screen->m_stepProgress = p;
            screen->m_progress = p;
            screen->setProgress(p);
        });
        // A step that reported at once does not wait a frame.
        while (m_stepProgress < 1)
            co_await engine::nextFrame();
    }
    if (m_allowHide) {
        m_hiding = true;
        co_await coHide();
        finish();
        co_return;
    }
    // Up until finished by force.
    while (!m_finished)
        co_await engine::nextFrame();
}

engine::Routine UILoading::coHideAndFinish() {
    co_await coHide();
    finish();
}

void UILoading::forceDone(bool immediate) {
    if (m_hiding || m_finished) return;
    if (immediate) {
        finish();
        return;
    }
    // Stops coRun, so that no further step starts and it cannot finish the screen a second time.
    stopAllRoutines();
    m_hiding = true;
    m_coHide = startRoutine(coHideAndFinish());
}

void UILoading::finish() {
    if (m_finished) return;
    // Set before the callback, so that a forceDone from inside it returns at once.
    m_finished = true;
    if (m_doneCallback) {
        auto cb = std::move(m_doneCallback);
        m_doneCallback = nullptr;
        cb();
    }
    // Disposal follows the done callback, so during that callback UILoadingManager still counts
    // the screen as running.
    Dispose();
}

void UILoading::Dispose(bool disposing) {
    if (!disposing) return;
    stopAllRoutines();
    m_coHide = {};
    m_loadingContainer.reset(); // its owner may fill it again for the next screen
    // A dispose callback means the screen is kept for reuse; without one the object is destroyed
    // below.
    if (m_disposeCallback) {
        auto cb = std::move(m_disposeCallback);
        m_disposeCallback = nullptr;
        cb(m_name);
        // Kept, hidden, by its manager for the next start.
        gameObject().setActive(false);
        return;
    }
    engine::GameObject::destroy(&gameObject());
}

} // namespace varnik
