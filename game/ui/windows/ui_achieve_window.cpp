// Sections:
//   the rows' buttons
//   selecting a fish or track
//   tabs
//   the list
//   collecting
//   list animation

#include "game/ui/windows/ui_achieve_window.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "core/console.h"
#include "core/time/time_manager.h"
#include "engine/tween/ease.h"
#include "game/ads/e_analytics.h"
#include "game/ads/game_ads_manager.h"
#include "game/ads/game_analytics.h"
#include "game/data/database/user_database_manager.h"
#include "game/data/economy/probability_helper.h"
#include "game/data/localization/e_string.h"
#include "game/data/localization/game_text_extension.h"
#include "game/data/localization/string_helper.h"
#include "game/data/records/user_info_db.h"
#include "game/data/records/user_item_db.h"
#include "game/data/records/user_player_db.h"
#include "game/data/tables/game_table_manager.h"
#include "game/flow/msg/game_msg_manager.h"
#include "game/flow/msg/ui_msgs.h"
#include "game/sound/e_resource.h"
#include "game/sound/game_sound_manager.h"
#include "game/ui/e_window.h"
#include "game/ui/ui_build.h"
#include "game/ui/ui_game_window_event.h"
#include "game/ui/ui_sprites.h"
#include "game/ui/ui_strings.h"
#include "game/ui/window_helper.h"
#include "game/ui/windows/lobby_rewards.h"
#include "game/ui/windows/ui_acquire_toast_window.h"
#include "game/ui/windows/window_support.h"

namespace tidalo {

using engine::Color;
using engine::GameObject;
using engine::Vec2;
using namespace window_support;

// ---------------------------------------------------------------- the rows' buttons

void UIAchieveWindow::makeRows() {
    // The fish and the tracks come from the tables, which do not change while the game runs:
    // their buttons are made once.
    auto* players = DBHelper::getDB<UserPlayerDB>(eDB::Player);
    const PlayerTable* fishTable = tables().playerTable();
    const AchieveTrackTable* tracks = tables().achieveTrackTable();
    // The listeners keep this Ref and check it at each click, so a click that finds no window does
    // nothing.
    engine::Ref<UIAchieveWindow> self(this);
    // prebuild and each initialize both come through here; the empty check keeps a second pass
    // from adding the buttons again.
    if (fishTable && m_fishRow && m_fish.empty()) {
        const int n = fishTable->rowCount();
        int i = 0;
        for (const PlayerRow& row : fishTable->rows()) {
            if (!m_makeFish) break;
            // The id is copied out so that the listener captures a plain value and not a reference
            // to the row.
            const int32_t id = row.id();
            Fish f = m_makeFish(m_fishRow->transform(), i++, n, row);
            f.playerId = id;
            if (engine::Button* b = f.button.get())
                b->onClick.addListener([self, id] {
                    if (UIAchieveWindow* w = self.get()) w->selectPlayer(id);
                });
            m_fish.push_back(std::move(f));
        }
    }
    // Outside the check above on purpose: a fish may have been acquired since the last opening, so
    // the locks are set on each call. Without player records no lock is shown.
    for (Fish& f : m_fish)
        if (GameObject* lock = f.lock.get()) lock->setActive(players && !players->isAcquired(f.playerId));
    if (tracks && m_tabRow && m_tabs.empty()) {
        const int n = tracks->rowCount();
        int i = 0;
        for (const AchieveTrackRow& row : tracks->rows()) {
            if (!m_makeTab) break;
            const int32_t id = row.id();
            Tab t = m_makeTab(m_tabRow->transform(), i++, n, id);
            t.trackId = id;
            setText(t.name.get(), StringHelper::get(row.nameId()));
            if (engine::Button* b = t.button.get())
                b->onClick.addListener([self, id] {
                    if (UIAchieveWindow* w = self.get()) w->selectTrack(id);
                });
            m_tabs.push_back(std::move(t));
        }
    }
}

void UIAchieveWindow::prebuild() {
    UIGameWindow::prebuild();
    // The buttons come first, because the listing loop below walks m_fish and m_tabs.
    makeRows();
    const AchieveTable* achieves = tables().achieveTable();
    if (!achieves) return;
    // Room for every entry up front, so making them does not move the ones already in the vector.
    m_entries.reserve(static_cast<size_t>(achieves->rowCount()));
    // entryFor gives null only when the list or the entry maker is absent, which would hold for
    // the remaining rows too, so the loop stops.
    for (const AchieveRow& row : achieves->rows())
        if (!entryFor(row.id())) break;
    // Every fish's every track listed once: the entries' texts and icons get their room and
    // sprites now, so the first listings in play only write over them.
    const int32_t player = m_playerId, track = m_trackId;
    for (const Fish& fish : m_fish)
        for (const Tab& tab : m_tabs) {
            // buildList reads the selection from these members, so they are borrowed for each pair
            // and put back after the loop. With 3 fish and 4 tracks it runs 12 times.
            m_playerId = fish.playerId;
            m_trackId = tab.trackId;
            buildList();
        }
    m_playerId = player;
    m_trackId = track;
    // The last listing leaves its cards active, so they are hidden again.
    for (Entry& e : m_entries)
        if (GameObject* card = e.card.get()) card->setActive(false);
}

// ---------------------------------------------------------------- selecting a fish or track

void UIAchieveWindow::initialize(varnik::UIWindowCreateData* createData) {
    auto* players = DBHelper::getDB<UserPlayerDB>(eDB::Player);
    makeRows();
    // Drops a rebuild still pending from an earlier opening; selectPlayer below asks for a new
    // one.
    m_listDirty = false;
    UIGameWindow::initialize(createData);
    // Each opening starts on the first track. It is set before selectPlayer, whose tab refresh
    // compares every tab with m_trackId.
    m_trackId = m_tabs.empty() ? 0 : m_tabs.front().trackId;
    // Starts on the current fish, or without player records on the first button's fish. It follows
    // the base initialize because it starts the list's routine, and a kept window is hidden until
    // its base opens it.
    selectPlayer(players ? players->curPlayerId() : (m_fish.empty() ? 0 : m_fish.front().playerId));
}

void UIAchieveWindow::restartListAnimation() {
    // Two routines running at once would both write the list's alpha and insets, so a quick second
    // selection stops the first and starts over.
    if (m_listAnimation.isRunning()) stopRoutine(m_listAnimation);
    m_listAnimation = startRoutine(coAnimateList());
}

void UIAchieveWindow::selectPlayer(int32_t playerId) {
    m_playerId = playerId;
    // All the rings are repainted, so the fish chosen before loses its gold. The tabs follow,
    // since their rates and markers belong to the chosen fish.
    for (Fish& f : m_fish)
        if (engine::Image* img = f.ring.get()) img->color = f.playerId == playerId ? uib::kGold : uib::kCard;
    refreshTabs();
    refreshAchieveLayoutGroup();
    restartListAnimation();
}

void UIAchieveWindow::selectTrack(int32_t trackId) {
    // Set before the refreshes, which read it. The chosen fish stays, so the rings need no change.
    m_trackId = trackId;
    refreshAchieveLayoutGroup();
    refreshTabs();
    restartListAnimation();
}

// ---------------------------------------------------------------- tabs

void UIAchieveWindow::refreshTabs() {
    // Every tab, so the one left behind loses its selected colour.
    auto* players = DBHelper::getDB<UserPlayerDB>(eDB::Player);
    for (const Tab& t : m_tabs)
        refreshTab(t, players);
}

void UIAchieveWindow::refreshAchieveTrackRate(int achieveTrackId) {
    auto* players = DBHelper::getDB<UserPlayerDB>(eDB::Player);
    // The rate shown is that of the fish now selected; an id without a tab changes nothing.
    for (const Tab& t : m_tabs)
        if (t.trackId == achieveTrackId) refreshTab(t, players);
}

void UIAchieveWindow::refreshTab(const Tab& t, UserPlayerDB* players) {
    const bool selected = t.trackId == m_trackId;
    if (UIMarker* marker = t.marker.get()) {
        // The marker is asked about this fish and track together, so it has to be given new data
        // whenever the fish changes.
        marker->setData(eMarkerType::EachAchieveTrack, {m_playerId, t.trackId});
        marker->apply();
    }
    if (engine::Image* img = t.panel.get()) img->color = selected ? uib::kCoral : uib::kTeal;
    const float rate = players ? players->getAchieveTrackCompleteRate(m_playerId, t.trackId) : 0;
    char buffer[32];
    const int n = std::snprintf(buffer, sizeof buffer, "%.1f%%", static_cast<double>(rate));
    // snprintf returns the length the full text would have, or a negative number on failure. The
    // clamp keeps the view inside the 31 characters the buffer can hold: 33.333 gives "33.3%" and
    // n = 5.
    setText(t.rate.get(), std::string_view(buffer, static_cast<size_t>(std::clamp(n, 0, 31))));
}

// ---------------------------------------------------------------- the list

void UIAchieveWindow::orderAchieves(int32_t playerId, int32_t trackId, std::vector<int32_t>& out,
                                    std::vector<int32_t>& done) {
    out.clear();
    done.clear();
    auto* players = DBHelper::getDB<UserPlayerDB>(eDB::Player);
    // Without records or the track, both lists stay empty.
    if (!players || !players->getAchieveTrack(playerId, trackId)) return;
    const auto& achieves = players->getAchieveEnumerator(playerId, trackId);
    // Room for the whole track in both lists: kept lists never grow as achievements are rewarded.
    out.reserve(achieves.size());
    done.reserve(achieves.size());
    // Each group keeps the order of the records: ids 1, 2, 3 with 1 rewarded come out as 2, 3, 1.
    // `out` and `done` must be different vectors.
    for (const auto& [id, achieve] : achieves)
        (achieve.rewarded ? done : out).push_back(id);
    out.insert(out.end(), done.begin(), done.end());
}

// Allocates two vectors per call; buildList uses orderAchieves with its kept ones instead.
std::vector<int32_t> UIAchieveWindow::orderedAchieves(int32_t playerId, int32_t trackId) {
    std::vector<int32_t> out, done;
    orderAchieves(playerId, trackId, out, done);
    return out;
}

void UIAchieveWindow::refreshAchieveLayoutGroup() {
    // Rebuilt after the frame's input: an entry's button may be the one being pressed.
    m_listDirty = true;
}

void UIAchieveWindow::lateUpdate() {
    if (!m_listDirty) return;
    // However many refreshes were asked for during the frame, the list is built once.
    m_listDirty = false;
    buildList();
}

// Finds the achievement's entry or makes it. The pointer is good only until the next entry is
// made, since m_entries may then move its elements; buildList finishes with one entry before it
// asks for another.
UIAchieveWindow::Entry* UIAchieveWindow::entryFor(int32_t achieveId) {
    for (Entry& e : m_entries)
        if (e.achieveId == achieveId) return &e;
    engine::RectTransform* list = m_list.get();
    if (!list) return nullptr;
    if (!m_makeEntry) return nullptr;
    // An entry is made for an achievement the first time it is listed and named after it for
    // good, so refills never rename (nor allocate).
    Entry e = m_makeEntry(list->transform(), achieveId);
    e.achieveId = achieveId;
    if (engine::Button* b = e.collect.get()) {
        engine::Ref<UIAchieveWindow> self(this);
        // Captures the id, not the entry, whose address can change. The fish and track are read
        // from the window at the time of the click.
        b->onClick.addListener([self, achieveId] {
            if (UIAchieveWindow* w = self.get()) w->onClickAchieve(achieveId);
        });
    }
    m_entries.push_back(std::move(e));
    return &m_entries.back();
}

void UIAchieveWindow::buildList() {
    engine::RectTransform* list = m_list.get();
    if (!list) return;
    auto* players = DBHelper::getDB<UserPlayerDB>(eDB::Player);
    const AchieveTrackRow* track =
        tables().achieveTrackTable() ? tables().achieveTrackTable()->getRow(m_trackId) : nullptr;
    // For a distance track, both the best record and the entries' targets get an "m" after the
    // number.
    const bool distance = track && track->achieveType() == eAchieve::DistanceAchieved;
    if (track) setText(m_textBestRecordTitle.get(), StringHelper::get(track->nameId()));
    if (const auto* t = players ? players->getAchieveTrack(m_playerId, m_trackId) : nullptr) {
        m_buffer.clear();
        uib::appendGrouped(m_buffer, static_cast<int64_t>(t->curAchieveValue));
        if (distance) m_buffer.append("m");
        setText(m_textBestRecordValue.get(), m_buffer);
    }
    const AchieveTable* achieves = tables().achieveTable();
    m_order.clear();
    // Without player records or the achievement table m_order stays empty, so the loop below can
    // use both pointers unchecked.
    if (players && achieves) orderAchieves(m_playerId, m_trackId, m_order, m_orderDone);
    for (Entry& e : m_entries)
        e.listed = false;
    // The entries of the listed achievements that have a row, placed and ordered as the list goes.
    int shown = 0;
    for (int32_t id : m_order) {
        const AchieveRow* row = achieves->getRow(id);
        // A recorded achievement without a table row is skipped before `shown` advances, so it
        // leaves no gap.
        if (!row) continue;
        Entry* entry = entryFor(id);
        if (!entry) break;
        Entry& e = *entry;
        e.listed = true;
        GameObject* card = e.card.get();
        if (!card) continue;
        card->setActive(true);
        card->transform().setAsLastSibling();
        // The first entry is at y = -8 - 74 = -82, the second at -82 - 156 = -238, the third at
        // -394. Entries are 148 high, which leaves 8 between them.
        uib::place(*card, {0.5f, 1}, {0, kEntryTop - kEntryStep * static_cast<float>(shown++)}, kEntrySize);
        const bool rewarded = players->isRewarded(m_playerId, m_trackId, id);
        const bool can = players->canReward(m_playerId, m_trackId, id);
        // Entries are kept by achievement alone, so one entry can serve several fish. Both the
        // rewarded and the unrewarded look are written out, or one fish's state would remain on
        // another's list.
        if (engine::Image* bg = e.background.get())
            bg->color = rewarded ? Color{0.88f, 0.92f, 0.93f, 1} : uib::kCard;
        if (engine::CanvasGroup* g = e.group.get()) g->setAlpha(rewarded ? 0.5f : 1);
        setText(e.title.get(), StringHelper::get(row->titleLinkId()));
        m_buffer.clear();
        uib::appendGrouped(m_buffer, row->achieveArg());
        if (distance) m_buffer.append("m");
        setText(e.value.get(), m_buffer);
        engine::Button* b = e.collect.get();
        if (!b) continue;
        b->gameObject().setActive(!rewarded);
        // With the button hidden, the reward's icon, amount and lock are left as they were.
        if (rewarded) continue;
        // A reward that cannot be taken yet still shows its button, grey and with the lock;
        // collectAchieve turns down a tap on it.
        if (engine::Image* img = e.collectImage.get()) img->color = can ? uib::kCoral : uib::kGrey;
        std::string_view sprite;
        if (const ItemRow* item =
                tables().itemTable() ? tables().itemTable()->getRow(row->itemLinkId()) : nullptr)
            sprite = item->iconName();
        if (engine::Image* reward = e.reward.get()) uib::setSprite(*reward, sprite);
        m_buffer.clear();
        uib::appendGrouped(m_buffer, row->rewardValue());
        setText(e.label.get(), m_buffer);
        if (engine::Text* label = e.label.get()) label->color = can ? Color::white() : uib::kInk;
        if (GameObject* lock = e.lock.get()) lock->setActive(!can);
    }
    // Entries left over from the previous listing are hidden, not destroyed, and come back when
    // their achievement is listed again.
    for (Entry& e : m_entries)
        if (!e.listed)
            if (GameObject* card = e.card.get()) card->setActive(false);
}

// ---------------------------------------------------------------- collecting

void UIAchieveWindow::onClickAchieve(int32_t achieveId) {
    // collectAchieve decides whether anything is paid. The list is rebuilt only later in the
    // frame, so a second tap may still arrive here; the achievement is marked rewarded by then and
    // gives none.
    std::optional<RewardGrant> g = LobbyRewards::collectAchieve(m_playerId, m_trackId, achieveId);
    if (!g) return;
    if (GameMsgManager* bus = GameMsgManager::instance()) {
        // The messages are for listeners on the bus. The window also refreshes itself below, so it
        // is up to date even when there is no bus.
        bus->addMsg(MsgUIRefreshAchieveTrackRate(m_trackId));
        bus->addMsg(MsgUIRefreshAchieveLayoutGroup());
    }
    openAcquireToast(*g);
    // Follows the collecting, so the tab's marker and rate are read from the changed records.
    refreshAchieveTrackRate(m_trackId);
    refreshAchieveLayoutGroup();
}

// ---------------------------------------------------------------- list animation

engine::Routine UIAchieveWindow::coAnimateList() {
    engine::RectTransform* list = m_list.get();
    if (!list) co_return;
    float elapsed = 0;
    while (elapsed < 0.85f) {
        co_await engine::nextFrame();
        // Unscaled time keeps the animation's pace apart from the game's time scale, and the clamp
        // limits how far one long frame can advance it.
        elapsed += static_cast<float>(varnik::clampedUnscaledDeltaTime());
        if (engine::CanvasGroup* g = m_listGroup.get())
            g->setAlpha(share(elapsed, 0, 0.85f, engine::Ease::OutQuad));
        // Fetched again after each wait, since the list may have gone in the meantime. The slide
        // ends at 0.5 s while the fade runs on to 0.85 s.
        if (engine::RectTransform* rt = m_list.get()) {
            // Starts 25 below the resting place and rises to 0: at a share of 0.75, dy = -25 *
            // 0.25 = -6.25. Both insets get the same dy, so the list moves without changing size.
            const float dy = -kListSlide * (1 - share(elapsed, 0, 0.5f, engine::Ease::OutQuad));
            rt->setOffsetMin({kListOffsetMin.x, kListOffsetMin.y + dy});
            rt->setOffsetMax({kListOffsetMax.x, kListOffsetMax.y + dy});
        }
    }
}

} // namespace tidalo
