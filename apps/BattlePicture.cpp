/*
 * Paints a battle report onto one fixed-size canvas: title and legend, the battlefield, then two
 * line plots that share a time axis. The report is loosely typed, so small readers first turn its
 * fields into plain numbers, strings and vectors, with a default for a field that is missing or of
 * the wrong type. The field part gathers bounds over terrain and tracks, fits a world-to-pixel
 * view to them and only then draws. Later paint covers earlier paint, so the order of the drawing
 * calls is part of the result.
 */
#include "apps/BattlePicture.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

namespace Project {
namespace {

using Rgb = PixelPainter::Rgb;

constexpr Rgb kBackground{246, 246, 242};
constexpr Rgb kText{40, 40, 40};
constexpr Rgb kOffField{224, 224, 218};
constexpr Rgb kGround{212, 222, 186};
constexpr Rgb kCellLine{198, 209, 170};
constexpr Rgb kObstacle{104, 98, 90};
constexpr Rgb kObstacleEdge{72, 68, 62};
constexpr Rgb kPlotBackground{255, 255, 255};
constexpr Rgb kPlotFrame{150, 150, 150};
constexpr Rgb kGridLine{228, 228, 228};
constexpr Rgb kWhite{255, 255, 255};

constexpr int kScale = 2;  // text dots
constexpr int kMargin = 20;
constexpr int kTitleTop = 12;
constexpr int kLegendTop = 40;
constexpr int kFieldTop = 70, kFieldHeight = 430;
constexpr int kPlotLeft = 100, kPlotHeight = 160;
// These tops depend on the heights above: the field box ends at 70 + 430 = 500, the first plot's
// box spans 518 + 24 = 542 to 702 with its time labels below, and the second spans 772 to 932.
// Changing one height means shifting what follows it, and perhaps kHeight.
constexpr int kHpHeadingTop = 518, kLivingHeadingTop = 748;
constexpr float kSurvivorRadius = 3.5f;
// A plot's box starts below its heading.
constexpr int kPlotGap = 24;

// Null when `table` holds no table, so the readers below can be chained on absent records without
// checks of their own.
const engine::Value* Get(const engine::Value& table, const char* key) {
    const engine::ValueTable* t = table.TryTable();
    return t ? t->get(key) : nullptr;
}

double Number(const engine::Value& table, const char* key, double otherwise = 0.0) {
    const engine::Value* v = Get(table, key);
    return v && v->IsNumber() ? v->NumberAsDouble() : otherwise;
}

std::string Text(const engine::Value& table, const char* key) {
    const engine::Value* v = Get(table, key);
    return v && v->IsString() ? v->AsString() : std::string();
}

bool Flag(const engine::Value& table, const char* key) {
    const engine::Value* v = Get(table, key);
    return v && v->IsBool() && v->AsBool();
}

// An entry that is not a number becomes 0 instead of being skipped, so the later entries keep
// their positions: tracks are read as pairs and series are matched to times by index.
std::vector<float> Numbers(const engine::Value& table, const char* key) {
    std::vector<float> out;
    const engine::Value* v = Get(table, key);
    if (const engine::ValueList* list = v ? v->TryList() : nullptr) {
        out.reserve(list->size());
        for (const engine::Value& n : *list) out.push_back(n.IsNumber() ? static_cast<float>(n.NumberAsDouble()) : 0.0f);
    }
    return out;
}

// `format` must hold exactly one conversion for a double; text beyond 63 characters is cut off.
std::string Format(const char* format, double value) {
    char text[64];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

// The smallest of 1, 2 and 5 times a power of ten that splits `range` into at most `parts`.
double NiceStep(double range, int parts) {
    // Written as a negation so that NaN also takes this way out; log10 below needs a positive
    // number.
    if (!(range > 0.0)) return 1.0;
    const double rough = range / parts;
    const double power = std::pow(10.0, std::floor(std::log10(rough)));
    // For a range of 3400 in 4 parts, rough is 850 and power 100; 100, 200 and 500 are too small,
    // so the step is 1000.
    for (double factor : {1.0, 2.0, 5.0, 10.0})
        if (factor * power >= rough) return factor * power;
    return 10.0 * power;
}

// Battlefield x and z to pixels: z runs to the right (the player's side on the left), x up.
struct FieldView {
    float minX = 0, maxX = 0, minZ = 0, maxZ = 0;
    float scale = 1, left = 0, top = 0;

    // Only widens the bounds. They start at 0, so the first point has to be assigned to them
    // directly, or the origin would always be part of the view.
    void Include(float x, float z) {
        minX = std::min(minX, x);
        maxX = std::max(maxX, x);
        minZ = std::min(minZ, z);
        maxZ = std::max(maxZ, z);
    }
    // Pads the bounds by 2 units a side, takes the smaller of the two scales so that both axes fit
    // undistorted, and centres the rest. With z 0 to 40 and x 0 to 20 in a 958 by 428 box, the
    // padded size is 44 by 24, the scales are 21.8 and 17.8, and 17.8 wins. It changes the bounds,
    // so call it once, after the last Include.
    void Fit(int boxLeft, int boxTop, int boxWidth, int boxHeight) {
        const float pad = 2.0f;
        minX -= pad, maxX += pad, minZ -= pad, maxZ += pad;
        const float width = std::max(maxZ - minZ, 1.0f), height = std::max(maxX - minX, 1.0f);
        scale = std::min(static_cast<float>(boxWidth) / width, static_cast<float>(boxHeight) / height);
        left = static_cast<float>(boxLeft) + (static_cast<float>(boxWidth) - width * scale) * 0.5f;
        top = static_cast<float>(boxTop) + (static_cast<float>(boxHeight) - height * scale) * 0.5f;
    }
    [[nodiscard]] float PixelX(float z) const { return left + (z - minZ) * scale; }
    // Measured from maxX because pixel rows grow downward while x grows upward.
    [[nodiscard]] float PixelY(float x) const { return top + (maxX - x) * scale; }
};

struct Terrain {
    float left = 0, bottom = 0, cellWidth = 0, cellDepth = 0;
    int columns = 0, rows = 0;
    std::vector<float> blocks;
    [[nodiscard]] bool valid() const { return columns > 0 && rows > 0 && cellWidth > 0 && cellDepth > 0; }
};

Terrain ReadTerrain(const engine::Value& record) {
    Terrain t;
    const engine::Value* v = Get(record, "terrain");
    if (!v) return t;
    t.left = static_cast<float>(Number(*v, "left"));
    t.bottom = static_cast<float>(Number(*v, "bottom"));
    t.cellWidth = static_cast<float>(Number(*v, "cellWidth"));
    t.cellDepth = static_cast<float>(Number(*v, "cellDepth"));
    // The limit keeps columns * rows at 16,777,216 or less, which fits an int; cell numbers below
    // that are also exact in the floats of `blocks`.
    t.columns = std::clamp(static_cast<int>(Number(*v, "columns")), 0, 4096);
    t.rows = std::clamp(static_cast<int>(Number(*v, "rows")), 0, 4096);
    t.blocks = Numbers(*v, "blocks");
    return t;
}

void DrawTerrain(PixelPainter& p, const FieldView& view, const Terrain& t) {
    if (!t.valid()) return;
    // A cell spans x [left + column * width, + width] and z [bottom + row * depth, + depth].
    const auto cell = [&](int column, int row, Rgb fill, Rgb edge) {
        const float x0 = t.left + static_cast<float>(column) * t.cellWidth, z0 = t.bottom + static_cast<float>(row) * t.cellDepth;
        // Each edge is rounded from its own world position, not from a rounded cell size, so
        // rounding errors do not add up across the grid.
        const int left = static_cast<int>(std::lround(view.PixelX(z0)));
        const int right = static_cast<int>(std::lround(view.PixelX(z0 + t.cellDepth)));
        const int top = static_cast<int>(std::lround(view.PixelY(x0 + t.cellWidth)));
        const int bottom = static_cast<int>(std::lround(view.PixelY(x0)));
        p.Fill(left, top, right - left, bottom - top, fill);
        // One pixel larger than the fill, so that neighbouring cells share their border line
        // instead of drawing two side by side.
        p.Outline(left, top, right - left + 1, bottom - top + 1, edge);
    };
    for (int row = 0; row < t.rows; ++row)
        for (int column = 0; column < t.columns; ++column) cell(column, row, kGround, kCellLine);
    for (float block : t.blocks) {
        // A block is a cell number counted row by row: with 10 columns, 23 is column 3 of row 2.
        // Numbers outside the grid are skipped. Obstacles come after all ground cells, whose edges
        // would otherwise overdraw theirs.
        const int n = static_cast<int>(block);
        if (n < 0 || n >= t.columns * t.rows) continue;
        cell(n % t.columns, n / t.columns, kObstacle, kObstacleEdge);
    }
}

struct Fighter {
    bool player = true;
    std::vector<float> track;  // x, z, ...
    bool died = false;
    float deathX = 0, deathZ = 0;
};

void DrawField(PixelPainter& p, const engine::Value& record) {
    const Terrain terrain = ReadTerrain(record);
    std::vector<Fighter> fighters;
    if (const engine::Value* list = Get(record, "fighters"); list && list->TryList()) {
        for (const engine::Value& f : *list->TryList()) {
            Fighter fighter;
            fighter.player = Flag(f, "player");
            fighter.track = Numbers(f, "track");
            // A trailing x without its z is dropped, so the last two entries are a whole point.
            if (fighter.track.size() % 2) fighter.track.pop_back();
            const std::vector<float> at = Numbers(f, "deathAt");
            // A death counts only with a position of exactly two numbers, since both are read
            // next.
            fighter.died = Flag(f, "died") && at.size() == 2;
            if (fighter.died) fighter.deathX = at[0], fighter.deathZ = at[1];
            fighters.push_back(std::move(fighter));
        }
    }
    FieldView view;
    bool any = false;
    // The first finite point sets all four bounds and later ones widen them. Points that are not
    // finite are left out, as one of them would spoil the scale for the whole field.
    const auto include = [&](float x, float z) {
        if (!std::isfinite(x) || !std::isfinite(z)) return;
        if (!any) view.minX = view.maxX = x, view.minZ = view.maxZ = z;
        any = true;
        view.Include(x, z);
    };
    if (terrain.valid()) {
        include(terrain.left, terrain.bottom);
        include(terrain.left + static_cast<float>(terrain.columns) * terrain.cellWidth,
                terrain.bottom + static_cast<float>(terrain.rows) * terrain.cellDepth);
    }
    for (const Fighter& f : fighters)
        for (std::size_t i = 0; i + 1 < f.track.size(); i += 2) include(f.track[i], f.track[i + 1]);
    const int boxWidth = BattlePicture::kWidth - 2 * kMargin;
    p.Fill(kMargin, kFieldTop, boxWidth, kFieldHeight, kOffField);
    p.Outline(kMargin, kFieldTop, boxWidth, kFieldHeight, kPlotFrame);
    // Without a single point there is nothing to fit the view to, so the field stays an empty
    // frame.
    if (!any) return;
    view.Fit(kMargin + 1, kFieldTop + 1, boxWidth - 2, kFieldHeight - 2);
    DrawTerrain(p, view, terrain);

    const Rgb tint[2] = {PixelPainter::Mix(BattlePicture::kPlayerColour, kWhite, 0.45f),
                         PixelPainter::Mix(BattlePicture::kEnemyColour, kWhite, 0.45f)};
    // All tracks go down before any marker, so no line crosses a dot or a cross. Six numbers are
    // three points and give two segments.
    for (const Fighter& f : fighters)
        for (std::size_t i = 0; i + 3 < f.track.size(); i += 2)
            p.Line(view.PixelX(f.track[i + 1]), view.PixelY(f.track[i]), view.PixelX(f.track[i + 3]), view.PixelY(f.track[i + 2]),
                   tint[f.player ? 0 : 1]);
    // Survivors where they stood at the end, then the crosses where fighters fell.
    for (const Fighter& f : fighters) {
        if (f.died || f.track.size() < 2) continue;
        // The track ends with x, then z, and z is the horizontal pixel axis.
        const float x = view.PixelX(f.track.back()), y = view.PixelY(f.track[f.track.size() - 2]);
        p.Disk(x, y, kSurvivorRadius + 1.5f, kWhite);
        p.Disk(x, y, kSurvivorRadius, f.player ? BattlePicture::kPlayerColour : BattlePicture::kEnemyColour);
    }
    for (const Fighter& f : fighters) {
        if (!f.died) continue;
        const float x = view.PixelX(f.deathZ), y = view.PixelY(f.deathX);
        p.Cross(x, y, 3, f.player ? BattlePicture::kPlayerColour : BattlePicture::kEnemyColour, 2);
    }
}

// A line plot of both sides' values over battle time, its box under the heading.
void DrawPlot(PixelPainter& p, int headingTop, const char* heading, const std::vector<float>& time,
              const std::vector<float>& player, const std::vector<float>& enemy, double endTime) {
    const int top = headingTop + kPlotGap, right = BattlePicture::kWidth - kMargin;
    p.Text(kMargin, headingTop, heading, kText, kScale);
    constexpr const char* kTimeAxis = "BATTLE TIME (S)";
    p.Text(right - PixelPainter::TextWidth(kTimeAxis, kScale), headingTop, kTimeAxis, kText, kScale);
    const int width = right - kPlotLeft;
    p.Fill(kPlotLeft, top, width, kPlotHeight, kPlotBackground);

    double highest = 0.0;
    for (const auto* values : {&player, &enemy})
        for (float v : *values) highest = std::max(highest, static_cast<double>(v));
    // The axis ends on a whole step at or above the highest value: 3400 gives steps of 1000 and a
    // top of 4000. With no values the step comes from 1.0 and the top is at least one step, so py
    // never divides by zero.
    const double valueStep = NiceStep(highest > 0.0 ? highest : 1.0, 4);
    const double valueTop = std::max(1.0, std::ceil(highest / valueStep)) * valueStep;
    const double end = endTime > 0.0 ? endTime : 1.0;
    const auto px = [&](double t) { return static_cast<float>(kPlotLeft + t / end * (width - 1)); };
    const auto py = [&](double v) { return static_cast<float>(top + kPlotHeight - 1 - v / valueTop * (kPlotHeight - 1)); };

    // The extra half step keeps the top grid line when repeated adding lands slightly above
    // valueTop.
    for (double v = 0.0; v <= valueTop + valueStep * 0.5; v += valueStep) {
        const int y = static_cast<int>(std::lround(py(v)));
        p.Fill(kPlotLeft, y, width, 1, kGridLine);
        const std::string label = Format("%.0f", v);
        p.Text(kPlotLeft - 8 - PixelPainter::TextWidth(label, kScale), y - PixelPainter::TextHeight(kScale) / 2, label, kText, kScale);
    }
    // An end of 47 s gives a step of 5, with labels from 0 to 45; the axis itself still ends at
    // 47.
    const double timeStep = NiceStep(end, 10);
    for (double t = 0.0; t <= end + 1e-6; t += timeStep) {
        const int x = static_cast<int>(std::lround(px(t)));
        p.Fill(x, top, 1, kPlotHeight, kGridLine);
        p.Fill(x, top + kPlotHeight, 1, 4, kPlotFrame);
        const std::string label = Format("%.0f", t);
        p.Text(x - PixelPainter::TextWidth(label, kScale) / 2, top + kPlotHeight + 8, label, kText, kScale);
    }
    p.Outline(kPlotLeft, top, width, kPlotHeight, kPlotFrame);

    const auto series = [&](const std::vector<float>& values, Rgb colour) {
        // Series of unequal length are cut to the shorter one. A single sample makes no segment,
        // so it is drawn as a dot.
        const std::size_t n = std::min(time.size(), values.size());
        for (std::size_t i = 0; i + 1 < n; ++i) p.Line(px(time[i]), py(values[i]), px(time[i + 1]), py(values[i + 1]), colour, 2);
        if (n == 1) p.Disk(px(time[0]), py(values[0]), 1.5f, colour);
    };
    series(player, BattlePicture::kPlayerColour);
    series(enemy, BattlePicture::kEnemyColour);
}

void DrawHeader(PixelPainter& p, const engine::Value& report) {
    const double battleTime = Number(report, "battleTime");
    std::string result = Flag(report, "timeUp") ? Format("TIME UP AT %.1f S", battleTime)
                                                : Text(report, "winner") + Format(" SIDE WON AT %.1f S", battleTime);
    std::string title = "BATTLE ON \"" + Text(report, "stage") + "\", SEED " + Format("%.0f", Number(report, "seed")) + ": " + result;
    // The title is cut to the number of "M" widths that fit between the margins, because the stage
    // name can be of any length.
    const std::size_t fits = static_cast<std::size_t>((BattlePicture::kWidth - 2 * kMargin) / PixelPainter::TextWidth("M", kScale));
    if (title.size() > fits) title.resize(fits);
    p.Text(kMargin, kTitleTop, title, kText, kScale);

    int x = kMargin;
    const int swatch = PixelPainter::TextHeight(kScale);
    const int middle = kLegendTop + swatch / 2;
    // `x` is a running cursor: each entry moves it past its text and a gap, so the legend's
    // symbols and names must be drawn from left to right.
    const auto entry = [&](const std::string& name) { x += p.Text(x, kLegendTop, name, kText, kScale) + 16; };
    for (const bool player : {true, false}) {
        p.Fill(x, kLegendTop, swatch, swatch, player ? BattlePicture::kPlayerColour : BattlePicture::kEnemyColour);
        x += swatch + 8;
        entry(Format(player ? "PLAYER (%.0f)" : "ENEMY (%.0f)", Number(report, player ? "playerFighters" : "enemyFighters")));
    }
    p.Line(static_cast<float>(x), static_cast<float>(middle), static_cast<float>(x + 2 * swatch), static_cast<float>(middle), kText);
    x += 2 * swatch + 8;
    entry("TRACK");
    p.Cross(static_cast<float>(x + swatch / 2), static_cast<float>(middle), swatch / 2 - 1, kText, 2);
    x += swatch + 8;
    entry("FELL");
    p.Disk(static_cast<float>(x + swatch / 2), static_cast<float>(middle), kSurvivorRadius, kText);
    x += swatch + 8;
    entry("STANDING AT THE END");
}

}  // namespace

engine::PixelImage BattlePicture::Draw(const engine::Value& report) {
    PixelPainter p(kWidth, kHeight, kBackground);
    // Stands in for a missing picture or series record; the readers then return their defaults,
    // and the frames and axes are still drawn.
    static const engine::Value kNone;
    const engine::Value* found = Get(report, "picture");
    const engine::Value& record = found ? *found : kNone;
    DrawHeader(p, report);
    DrawField(p, record);
    const engine::Value* seriesValue = Get(record, "series");
    const engine::Value& series = seriesValue ? *seriesValue : kNone;
    const std::vector<float> time = Numbers(series, "time");
    double end = Number(report, "battleTime");
    // Samples may run past the reported battle time; the later of the two ends the axis, so the
    // last sample stays inside the box. Both plots get the same end and line up.
    if (!time.empty()) end = std::max(end, static_cast<double>(time.back()));
    DrawPlot(p, kHpHeadingTop, "TOTAL HP", time, Numbers(series, "playerHp"), Numbers(series, "enemyHp"), end);
    DrawPlot(p, kLivingHeadingTop, "LIVING FIGHTERS", time, Numbers(series, "playerLiving"), Numbers(series, "enemyLiving"), end);
    return p.image();
}

}  // namespace Project
