/*
 * Fetches the app's store listing, cuts the version out of the page and reports through a callback
 * whether to offer an update. check() answers at once when offline and otherwise starts coCheck,
 * which polls the request once per frame until it finishes or times out. The page then goes
 * through parseStoreVersion and the stored count in isAlreadyCheck before the versions are
 * compared. Failures along the way log a warning and report no update.
 */
#include "game/data/version/android_version_checker.h"

#include "core/console.h"
#include "core/text_format.h"
#include "engine/engine.h"
#include "engine/platform.h"
#include "engine/preferences.h"
#include "game/data/tables/game_table_manager.h"
#include "game/data/version/time_out_www.h"
#include "game/flow/settings.h"

namespace tidalo {

using varnik::Console;

namespace {
std::string_view trim(std::string_view s) {
    const char* ws = " \t\r\n\f\v";
    const auto first = s.find_first_not_of(ws);
    // Blank input has to leave here, since `first` would be npos and not a usable start for
    // substr.
    if (first == std::string_view::npos) return {};
    return s.substr(first, s.find_last_not_of(ws) - first + 1);
}
} // namespace

std::string AndroidVersionChecker::listingUrl() {
    return varnik::format(GameSettings::get().app.storeListingUrl, engine::Platform::applicationIdentifier());
}

int AndroidVersionChecker::configCheckCount() {
    return GameTableManager::instance().getConfigIntValue(eCommon::VersionCheckCount);
}

void AndroidVersionChecker::check(int maxCheckCount, float timeOut, Callback callback) {
    if (!engine::Platform::internetReachable()) {
        if (callback) callback(false, {});
        return;
    }
    startRoutine(coCheck(maxCheckCount, timeOut, std::move(callback)));
}

bool AndroidVersionChecker::isAlreadyCheck(int maxCheckCount, const std::string& playStoreVersion) {
    auto& prefs = engine::Preferences::instance();
    // The version text itself is the preference key, so a new store version starts again from 0.
    // With a maximum of 2, the first two calls return false and the third true; a maximum of 0
    // returns true at once.
    const int count = prefs.getInt(playStoreVersion, 0);
    if (count >= maxCheckCount) return true;
    prefs.setInt(playStoreVersion, count + 1);
    if (!prefs.save()) Console::warning("Version check: the offer count was not written");
    return false;
}

std::optional<std::string> AndroidVersionChecker::parseStoreVersion(std::string_view page) {
    constexpr std::string_view kVersionMarker = "Current Version";
    constexpr std::string_view kValueMarker = "htlgb";
    const auto split = page.find(kVersionMarker);
    if (split == std::string_view::npos) return std::nullopt;
    // The second piece runs to the next occurrence of the marker, as a split would cut it.
    std::string_view piece = page.substr(split + kVersionMarker.size());
    piece = piece.substr(0, piece.find(kVersionMarker));
    const auto first = piece.find(kValueMarker);
    if (first == std::string_view::npos) return std::nullopt;
    // At most 100 characters; a page that ends sooner is cut where it ends.
    const std::string_view window = piece.substr(first + kValueMarker.size(), 100);
    const auto second = window.find(kValueMarker);
    if (second == std::string_view::npos || second + 6 > window.size()) return std::nullopt;
    // Skips the five characters of the marker and the one after it, such as a closing quote. If
    // `htlgb">1.4.2<` starts at `second`, `rest` is `>1.4.2<`, `open` is 0, `close` is 6 and the
    // result is "1.4.2".
    const std::string_view rest = window.substr(second + 6);
    const auto open = rest.find('>');
    const auto close = rest.find('<');
    // Rejects a '<' that comes before the first '>', where the length below would wrap round.
    if (open == std::string_view::npos || close == std::string_view::npos || close < open)
        return std::nullopt;
    return std::string(rest.substr(open + 1, close - open - 1));
}

engine::Routine AndroidVersionChecker::coCheck(int maxCheckCount, float timeOut, Callback callback) {
    TimeOutWWW www(listingUrl(), timeOut);
    www.send();
    co_await engine::nextFrame();
    // The unscaled frame time keeps the timeout running in real time even when the game's time is
    // paused or slowed.
    while (www.keepWaiting(static_cast<float>(engine::Engine::current().time().unscaledDeltaTime())))
        co_await engine::nextFrame();

    bool needUpdate = false;
    std::string version;
    if (www.timedOut()) {
        Console::warning("Version check: the store did not answer in time");
    } else if (www.request().hasError()) {
        Console::warning("Version check: " + www.request().error());
    } else if (auto found = parseStoreVersion(www.request().text()); !found || trim(*found).empty()) {
        Console::warning("Version check: no version on the store listing");
    } else if (!isAlreadyCheck(maxCheckCount, *found)) {
        const std::string_view storeVersion = trim(*found);
        if (storeVersion != trim(engine::Platform::applicationVersion())) {
            needUpdate = true;
            version = *found;
        }
    }
    www.dispose();
    // Runs after dispose(); `version` is a separate string, so it doesn't depend on the request.
    if (callback) callback(needUpdate, version);
}

} // namespace tidalo
