/*
 * Presents the achievements on the fish's distance, gem and score tracks, writes the run's figures
 * into those tracks, and moves on to the result window without a button press. In initialize the
 * current achievement ids are read and the items set up first, and only then is the run recorded;
 * coPresent refreshes the items after that. The coroutine staggers their entry, waits for the last
 * one and closes the window, handing over the run's figures and the best distance from before the
 * run. Items come from a pool that prebuild fills and addItems draws on.
 */
#include "game/ui/windows/ui_result_achieve_window.h"

#include <array>
#include <charconv>
#include <cmath>
#include <span>
#include <string>
#include <vector>

#include "core/ui/ui_loading.h"
#include "engine/tween/tween_manager.h"
#include "game/ads/e_analytics.h"
#include "game/ads/game_ads_manager.h"
#include "game/ads/game_analytics.h"
#include "game/data/database/user_database_manager.h"
#include "game/data/economy/system_random.h"
#include "game/data/localization/game_text_extension.h"
#include "game/data/localization/string_helper.h"
#include "game/data/records/user_item_db.h"
#include "game/data/records/user_player_db.h"
#include "game/data/tables/game_table_manager.h"
#include "game/data/version/extension_helper.h"
#include "game/flow/msg/game_msg_manager.h"
#include "game/flow/msg/game_msgs.h"
#include "game/sound/game_sound_manager.h"
#include "game/ui/e_window.h"
#include "game/ui/game_ui_loading_manager.h"
#include "game/ui/window_create_data.h"
#include "game/ui/window_helper.h"
#include "game/ui/windows/ui_result_window.h"
#include "game/ui/windows/window_support.h"

namespace tidalo {

using namespace window_support;

void UIResultAchieveWindow::initialize(varnik::UIWindowCreateData* createData) {
    UIGameWindow::initialize(createData);
    // Create data of another type, or none, leaves m_resultData as it was.
    if (auto* data = dynamic_cast<UIResultAchieveWindowCreateData*>(createData))
        m_resultData = data->resultData;
    UserPlayerDB* db = players();
    const AchieveTrackTable* tracks = tables().achieveTrackTable();
    // The ids start at 0, the value addItems skips, so without records or track table the list
    // simply comes out empty.
    std::array<int, 3> ids{};
    const eAchieve kinds[] = {eAchieve::DistanceAchieved, eAchieve::GemAchieved, eAchieve::ScoreAchieved};
    if (db && tracks)
        for (size_t k = 0; k < ids.size(); ++k)
            ids[k] = db->getCurrentAchieveId(db->curPlayerId(), tracks->getTrackId(kinds[k]));
    // Set up before the values below are written, so the window shows the goals that stood before
    // this run.
    addItems(ids);
    if (db && tracks) {
        const int fish = db->curPlayerId();
        const int distanceTrack = tracks->getTrackId(eAchieve::DistanceAchieved);
        const auto* best = db->getAchieveTrack(fish, distanceTrack);
        // Has to be read before setAchieveValue below touches the same track; the result window
        // compares the run with it. A track without a record counts as 0.
        m_previousBestDistance = best ? best->curAchieveValue : 0;
        db->setAchieveValue(fish, distanceTrack, m_resultData.distance);
        // Gems go through the increasing call and add up over runs, while distance and score hand
        // over this run's value alone.
        db->increaseAchieveValue(fish, tracks->getTrackId(eAchieve::GemAchieved),
                                 static_cast<float>(m_resultData.gem));
        db->setAchieveValue(fish, tracks->getTrackId(eAchieve::ScoreAchieved),
                            static_cast<float>(m_resultData.score));
    }
    // The presentation, and with it the step to the result window, runs only when the object is
    // active in the hierarchy.
    if (gameObject().activeInHierarchy()) startRoutine(coPresent());
}

void UIResultAchieveWindow::prebuild() {
    UIGameWindow::prebuild();
    engine::RectTransform* list = m_achieveLayoutGroup.get();
    const AchieveTable* achieves = tables().achieveTable();
    if (!list || !m_makeItem || !achieves) return;
    const auto count = static_cast<size_t>(achieves->rowCount());
    // With room for both lists reserved here, addItems does not reallocate them as long as it
    // stays within this count.
    m_pool.reserve(count);
    m_items.reserve(count);
    // Counts what the pool already holds, so a second call adds nothing.
    while (m_pool.size() < count) {
        UIResultAchieveItem& item = m_makeItem(list->transform());
        item.gameObject().setActive(false);
        m_pool.emplace_back(&item);
    }
}

void UIResultAchieveWindow::addItems(std::span<const int> achieveIds) {
    // The items made before are used again in their order; those left over are hidden, and new
    // ones are made only past them.
    for (auto& ref : m_pool)
        if (UIResultAchieveItem* i = ref.get(); i && i->gameObject().activeSelf())
            i->gameObject().setActive(false);
    m_items.clear();
    engine::RectTransform* list = m_achieveLayoutGroup.get();
    if (!list || !m_makeItem) return;
    size_t next = 0;
    for (int id : achieveIds) {
        if (id <= 0) continue;
        UIResultAchieveItem* item = nullptr;
        // A Ref whose item is gone gives null and is passed over: with a pool of gone, A, B the
        // first id takes A and the second B.
        while (next < m_pool.size() && !item)
            item = m_pool[next++].get();
        if (!item) {
            item = &m_makeItem(list->transform());
            m_pool.emplace_back(item);
            // The new item is in use already, so next moves past it; otherwise the following id
            // would take the same item again.
            next = m_pool.size();
        }
        item->gameObject().setActive(true);
        // A reused item still has its old place among the siblings; moving each one to the end in
        // turn leaves the shown ones in the order of the ids.
        item->transform().setAsLastSibling();
        item->setup(id);
        m_items.emplace_back(item);
    }
}

engine::Routine UIResultAchieveWindow::coPresent() {
    co_await engine::nextFrame();
    engine::TweenManager& tweens = engine::TweenManager::current();
    int k = 0;
    for (auto& ref : m_items) {
        UIResultAchieveItem* item = ref.get();
        if (!item) continue;
        // Counts live items only, so a lost one leaves no gap in the delays.
        ++k;
        item->refresh();
        engine::CanvasGroup* group = item->m_cvTweenPanel.get();
        engine::RectTransform* panel = item->m_rectTweenPanel.get();
        // Three items start at 0.25, 0.5 and 0.75 s; each entry lasts 0.7 s, so the third is in
        // place at 1.45 s.
        const float delay = 0.25f * static_cast<float>(k);
        if (group) {
            // Hidden at once, since the fade begins only after its delay.
            group->setAlpha(0);
            // Guarded by the group's object: the group outlives every call.
            tweens.fade(&group->gameObject(), 0, 1, 0.7f, [group](float a) { group->setAlpha(a); })
                .setEase(engine::Ease::OutQuad)
                .setDelay(delay)
                .setUpdate(true);
        }
        if (panel) {
            panel->setAnchoredPosition({0, -50});
            tweens.anchorPosition(*panel, {0, 0}, 0.7f)
                .setEase(engine::Ease::OutQuad)
                .setDelay(delay)
                .setUpdate(true);
        }
        item->checkAndTweenCompleteColor(0.7f * static_cast<float>(k));
    }
    // Three items give 0.7 * 3 + 0.5 = 2.6 s, half a second past the last colour delay of 2.1 s.
    // With no items the window still stays for 0.5 s.
    co_await engine::waitRealSeconds(k > 0 ? 0.7 * k + 0.5 : 0.5);
    // Copied out of the members so that the closing callback holds plain values and does not need
    // this window to be alive when it runs.
    const int gem = m_resultData.gem, score = m_resultData.score, extraScore = m_resultData.extraScore;
    const float distance = m_resultData.distance;
    const float previousBest = m_previousBestDistance;
    onClose(
        [gem, score, extraScore, distance, previousBest] {
            auto data = WindowHelper::createData<UIResultWindowCreateData>();
            data->resultData.gem = gem;
            data->resultData.score = score;
            data->resultData.extraScore = extraScore;
            data->resultData.distance = distance;
            data->previousBestDistance = previousBest;
            WindowHelper::openResultWindow<UIResultWindow>(data);
        },
        0);
}

} // namespace tidalo
