// Feeds arbitrary stored text to the user-record loader, then runs the record rules on whatever
// loaded. The first byte picks the record (low two bits) and whether the rest is taken as the file
// text itself or as record JSON that is first encrypted the way a save would (bit 2), so both the
// decoding layers and the JSON reader are reached.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>

#include "core/console.h"
#include "core/data/aes.h"
#include "engine/log.h"
#include "fuzz/fuzz_fixture.h"
#include "game/data/database/database_codec.h"
#include "game/data/records/record_tables.h"
#include "game/data/records/user_info_db.h"
#include "game/data/records/user_item_db.h"
#include "game/data/records/user_player_db.h"
#include "game/data/records/user_setting_db.h"

using namespace tidalo;

namespace {
using fuzzfixture::kIv;
using fuzzfixture::kKey;
using fuzzfixture::makeTables;

void exercise(UserItemDB& items) {
    items.constructorArray();
    for (const auto& [id, item] : items.items()) {
        items.isFull(id, 1);
        items.isFullResult(id, item.count);
        items.isEnoughResult(id, item.count);
        items.acquire(id, item.count);
        items.use(id, item.count);
    }
}

void exercise(UserPlayerDB& players) {
    players.constructorArray();
    players.canReward();
    for (const auto& [playerId, player] : players.players()) {
        players.isMaxAbility(playerId);
        players.upgradeAbility(playerId);
        for (const auto& [trackId, track] : player.achieveTracks) {
            players.getCurrentAchieveId(playerId, trackId);
            players.getAchieveTrackCompleteRate(playerId, trackId);
            players.increaseAchieveValue(playerId, trackId, track.curAchieveValue);
        }
    }
}

template <class R> void run(std::string_view text) {
    const R prototype;
    std::string error;
    std::unique_ptr<Database> loaded = DatabaseCodec::decode(text, prototype, kIv, kKey, error);
    if (!loaded) return;
    R& record = dynamic_cast<R&>(*loaded);
    if constexpr (std::is_same_v<R, UserItemDB> || std::is_same_v<R, UserPlayerDB>) exercise(record);
    // What was read must write back and read again.
    const std::string again = DatabaseCodec::encode(record, kIv, kKey, error);
    if (again.empty() || !DatabaseCodec::decode(again, prototype, kIv, kKey, error)) __builtin_trap();
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    engine::Log::setSink([](engine::LogKind, std::string_view) {});
    varnik::Console::setActive(false);
    RecordTables::install(makeTables());
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const uint8_t selector = data[0];
    std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
    if (selector & 4) text = varnik::AES::Encode(text, kIv, kKey);
    switch (selector & 3) {
    case 0:
        run<UserPlayerDB>(text);
        break;
    case 1:
        run<UserInfoDB>(text);
        break;
    case 2:
        run<UserItemDB>(text);
        break;
    default:
        run<UserSettingDB>(text);
        break;
    }
    return 0;
}
