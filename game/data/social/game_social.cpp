/*
 * Signs in to the play-games platform and saves, loads or dates the game's cloud slot. Each cloud
 * operation is a chain of callbacks: loginWork checks the network and signs in, the saved-game
 * service opens the slot, then the data is committed or read, and the step that ends the chain
 * reports the result. The three operations open the same slot with the same longest-playtime rule,
 * which acts as latest-wins because saveData records the current time as the played time.
 */
#include "game/data/social/game_social.h"

#include <cmath>
#include <ctime>

#include "core/console.h"
#include "engine/clock.h"
#include "engine/platform.h"
#include "engine/services/saved_game_service.h"
#include "game/flow/settings.h"

namespace tidalo {

using engine::SavedGameService;
using engine::SavedGameStatus;
using varnik::Console;

void GameSocialGoogle::initialize(InitCallback callback) {
    m_initCallback = std::move(callback);
    m_isActivated = true;
    Console::debug("Play-games platform activated");
}

// The network is checked before the sign-in state, so an offline player who is already signed in
// still gets InternetReachable, which here means that the network cannot be reached.
void GameSocialGoogle::loginWork(ResultCallback callback) {
    if (!engine::Platform::internetReachable()) {
        if (callback) callback(eSocialResult::InternetReachable);
        return;
    }
    // The callback is not called on this path, so the operation that asked gets no result.
    if (m_isLogining) return;
    if (isLoggedIn()) {
        if (callback) callback(eSocialResult::Success);
        return;
    }
    // Set before login(), because the answer may come inside that call; set afterwards, the flag
    // could stay true and block later sign-ins.
    m_isLogining = true;
    engine::Ref<GameSocialGoogle> self(this);
    login([self, callback = std::move(callback)](bool success, const std::string&) {
        // The object may be gone when the answer arrives, so the flag is reached through the
        // reference; the callback is called either way.
        if (GameSocialGoogle* platform = self.get()) platform->m_isLogining = false;
        if (callback) callback(success ? eSocialResult::Success : eSocialResult::Fail);
    });
}

int64_t GameSocialGoogle::nowTicks() {
    // The clock's seconds times ten million, rounded to the nearest tick: 1.5 s gives 15000000.
    return static_cast<int64_t>(std::llround(engine::UnbiasedClock::now() * 1e7));
}

std::string GameSocialGoogle::describeTicks(int64_t ticks) {
    // Integer division drops the part below a second: 15000000 ticks give 1.
    const std::time_t seconds = static_cast<std::time_t>(ticks / 10000000);
    std::tm local{};
    localtime_r(&seconds, &local);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &local);
    return text;
}

void GameSocialGoogle::saveData(ResultCallback callback, std::vector<uint8_t> saveData) {
    engine::Ref<GameSocialGoogle> self(this);
    // The lambda is mutable so that the captured bytes can be moved into the next step; in a const
    // lambda std::move would copy them.
    loginWork([self, callback, data = std::move(saveData)](eSocialResult login) mutable {
        if (login != eSocialResult::Success) {
            if (callback) callback(login);
            return;
        }
        // When the object is gone after the sign-in, the operation ends here without calling the
        // callback.
        if (!self) return;
        const std::string& slot = GameSettings::get().file.saveFileName;
        SavedGameService::current().open(
            slot, engine::ConflictResolution::LongestPlaytime,
            [callback, data = std::move(data)](SavedGameStatus status,
                                               const engine::SavedGameMetadata& meta) mutable {
                if (status != SavedGameStatus::Success) {
                    Console::warning(std::string("Cloud save: cannot open the slot: ") +
                                     engine::toString(status));
                    if (callback) callback(eSocialResult::Fail);
                    return;
                }
                // One clock reading feeds both the played time and its text, so the two name the
                // same moment.
                const int64_t ticks = nowTicks();
                SavedGameService::current().commit(
                    meta, {ticks, describeTicks(ticks)}, std::move(data),
                    [callback](SavedGameStatus committed, const engine::SavedGameMetadata&) {
                        if (committed != SavedGameStatus::Success)
                            Console::warning(std::string("Cloud save failed: ") +
                                             engine::toString(committed));
                        if (callback)
                            callback(committed == SavedGameStatus::Success ? eSocialResult::Success
                                                                           : eSocialResult::Fail);
                    });
            });
    });
}

void GameSocialGoogle::loadData(DataCallback callback) {
    engine::Ref<GameSocialGoogle> self(this);
    loginWork([self, callback](eSocialResult login) {
        if (login != eSocialResult::Success) {
            if (callback) callback(login, {});
            return;
        }
        if (!self) return;
        SavedGameService::current().open(
            GameSettings::get().file.saveFileName, engine::ConflictResolution::LongestPlaytime,
            [callback](SavedGameStatus status, const engine::SavedGameMetadata& meta) {
                if (status != SavedGameStatus::Success) {
                    Console::warning(std::string("Cloud load: cannot open the slot: ") +
                                     engine::toString(status));
                    if (callback) callback(eSocialResult::Fail, {});
                    return;
                }
                SavedGameService::current().read(
                    meta, [callback](SavedGameStatus read, const std::vector<uint8_t>& data) {
                        if (!callback) return;
                        // The empty check comes before the status, so a read without bytes gives
                        // NoCloudData whatever its status; Fail is left for a read that brings
                        // bytes with a status other than Success.
                        if (data.empty())
                            callback(eSocialResult::NoCloudData, {});
                        else if (read != SavedGameStatus::Success)
                            callback(eSocialResult::Fail, {});
                        else
                            callback(eSocialResult::Success, data);
                    });
            });
    });
}

// The time comes from the slot's metadata, where saveData put it. The data is read as well,
// because opening the slot does not tell whether it holds a save.
void GameSocialGoogle::getSavedDataTime(TimeCallback callback) {
    engine::Ref<GameSocialGoogle> self(this);
    loginWork([self, callback](eSocialResult login) {
        if (login != eSocialResult::Success) {
            if (callback) callback(login, 0);
            return;
        }
        if (!self) return;
        SavedGameService::current().open(
            GameSettings::get().file.saveFileName, engine::ConflictResolution::LongestPlaytime,
            [callback](SavedGameStatus status, const engine::SavedGameMetadata& meta) {
                if (status != SavedGameStatus::Success) {
                    // Unlike in loadData, a slot that cannot be opened counts as having no cloud
                    // data, and nothing is logged.
                    if (callback) callback(eSocialResult::NoCloudData, 0);
                    return;
                }
                SavedGameService::current().read(
                    meta,
                    [callback, ticks = meta.playedTime](SavedGameStatus, const std::vector<uint8_t>& data) {
                        if (!callback) return;
                        if (data.empty())
                            callback(eSocialResult::NoCloudData, 0);
                        else
                            callback(eSocialResult::Success, ticks);
                    });
            });
    });
}

} // namespace tidalo
