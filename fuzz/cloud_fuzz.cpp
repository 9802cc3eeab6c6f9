// Feeds arbitrary blobs to the cloud-save loaders. The first byte picks the loader (bit 0: the
// restore blob instead of the cloud blob) and, for the cloud blob, whether the rest is taken as
// the blob itself or as its JSON that is first encrypted the way a save would (bit 1), so both
// the decoding layers and the type-tagged reader are reached. Whatever loads must write back and
// load again.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/console.h"
#include "core/data/aes.h"
#include "engine/log.h"
#include "fuzz/fuzz_fixture.h"
#include "game/data/cloud/cloud_data.h"
#include "game/data/records/record_tables.h"

using namespace tidalo;

namespace {
using fuzzfixture::kIv;
using fuzzfixture::kKey;
using fuzzfixture::makeTables;

void runCloud(const std::vector<uint8_t>& blob) {
    std::string error;
    std::optional<CloudData> data = CloudData::decode(blob, kIv, kKey, error);
    if (!data) return;
    std::vector<std::pair<std::string, const Database*>> databases;
    for (auto& [name, database] : data->databases) {
        database->constructorArray();
        databases.emplace_back(name, database.get());
    }
    const std::vector<uint8_t> again = CloudData::encode(databases, kIv, kKey, error);
    if (again.empty() || !CloudData::decode(again, kIv, kKey, error)) __builtin_trap();
}

void runRestore(const std::vector<uint8_t>& blob) {
    std::string error;
    std::optional<RestoreData> data = RestoreData::fromBytes(blob, error);
    if (!data) return;
    if (!RestoreData::fromBytes(data->toBytes(), error)) __builtin_trap();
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
    std::vector<uint8_t> blob(data + 1, data + size);
    if (selector & 1) {
        runRestore(blob);
        return 0;
    }
    if (selector & 2) {
        const std::string text = varnik::AES::Encode(std::string(blob.begin(), blob.end()), kIv, kKey);
        blob.assign(text.begin(), text.end());
    }
    runCloud(blob);
    return 0;
}
