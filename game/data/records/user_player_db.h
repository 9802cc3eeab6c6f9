#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "game/data/database/database.h"
#include "game/data/records/insertion_map.h"

namespace tidalo {

class RecordTables;

// The fish the player owns, their ability levels and their per-fish achievement progress.
class UserPlayerDB final : public UserDatabase {
public:
    struct Achieve {
        bool rewarded = false;
        bool operator==(const Achieve&) const = default;
    };
    struct AchieveTrack {
        float curAchieveValue = 0;
        InsertionMap<int32_t, Achieve> achieves;
        bool operator==(const AchieveTrack&) const = default;
    };
    struct Player {
        int32_t abilityId = 0;
        bool acquired = false;
        InsertionMap<int32_t, AchieveTrack> achieveTracks;
        bool operator==(const Player&) const = default;
    };
    using Tracks = InsertionMap<int32_t, AchieveTrack>;
    using Achieves = InsertionMap<int32_t, Achieve>;

    // Told the fish after it is bought, upgraded or has an achievement reward taken (the badges
    // re-check then); run progress is not told.
    using ChangeListener = std::function<void(int32_t playerId)>;
    static void setChangeListener(ChangeListener listener);

    UserPlayerDB() { constructor(); }

    // The default fish, and an entry (or missing tracks and steps) for every fish row.
    void constructorArray() override;

    int32_t curPlayerId() const { return m_curPlayerId; }
    const InsertionMap<int32_t, Player>& players() const { return m_players; }

    void equip(int32_t playerId);
    void acquire(int32_t playerId);
    bool isAcquired(int32_t playerId) const;
    int32_t getAbilityId(int32_t playerId) const;
    void upgradeAbility(int32_t playerId);
    bool isMaxAbility(int32_t playerId) const;

    // Best-ever value (distance, score).
    void setAchieveValue(int32_t playerId, int32_t trackId, float value);
    // Lifetime sum (gems).
    void increaseAchieveValue(int32_t playerId, int32_t trackId, float value);
    // The first step neither rewarded nor reached; 0 when there is none.
    int32_t getCurrentAchieveId(int32_t playerId, int32_t trackId) const;
    bool canReward(int32_t playerId, int32_t trackId, int32_t achieveId) const;
    bool canReward(int32_t playerId, int32_t trackId) const;
    bool canReward(int32_t playerId) const;
    bool canReward() const;
    bool isRewarded(int32_t playerId, int32_t trackId, int32_t achieveId) const;
    void reward(int32_t playerId, int32_t trackId, int32_t achieveId);
    const AchieveTrack* getAchieveTrack(int32_t playerId, int32_t trackId) const;
    const Achieve* getAchieve(int32_t playerId, int32_t trackId, int32_t achieveId) const;
    // Rewarded steps as a percentage of the track's steps; 0 for a track without steps.
    float getAchieveTrackCompleteRate(int32_t playerId, int32_t trackId) const;
    // Empty for unknown entries.
    const Tracks& getAchieveTrackEnumerator(int32_t playerId) const;
    const Achieves& getAchieveEnumerator(int32_t playerId, int32_t trackId) const;

    void readJson(const RecordJson& json) override;
    std::unique_ptr<Database> createEmpty() const override { return std::make_unique<UserPlayerDB>(); }

protected:
    void writeJson(engine::JsonWriter& json) const override;

private:
    // After a load: values the tables do not allow are brought to the nearest valid one (one warning).
    void repairStoredValues(const RecordTables& tables);
    static void changed(int32_t playerId);
    AchieveTrack* findTrack(int32_t playerId, int32_t trackId);
    const AchieveTrack* findTrack(int32_t playerId, int32_t trackId) const;
    static bool isReached(const AchieveTrack& track, int32_t achieveId);
    static bool canReward(const AchieveTrack& track);

    int32_t m_curPlayerId = 0;
    InsertionMap<int32_t, Player> m_players;
};

} // namespace tidalo
