// Sections:
//   the kept create data
//   opening
//   the window

#include "game/ui/windows/ui_acquire_toast_window.h"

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
#include "game/ui/windows/window_support.h"

namespace tidalo {

using engine::Color;
using engine::GameObject;
using engine::Vec2;
using namespace window_support;

// ---------------------------------------------------------------- the kept create data

namespace {

// The toast's create data, kept: one per toast waiting to open (a toast still up gives way
// first), reused round the ring.
constexpr int kKeptToasts = 8;
// Room in each kept create data: entries, and the length of a sprite name.
constexpr size_t kEntriesAhead = UIAcquireToastWindow::kItemsAhead;
constexpr size_t kSpriteNameRoom = 48;

std::shared_ptr<UIAcquireToastWindowCreateData>* keptToastRing() {
    static std::shared_ptr<UIAcquireToastWindowCreateData> ring[kKeptToasts];
    return ring;
}

void makeKeptToastData(std::shared_ptr<UIAcquireToastWindowCreateData>& owner) {
    if (owner) return;
    owner = std::make_shared<UIAcquireToastWindowCreateData>();
    owner->spriteNames.resize(kEntriesAhead);
    for (std::string& name : owner->spriteNames)
        name.reserve(kSpriteNameRoom);
    owner->counts.reserve(kEntriesAhead);
}

UIAcquireToastWindowCreateData* keptToastData(std::shared_ptr<UIAcquireToastWindowCreateData>*& owner) {
    static int next = 0;
    owner = &keptToastRing()[next];
    next = (next + 1) % kKeptToasts;
    makeKeptToastData(*owner);
    // Everything a previous opening (or the window manager) left in it goes back to the default.
    UIAcquireToastWindowCreateData& d = **owner;
    d.prevWindow.reset();
    d.closeLastCallback = nullptr;
    d.closeCallback = nullptr;
    d.disposeCallback = nullptr;
    d.openEventDoneCallback = nullptr;
    d.isAlwaysOnMemory = true;
    d.usePrevWindowEvent = false; // the window it reports on stays in view
    return &d;
}

void openKeptToast(std::shared_ptr<UIAcquireToastWindowCreateData>* data) {
    WindowHelper::open<UIAcquireToastWindow>(eWindow::AcquireToastWindow, *data, [](auto&) {});
}

// The toast that gave way opens again on the next frame, not from inside its own closing.
engine::Routine coOpenKeptToast(std::shared_ptr<UIAcquireToastWindowCreateData>* data) {
    co_await engine::nextFrame();
    openKeptToast(data);
}

} // namespace

// ---------------------------------------------------------------- opening

void prepareAcquireToasts() {
    for (int i = 0; i < kKeptToasts; ++i)
        makeKeptToastData(keptToastRing()[i]);
}

void openAcquireToast(std::span<const RewardGrant> grants, std::string_view titleName) {
    std::shared_ptr<UIAcquireToastWindowCreateData>* owner = nullptr;
    UIAcquireToastWindowCreateData* data = keptToastData(owner);
    data->titleName.assign(titleName);
    // The entries are as many as the counts; sprite names are only ever added, so each keeps
    // its room for the next toast.
    if (data->spriteNames.size() < grants.size()) data->spriteNames.resize(grants.size());
    data->counts.resize(grants.size());
    for (size_t i = 0; i < grants.size(); ++i) {
        data->spriteNames[i].assign(grants[i].spriteName);
        data->counts[i] = grants[i].count;
    }
    data->closeDelay = 1.5f;
    GameSoundManager::playSE(eResource::SE_Disappear, 0, 0, false, 1, 3);
    GameUIManager* ui = GameUIManager::instance();
    if (!ui) return;
    // A toast still up gives way to the new one, which opens once it has gone.
    if (auto* old = ui->getWindowByPath<UIAcquireToastWindow>(eWindow::AcquireToastWindow))
        old->onClose(
            [owner] {
                if (GameUIManager* manager = GameUIManager::instance())
                    manager->startRoutine(coOpenKeptToast(owner));
            },
            0);
    else
        openKeptToast(owner);
}

void openAcquireToast(const std::vector<RewardGrant>& grants, const std::string& titleName) {
    openAcquireToast(std::span<const RewardGrant>(grants), std::string_view(titleName));
}

void openAcquireToast(const RewardGrant& grant, std::string_view titleName) {
    openAcquireToast(std::span<const RewardGrant>(&grant, 1), titleName);
}

// ---------------------------------------------------------------- the window

void UIAcquireToastWindow::prebuild() {
    UIToastWindow::prebuild();
    prepareAcquireToasts();
    engine::RectTransform* row = m_layoutGroup.get();
    m_items.reserve(kItemsAhead);
    while (row && m_makeItem && static_cast<int>(m_items.size()) < kItemsAhead) {
        m_items.push_back(m_makeItem(row->transform()));
        if (GameObject* content = m_items.back().root.get()) content->setActive(false);
    }
}

void UIAcquireToastWindow::initialize(varnik::UIWindowCreateData* createData) {
    auto* data = dynamic_cast<UIAcquireToastWindowCreateData*>(createData);
    if (data) {
        setText(m_textTitle.get(), data->titleName);
        if (engine::RectTransform* row = m_layoutGroup.get()) {
            row->setAnchoredPosition({0, data->titleName.empty() ? kRowYWithoutTitle : kRowY});
            const int n = static_cast<int>(std::min(data->counts.size(), data->spriteNames.size()));
            m_itemCount = n;
            while (m_makeItem && static_cast<int>(m_items.size()) < n)
                m_items.push_back(m_makeItem(row->transform()));
            for (int i = 0; i < static_cast<int>(m_items.size()); ++i) {
                Item& item = m_items[static_cast<size_t>(i)];
                GameObject* content = item.root.get();
                if (!content) continue;
                content->setActive(i < n);
                if (i >= n) continue;
                const Vec2 at{(static_cast<float>(i) - (n - 1) * 0.5f) * kEntryStep, 0};
                uib::place(*content, {0.5f, 0.5f}, at, kEntrySize);
                if (engine::CanvasGroup* g = item.group.get()) g->setAlpha(0);
                if (engine::Image* icon = item.icon.get())
                    uib::setSprite(*icon, data->spriteNames[static_cast<size_t>(i)]);
                const int count =
                    i < static_cast<int>(data->counts.size()) ? data->counts[static_cast<size_t>(i)] : 0;
                m_buffer.assign("x");
                uib::appendGrouped(m_buffer, count);
                setText(item.count.get(), m_buffer);
            }
        }
    }
    UIToastWindow::initialize(createData);
    // Started once the window is up again (a kept window is hidden until its base opens it).
    for (int i = 0; data && i < m_itemCount; ++i)
        startRoutine(coShow(i, {(static_cast<float>(i) - (m_itemCount - 1) * 0.5f) * kEntryStep, 0},
                            0.1f + 0.15f * static_cast<float>(i)));
}

engine::Routine UIAcquireToastWindow::coShow(int index, Vec2 end, float delay) {
    float elapsed = 0;
    while (elapsed < delay + 0.5f) {
        co_await engine::nextFrame();
        elapsed += static_cast<float>(varnik::clampedUnscaledDeltaTime());
        const Item& item = m_items[static_cast<size_t>(index)];
        if (engine::CanvasGroup* g = item.group.get())
            g->setAlpha(share(elapsed, delay, 0.5f, engine::Ease::OutQuad));
        if (GameObject* o = item.root.get())
            if (engine::RectTransform* r = o->rectTransform())
                r->setAnchoredPosition(
                    {end.x, end.y - 30 * (1 - share(elapsed, delay, 0.35f, engine::Ease::OutQuad))});
    }
}

} // namespace tidalo
