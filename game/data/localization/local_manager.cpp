/*
 * Turns the encrypted string table into rows of texts and answers lookups from them. loadTable
 * reads the resource, decrypts it and passes the plain text to loadFromJson, which fills m_texts.
 * getText then finds the row by id and uses the language's numeric value as the column index. The
 * order of the columns in the table must therefore match the values of eLanguage.
 */
#include "game/data/localization/local_manager.h"

#include <nlohmann/json.hpp>
#include <optional>

#include "core/console.h"
#include "core/data/aes.h"
#include "core/data/number_parse.h"
#include "engine/resources.h"
#include "game/flow/settings.h"

namespace tidalo {
namespace {

using OrderedJson = nlohmann::ordered_json;

// Returned by reference from getText, so it needs static storage.
const std::string kEmpty;

// A member's value as text: a string's content, the JSON text of anything else.
std::string valueText(const OrderedJson& value) {
    return value.is_string() ? value.get<std::string>() : value.dump();
}

} // namespace

void LocalManager::initialize() {
    const AESSettings::Crypto& crypto = AESSettings::get().table();
    loadTable(kStringTablePath, crypto.key, crypto.iv);
}

void LocalManager::loadTable(std::string_view path, std::string_view key, std::string_view iv) {
    // Cleared before anything can fail, so an early return leaves no old texts behind. Forgetting
    // the reported ids lets gaps be logged anew after a reload.
    m_texts.clear();
    m_reportedMissing.clear();
    const std::optional<std::string> text = engine::Resources::loadText(path);
    if (!text) {
        varnik::Console::error("LocalManager: string table {0} is missing", path);
        return;
    }
    const std::string plain = varnik::AES::decode(*text, iv, key);
    // An empty result is taken as a failed decryption, and parsing is not attempted.
    if (plain.empty()) {
        varnik::Console::error("LocalManager: string table {0} could not be decrypted", path);
        return;
    }
    if (loadFromJson(plain)) varnik::Console::info("LocalManager: {0} strings loaded", m_texts.size());
}

bool LocalManager::loadFromJson(std::string_view json) {
    m_texts.clear();
    m_reportedMissing.clear();
    // The ordered flavour keeps members in file order: the columns are positional.
    const OrderedJson doc = OrderedJson::parse(json, nullptr, false);
    // With exceptions turned off, malformed text comes back as a discarded value instead of a
    // throw.
    if (doc.is_discarded() || !doc.is_array()) {
        varnik::Console::error("LocalManager: the string table is not a JSON array");
        return false;
    }
    for (const OrderedJson& row : doc) {
        if (!row.is_object()) continue;
        int id = 0;
        std::vector<std::string> texts;
        texts.reserve(kLanguageCount);
        for (const auto& [name, value] : row.items()) {
            if (name == "id") {
                // Going through text accepts the id as a number or as a string. An unparsable id
                // becomes 0, and the row is dropped below. The id adds no column, so its place
                // among the members doesn't matter: the first other member is column 0, the next
                // column 1.
                id = varnik::parseInvariantInt(valueText(value)).value_or(0);
            } else {
                texts.push_back(valueText(value));
            }
        }
        // When an id occurs twice, the later row replaces the earlier one.
        if (id > 0) m_texts.insert_or_assign(id, std::move(texts));
    }
    return true;
}

// The pointer leads into m_texts, so reloading the table invalidates it.
const std::vector<std::string>* LocalManager::getRow(int id) const {
    auto it = m_texts.find(id);
    return it == m_texts.end() ? nullptr : &it->second;
}

const std::string& LocalManager::getText(int id) const {
    return getText(id, GameSettings::get().app.language);
}

const std::string& LocalManager::getText(int id, eLanguage language) const {
    const auto column = static_cast<size_t>(language);
    // The size check covers rows with fewer texts than there are languages. A text that is present
    // but empty is returned without a report.
    if (const std::vector<std::string>* row = getRow(id); row && column < row->size()) return (*row)[column];
    reportMissing(id, language);
    return kEmpty;
}

void LocalManager::reportMissing(int id, eLanguage language) const {
    // insert yields false for an id already in the set. The language isn't part of the key, so a
    // gap reported in one language silences later ones for that id.
    if (!m_reportedMissing.insert(id).second) return;
    if (m_texts.contains(id))
        varnik::Console::warning("LocalManager: string {0} has no text for language {1}", id,
                                 static_cast<int>(language));
    else
        varnik::Console::warning("LocalManager: string {0} is not in the string table", id);
}

} // namespace tidalo
