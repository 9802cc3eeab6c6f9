#include <emscripten.h>

#include "engine/log.h"
#include "engine/services/url_opener.h"

// The script's arguments are named $0, $1, ... by the browser compiler's inline script.
#pragma clang diagnostic ignored "-Wdollar-in-identifier-extension"

namespace engine::detail {

// A new browsing context with no way back to the game's page.
bool handToSystemOpener(const std::string& url) {
    const int opened = EM_ASM_INT(
        {
            try {
                window.open(UTF8ToString($0), '_blank', 'noopener');
                return 1;
            } catch (e) {
                return 0;
            }
        },
        url.c_str());
    if (!opened) Log::error("UrlOpener: the browser refused to open " + url);
    return opened != 0;
}

} // namespace engine::detail
