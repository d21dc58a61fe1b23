// Short numbers, colour blends and the placement of texts along lines.
#include "core/errors.h"
#include "gui/plot/line_labels.h"
#include "gui/plot_widget.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <limits>

using kelvaris::core::comma_formatter;
using kelvaris::core::compact;
using kelvaris::gui::blend;

namespace {

constexpr double NaN = std::numeric_limits<double>::quiet_NaN();
constexpr double Inf = std::numeric_limits<double>::infinity();

// Numbers must not follow the process locale: run them under a comma locale when there is one.
class CommaLocale : public ::testing::Test {
protected:
    // setlocale returns null and changes nothing when a name is not installed, so the loop stops
    // at the first one that works. With none of them installed the tests still run, under whatever
    // numeric locale is already set. Only LC_NUMERIC changes, which is the part that decides the
    // decimal sign.
    void SetUp() override {
        for (const char* name : {"de_DE.UTF-8", "bs_BA.UTF-8", "fr_FR.UTF-8"})
            if (std::setlocale(LC_NUMERIC, name))
                break;
    }
    // The C locale belongs to the whole process, so a comma locale left behind would reach every
    // later test in the same run. The test framework calls this even after a failed assertion.
    void TearDown() override { std::setlocale(LC_NUMERIC, "C"); }
};

} // namespace

// Trailing zeros go in fixed notation (0.5 gives "0,5") but stay in scientific notation, where 1e9
// with four digits keeps all three zeros of "1,000". A whole number never loses zeros that carry
// its size, as 100 and 2000 show.
TEST_F(CommaLocale, CompactStripsOnlyFixedPointZeros) {
    struct Case {
        std::optional<double> value;
        int sig;
        const char* text;
    };
    // The rows pin the borders. 0.00015 is still fixed while 0.000015 turns scientific, and 1e-13
    // prints as plain zero. 101325 keeps all six digits although five are asked for. A missing
    // value, NaN and both infinities share the dash. 0.1 + 0.2 is slightly above 0.3 in binary,
    // and the rounding must hide that.
    const Case cases[] = {
        {12.5, 4, "12,5"},     {100.0, 4, "100"},       {2000.0, 4, "2000"},
        {0.5, 4, "0,5"},       {-0.25, 4, "-0,25"},     {0.1 + 0.2, 4, "0,3"},
        {2.0, 2, "2"},         {0.00015, 4, "0,00015"}, {0.000015, 4, "1,500·10⁻⁵"},
        {1e9, 4, "1,000·10⁹"}, {std::nullopt, 4, "–"},  {NaN, 4, "–"},
        {Inf, 4, "–"},         {-Inf, 4, "–"},          {1e-13, 4, "0"},
        {0.0, 4, "0"},         {101325.0, 5, "101325"}, {273.15, 5, "273,15"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(compact(c.value, c.sig), QString::fromUtf8(c.text));
    }
}

// Six significant digits round 1234.5678 to "1234,57". The scientific form keeps its five zeros
// after the comma, while 10 and 2.5 are not padded.
TEST_F(CommaLocale, TickTextsUseSixDigits) {
    const std::pair<double, const char*> cases[] = {
        {0.5, "0,5"}, {2.5, "2,5"}, {10, "10"}, {1e-5, "1,00000·10⁻⁵"}, {1234.5678, "1234,57"}};
    for (const auto& [v, text] : cases) {
        SCOPED_TRACE(text);
        EXPECT_EQ(comma_formatter(v), QString::fromUtf8(text));
    }
}

// Each channel is mixed separately as c1 + (c2 - c1) * t. For t = 0.25 from black to white that is
// 63.75, rounded to 64, or hexadecimal 40. The first two rows also require lower-case output at
// both ends, even where the colour is given in upper case.
TEST(Blend, EndsMidpointAndHalvesToEven) {
    struct Case {
        const char* c1;
        const char* c2;
        double t;
        const char* out;
    };
    const Case cases[] = {
        {"#9CC8FF", "#1a2a6c", 0.0, "#9cc8ff"},
        {"#9cc8ff", "#1A2A6C", 1.0, "#1a2a6c"},
        {"#9cc8ff", "#1a2a6c", 0.5, "#5b79b6"}, // blue 181.5 goes to 182
        {"#000000", "#010303", 0.5, "#000202"}, // 0.5 -> 0, 1.5 -> 2
        {"#000000", "#ffffff", 0.25, "#404040"},
        {"#123456xyz", "#123456", 0.0, "#123456"}, // characters after the sixth are ignored
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.c1) + " " + c.c2);
        EXPECT_EQ(blend(c.c1, c.c2, c.t), c.out);
    }
}

TEST(Blend, RejectsNonHexadecimalColours) {
    // One digit short, a letter past f, and no characters at all. The last has the right length
    // but holds a minus sign, which a parser for signed numbers could accept in the pair "-1".
    for (const char* bad : {"#12345", "#12g456", "", "#-12345"}) {
        SCOPED_TRACE(bad);
        EXPECT_THROW(blend(bad, "#000000", 0.5), kelvaris::core::ValueError);
    }
}

namespace {

// A straight horizontal run of pixel points `step` apart.
std::vector<QPointF> run(std::size_t n, double step) {
    // n points span n - 1 steps, so the arc is (n - 1) * step. Multiplying the index, instead of
    // adding up steps, keeps rounding errors from piling up near the exact limits tested below.
    std::vector<QPointF> out;
    for (std::size_t i = 0; i < n; ++i)
        out.emplace_back(static_cast<double>(i) * step, 0.0);
    return out;
}

} // namespace

// A label needs both at least three samples and at least 40 px of arc, and the limit itself counts
// as enough. Only the presence of a result matters here; which sample is picked is tested next.
TEST(LabelPlacement, ThresholdsOfSamplesAndArc) {
    using kelvaris::gui::label_sample;
    struct Case {
        std::size_t n;
        double step;
        bool labelled;
    };
    const Case cases[] = {
        {3, 20.0, true},    // exactly 40 px over 3 samples
        {3, 19.999, false}, // just under 40 px
        {2, 500.0, false},  // two samples, however long
        {10, 5.0, true},    // 45 px
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.n) + " samples, step " + std::to_string(c.step));
        EXPECT_EQ(label_sample(run(c.n, c.step), 0.5).has_value(), c.labelled);
    }
}

TEST(LabelPlacement, FractionPicksFirstSampleAtOrBeyondTarget) {
    using kelvaris::gui::label_sample;
    // With a step of 1 the arc length at a sample equals its index, so the target, fraction times
    // total arc, reads directly as the expected index.
    const auto line = run(101, 1.0); // arc 0..100
    EXPECT_EQ(label_sample(line, 0.03), 3u);
    EXPECT_EQ(label_sample(line, 0.9), 90u);
    EXPECT_EQ(label_sample(line, 0.555), 56u); // 55.5 -> the first sample at or beyond it
    EXPECT_EQ(label_sample(line, 0.0), 0u);
}

TEST(LabelPlacement, VisibilityIsStrictAndBridgesGaps) {
    using kelvaris::gui::visible_samples;
    const kelvaris::gui::Window w{0, 10, 0, 10};
    // On a limit, outside, NaN: all hidden; the run on both sides of the gap stays in order.
    const std::vector<double> x = {0, 1, 2, 20, NaN, 5, 6, 10};
    const std::vector<double> y = {5, 5, 5, 5, 5, 5, 5, 5};
    const auto v = visible_samples(x, y, w);
    // An assertion, because the lines below index into the result. Of the eight samples only x =
    // 1, 2, 5 and 6 lie strictly inside the window.
    ASSERT_EQ(v.size(), 4u);
    EXPECT_EQ(v[0].x(), 1);
    EXPECT_EQ(v[2].x(), 5); // the jump from 2 to 5 counts as one straight piece
    const auto arc = kelvaris::gui::arc_lengths(v);
    // The pieces are 1 (from 1 to 2), 3 (across the gap) and 1 (from 5 to 6). Splitting at the gap
    // would give shorter runs and could cost a curve its label.
    EXPECT_DOUBLE_EQ(arc.back(), 5.0);
}

TEST(CurveTextPlacement, InterpolatesInDataAndExtendsBeyondEnds) {
    using kelvaris::gui::text_anchor;
    // Data 0..3 along x mapped to 0..30 px: exactly the 30 px needed.
    const std::vector<QPointF> data = {{0, 0}, {1, 10}, {2, 20}, {3, 30}};
    // Data and pixels run in parallel, index by index: the place is measured in pixels and the
    // result is given in data coordinates.
    const std::vector<QPointF> pixels = {{0, 0}, {10, 0}, {20, 0}, {30, 0}};
    struct Case {
        double pos;
        double x, y;
    };
    // Position 0.5 is 15 px, halfway between the second and third samples, hence x = 1.5. Position
    // 1.2 is 36 px, 6 px past the end, and continuing the last piece at 0.1 data units per pixel
    // gives 3.6. A negative position extends the first piece in the same way.
    const Case cases[] = {
        {0.0, 0, 0}, {0.5, 1.5, 15}, {1.0, 3, 30}, {1.2, 3.6, 36}, {-0.1, -0.3, -3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pos);
        const auto a = text_anchor(data, pixels, c.pos);
        ASSERT_TRUE(a);
        EXPECT_NEAR(a->x(), c.x, 1e-12);
        EXPECT_NEAR(a->y(), c.y, 1e-12);
    }
    // Just under 30 px, or one sample: no text.
    EXPECT_FALSE(text_anchor(data, {{0, 0}, {10, 0}, {20, 0}, {29.99, 0}}, 0.5));
    EXPECT_FALSE(text_anchor({{0, 0}}, {{0, 0}}, 0.5));
}

TEST(CurveTextPlacement, CoincidingSamplesDoNotDivideByZero) {
    // The first piece has no length and position 0 falls right on it, so an unguarded
    // interpolation would compute 0 / 0 and return NaN. The 40 px that follow keep the curve long
    // enough to get a text.
    const std::vector<QPointF> data = {{0, 0}, {0, 0}, {4, 0}};
    const std::vector<QPointF> pixels = {{0, 0}, {0, 0}, {40, 0}};
    const auto a = kelvaris::gui::text_anchor(data, pixels, 0.0);
    ASSERT_TRUE(a);
    EXPECT_TRUE(std::isfinite(a->x()));
    EXPECT_EQ(a->x(), 0);
}

TEST(LabelPlacement, FurtherSamplesByDistanceAlongTheLine) {
    using kelvaris::gui::label_samples;
    struct Case {
        std::vector<QPointF> pixels;
        double fraction;
        std::vector<std::size_t> order;
    };
    // The first entry is the preferred sample and the rest are fallbacks. In the uneven row the
    // samples at 10 and 12 are both 1 px from the target 11, so the one further along leads; those
    // at 0, 30 and 100 follow at 11, 19 and 89 px. The last row has only 20 px of arc, too short
    // for a label.
    const Case cases[] = {
        // Even steps: outwards from the middle, further along first on a tie.
        {run(11, 10.0), 0.5, {5, 6, 4, 7, 3, 8, 2, 9, 1, 10, 0}},
        // Uneven steps (arcs 0, 10, 12, 30, 100): the target 11 picks the sample at 12.
        {{{0, 0}, {10, 0}, {12, 0}, {30, 0}, {100, 0}}, 0.11, {2, 1, 0, 3, 4}},
        // No label at all: nothing to try.
        {run(3, 10.0), 0.5, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fraction);
        EXPECT_EQ(label_samples(c.pixels, c.fraction), c.order);
    }
}

TEST(CurveTextPlacement, FurtherPlacesStepBothWaysAlongTheCurve) {
    using kelvaris::gui::text_anchors;
    const std::vector<QPointF> data = {{0, 0}, {1, 10}, {2, 20}, {3, 30}};
    const std::vector<QPointF> pixels = {{0, 0}, {10, 0}, {20, 0}, {30, 0}};
    struct Case {
        double pos;
        std::vector<double> x;
    };
    // The step of 5 px is 0.5 in data units. From 15 px the places alternate 20, 10, 25, 5, 30, 0,
    // forward first. In the second row the wanted place is at 36 px, and the others count back
    // from the curve's end at 30 px, starting at 25, so the end itself is not among them.
    const Case cases[] = {
        {0.5, {1.5, 2, 1, 2.5, 0.5, 3, 0}},
        // Wanted beyond the end: that place first, then back over the visible curve.
        {1.2, {3.6, 2.5, 2, 1.5, 1, 0.5, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pos);
        const auto anchors = text_anchors(data, pixels, c.pos, 5.0);
        ASSERT_EQ(anchors.size(), c.x.size());
        for (std::size_t i = 0; i < anchors.size(); ++i) {
            EXPECT_NEAR(anchors[i].x(), c.x[i], 1e-12) << i;
            // All data points lie on y = 10x, so this fails if x and y are interpolated at
            // different places.
            EXPECT_NEAR(anchors[i].y(), 10 * c.x[i], 1e-12) << i;
        }
    }
    EXPECT_TRUE(text_anchors({{0, 0}}, {{0, 0}}, 0.5, 5.0).empty());
}

TEST(TextPlaces, FirstBoxInsideTheAreaAndClearOfTheOthers) {
    using kelvaris::gui::first_free;
    const QRectF area(0, 0, 100, 100);
    const std::vector<QRectF> taken = {QRectF(40, 40, 20, 20)};
    struct Case {
        const char* name;
        QRectF box;
        bool free;
    };
    // The taken box spans 40 to 60 both ways and the gap is 3. A box starting at 61 is 1 px away
    // and refused; one at 64 is 4 px away and accepted. The gap does not apply to the area's edge,
    // which a box may touch.
    const Case cases[] = {
        {"across the area's edge", QRectF(90, 10, 20, 10), false},
        {"over a taken box", QRectF(50, 50, 20, 20), false},
        {"within the gap of a taken box", QRectF(61, 40, 10, 10), false},
        {"touching the area's edge from inside", QRectF(80, 0, 20, 10), true},
        {"clear by more than the gap", QRectF(64, 40, 10, 10), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(first_free({c.box}, area, taken, 3.0).has_value(), c.free);
    }
    // Best first: the first free one of several wins, and none is none.
    EXPECT_EQ(first_free({cases[0].box, cases[1].box, cases[4].box, cases[3].box}, area, taken, 3),
              std::optional<std::size_t>(2));
    // There is no fallback to an overlapping place, so the caller has to handle an empty result.
    EXPECT_FALSE(first_free({cases[0].box, cases[1].box}, area, taken, 3));
}

TEST(TextPlaces, BoxBesideAPointTurnsToTheSideWithRoom) {
    using kelvaris::gui::kept_inside;
    const QRectF area(0, 0, 100, 100);
    struct Case {
        const char* name;
        QPointF point;
        QRectF box;
        QRectF kept;
    };
    // Turning mirrors the box about the point, separately in x and y. A box from 100 to 140 beside
    // a point at 90 moves to 40 to 80. Where the mirrored box does not fit either, as with 60 to
    // 130 about 50, which would start at -30, the box slides back until it ends at the area's
    // edge, here 30 to 100.
    const Case cases[] = {
        {"inside: unchanged", {20, 20}, QRectF(30, 30, 40, 20), QRectF(30, 30, 40, 20)},
        {"past the right edge: to the left",
         {90, 20},
         QRectF(100, 30, 40, 20),
         QRectF(40, 30, 40, 20)},
        {"past the bottom: above", {20, 90}, QRectF(30, 100, 40, 20), QRectF(30, 60, 40, 20)},
        {"past the corner: left and above",
         {90, 90},
         QRectF(100, 100, 40, 20),
         QRectF(40, 60, 40, 20)},
        {"no room on either side: pushed in",
         {50, 20},
         QRectF(60, 30, 70, 20),
         QRectF(30, 30, 70, 20)},
        {"wider than the area: from its left edge",
         {50, 20},
         QRectF(60, 30, 120, 20),
         QRectF(0, 30, 120, 20)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(kept_inside(c.box, c.point, area), c.kept);
    }
}

TEST(TextPlaces, BoxBesideAPointKeepsClearOfTheLegend) {
    using kelvaris::gui::kept_clear;
    const QRectF area(0, 0, 100, 100);
    const QRectF upper_right(55, 0, 45, 40), lower_right(55, 60, 45, 40);
    struct Case {
        const char* name;
        QRectF legend;
        QPointF point;
        QRectF box; // right of the point and below it, as the marker puts it
        QRectF kept;
    };
    // Mirroring about the point comes into play here too: 55 to 85 about x = 50 becomes 15 to 45,
    // clear of the legend. In the third row the turn to the left still overlaps, so y turns as
    // well, from 60 to 30. In the fourth, mirroring left gives 25 to 55, still under the legend,
    // and mirroring up leaves the area; the box ends at 38 instead, 2 px before the legend's edge
    // at 40. With the legend over the whole area, staying inside is all that is kept.
    const Case cases[] = {
        {"clear: unchanged", upper_right, {20, 60}, QRectF(25, 65, 30, 20), QRectF(25, 65, 30, 20)},
        {"under the legend: to the left",
         upper_right,
         {50, 10},
         QRectF(55, 15, 30, 20),
         QRectF(15, 15, 30, 20)},
        {"at the right edge over the legend: to the left and above",
         lower_right,
         {90, 55},
         QRectF(95, 60, 30, 20),
         QRectF(55, 30, 30, 20)},
        {"the legend around the point: just past its nearest edge",
         QRectF(40, 0, 60, 40),
         {60, 10},
         QRectF(65, 15, 30, 20),
         QRectF(8, 15, 30, 20)},
        {"no side clear: as kept inside",
         area,
         {90, 50},
         QRectF(95, 55, 30, 20),
         QRectF(55, 55, 30, 20)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(kept_clear(c.box, c.point, area, {c.legend}), c.kept);
    }
}
