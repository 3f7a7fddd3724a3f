/*
 * Feeds hand-built battle reports to BattlePicture::Draw and checks the image by counting pixels
 * of exact colours in bands of rows. Floats and Fighter build the nested engine values that Report
 * joins into one complete record, which a test can draw as it stands or damage first. Besides the
 * colours, the tests check the size, that two drawings match, and that absent or damaged records
 * still give a full-size image.
 */
#include "apps/BattlePicture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace Project {
namespace {

using Rgb = PixelPainter::Rgb;

// The field lies between the legend and the first plot.
constexpr int kFieldTop = 70, kFieldBottom = 500;

engine::Value Floats(const std::vector<float>& values) {
    engine::Value list = engine::Value::NewList();
    for (float v : values) list.AsList()->push_back(engine::Value(v));
    return list;
}

// The track is a flat list of pairs, the place across and then the place along the field. For a
// fallen fighter the last pair becomes deathAt, so {-1, 10, -1, 6, -0.5, 2} gives {-0.5, 2}; such
// a track needs at least two values, or the index size() - 2 wraps round. A survivor gets no
// deathAt key.
engine::Value Fighter(bool player, const std::vector<float>& track, bool died) {
    engine::Value f = engine::Value::NewTable();
    f.AsTable()->set("player", engine::Value(player));
    f.AsTable()->set("track", Floats(track));
    f.AsTable()->set("died", engine::Value(died));
    if (died) f.AsTable()->set("deathAt", Floats({track[track.size() - 2], track.back()}));
    return f;
}

// A 4 x 6 terrain of 3 x 4 cells with two obstacles; a player fighter walks up the middle and
// survives, an enemy walks down and falls.
engine::Value Report() {
    engine::Value terrain = engine::Value::NewTable();
    auto& t = *terrain.AsTable();
    // These figures make the terrain span -6 to 6 across (4 columns of 3) and -12 to 12 along (6
    // rows of 4), so both tracks below stay inside it.
    t.set("left", engine::Value(-6.0f));
    t.set("bottom", engine::Value(-12.0f));
    t.set("cellWidth", engine::Value(3.0f));
    t.set("cellDepth", engine::Value(4.0f));
    t.set("columns", engine::Value(4));
    t.set("rows", engine::Value(6));
    engine::Value blocks = engine::Value::NewList();
    blocks.AsList()->push_back(engine::Value(9));
    blocks.AsList()->push_back(engine::Value(14));
    t.set("blocks", blocks);
    engine::Value fighters = engine::Value::NewList();
    fighters.AsList()->push_back(Fighter(true, {0, -10, 0.5f, -6, 1, -2}, false));
    fighters.AsList()->push_back(Fighter(false, {-1, 10, -1, 6, -0.5f, 2}, true));
    engine::Value series = engine::Value::NewTable();
    // The five lists run in parallel, one entry for each time. The last time equals battleTime,
    // and enemyHp and enemyLiving reach 0 together there.
    series.AsTable()->set("time", Floats({0, 0.25f, 0.5f}));
    series.AsTable()->set("playerHp", Floats({100, 90, 80}));
    series.AsTable()->set("enemyHp", Floats({100, 40, 0}));
    series.AsTable()->set("playerLiving", Floats({1, 1, 1}));
    series.AsTable()->set("enemyLiving", Floats({1, 1, 0}));
    engine::Value record = engine::Value::NewTable();
    record.AsTable()->set("terrain", terrain);
    record.AsTable()->set("fighters", fighters);
    record.AsTable()->set("series", series);
    engine::Value report = engine::Value::NewTable();
    report.AsTable()->set("stage", engine::Value(std::string("Meadow")));
    report.AsTable()->set("winner", engine::Value(std::string("player")));
    report.AsTable()->set("battleTime", engine::Value(0.5));
    report.AsTable()->set("picture", record);
    return report;
}

// How many pixels of the colour lie in the rows [top, bottom) counted from the top.
int Count(const engine::PixelImage& image, Rgb colour, int top, int bottom) {
    int n = 0;
    for (int y = top; y < bottom; ++y)
        for (int x = 0; x < image.width; ++x) {
            // y counts from the top but At is given the flipped row, so y = 0 reads row height -
            // 1.
            const std::uint8_t* p = image.At(x, image.height - 1 - y);
            // The match is exact and needs full opacity, so a pixel blended with its background is
            // not counted.
            if (p[0] == colour.r && p[1] == colour.g && p[2] == colour.b && p[3] == 255) ++n;
        }
    return n;
}

TEST(BattlePictureTest, DrawsBothSidesOnTheTerrainAndInThePlots) {
    const engine::PixelImage image = BattlePicture::Draw(Report());
    ASSERT_EQ(image.width, BattlePicture::kWidth);
    ASSERT_EQ(image.height, BattlePicture::kHeight);
    // The survivor's dot and the fallen enemy's cross on the field; both plot lines below it.
    EXPECT_GT(Count(image, BattlePicture::kPlayerColour, kFieldTop, kFieldBottom), 20);
    EXPECT_GT(Count(image, BattlePicture::kEnemyColour, kFieldTop, kFieldBottom), 10);
    EXPECT_GT(Count(image, BattlePicture::kPlayerColour, kFieldBottom, image.height), 200);
    EXPECT_GT(Count(image, BattlePicture::kEnemyColour, kFieldBottom, image.height), 200);
    // The tracks in their sides' lighter colours.
    EXPECT_GT(Count(image, PixelPainter::Mix(BattlePicture::kPlayerColour, {255, 255, 255}, 0.45f), kFieldTop, kFieldBottom), 50);
    EXPECT_GT(Count(image, PixelPainter::Mix(BattlePicture::kEnemyColour, {255, 255, 255}, 0.45f), kFieldTop, kFieldBottom), 50);
    // Drawing twice gives the same pixels.
    EXPECT_EQ(BattlePicture::Draw(Report()).rgba, image.rgba);
}

TEST(BattlePictureTest, MissingOrBrokenRecordsStillGiveAPicture) {
    engine::Value broken = Report();
    // The reference points into broken, so the set calls below change the report that is drawn
    // later.
    engine::Value& record = *broken.AsTable()->get("picture");
    record.AsTable()->set("terrain", engine::Value(std::string("none")));
    engine::Value fighters = engine::Value::NewList();
    // The first pair holds a NaN and a value far outside the terrain, and the fifth value has no
    // partner to make a pair.
    fighters.AsList()->push_back(Fighter(true, {std::numeric_limits<float>::quiet_NaN(), 1e30f, 2, 3, 4}, false));
    fighters.AsList()->push_back(engine::Value(7));
    record.AsTable()->set("fighters", fighters);
    for (const engine::Value& report : {engine::Value(), engine::Value::NewTable(), broken}) {
        const engine::PixelImage image = BattlePicture::Draw(report);
        EXPECT_EQ(image.width, BattlePicture::kWidth);
        EXPECT_EQ(image.height, BattlePicture::kHeight);
        // Four bytes a pixel; the cast comes first so that the whole product is worked out in
        // std::size_t.
        EXPECT_EQ(image.rgba.size(), static_cast<std::size_t>(image.width) * image.height * 4);
    }
    // Without a record no fighter is drawn on the field.
    const engine::PixelImage empty = BattlePicture::Draw(engine::Value::NewTable());
    EXPECT_EQ(Count(empty, BattlePicture::kEnemyColour, kFieldTop, kFieldBottom), 0);
}

}  // namespace
}  // namespace Project
