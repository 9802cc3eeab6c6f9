#pragma once

#include <string>

namespace tidalo {

// Hands addresses to the system through the engine's URL opener.
struct ApplicationHelper {
    // Opens the store's page of `packageName` (the listing address of the settings). This desktop
    // build has no store app, so the page opens in the browser. Refused for a name that isn't a
    // package identifier.
    static bool openMarket(const std::string& packageName);
    static bool openUrl(const std::string& url);
    // Letters, digits, '_' and '.', as package identifiers are written.
    static bool isPackageName(const std::string& packageName);
};

} // namespace tidalo
