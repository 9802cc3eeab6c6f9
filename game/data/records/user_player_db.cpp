/*
 * Keeps one entry per fish with its ownership, ability and achievement progress, shaped by the
 * record tables. constructorArray fills in what the tables list and then has repairStoredValues
 * mend what they do not allow, while readJson and writeJson carry the same tree from and to the
 * save. The mutators find their entry first, return without saving when there is none, and
 * otherwise change memory, then save. A purchase, an upgrade or a taken reward ends by calling the
 * change listener, which is shared by the whole class.
 */
#include "game/data/records/user_player_db.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "core/console.h"
#include "game/data/database/record_json.h"
#include "game/data/records/record_tables.h"

namespace tidalo {
namespace {
UserPlayerDB::AchieveTrack newTrack(const RecordTables& tables, int32_t trackId) {
    UserPlayerDB::AchieveTrack track;
    for (int32_t stepId : tables.stepIds(trackId))
        track.achieves.tryEmplace(stepId, {});
    return track;
}

// A value that is not finite would be written as null and make the whole file unreadable.
bool isUsable(float value, const char* what) {
    if (std::isfinite(value)) return true;
    varnik::Console::error(std::string("UserPlayerDB.") + what + ": ignored a value that is not finite");
    return false;
}
} // namespace

// Works on an empty record and on a loaded one alike, because tryEmplace only adds what is not
// there yet. Loaded progress therefore survives, and rows added to the tables since the save gain
// entries.
void UserPlayerDB::constructorArray() {
    const RecordTables& tables = RecordTables::current();
    const int32_t defaultId = tables.defaultPlayerId();
    if (m_curPlayerId <= 0) m_curPlayerId = defaultId;
    const std::vector<int32_t> trackIds = tables.trackIds();
    for (const RecordTables::Player& row : tables.players()) {
        if (Player* player = m_players.find(row.id)) {
            for (int32_t trackId : trackIds) {
                // A track just added already has its steps from newTrack; the loop after it
                // matters for a loaded track, which may lack steps the table now lists.
                AchieveTrack& track = player->achieveTracks.tryEmplace(trackId, newTrack(tables, trackId));
                for (int32_t stepId : tables.stepIds(trackId))
                    track.achieves.tryEmplace(stepId, {});
            }
            continue;
        }
        Player player{row.startAbilityLinkId, row.id == defaultId, {}};
        for (int32_t trackId : trackIds)
            player.achieveTracks.tryEmplace(trackId, newTrack(tables, trackId));
        m_players.tryEmplace(row.id, std::move(player));
    }
    // A fish the table no longer has (or never had) would leave the game without a fish.
    if (!tables.player(m_curPlayerId) && m_curPlayerId != defaultId) {
        varnik::Console::warning("UserPlayerDB: the current fish {0} is not in the fish table; using "
                                 "the default fish {1}",
                                 m_curPlayerId, defaultId);
        m_curPlayerId = defaultId;
    }
    // Comes last: the repair looks up the entry of the current fish, so both the id and the
    // entries have to be settled by now.
    repairStoredValues(tables);
}

// Counts each mend for the single warning at the end. The order matters: the default fish is made
// owned before the current fish is checked, and unknown tracks are dropped before the rest are
// walked. Nothing is saved here.
void UserPlayerDB::repairStoredValues(const RecordTables& tables) {
    const int32_t defaultId = tables.defaultPlayerId();
    const std::vector<int32_t> trackIds = tables.trackIds();
    auto known = [](const std::vector<int32_t>& ids, int32_t id) {
        return std::find(ids.begin(), ids.end(), id) != ids.end();
    };
    size_t repaired = 0;
    for (auto& [playerId, player] : m_players) {
        const auto row = tables.player(playerId);
        // A fish whose row is gone is left untouched, so its progress is still there if the row
        // returns.
        if (!row) continue;
        if (playerId == defaultId && !player.acquired) {
            player.acquired = true; // the default fish is always owned
            ++repaired;
        }
        // Swaps the ability only when the row's start ability is itself known; otherwise one
        // unknown id would replace another.
        if (!tables.ability(player.abilityId) && tables.ability(row->startAbilityLinkId)) {
            player.abilityId = row->startAbilityLinkId;
            ++repaired;
        }
        // With no track rows (tables that did not load) nothing can be told unknown.
        if (!trackIds.empty())
            repaired += player.achieveTracks.eraseIf(
                [&](int32_t trackId, const AchieveTrack&) { return !known(trackIds, trackId); });
        for (auto& [trackId, track] : player.achieveTracks) {
            // Written as a negated >= so that NaN, which fails every ordering comparison, is reset
            // to 0 along with negative values.
            if (!(track.curAchieveValue >= 0)) {
                track.curAchieveValue = 0;
                ++repaired;
            }
            const std::vector<int32_t> stepIds = tables.stepIds(trackId);
            if (!stepIds.empty())
                repaired += track.achieves.eraseIf(
                    [&](int32_t stepId, const Achieve&) { return !known(stepIds, stepId); });
        }
    }
    const Player* current = m_players.find(m_curPlayerId);
    if (current && !current->acquired && m_curPlayerId != defaultId) {
        m_curPlayerId = defaultId; // a fish that is not owned is never played
        ++repaired;
    }
    if (repaired > 0)
        varnik::Console::warning("UserPlayerDB: {0} stored values the tables do not allow (a fish not owned, "
                                 "an unknown ability or achievement, a negative progress) were repaired",
                                 repaired);
}

namespace {
UserPlayerDB::ChangeListener& changeListener() {
    // A function-local static is built on first use, so a listener can be set even while other
    // statics are still being initialised.
    static UserPlayerDB::ChangeListener listener;
    return listener;
}
} // namespace

void UserPlayerDB::setChangeListener(ChangeListener listener) {
    changeListener() = std::move(listener);
}

void UserPlayerDB::changed(int32_t playerId) {
    // Calling an empty std::function throws std::bad_function_call, hence the test.
    if (changeListener()) changeListener()(playerId);
}

void UserPlayerDB::equip(int32_t playerId) {
    if (!m_players.contains(playerId)) return;
    m_curPlayerId = playerId;
    save();
}

void UserPlayerDB::acquire(int32_t playerId) {
    Player* player = m_players.find(playerId);
    if (!player) return;
    player->acquired = true;
    // Save and listener come after the flag, so the file and whoever re-checks in the callback
    // both see the fish as owned.
    save();
    changed(playerId);
}

bool UserPlayerDB::isAcquired(int32_t playerId) const {
    const Player* player = m_players.find(playerId);
    return player && player->acquired;
}

int32_t UserPlayerDB::getAbilityId(int32_t playerId) const {
    const Player* player = m_players.find(playerId);
    return player ? player->abilityId : 0;
}

void UserPlayerDB::upgradeAbility(int32_t playerId) {
    Player* player = m_players.find(playerId);
    if (!player) return;
    const auto next = RecordTables::current().nextAbility(player->abilityId);
    if (!next) return;
    player->abilityId = next->id;
    save();
    changed(playerId);
}

bool UserPlayerDB::isMaxAbility(int32_t playerId) const {
    // Asks the same question as upgradeAbility, so true means an upgrade would do nothing.
    return !RecordTables::current().nextAbility(getAbilityId(playerId));
}

UserPlayerDB::AchieveTrack* UserPlayerDB::findTrack(int32_t playerId, int32_t trackId) {
    Player* player = m_players.find(playerId);
    return player ? player->achieveTracks.find(trackId) : nullptr;
}

const UserPlayerDB::AchieveTrack* UserPlayerDB::findTrack(int32_t playerId, int32_t trackId) const {
    // The cast lets both overloads share one lookup, which must therefore stay free of changes to
    // the record; the result is const again on return.
    return const_cast<UserPlayerDB*>(this)->findTrack(playerId, trackId);
}

void UserPlayerDB::setAchieveValue(int32_t playerId, int32_t trackId, float value) {
    AchieveTrack* track = findTrack(playerId, trackId);
    if (!track || !isUsable(value, "setAchieveValue")) return;
    // Only a larger value is kept: with 120 stored, 90 leaves 120 and 150 replaces it.
    if (value > track->curAchieveValue) track->curAchieveValue = value;
    save();
}

void UserPlayerDB::increaseAchieveValue(int32_t playerId, int32_t trackId, float value) {
    AchieveTrack* track = findTrack(playerId, trackId);
    // The sum is tested as well as the value, because two finite floats can overflow: 3e38 + 3e38
    // is beyond the largest float, about 3.4e38, and becomes infinity.
    if (!track || !isUsable(value, "increaseAchieveValue") ||
        !isUsable(track->curAchieveValue + value, "increaseAchieveValue"))
        return;
    track->curAchieveValue += value;
    save();
}

bool UserPlayerDB::isReached(const AchieveTrack& track, int32_t achieveId) {
    // A step whose row left the tables can't be reached: its target is unknown.
    const auto step = RecordTables::current().step(achieveId);
    // Meeting the target is enough: with an achieveArg of 100, a value of 100 is reached and 99.5
    // is not.
    return step && track.curAchieveValue >= static_cast<float>(step->achieveArg);
}

// Steps are taken in the map's order and passed over once reached, even if their reward is still
// waiting. With targets 100, 200 and 300 and a value of 250, the first two are skipped and the
// third is returned.
int32_t UserPlayerDB::getCurrentAchieveId(int32_t playerId, int32_t trackId) const {
    const AchieveTrack* track = findTrack(playerId, trackId);
    if (!track) return 0;
    for (const auto& [id, achieve] : track->achieves)
        if (!achieve.rewarded && !isReached(*track, id)) return id;
    return 0;
}

bool UserPlayerDB::canReward(int32_t playerId, int32_t trackId, int32_t achieveId) const {
    const AchieveTrack* track = findTrack(playerId, trackId);
    const Achieve* achieve = track ? track->achieves.find(achieveId) : nullptr;
    return achieve && !achieve->rewarded && isReached(*track, achieveId);
}

// The wider overloads all come down to this one: the track overload finds a track for it, the fish
// overload runs it on each track until one answers true, and the last asks fish by fish.
bool UserPlayerDB::canReward(const AchieveTrack& track) {
    for (const auto& [id, achieve] : track.achieves)
        if (!achieve.rewarded && isReached(track, id)) return true;
    return false;
}

bool UserPlayerDB::canReward(int32_t playerId, int32_t trackId) const {
    const AchieveTrack* track = findTrack(playerId, trackId);
    return track && canReward(*track);
}

bool UserPlayerDB::canReward(int32_t playerId) const {
    const Player* player = m_players.find(playerId);
    if (!player) return false;
    for (const auto& [id, track] : player->achieveTracks)
        if (canReward(track)) return true;
    return false;
}

bool UserPlayerDB::canReward() const {
    for (const auto& [id, player] : m_players)
        if (canReward(id)) return true;
    return false;
}

bool UserPlayerDB::isRewarded(int32_t playerId, int32_t trackId, int32_t achieveId) const {
    const Achieve* achieve = getAchieve(playerId, trackId, achieveId);
    return achieve && achieve->rewarded;
}

// Only marks the step as taken. It neither tests canReward nor hands anything out, so both are up
// to the caller.
void UserPlayerDB::reward(int32_t playerId, int32_t trackId, int32_t achieveId) {
    AchieveTrack* track = findTrack(playerId, trackId);
    Achieve* achieve = track ? track->achieves.find(achieveId) : nullptr;
    if (!achieve) return;
    achieve->rewarded = true;
    save();
    changed(playerId);
}

const UserPlayerDB::AchieveTrack* UserPlayerDB::getAchieveTrack(int32_t playerId, int32_t trackId) const {
    return findTrack(playerId, trackId);
}

const UserPlayerDB::Achieve* UserPlayerDB::getAchieve(int32_t playerId, int32_t trackId,
                                                      int32_t achieveId) const {
    const AchieveTrack* track = findTrack(playerId, trackId);
    return track ? track->achieves.find(achieveId) : nullptr;
}

// Counts rewarded steps, not reached ones: 2 rewarded of 5 gives 2 / 5 * 100 = 40. The casts keep
// the division from being cut to a whole number, and the empty test keeps it from dividing by 0.
float UserPlayerDB::getAchieveTrackCompleteRate(int32_t playerId, int32_t trackId) const {
    const AchieveTrack* track = findTrack(playerId, trackId);
    if (!track || track->achieves.empty()) return 0;
    int rewarded = 0;
    for (const auto& [id, achieve] : track->achieves)
        rewarded += achieve.rewarded ? 1 : 0;
    return static_cast<float>(rewarded) / static_cast<float>(track->achieves.size()) * 100.0f;
}

const UserPlayerDB::Tracks& UserPlayerDB::getAchieveTrackEnumerator(int32_t playerId) const {
    // Static, so that the returned reference stays valid when the fish is unknown; otherwise the
    // reference leads into this record.
    static const Tracks empty;
    const Player* player = m_players.find(playerId);
    return player ? player->achieveTracks : empty;
}

const UserPlayerDB::Achieves& UserPlayerDB::getAchieveEnumerator(int32_t playerId, int32_t trackId) const {
    static const Achieves empty;
    const AchieveTrack* track = findTrack(playerId, trackId);
    return track ? track->achieves : empty;
}

// Builds each player and track in a local and stores it only after its children are read, so an
// exception midway leaves no half-read player in m_players, though players read before it stay.
// Tracks and steps the save lacks are added by constructorArray.
void UserPlayerDB::readJson(const RecordJson& json) {
    recordjson::read(json, "curPlayerId", m_curPlayerId);
    const RecordJson* players = recordjson::object(json, "players");
    if (!players) return;
    for (const auto& [playerKey, playerJson] : players->items()) {
        recordjson::requireObject(playerJson, "a player");
        Player player;
        recordjson::read(playerJson, "abilityId", player.abilityId);
        recordjson::read(playerJson, "acquired", player.acquired);
        if (const RecordJson* tracks = recordjson::object(playerJson, "achieveTracks")) {
            for (const auto& [trackKey, trackJson] : tracks->items()) {
                recordjson::requireObject(trackJson, "an achievement track");
                AchieveTrack track;
                recordjson::read(trackJson, "curAchieveValue", track.curAchieveValue);
                if (const RecordJson* achieves = recordjson::object(trackJson, "achieves")) {
                    for (const auto& [achieveKey, achieveJson] : achieves->items()) {
                        recordjson::requireObject(achieveJson, "an achievement");
                        Achieve achieve;
                        recordjson::read(achieveJson, "rewarded", achieve.rewarded);
                        track.achieves.assign(recordjson::key(achieveKey, "\"achieves\""), achieve);
                    }
                }
                player.achieveTracks.assign(recordjson::key(trackKey, "\"achieveTracks\""), std::move(track));
            }
        }
        m_players.assign(recordjson::key(playerKey, "\"players\""), std::move(player));
    }
}

// Must mirror readJson name for name: the nesting is players, fish id, achieveTracks, track id,
// achieves, step id, and each level opened here needs its own endObject.
void UserPlayerDB::writeJson(engine::JsonWriter& json) const {
    json.key("curPlayerId");
    json.value(m_curPlayerId);
    json.key("players");
    json.beginObject();
    for (const auto& [playerId, player] : m_players) {
        json.key(playerId);
        json.beginObject();
        json.key("abilityId");
        json.value(player.abilityId);
        json.key("acquired");
        json.value(player.acquired);
        json.key("achieveTracks");
        json.beginObject();
        for (const auto& [trackId, track] : player.achieveTracks) {
            json.key(trackId);
            json.beginObject();
            json.key("curAchieveValue");
            recordjson::write(json, track.curAchieveValue);
            json.key("achieves");
            json.beginObject();
            for (const auto& [achieveId, achieve] : track.achieves) {
                json.key(achieveId);
                json.beginObject();
                json.key("rewarded");
                json.value(achieve.rewarded);
                json.endObject();
            }
            json.endObject();
            json.endObject();
        }
        json.endObject();
        json.endObject();
    }
    json.endObject();
}

} // namespace tidalo
