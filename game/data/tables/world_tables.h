/*
 * Defines the rows and tables that the game's table reader fills. Each row class has private
 * members with defaults and a static describe() that binds a member name in the table text to the
 * C++ field receiving it. ConfigRow and ResourceRow also override initialize() to compute further
 * members from those read, so that call has to come after the read. The table classes at the end
 * add nothing to varnik::Table; they give each row type a named table that can be registered.
 */
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/data/number_parse.h"
#include "core/data/row_reader.h"
#include "core/data/table.h"
#include "game/data/tables/enums.h"

// Row and table classes of the world and player tables. Members are read from the
// table file under the names in describe(); getters are public, setters are not (but for
// LanguageRow), the reader fills every member.
namespace tidalo {

// Key: an eCommon value.
class ConfigRow : public varnik::TableRow {
public:
    // The setting as text.
    const std::string& value() const { return m_value; }
    // Derived: `value` as an integer (0 when it doesn't parse as one).
    int32_t intValue() const { return m_intValue; }
    // Derived: `value` as a floating-point number (0 when it doesn't parse). floatVlaue is the
    // older, misspelt name, kept for its callers.
    float floatVlaue() const { return m_floatVlaue; }
    // Returns the same member as floatVlaue(), so a caller can move from one name to the other
    // without a change in value.
    float floatValue() const { return m_floatVlaue; }

    using varnik::TableRow::initialize;
    // Needs m_value to be filled first. The using-declaration above keeps any other base overloads
    // of initialize callable, which this override would otherwise hide.
    void initialize() override {
        // Text that doesn't parse gives 0 here and in the float, so a caller can't tell it from a
        // real "0" by the number alone; value() still has the text.
        m_intValue = varnik::parseInvariantInt(m_value).value_or(0);
        m_floatVlaue = varnik::parseInvariantFloat(m_value).value_or(0.0f);
    }

    // Only the text is bound to the file. The two numbers are left out because initialize()
    // derives them from it.
    static void describe(varnik::RowSchema<ConfigRow>& s) { s.field("value", &ConfigRow::m_value); }

private:
    std::string m_value;
    // Both numbers reflect m_value as it was at the last initialize(); code that changes the text
    // later must run that again.
    int32_t m_intValue = 0;
    float m_floatVlaue = 0;
};

// One selectable language. Its setters are public.
class LanguageRow : public varnik::TableRow {
public:
    eLanguage languageType() const { return m_languageType; }
    int32_t stringLinkId() const { return m_stringLinkId; }
    // The setters change this row in memory only; nothing here writes the table back.
    void setLanguageType(eLanguage v) { m_languageType = v; }
    void setStringLinkId(int32_t v) { m_stringLinkId = v; }

    static void describe(varnik::RowSchema<LanguageRow>& s) {
        // The calls chain, one per member. The quoted names belong to the file format: a C++
        // member can be renamed freely, but a changed quoted name needs the table data to change
        // with it.
        s.field("languageType", &LanguageRow::m_languageType)
            .field("stringLinkId", &LanguageRow::m_stringLinkId);
    }

private:
    // A row that hasn't been read counts as Kr, since this default is a real language and not an
    // "unset" mark.
    eLanguage m_languageType = eLanguage::Kr;
    int32_t m_stringLinkId = 0;
};

// Key: a resource id shared by sounds, models and effects.
class ResourceRow : public varnik::TableRow {
public:
    const std::string& path() const { return m_path; }
    const std::string& fileName() const { return m_fileName; }
    // Derived: `path` and `fileName` joined with the path separator (empty path: fileName).
    const std::string& fullPath() const { return m_fullPath; }

    using varnik::TableRow::initialize;
    // Joins once per row, so fullPath() can return a reference without building a string on each
    // call. It needs both parts to be read already.
    void initialize() override { m_fullPath = joinPath(m_path, m_fileName); }

    // Uses the platform's separator, and adds none when the folder already ends in one. An empty
    // folder returns the name unchanged. By the rules of std::filesystem, an absolute `name`
    // replaces the folder instead of being appended to it.
    static std::string joinPath(std::string_view folder, std::string_view name);

    static void describe(varnik::RowSchema<ResourceRow>& s) {
        // m_fullPath has no binding because it is derived; a full path written in the table would
        // not belong here.
        s.field("path", &ResourceRow::m_path).field("fileName", &ResourceRow::m_fileName);
    }

private:
    std::string m_path;
    std::string m_fileName;
    std::string m_fullPath;
};

// One streamed segment of the world.
class PlayableFieldRow : public varnik::TableRow {
public:
    // Folder prefixes for the two path helpers below. They are fixed in code, so table rows hold
    // bare names and moving the resources means changing these constants.
    static constexpr std::string_view FieldPath = "PlayableField";
    static constexpr std::string_view FieldDataPath = "PlayableFieldData";

    int32_t nextId() const { return m_nextId; }
    const std::string& fieldName() const { return m_fieldName; }
    const std::vector<std::string>& fieldDataNames() const { return m_fieldDataNames; }
    const std::string& coinFieldDataName() const { return m_coinFieldDataName; }

    // Static, so it works on a name alone, without a row: "Reef01" gives "PlayableField/Reef01"
    // where the separator is '/'. It suits names such as fieldName().
    static std::string getFieldFullPath(std::string_view filename) {
        return ResourceRow::joinPath(FieldPath, filename);
    }
    // Same join under the other folder: "Reef01" gives "PlayableFieldData/Reef01". Passing a name
    // to the wrong helper still yields a well-formed path, so the mistake only shows when the path
    // is used.
    static std::string getFieldDataFullPath(std::string_view filename) {
        return ResourceRow::joinPath(FieldDataPath, filename);
    }

    static void describe(varnik::RowSchema<PlayableFieldRow>& s) {
        // "fieldDataNames" binds to a vector, so one segment can name several data files, while
        // the coin data has a single name of its own.
        s.field("nextId", &PlayableFieldRow::m_nextId)
            .field("fieldName", &PlayableFieldRow::m_fieldName)
            .field("fieldDataNames", &PlayableFieldRow::m_fieldDataNames)
            .field("coinFieldDataName", &PlayableFieldRow::m_coinFieldDataName);
    }

private:
    int32_t m_nextId = 0;
    std::string m_fieldName;
    // Empty until read, so a loop over it simply does nothing.
    std::vector<std::string> m_fieldDataNames;
    std::string m_coinFieldDataName;
};

// One selectable fish (owned and equipped in the player record, shown in the fish select).
class PlayerRow : public varnik::TableRow {
public:
    int32_t nameId() const { return m_nameId; }
    int32_t descId() const { return m_descId; }
    int32_t resId() const { return m_resId; }
    int32_t uiResId() const { return m_uiResId; }
    const std::string& iconName() const { return m_iconName; }
    int32_t startFieldLinkId() const { return m_startFieldLinkId; }
    int32_t startAbilityLinkId() const { return m_startAbilityLinkId; }
    ePriceType priceType() const { return m_priceType; }
    int32_t purchasePrice() const { return m_purchasePrice; }

    static void describe(varnik::RowSchema<PlayerRow>& s) {
        // Texts, resources, the start field and the start ability are bound as plain ids. Nothing
        // in this class checks that the rows they refer to exist.
        s.field("nameId", &PlayerRow::m_nameId)
            .field("descId", &PlayerRow::m_descId)
            .field("resId", &PlayerRow::m_resId)
            .field("uiResId", &PlayerRow::m_uiResId)
            .field("iconName", &PlayerRow::m_iconName)
            .field("startFieldLinkId", &PlayerRow::m_startFieldLinkId)
            .field("startAbilityLinkId", &PlayerRow::m_startAbilityLinkId)
            .field("priceType", &PlayerRow::m_priceType)
            .field("purchasePrice", &PlayerRow::m_purchasePrice);
    }

private:
    int32_t m_nameId = 0;
    int32_t m_descId = 0;
    int32_t m_resId = 0;
    int32_t m_uiResId = 0;
    std::string m_iconName;
    int32_t m_startFieldLinkId = 0;
    int32_t m_startAbilityLinkId = 0;
    // Starts as None with a price of 0. Read the type together with purchasePrice(), as the number
    // alone doesn't say what kind of price it is.
    ePriceType m_priceType = ePriceType::None;
    int32_t m_purchasePrice = 0;
};

// One level of a fish's ability; the rows of one fish chain through nextId (0 or less: last).
class PlayerAbilityRow : public varnik::TableRow {
public:
    // Code that walks the chain should test for 0 or less before looking the id up. With levels in
    // rows 10, 11 and 12, nextId runs 11, 12 and then 0.
    int32_t nextId() const { return m_nextId; }
    int32_t nameId() const { return m_nameId; }
    int32_t descId() const { return m_descId; }
    int32_t level() const { return m_level; }
    eAbility abilityType() const { return m_abilityType; }
    float abilityValue() const { return m_abilityValue; }
    int32_t upgradeCost() const { return m_upgradeCost; }

    static void describe(varnik::RowSchema<PlayerAbilityRow>& s) {
        // Each level is a full row with its own type, value and cost, so nothing is inherited from
        // the level before it.
        s.field("nextId", &PlayerAbilityRow::m_nextId)
            .field("nameId", &PlayerAbilityRow::m_nameId)
            .field("descId", &PlayerAbilityRow::m_descId)
            .field("level", &PlayerAbilityRow::m_level)
            .field("abilityType", &PlayerAbilityRow::m_abilityType)
            .field("abilityValue", &PlayerAbilityRow::m_abilityValue)
            .field("upgradeCost", &PlayerAbilityRow::m_upgradeCost);
    }

private:
    // The default of 0 makes an unread row the end of its chain.
    int32_t m_nextId = 0;
    int32_t m_nameId = 0;
    int32_t m_descId = 0;
    int32_t m_level = 0;
    eAbility m_abilityType = eAbility::None;
    float m_abilityValue = 0;
    int32_t m_upgradeCost = 0;
};

// An item id (the user's stock of item 1 is the coin balance; field items and the item record use them).
class ItemRow : public varnik::TableRow {
public:
    int32_t nameId() const { return m_nameId; }
    int32_t descId() const { return m_descId; }
    int32_t maxCount() const { return m_maxCount; }
    const std::string& iconName() const { return m_iconName; }
    int32_t defaultCount() const { return m_defaultCount; }
    int32_t hitGetItemId() const { return m_hitGetItemId; }
    int32_t hitGetItemCount() const { return m_hitGetItemCount; }
    // Id of a StatusEffectRow, which holds the kind of effect. The duration is kept here instead,
    // so two items can share one effect and last for different times.
    int32_t statusEffectLinkId() const { return m_statusEffectLinkId; }
    float statusEffectDuration() const { return m_statusEffectDuration; }

    static void describe(varnik::RowSchema<ItemRow>& s) {
        // The names must match the table's members exactly; the same quoted names recur in other
        // rows, but each class binds its own copy.
        s.field("nameId", &ItemRow::m_nameId)
            .field("descId", &ItemRow::m_descId)
            .field("maxCount", &ItemRow::m_maxCount)
            .field("iconName", &ItemRow::m_iconName)
            .field("defaultCount", &ItemRow::m_defaultCount)
            .field("hitGetItemId", &ItemRow::m_hitGetItemId)
            .field("hitGetItemCount", &ItemRow::m_hitGetItemCount)
            .field("statusEffectLinkId", &ItemRow::m_statusEffectLinkId)
            .field("statusEffectDuration", &ItemRow::m_statusEffectDuration);
    }

private:
    int32_t m_nameId = 0;
    int32_t m_descId = 0;
    int32_t m_maxCount = 0;
    std::string m_iconName;
    int32_t m_defaultCount = 0;
    int32_t m_hitGetItemId = 0;
    int32_t m_hitGetItemCount = 0;
    int32_t m_statusEffectLinkId = 0;
    float m_statusEffectDuration = 0;
};

// One hazard kind placed in the fields.
class ObstacleRow : public varnik::TableRow {
public:
    const std::string& prefabName() const { return m_prefabName; }
    // Works as in ItemRow: the effect is shared by id and the hazard brings its own duration.
    int32_t statusEffectLinkId() const { return m_statusEffectLinkId; }
    float statusEffectDuration() const { return m_statusEffectDuration; }

    static void describe(varnik::RowSchema<ObstacleRow>& s) {
        // The hazard's look is bound by prefab name, not by a resource id as in PlayerRow.
        s.field("prefabName", &ObstacleRow::m_prefabName)
            .field("statusEffectLinkId", &ObstacleRow::m_statusEffectLinkId)
            .field("statusEffectDuration", &ObstacleRow::m_statusEffectDuration);
    }

private:
    std::string m_prefabName;
    int32_t m_statusEffectLinkId = 0;
    float m_statusEffectDuration = 0;
};

// One status effect that items and hazards apply.
class StatusEffectRow : public varnik::TableRow {
public:
    eStatusEffectCategory categoryType() const { return m_categoryType; }
    eStatusEffect effectType() const { return m_effectType; }

    static void describe(varnik::RowSchema<StatusEffectRow>& s) {
        // Both members are enums, so the reader has to be able to convert each of these types.
        s.field("categoryType", &StatusEffectRow::m_categoryType)
            .field("effectType", &StatusEffectRow::m_effectType);
    }

private:
    // None in both members marks a row that hasn't been given an effect.
    eStatusEffectCategory m_categoryType = eStatusEffectCategory::None;
    eStatusEffect m_effectType = eStatusEffect::None;
};

// Each table is a class of its own, not an alias, so it has a distinct type and name. The registry
// turns these names into lookup keys and resource paths, so a rename reaches beyond the code.
class ConfigTable : public varnik::Table<ConfigRow> {};
class LanguageTable : public varnik::Table<LanguageRow> {};
class ResourceTable : public varnik::Table<ResourceRow> {};
class PlayableFieldTable : public varnik::Table<PlayableFieldRow> {};
class PlayerTable : public varnik::Table<PlayerRow> {};
class PlayerAbilityTable : public varnik::Table<PlayerAbilityRow> {};
class ItemTable : public varnik::Table<ItemRow> {};
class ObstacleTable : public varnik::Table<ObstacleRow> {};
class StatusEffectTable : public varnik::Table<StatusEffectRow> {};

} // namespace tidalo
