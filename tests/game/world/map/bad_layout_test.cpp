/*
 * Follows field layouts from JSON text to built field: first the parser alone, then fields built
 * against a map that holds one unreadable layout and lacks another, then the shipped layouts
 * against the table and the object pools. A layout that can't be used gives an empty field and one
 * log line, however often it is asked for.
 */
#include "game/world/map/playable_field_controller.h"
#include "tests/game/world/world_fixture.h"

using namespace tidalo;
using tidalo::test::WorldTest;

TEST(FieldLayoutParse, ReadsRecordsAndRefusesWhatIsNotALayout) {
    FieldDataMap::Layout layout;
    std::string error;
    ASSERT_TRUE(PlayableFieldController::parseLayout(
        R"([{"prefabName": "Item_Gem", "pos": {"x": 1.5, "y": -2, "z": 0}}])", layout, error));
    ASSERT_EQ(layout.size(), 1u);
    EXPECT_EQ(layout[0].prefabName, "Item_Gem");
    EXPECT_EQ(layout[0].pos, (engine::Vec3{1.5f, -2, 0}));

    // In turn: cut-off JSON, an object where an array belongs, a record without a name, a
    // coordinate that is text. On the first pass `layout` still holds the gem from above, so the
    // empty check shows that a refusal also clears earlier results.
    for (const char* bad :
         {"[{\"prefabName\": \"Item_Gem\"", "{\"prefabName\": \"Item_Gem\"}",
          "[{\"pos\": {\"x\": 0, \"y\": 0, \"z\": 0}}]",
          "[{\"prefabName\": \"Item_Gem\", \"pos\": {\"x\": \"a\", \"y\": 0, \"z\": 0}}]"}) {
        EXPECT_FALSE(PlayableFieldController::parseLayout(bad, layout, error)) << bad;
        EXPECT_TRUE(layout.empty());
        EXPECT_FALSE(error.empty());
    }
}

TEST_F(WorldTest, BadLayoutsBuildAnEmptyFieldAndAreLoggedOnce) {
    // Field 1 names Shallows_01_A and Shallows_01_B: one unreadable, one unknown.
    FieldDataMap dic;
    dic.addInvalid("Shallows_01_A");
    logs.clear();
    // Each build picks one of the two names at random. Over twenty builds the chance that
    // Shallows_01_B never comes up is about one in a million.
    for (int i = 0; i < 20; ++i) {
        PlayableField* field = playable->createField(1);
        ASSERT_NE(field, nullptr);
        field->loadFieldObjects(dic, fish);
        EXPECT_TRUE(field->fieldObjects().empty());
        field->Dispose();
    }
    EXPECT_EQ(logged("unknown layout Shallows_01_B"), 1);
    EXPECT_EQ(logged("Shallows_01_A"), 0) << "unreadable layouts are logged when they are loaded";

    // A field without a row stays empty too, logged once.
    PlayableField* field = playable->createField(1);
    field->setFieldId(999);
    field->loadFieldObjects(dic, fish);
    field->loadFieldObjects(dic, fish);
    EXPECT_TRUE(field->fieldObjects().empty());
    EXPECT_EQ(logged("no PlayableField row 999"), 1);
}

TEST_F(WorldTest, EveryShippedLayoutIsReadableAndNamedByTheTable) {
    EXPECT_EQ(playable->fieldDatas().size(), 36u);
    EXPECT_EQ(logged("not readable"), 0);
    const PlayableFieldTable* table = GameTableManager::instance().playableFieldTable();
    ASSERT_NE(table, nullptr);
    for (const PlayableFieldRow& row : table->rows())
        for (const std::string& name : row.fieldDataNames()) {
            const FieldDataMap::Layout* layout = playable->fieldDatas().find(name);
            ASSERT_NE(layout, nullptr) << name;
            for (const FieldObjectData& data : *layout)
                EXPECT_TRUE(GamePoolManager::instance()->existPool(data.prefabName))
                    << name << ": " << data.prefabName;
        }
}
