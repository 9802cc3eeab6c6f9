#pragma once

#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "core/singleton.h"
#include "game/data/e_language.h"

namespace tidalo {

// Holds the string table: for every string id, its texts in eLanguage column order.
class LocalManager : public varnik::MonoSingleton<LocalManager> {
public:
    static constexpr const char* kStringTablePath = "Table/StringTable";

    // Loads the shipped string table with the table key of the AES settings.
    void initialize();
    // Reads, decrypts and parses a string-table resource. A missing or unreadable table is
    // logged and leaves the table empty.
    void loadTable(std::string_view path, std::string_view key, std::string_view iv);
    // Replaces the table by the rows of a plain JSON text; false (and an empty table) when the
    // text is not a JSON array.
    bool loadFromJson(std::string_view json);

    // The text of `id` in the current language; empty when the table lacks the id or the
    // column (logged once per id). The reference stays valid until the table is reloaded.
    const std::string& getText(int id) const;
    const std::string& getText(int id, eLanguage language) const;

    bool contains(int id) const { return m_texts.contains(id); }
    // The texts of one row, or none.
    const std::vector<std::string>* getRow(int id) const;
    int count() const { return static_cast<int>(m_texts.size()); }

private:
    void reportMissing(int id, eLanguage language) const;

    std::unordered_map<int, std::vector<std::string>> m_texts;
    // Ids already reported missing, so a text asked for every frame logs once.
    mutable std::unordered_set<int> m_reportedMissing;
};

} // namespace tidalo
