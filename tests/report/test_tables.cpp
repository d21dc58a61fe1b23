// The two report tables: cell texts, font sizes, column widths (widened or a smaller font when
// texts do not fit), row backgrounds; read back from the written PDF.
#include "testing.h"

#include "core/report/tables.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <map>

using namespace kelvaris;
using core::Cell;
using core::report::MM;

namespace {

// Left edge of the frame in points, about 42.5. The same margin is taken on the right, which
// leaves 180 mm of a portrait page's width and 267 mm of a landscape one's.
const double kLeft = 15 * MM;

QString number(long n) { return QString::fromStdString(std::to_string(n)); }

// Headers are c0, c1 and so on; `cell` is called row by row with indices from 0. Units, column
// widths and text columns keep their defaults, so a test that needs them sets them on the result.
core::ReportTable table_of(int columns, int rows, const std::function<Cell(int, int)>& cell) {
    core::ReportTable t;
    for (int c = 0; c < columns; ++c)
        t.headers.push_back(u'c' + number(c));
    for (int r = 0; r < rows; ++r) {
        std::vector<Cell> row;
        for (int c = 0; c < columns; ++c)
            row.push_back(cell(r, c));
        t.rows.push_back(std::move(row));
    }
    return t;
}

// Each test gets its own fixture object, and so its own folder, which goes away with the files in
// it when the test ends.
class ReportTables : public ::testing::Test {
protected:
    QTemporaryDir dir;

    // The file name is the same on each call, so a second build in one test replaces the first
    // PDF. Read what is needed from one report before building the next.
    QString build(std::vector<core::ReportSection> sections) {
        core::ReportParams p = test::request(dir.filePath("t.pdf"));
        p.sections = std::move(sections);
        core::build_report(p);
        return p.path;
    }
};

// Words of one text line, by their baseline, left to right; header and footer left out.
std::map<long, std::vector<test::Word>> body_lines(const std::vector<test::Word>& words,
                                                   double page_height) {
    // The key is the bottom of the word's box in quarter points, rounded: 100.0 gives 400 and
    // 100.3 gives 401. Keys grow downwards, so the map runs from the top line to the bottom one,
    // and tests can count rows back from its end.
    std::map<long, std::vector<test::Word>> lines;
    for (const test::Word& w : words) {
        // A word counts only when its whole box lies between the two limits. `page_height` must
        // suit the page's orientation, 297 mm for portrait and 210 mm for landscape, or the lower
        // limit lands in the wrong place.
        if (w.box.top() > 21 * MM && w.box.bottom() < page_height - 17 * MM)
            lines[std::lround(w.box.bottom() * 4)].push_back(w);
    }
    // The overlap check compares each word with the next one in the vector, and the column checks
    // index words by column, so both need them ordered by position and not as poppler listed them.
    for (auto& [y, ws] : lines)
        std::sort(ws.begin(), ws.end(),
                  [](const auto& a, const auto& b) { return a.box.left() < b.box.left(); });
    return lines;
}

// No word overlaps its neighbour on its line, and every word lies inside the frame.
void expect_no_overlap(const QString& pdf, int page, double page_width, double page_height) {
    for (const auto& [y, ws] : body_lines(test::words(pdf, page), page_height)) {
        for (std::size_t i = 0; i < ws.size(); ++i) {
            SCOPED_TRACE(ws[i].text.toStdString());
            EXPECT_GE(ws[i].box.left(), kLeft - 0.5);
            EXPECT_LE(ws[i].box.right(), page_width - kLeft + 0.5);
            if (i + 1 < ws.size()) {
                EXPECT_LE(ws[i].box.right(), ws[i + 1].box.left() + 0.2)
                    << ws[i + 1].text.toStdString();
            }
        }
    }
}

} // namespace

TEST(ReportCells, Text) {
    // Finite numbers other than zero show six significant digits with a decimal comma, hence
    // 3,00000 and 1234,50. Zero is a bare 0, NaN a dash, and markup in a text comes through `fmt`
    // unchanged.
    const struct {
        Cell cell;
        const char* text;
    } cases[] = {
        {core::number_cell(std::numeric_limits<double>::quiet_NaN()), "–"},
        {core::empty_cell(), ""},
        {core::number_cell(0.0), "0"},
        {core::integer_cell(3), "3,00000"},
        {core::number_cell(1234.5), "1234,50"},
        {core::number_cell(1.46e-7), "1,46000·10⁻⁷"},
        {core::text_cell("Hlađenje <br/> & ρ"), "Hlađenje <br/> & ρ"},
        {core::bool_cell(true), "True"},
        {core::bool_cell(false), "False"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(core::fmt(c.cell), QString::fromUtf8(c.text));
    }
}

TEST(ReportCells, SharedWidths) {
    using W = std::vector<double>;
    EXPECT_EQ(core::share_widths({10, 20, 30}, 90), (W{30, 30, 30})) << "all fit: equal";
    // An equal share would be 30, too little for the 50. That column keeps 50 and the other two
    // split the remaining 40.
    EXPECT_EQ(core::share_widths({50, 10, 10}, 90), (W{50, 20, 20}));
    // Widening one column can make another too narrow for the smaller share.
    EXPECT_EQ(core::share_widths({60, 18, 10, 10}, 100), (W{60, 18, 11, 11}));
    // Needs that add up to exactly the total still fit; one unit more and there is no answer at
    // all.
    EXPECT_EQ(core::share_widths({60, 40}, 100), (W{60, 40}));
    EXPECT_EQ(core::share_widths({60, 41}, 100), std::nullopt);
}

TEST_F(ReportTables, FontSizeByColumnCount) {
    // A word's box is proportional to the font size.
    std::map<int, double> heights;
    for (int n : {8, 9, 12, 13}) {
        const QString pdf =
            build({table_of(n, 2, [](int, int) { return core::number_cell(1.0); })});
        // Tables of more than 10 columns are looked for on page 2, the landscape page that follows
        // a portrait first one.
        const std::vector<test::Word> ws = test::words(pdf, n > 10 ? 2 : 1); // w points into it
        const test::Word* w = test::find_word(ws, "1,00000");
        ASSERT_NE(w, nullptr);
        heights[n] = w->box.height();
    }
    // Only ratios to the 8-column table are checked. 9 and 12 columns must share one size, and 13
    // must drop to the next.
    EXPECT_NEAR(heights[9] / heights[8], 7.0 / 8.0, 0.01);
    EXPECT_NEAR(heights[12] / heights[8], 7.0 / 8.0, 0.01);
    EXPECT_NEAR(heights[13] / heights[8], 6.0 / 8.0, 0.01);
}

TEST_F(ReportTables, ColumnsThatFitShareTheFrameEqually) {
    const QString pdf =
        build({table_of(9, 3, [](int r, int c) { return core::number_cell(r + c); })});
    // One ninth of the frame is 20 mm, about 56.7 pt, so the first column ends near 99.2 pt and
    // its number near 96.2.
    const double width = 180 * MM / 9;
    const auto lines = body_lines(test::words(pdf, 1), 297 * MM);
    // The three data rows are the last three lines of the body, so three steps back from the end
    // is row 0, below the header.
    const std::vector<test::Word>& first_row = std::prev(lines.end(), 3)->second;
    ASSERT_EQ(first_row.size(), 9u);
    for (int c = 0; c < 9; ++c) // right-aligned, 3 pt from the column's right edge
        EXPECT_NEAR(first_row[c].box.right(), kLeft + (c + 1) * width - 3, 0.5) << c;
}

TEST_F(ReportTables, GivenWidthsAreUsedAsTheyAre) {
    core::ReportTable t = table_of(6, 1, [](int, int c) { return core::number_cell(c + 1); });
    t.col_widths = std::vector<double>{190, 40, 80, 80, 80, 60}; // 530 pt on a 510 pt frame
    const auto lines = body_lines(test::words(build({t}), 1), 297 * MM);
    const std::vector<test::Word>& row = lines.rbegin()->second;
    ASSERT_EQ(row.size(), 6u);
    // The edge is the running sum of the given widths: the first number ends at 42.5 + 190 - 3 =
    // 229.5 pt. The last one ends near 569.5, past the frame's right edge at about 552.8, which
    // shows that the widths were not scaled down to fit.
    double edge = kLeft;
    for (int c = 0; c < 6; ++c) {
        edge += (*t.col_widths)[c];
        EXPECT_NEAR(row[c].box.right(), edge - 3, 0.5) << c;
    }
}

TEST_F(ReportTables, TextsThatDoNotFitWidenTheirColumnOrShrinkTheFont) {
    struct Case {
        const char* what;
        core::ReportTable table;
        int page;
        double page_width;
    };
    core::ReportTable processes = table_of(9, 4, [](int r, int c) {
        return c == 0 ? core::text_cell(r % 2 ? "Hlađenje sa odvlaživanjem" : "Miješanje")
                      : core::number_cell(25.1234 * (r + 1));
    });
    processes.text_cols = {0};
    // The factors 1 to 6 keep every value between 1.46e-7 and 8.76e-7, so each cell needs the long
    // exponent form.
    const core::ReportTable isobar =
        table_of(20, 6, [](int r, int) { return core::number_cell(1.46e-7 * (r + 1)); });
    core::ReportTable units =
        table_of(20, 3, [](int r, int c) { return core::number_cell(r + c); });
    units.units.assign(20, QStringLiteral("kJ/(kg·K)·10⁻³"));
    const std::vector<Case> cases = {
        {"a long text in a 9-column table", processes, 1, 210 * MM},
        {"exponent forms in every column of a 20-column table", isobar, 2, 297 * MM},
        {"long units under short headers", units, 2, 297 * MM},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QString pdf = build({c.table});
        expect_no_overlap(pdf, c.page, c.page_width, c.page == 1 ? 297 * MM : 210 * MM);
        if (!c.table.units.empty()) { // a unit stays one word: it never wraps in its header
            const std::vector<test::Word> ws = test::words(pdf, c.page);
            // The header puts the unit in brackets, and poppler reports a wrapped unit as separate
            // words. All 20 columns must therefore yield the whole bracketed text, or the count
            // falls short.
            EXPECT_EQ(std::count_if(ws.begin(), ws.end(),
                                    [](const test::Word& w) {
                                        return w.text == QStringLiteral("[kJ/(kg·K)·10⁻³]");
                                    }),
                      20);
        }
    }
}

// Scanning down through the first column (empty cells) of a table: header background, then
// white and the alternate colour by the row's place in the whole table, also after a page break.
TEST_F(ReportTables, RowBackgroundsAlternateWhiteFirst) {
    // The empty first column leaves a strip without cell text to scan, while the other columns
    // carry the row index, from which the first row of page 2 is read.
    const core::ReportTable t = table_of(
        3, 90, [](int r, int c) { return c == 0 ? core::empty_cell() : core::integer_cell(r); });
    const QString pdf = build({t});
    // Returns the backgrounds met from top to bottom, one letter per run of equal colour. The
    // page's white margin above the table gives the leading W.
    const auto runs = [&](int page) {
        const QImage image = test::raster(pdf, page, 100, dir.path());
        // 2 pt inside the table's left edge, turned into pixels at 100 dpi: column 61. That is
        // clear of the border line and still short of the 3 pt at which cell text starts.
        const int x = static_cast<int>((kLeft + 2) / 72 * 100);
        const std::vector<std::pair<char, QColor>> palette = {{'W', Qt::white},
                                                              {'H', core::COLOR_HEADER_BG},
                                                              {'A', core::COLOR_ALT},
                                                              {'-', core::COLOR_GRID}};
        std::string seq;
        for (int y = 0; y < image.height(); ++y) {
            const QColor px = image.pixelColor(x, y);
            for (const auto& [letter, color] : palette) {
                if (std::abs(px.red() - color.red()) + std::abs(px.green() - color.green()) +
                        std::abs(px.blue() - color.blue()) <=
                    2) {
                    // Grid pixels are recognised but not written, and pixels matching no palette
                    // colour are passed over, so neither splits a run nor adds a letter.
                    if (letter != '-' && (seq.empty() || seq.back() != letter))
                        seq += letter;
                    break;
                }
            }
        }
        return seq;
    };
    const std::string first = runs(1);
    EXPECT_EQ(first.substr(0, 6), "WHWAWA") << first;
    // Page 2 continues the table: its first row is white when it is an even row of the table.
    const QStringList page2 = test::page_texts(pdf)[1].split(u'\n', Qt::SkipEmptyParts);
    // The row's last entry is the index in number form, such as 45,0000; the part before the comma
    // gives 45.
    const long first_row =
        page2[2].split(u' ', Qt::SkipEmptyParts).last().section(u',', 0, 0).toLong();
    // `toLong` gives 0 for text that is no number, so this stops the test on a misread line as
    // well as on a table that starts again from row 0.
    ASSERT_GT(first_row, 0);
    const std::string second = runs(2);
    // Rows count from 0, so an odd first row such as 45 must show the alternate colour right after
    // the header, and 46 must show white.
    EXPECT_EQ(second.substr(0, 3), first_row % 2 ? "WHA" : "WHW") << second << " row " << first_row;
}

TEST_F(ReportTables, KeyValueTableSpansTheFrameInUse) {
    const core::ReportKeyValue kv{
        {{"Oznaka", core::text_cell("vrijednost")},
         {"Kritična tačka", core::text_cell("Tc = 373,946 °C<br/>pc = 220,640 bar")},
         {"42", core::number_cell(42)}}};
    struct Case {
        const char* what;
        std::vector<core::ReportSection> sections;
        int page;
        double frame_width;
    };
    // The 11-column table turns the report to landscape, and the key-value table after it must
    // take its width from that page. The empty cells add no words that the searches below could
    // hit.
    const std::vector<Case> cases = {
        {"portrait", {kv}, 1, 180 * MM},
        {"after a landscape table",
         {table_of(11, 1, [](int, int) { return core::empty_cell(); }), kv},
         2,
         267 * MM},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QString pdf = build(c.sections);
        const std::vector<test::Word> ws = test::words(pdf, c.page);
        const test::Word* value = test::find_word(ws, "vrijednost");
        const test::Word* label = test::find_word(ws, "Oznaka");
        ASSERT_TRUE(value && label);
        EXPECT_NEAR(label->box.left(), kLeft + 3, 0.5);
        // Labels take 38 % of the frame: the value starts near 239.4 pt in portrait and 333.1 pt
        // in landscape, with 3 pt of padding included.
        EXPECT_NEAR(value->box.left(), kLeft + 0.38 * c.frame_width + 3, 0.5);
        // A value with a line break takes two lines; its label stays on the first.
        const test::Word* tc = test::find_word(ws, "Tc");
        const test::Word* pc = test::find_word(ws, "pc");
        const test::Word* critical = test::find_word(ws, "Kritična");
        ASSERT_TRUE(tc && pc && critical);
        EXPECT_NEAR(critical->box.bottom(), tc->box.bottom(), 1.0) << "the faces' boxes differ";
        EXPECT_NEAR(pc->box.top() - tc->box.top(), 10, 0.5) << "the cell style's leading";
        // A number as the label is its text; as the value it goes through the number rule.
        EXPECT_NE(test::find_word(ws, "42"), nullptr);
        // `find_word` compares whole words, so the label 42 cannot match the value 42,0000 and
        // each check stands by itself.
        EXPECT_NE(test::find_word(ws, "42,0000"), nullptr);
    }
}
