#include <emscripten.h>

#include <string>

#include "engine/log.h"
#include "engine/persistent_storage.h"

// The page mounts the data folder (/data) on the browser's IndexedDB storage before the game
// starts (web/pre.js) and reads it back from there. Every atomic write below it is written
// through at once; a write that lands while one is under way is carried by the next round.
namespace engine {
namespace {
constexpr const char* kMount = "/data";
bool g_storageRefusedLogged = false;
} // namespace

void persistentFileWritten(const std::filesystem::path& path) {
    const std::string& text = path.native();
    if (text.compare(0, 5, kMount) != 0 || (text.size() > 5 && text[5] != '/')) return;
    EM_ASM({
        if (typeof Module.tidaloStorageFlush == 'function') Module.tidaloStorageFlush();
    });
}

} // namespace engine

// The page reports how a write-through ended; a refusal (storage full, private mode) is logged
// once and the game plays on with what it keeps in memory.
extern "C" EMSCRIPTEN_KEEPALIVE void tidalo_web_storage_synced(int ok, const char* reason) {
    if (ok) return;
    if (engine::g_storageRefusedLogged) return;
    engine::g_storageRefusedLogged = true;
    engine::Log::error(std::string("Storage: the browser does not keep the saves (") +
                       (reason ? reason : "") + "); this session plays on without them");
}
