#include "platform/core/Rect.h"

#include <gtest/gtest.h>

using engine::Rect;

TEST(RectTest, CornersSizeAndCentreComeFromTheMinimumCornerAndTheSize) {
    const Rect r{10, -4, 6, 8};
    EXPECT_EQ(r.min(), glm::vec2(10, -4));
    EXPECT_EQ(r.max(), glm::vec2(16, 4));
    EXPECT_EQ(r.size(), glm::vec2(6, 8));
    EXPECT_EQ(r.center(), glm::vec2(13, 0));
    EXPECT_FLOAT_EQ(r.xMin(), 10);
    EXPECT_FLOAT_EQ(r.yMin(), -4);
    EXPECT_FLOAT_EQ(r.xMax(), 16);
    EXPECT_FLOAT_EQ(r.yMax(), 4);
}

TEST(RectTest, ContainsTheMinimumEdgesButNotTheMaximumEdges) {
    const Rect r{0, 0, 4, 2};
    struct Case {
        glm::vec2 point;
        bool inside;
    };
    for (const Case& c : {Case{{0, 0}, true}, Case{{3.99f, 1.99f}, true}, Case{{4, 1}, false}, Case{{1, 2}, false},
                          Case{{-0.01f, 1}, false}, Case{{2, -0.01f}, false}})
        EXPECT_EQ(r.Contains(c.point), c.inside) << c.point.x << "," << c.point.y;
    EXPECT_FALSE((Rect{1, 1, 0, 0}).Contains({1, 1}));  // an empty rectangle holds nothing
}
