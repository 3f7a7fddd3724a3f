#include "platform/core/Debug.h"
#include "platform/physics2d/LayerMask.h"

#include <gtest/gtest.h>

namespace physics2d {
namespace {

TEST(LayerMaskTest, BuiltInLayersAndUserNames) {
    EXPECT_EQ(LayerMask::NameToLayer("Default"), 0);
    EXPECT_EQ(LayerMask::NameToLayer("UI"), 5);
    EXPECT_EQ(LayerMask::NameToLayer("NoSuchLayer"), -1);
    EXPECT_EQ(LayerMask::NameToLayer(""), -1);

    ASSERT_TRUE(LayerMask::SetLayerName(20, "TestHit"));
    ASSERT_TRUE(LayerMask::SetLayerName(21, "TestHit"));  // a duplicate answers the lowest
    EXPECT_EQ(LayerMask::NameToLayer("TestHit"), 20);
    EXPECT_EQ(LayerMask::LayerToName(21), "TestHit");
    EXPECT_EQ(LayerMask::GetMask({"Default", "TestHit", "NoSuchLayer"}), (1u << 0) | (1u << 20));

    ASSERT_TRUE(LayerMask::SetLayerName(21, ""));
    EXPECT_EQ(LayerMask::LayerToName(21), "");
    ASSERT_TRUE(LayerMask::SetLayerName(20, ""));
    EXPECT_EQ(LayerMask::NameToLayer("TestHit"), -1);
}

TEST(LayerMaskTest, BuiltInAndOutOfRangeLayersCannotBeNamed) {
    engine::LogCapture log;
    for (int layer : {-1, 0, 2, 5, 32}) EXPECT_FALSE(LayerMask::SetLayerName(layer, "X")) << layer;
    EXPECT_EQ(log.Count(engine::LogType::Error), 5u);
    EXPECT_EQ(LayerMask::LayerToName(0), "Default");
    EXPECT_EQ(LayerMask::LayerToName(32), "");
    EXPECT_FALSE(LayerMask{~0u}.Contains(32));
    EXPECT_TRUE(LayerMask{1u << 31}.Contains(31));
}

}  // namespace
}  // namespace physics2d
