/*
 * Opens web addresses and store pages through the engine's URL opener. openMarket first checks the
 * package name and then puts it into the listing address, while openUrl passes its address on as
 * given.
 */
#include "game/data/version/application_helper.h"

#include <algorithm>

#include "core/console.h"
#include "core/text_format.h"
#include "engine/services/url_opener.h"
#include "game/flow/settings.h"

namespace tidalo {

bool ApplicationHelper::isPackageName(const std::string& packageName) {
    // Empty names need this test, as all_of returns true for an empty range.
    if (packageName.empty() || packageName.size() > 255) return false;
    return std::all_of(packageName.begin(), packageName.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
               c == '.';
    });
}

bool ApplicationHelper::openMarket(const std::string& packageName) {
    // Checked before formatting, so characters such as '&', '/' or a space don't reach the
    // address.
    if (!isPackageName(packageName)) {
        varnik::Console::warning("openMarket: \"" + packageName + "\" is not a package identifier");
        return false;
    }
    return engine::UrlOpener::open(varnik::format(GameSettings::get().app.storeListingUrl, packageName));
}

bool ApplicationHelper::openUrl(const std::string& url) {
    return engine::UrlOpener::open(url);
}

} // namespace tidalo
