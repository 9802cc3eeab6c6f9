#pragma once

#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/ui/canvas_group.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "engine/ui/widgets.h"
#include "game/data/economy/economy_rules.h"
#include "game/data/economy/economy_tables.h"
#include "game/ui/ui_game_window.h"
#include "game/ui/ui_marker.h"
#include "game/ui/ui_message_window.h"
#include "game/ui/window_contracts.h"
#include "game/ui/window_create_data.h"

namespace tidalo {

class UserPlayerDB;
class PlayerRow;

// The achievements of each fish: a fish row, a tab per track with its completion rate, and the
// track's achievements with touch-to-collect rewards. Laid out by its template (content/ui), which
// also makes the fish buttons, the track tabs and the list entries.
class UIAchieveWindow : public UIGameWindow, public IAchieveWindowView {
public:
    struct Tab {
        int32_t trackId = 0;
        engine::Ref<engine::Button> button;
        engine::Ref<engine::Image> panel;
        engine::Ref<engine::Text> name, rate;
        engine::Ref<UIMarker> marker; // a reward of the chosen fish waits on the track
    };
    struct Fish {
        int32_t playerId = 0;
        engine::Ref<engine::Button> button;
        engine::Ref<engine::Image> ring;
        engine::Ref<engine::GameObject> lock;
        engine::Ref<UIMarker> marker; // a reward of the fish waits
    };
    // A list entry, made for one achievement and kept; refilled whenever the list is.
    struct Entry {
        engine::Ref<engine::GameObject> card;
        engine::Ref<engine::Image> background;
        engine::Ref<engine::CanvasGroup> group;
        engine::Ref<engine::Text> title, value, label;
        engine::Ref<engine::Button> collect;
        engine::Ref<engine::Image> collectImage, reward;
        engine::Ref<engine::GameObject> lock;
        int32_t achieveId = 0;
        bool listed = false;
    };
    // Entries stack from the list's top, this far apart; the list slides up into place as it
    // fades in, from its resting insets.
    static constexpr float kEntryTop = -8 - 74, kEntryStep = 156;
    static constexpr engine::Vec2 kEntrySize{900, 148};
    static constexpr engine::Vec2 kListOffsetMin{40, 40}, kListOffsetMax{-40, -580};
    static constexpr float kListSlide = 25;

    // The parts the template lays out, and its makers of the rows' buttons (button `index` of
    // `count`) and of the entries.
    engine::Ref<engine::RectTransform> m_fishRow, m_tabRow, m_list;
    engine::Ref<engine::CanvasGroup> m_listGroup;
    engine::Ref<engine::Text> m_textBestRecordTitle, m_textBestRecordValue;
    std::function<Fish(engine::Transform& row, int index, int count, const PlayerRow& fish)> m_makeFish;
    std::function<Tab(engine::Transform& row, int index, int count, int32_t trackId)> m_makeTab;
    std::function<Entry(engine::Transform& list, int32_t achieveId)> m_makeEntry;

    void initialize(varnik::UIWindowCreateData* createData) override;
    // The fish and track buttons, and an entry for every achievement, hidden.
    void prebuild() override;
    void selectPlayer(int32_t playerId);
    void selectTrack(int32_t trackId);
    void refreshAchieveTrackRate(int achieveTrackId) override;
    // The rate and the selected colour of every track's tab.
    void refreshTabs();
    void refreshAchieveLayoutGroup() override;
    void onClickAchieve(int32_t achieveId);
    int32_t selectedPlayerId() const { return m_playerId; }
    int32_t selectedTrackId() const { return m_trackId; }
    // The listed achievements in order: not yet rewarded first, then the rewarded ones.
    static std::vector<int32_t> orderedAchieves(int32_t playerId, int32_t trackId);
    // The same into `out` (cleared first); `done` is scratch room.
    static void orderAchieves(int32_t playerId, int32_t trackId, std::vector<int32_t>& out,
                              std::vector<int32_t>& done);
    void lateUpdate() override;
    // Entry objects made for the list so far (shown or not).
    int keptEntryCount() const { return static_cast<int>(m_entries.size()); }

private:
    engine::Routine coAnimateList();
    // A tab's selected colour and its fish's completion rate of the track.
    void refreshTab(const Tab& tab, UserPlayerDB* players);
    void makeRows();
    Entry* entryFor(int32_t achieveId);
    void buildList();
    void restartListAnimation();
    std::vector<Tab> m_tabs;
    std::vector<Fish> m_fish;
    std::vector<Entry> m_entries;
    std::vector<int32_t> m_order, m_orderDone;
    std::string m_buffer;
    engine::RoutineHandle m_listAnimation;
    int32_t m_playerId = 0;
    int32_t m_trackId = 0;
    bool m_listDirty = false;
};

} // namespace tidalo
