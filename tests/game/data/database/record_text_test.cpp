// The stored text of every record kind, held against the ordered JSON document the records were
// stored as before they wrote their text themselves.
#include <fstream>
#include <functional>
#include <limits>
#include <string>

#include "game/data/database/record_json.h"
#include "game/data/records/user_info_db.h"
#include "game/data/records/user_item_db.h"
#include "game/data/records/user_player_db.h"
#include "game/data/records/user_setting_db.h"
#include "tests/game/data/database/user_db_fixture.h"

using namespace tidalo;
using tidalo::testing::UserDbTest;

namespace {
// The documents as they were built member by member, from the records' public state.
RecordJson documentOf(const UserPlayerDB& db) {
    // Members are added in the order they have in the stored text, since RecordJson keeps that
    // order and the texts are compared as strings. A member added to a record needs its place here
    // too.
    RecordJson json = RecordJson::object();
    json["curPlayerId"] = db.curPlayerId();
    RecordJson players = RecordJson::object();
    // Entries follow the order in which the record hands them out, with the number ids turned into
    // text keys.
    for (const auto& [playerId, player] : db.players()) {
        RecordJson tracks = RecordJson::object();
        for (const auto& [trackId, track] : player.achieveTracks) {
            RecordJson achieves = RecordJson::object();
            for (const auto& [achieveId, achieve] : track.achieves)
                achieves[std::to_string(achieveId)] = {{"rewarded", achieve.rewarded}};
            // number() keeps the short text of the float. A float stored directly would widen to a
            // double, and 0.1 would come out as 0.10000000149011612.
            tracks[std::to_string(trackId)] = {{"curAchieveValue", recordjson::number(track.curAchieveValue)},
                                               {"achieves", std::move(achieves)}};
        }
        players[std::to_string(playerId)] = {{"abilityId", player.abilityId},
                                             {"acquired", player.acquired},
                                             {"achieveTracks", std::move(tracks)}};
    }
    json["players"] = std::move(players);
    // Written as a constant, so the text must say true whatever state the record is in.
    json["isInitialized"] = true;
    return json;
}
// The id appears twice, as the key and as itemId; the two come from different places and are not
// compared here.
RecordJson documentOf(const UserItemDB& db) {
    RecordJson items = RecordJson::object();
    for (const auto& [id, item] : db.items())
        items[std::to_string(id)] = {{"itemId", item.itemId}, {"count", item.count}};
    return {{"items", std::move(items)}, {"isInitialized", true}};
}
// The language is stored as the number of its enum value, so renumbering the enum would change the
// meaning of stored files.
RecordJson documentOf(const UserSettingDB& db) {
    return {{"isActiveBgm", db.isActiveBgm()},
            {"isActiveSE", db.isActiveSE()},
            {"isActiveVibration", db.isActiveVibration()},
            {"isReduceMotion", db.isReduceMotion()},
            {"language", static_cast<int32_t>(db.language())},
            {"isInitialized", true}};
}
RecordJson documentOf(const UserInfoDB& db) {
    return {{"isNoAds", db.isNoAds()}, {"isAskReview", db.isAskReview()}, {"isInitialized", true}};
}

// Reads the JSON into a fresh record and demands the same text from three sides: writeText(), the
// document built above and toJson(). The documentOf() overload is chosen by the record type, so a
// new kind needs its own.
template <class Db> std::string textOf(const char* json) {
    Db db;
    db.readJson(RecordJson::parse(json));
    // The buffer starts filled to prove that writeText() replaces what it holds; appending would
    // fail the next comparison.
    std::string text = "left over from an earlier save";
    EXPECT_TRUE(db.writeText(text));
    EXPECT_EQ(text, documentOf(db).dump());
    EXPECT_EQ(db.toJson().dump(), text);
    return text;
}

// The fish record of the small tables, with some progress, exactly as it was stored.
const char* const kStoredPlayer =
    R"({"curPlayerId":2,"players":{"1":{"abilityId":102,"acquired":true,"achieveTracks":{)"
    R"("1":{"curAchieveValue":1234.5,"achieves":{"101":{"rewarded":true},"102":{"rewarded":false},)"
    R"("103":{"rewarded":false},"104":{"rewarded":false}}},)"
    R"("2":{"curAchieveValue":0.1,"achieves":{"201":{"rewarded":false},"202":{"rewarded":false}}},)"
    R"("3":{"curAchieveValue":1e-07,"achieves":{"301":{"rewarded":false}}}}},)"
    R"("2":{"abilityId":201,"acquired":true,"achieveTracks":{)"
    R"("1":{"curAchieveValue":3.4028235e+38,"achieves":{"101":{"rewarded":false},"102":{"rewarded":false},)"
    R"("103":{"rewarded":false},"104":{"rewarded":false}}},)"
    R"("2":{"curAchieveValue":0.0,"achieves":{"201":{"rewarded":false},"202":{"rewarded":false}}},)"
    R"("3":{"curAchieveValue":2000.0,"achieves":{"301":{"rewarded":true}}}}}},"isInitialized":true})";
} // namespace

TEST_F(UserDbTest, EveryRecordKindWritesTheTextItsDocumentDumped) {
    struct Case {
        const char* name;
        // A function and not a finished string, so that the checks inside textOf() run in the loop
        // below, where SCOPED_TRACE names the case.
        std::function<std::string()> text;
    };
    const Case cases[] = {
        {"fish with awkward floats and ints",
         [] {
             // The values sit where number text tends to go wrong: the lowest int32, negative ids,
             // a negative zero and exponents. 16777217 is one above 2 to the power 24 and has no
             // float of its own, so it is held as 16777216. Tracks without an achieves member are
             // read as well.
             return textOf<UserPlayerDB>(
                 R"({"curPlayerId":-5,"players":{"-3":{"abilityId":-2147483648,"acquired":true,"achieveTracks":{)"
                 R"("1":{"curAchieveValue":0.1,"achieves":{"7":{"rewarded":true},"-8":{"rewarded":false}}},)"
                 R"("2":{"curAchieveValue":1e-7,"achieves":{}},"3":{"curAchieveValue":3.4028234e38},)"
                 R"("4":{"curAchieveValue":-1.5e-30},"5":{"curAchieveValue":16777217},)"
                 R"("6":{"curAchieveValue":-0.0},"7":{"curAchieveValue":0.3333333333}}},)"
                 R"("2147483647":{"abilityId":0,"acquired":false,"achieveTracks":{}}}})");
         }},
        {"fish with no players", [] { return textOf<UserPlayerDB>(R"({"players":{}})"); }},
        {"items at the int32 limits",
         [] {
             // The entry for item 7 has no itemId, so reading has to cope with a missing member as
             // well as with both int32 limits.
             return textOf<UserItemDB>(
                 R"({"items":{"-2147483648":{"itemId":-2147483648,"count":2147483647},"7":{"count":0}}})");
         }},
        {"no items", [] { return textOf<UserItemDB>(R"({"items":{}})"); }},
        {"settings", [] { return textOf<UserSettingDB>(R"({"isActiveSE":false,"language":2})"); }},
        {"info", [] { return textOf<UserInfoDB>(R"({"isNoAds":true})"); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string text = c.text();
        // Parsing and dumping must give the same characters, which holds the hand-written text to
        // valid JSON with the library's own spacing, member order and number form.
        EXPECT_EQ(RecordJson::parse(text).dump(), text);
    }
    // The shortest float text, not the double's: 0.1f is not written as 0.10000000149011612.
    EXPECT_NE(textOf<UserPlayerDB>(R"({"players":{"1":{"achieveTracks":{"1":{"curAchieveValue":0.1}}}}})")
                  .find(R"("curAchieveValue":0.1,)"),
              std::string::npos);
}

// Files as they were stored load, and are stored again byte for byte.
TEST_F(UserDbTest, FilesStoredEarlierLoadAndAreStoredAgainUnchanged) {
    // The item ids are not in numeric order (1, 101, 102, 3). The comparison is by bytes, so that
    // order has to survive loading and saving.
    const std::pair<eDB, std::string> stored[] = {
        {eDB::Setting,
         R"({"isActiveBgm":false,"isActiveSE":true,"isActiveVibration":false,"isReduceMotion":true,"language":0,"isInitialized":true})"},
        {eDB::Info, R"({"isNoAds":true,"isAskReview":false,"isInitialized":true})"},
        {eDB::Item, R"({"items":{"1":{"itemId":1,"count":999},"101":{"itemId":101,"count":0},)"
                    R"("102":{"itemId":102,"count":1},"3":{"itemId":3,"count":0}},"isInitialized":true})"},
        {eDB::Player, kStoredPlayer},
    };
    // Each temporary stream is closed at the end of its statement, so the files are complete
    // before start() and loadAllDB() run.
    for (const auto& [key, json] : stored)
        std::ofstream(file(key), std::ios::binary | std::ios::trunc) << encrypt(json);
    UserDatabaseManager& m = start();
    m.loadAllDB();
    const auto* players = DBHelper::getDB<UserPlayerDB>(eDB::Player);
    EXPECT_EQ(players->curPlayerId(), 2);
    // The floats are compared exactly, without a tolerance: the short text 0.1 has to give back
    // the very float that was written.
    EXPECT_EQ(players->getAchieveTrack(1, 2)->curAchieveValue, 0.1f);
    EXPECT_EQ(players->getAchieveTrack(1, 3)->curAchieveValue, 1e-7f);
    // The stored 3.4028235e+38 lies slightly above the largest float and must come back as that
    // float, not as infinity.
    EXPECT_EQ(players->getAchieveTrack(2, 1)->curAchieveValue, std::numeric_limits<float>::max());
    EXPECT_EQ(DBHelper::getDB<UserItemDB>(eDB::Item)->getCount(1), 999);
    // With the loaded files gone, the texts compared at the end can come from saveAllDB() alone,
    // not from what the test wrote itself.
    for (const auto& [key, json] : stored)
        std::filesystem::remove(file(key));
    m.saveAllDB();
    for (const auto& [key, json] : stored)
        EXPECT_EQ(decrypt(engine::readFile(file(key)).value_or("")), json) << toString(key);
}
