#include "values/scene_schema.h"

#include <gtest/gtest.h>

namespace mekalo {
namespace {

// The constants are the names that text interns to, whenever it is interned:
// a name made from text before any constant is used finds the same id.
TEST(SceneSchema, ConstantsAreTheInternedNames) {
    EXPECT_EQ(FieldName("vertices"), MeklScene::kVertices);
    EXPECT_EQ(FieldName(std::string("param7")), MeklScene::kParams[7]);
    for (std::size_t i = 0; i < std::size(MeklScene::kFieldNames); ++i) {
        const FieldName interned(MeklScene::kFieldNames[i]);
        EXPECT_EQ(interned.id(), i + 1) << MeklScene::kFieldNames[i];
        EXPECT_EQ(FieldName::fromId(static_cast<std::uint32_t>(i + 1)).view(), MeklScene::kFieldNames[i]);
    }
    EXPECT_EQ(MeklScene::kStIndex.view(), "stIndex");
    EXPECT_EQ(MeklScene::kH.view(), "h");
    EXPECT_NE(FieldName("not a scene field").id(), 0u);
    EXPECT_EQ(FieldName("").id(), 0u);
}

}  // namespace
}  // namespace mekalo
