// Material slots, written and read by name or by the number made from it.
#include <gtest/gtest.h>

#include "engine/render/material.h"

namespace {

using engine::Color;
using engine::Material;

TEST(MaterialSlots, NamesAndNumbersReachTheSameSlot) {
    Material m;
    const Material::SlotId tint = Material::slotId("_TestTint");
    EXPECT_EQ(Material::slotId("_TestTint"), tint);
    EXPECT_NE(Material::slotId("_TestOther"), tint);

    EXPECT_FALSE(m.hasColor(tint));
    m.setColor("_TestTint", {0.5f, 0.25f, 1, 1});
    EXPECT_TRUE(m.hasColor(tint));
    EXPECT_EQ(m.getColor(tint).g, 0.25f);
    m.setColor(tint, {1, 0, 0, 0.5f});
    EXPECT_EQ(m.getColor("_TestTint").a, 0.5f);
    // Colours and values are apart: the same number names two slots.
    EXPECT_FALSE(m.hasFloat(tint));
    m.setFloat(tint, 3);
    EXPECT_EQ(m.getFloat("_TestTint"), 3);
    EXPECT_EQ(m.getColor(tint).r, 1);

    // A name no material ever used reads as its fallback, by name or by a fresh number.
    EXPECT_FALSE(m.hasColor("_TestNeverWritten"));
    EXPECT_EQ(m.getFloat("_TestNeverWritten", 7), 7);
    EXPECT_EQ(m.getColor(Material::slotId("_TestNeverWritten"), Color{0, 1, 0, 1}).g, 1);
}

} // namespace
