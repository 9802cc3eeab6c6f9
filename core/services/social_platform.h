#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "engine/object.h"

namespace varnik {

// One player as a sign-in service knows them.
class SocialUser {
public:
    enum class ePlatform : int {
        None = 0,
        Guest = 1,
        FaceBook = 2,
        Google = 3,
        Apple = 4,
        Twitter = 5,
        Line = 6
    };

    SocialUser() = default;
    SocialUser(ePlatform platform, std::string id, std::string name, std::string imageUrl, bool isBot)
        : m_platform(platform), m_id(std::move(id)), m_name(std::move(name)), m_imageUrl(std::move(imageUrl)),
          m_isBot(isBot) {}

    ePlatform platform() const { return m_platform; }
    const std::string& id() const { return m_id; }
    const std::string& name() const { return m_name; }
    const std::string& imageUrl() const { return m_imageUrl; }
    bool isBot() const { return m_isBot; }

private:
    ePlatform m_platform = ePlatform::Guest;
    std::string m_id;
    std::string m_name;
    std::string m_imageUrl;
    bool m_isBot = false;
};

// A sign-in service. Subclasses answer for one platform; the base is "no platform".
class SocialPlatform : public engine::Behaviour {
public:
    using ePlatform = SocialUser::ePlatform;
    using InitCallback = std::function<void(bool isInitialized, bool isLoggedIn)>;
    using LoginCallback = std::function<void(bool success, const std::string& error)>;
    using FriendsCallback = std::function<void(const std::vector<SocialUser>& friends)>;

    virtual ePlatform type() const { return ePlatform::None; }
    virtual bool isLoggedIn() const { return false; }
    virtual bool isInitialized() const { return false; }

    // Keeps the callback; starts the platform when it is not up yet, else answers at once.
    virtual void initialize(InitCallback callback);
    virtual void initPlatform() {}
    virtual void login(LoginCallback callback) { m_loginCallback = std::move(callback); }
    virtual void logout() {}
    virtual void getFriends(int limitCount, FriendsCallback callback) {
        if (callback) callback({});
    }
    virtual void getInvatableFriends(FriendsCallback callback) {
        if (callback) callback({});
    }

    const SocialUser& user() const { return m_user; }

protected:
    SocialUser m_user;
    std::vector<std::string> m_friendNames;
    std::vector<SocialUser> m_friends;
    InitCallback m_initCallback;
    LoginCallback m_loginCallback;
};

// Shared by the play-games and game-centre platforms: sign-in through the engine's saved-game
// service. A failed sign-in leaves a guest user with a random eight-digit id.
class SocialGoogleApple : public SocialPlatform {
public:
    bool isLoggedIn() const override;
    void login(LoginCallback callback) override;
    virtual std::string getUserImageUrl() const;

    // Forwarded to the platform's social interface, which this build does not have.
    void showLeaderboardUI() {}
    void showAchievementsUI() {}
    void setAchievement(const std::string& id, double progress, std::function<void(bool)> callback) {
        if (callback) callback(false);
    }
    void setLeaderboard(long score, const std::string& board, std::function<void(bool)> callback) {
        if (callback) callback(false);
    }

    // A guest id: a decimal number from 10000000 to 99999999.
    static std::string randomGuestId();
};

class SocialGoogle : public SocialGoogleApple {
public:
    ePlatform type() const override { return ePlatform::Google; }
};

class SocialApple : public SocialGoogleApple {
public:
    ePlatform type() const override { return ePlatform::Apple; }
};

class SocialTwitter : public SocialGoogleApple {
public:
    ePlatform type() const override { return ePlatform::Twitter; }
};

// The social-network platform: every operation only keeps its callback.
class SocialFaceBook : public SocialPlatform {
public:
    using UserCallback = std::function<void(const SocialUser&)>;

    ePlatform type() const override { return ePlatform::FaceBook; }
    void login(LoginCallback callback) override { m_loginCallback = std::move(callback); }
    void getUser(UserCallback callback) { m_userCallback = std::move(callback); }
    void getPofilePhoto(std::function<void()> callback) { m_photoCallback = std::move(callback); }
    void getFriends(int limitCount, FriendsCallback callback) override {
        m_friendsCallback = std::move(callback);
    }
    void getInvatableFriends(FriendsCallback callback) override { m_friendsCallback = std::move(callback); }

private:
    UserCallback m_userCallback;
    std::function<void()> m_photoCallback;
    FriendsCallback m_friendsCallback;
};

} // namespace varnik
