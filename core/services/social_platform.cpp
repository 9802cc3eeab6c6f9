/*
 * Implements platform start-up and the shared sign-in over the engine's saved-game service. A
 * login stores its callback, asks the service to authenticate, and fills in the user before the
 * callback runs, so the callback can read the finished user. Login state is asked of the service
 * each time and not stored here.
 */
#include "core/services/social_platform.h"

#include <random>

#include "core/console.h"
#include "engine/services/saved_game_service.h"

namespace varnik {

void SocialPlatform::initialize(InitCallback callback) {
    m_initCallback = std::move(callback);
    if (!isInitialized()) {
        initPlatform();
        return;
    }
    if (m_initCallback) m_initCallback(true, isLoggedIn());
}

bool SocialGoogleApple::isLoggedIn() const {
    return engine::SavedGameService::current().isAuthenticated();
}

std::string SocialGoogleApple::getUserImageUrl() const {
    return engine::SavedGameService::current().localPlayer().imageUrl;
}

// The generator is static and seeded once, so successive ids come from one random sequence. Ids
// are not checked for duplicates.
std::string SocialGoogleApple::randomGuestId() {
    static std::mt19937 generator{std::random_device{}()};
    std::uniform_int_distribution<int> digits(10000000, 99999999);
    return std::to_string(digits(generator));
}

void SocialGoogleApple::login(LoginCallback callback) {
    m_loginCallback = std::move(callback);
    // The answer may arrive after this component is gone, so the lambda holds a checked reference
    // instead of a plain this.
    engine::Ref<SocialGoogleApple> self(this);
    engine::SavedGameService::current().authenticate([self](bool success, const std::string& error) {
        SocialGoogleApple* platform = self.get();
        if (!platform) return;
        if (success) {
            const engine::SavedGamePlayer player = engine::SavedGameService::current().localPlayer();
            platform->m_user =
                SocialUser{platform->type(), player.id, player.name, platform->getUserImageUrl(), false};
        } else {
            Console::warning("Sign-in failed: " + error);
            platform->m_user = SocialUser{ePlatform::Guest, randomGuestId(), "Guest", "", false};
        }
        if (platform->m_loginCallback) platform->m_loginCallback(success, success ? std::string() : error);
    });
}

} // namespace varnik
