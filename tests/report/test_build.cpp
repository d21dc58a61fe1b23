// Whole reports written by the builder and read back with poppler's readers: document
// information, fonts, header and footer on every page, repeated table headers, orientations,
// pictures, the logo, and failures that leave the old file as it was.
#include "testing.h"

#include "../support/refusing_disks.h"
#include "core/errors.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>

#include <cmath>
#include <string>

using namespace kelvaris;
using core::Cell;

namespace {

// Plain digits without group separators, so the same text serves in column names and in the
// expected footers, as in "Strana 12 od 140".
QString number(long n) { return QString::fromStdString(std::to_string(n)); }

// The cell in row r and column c holds r + c / 10, so row 2, column 3 shows 2.3. From column 10 on
// the values repeat those of the next row (0 + 10 / 10 = 1), which is harmless here because the
// tests look at the number of columns and the heading, not at single cells.
core::ReportTable numbers_table(int rows, int columns, const QString& heading = {}) {
    core::ReportTable t;
    t.heading = heading;
    // One header per column, with the same count as the cells of each row below.
    for (int c = 0; c < columns; ++c)
        t.headers.push_back(u'c' + number(c));
    for (int r = 0; r < rows; ++r) {
        std::vector<Cell> row;
        for (int c = 0; c < columns; ++c)
            row.push_back(core::number_cell(r + c / 10.0));
        t.rows.push_back(std::move(row));
    }
    return t;
}

// The property table of a fluid report: 5001 rows, a phase text column.
core::ReportTable property_table() {
    // Each row carries exactly one "tečnost", which lets the test count the rows in the text of
    // the finished pages.
    core::ReportTable t;
    t.heading = QStringLiteral("Izobara p = 1 bar");
    t.headers = {"T", "ρ", "v", "h", "s", "μ", "Faza"};
    t.units = {"°C", "kg/m³", "m³/kg", "kJ/kg", "kJ/(kg·K)", "Pa·s", ""};
    // Zero-based: column 6 is the seventh, "Faza", the one filled with text cells.
    t.text_cols = {6};
    // The end is included, so r runs over 5001 values and T from 0 to 500; the last row is the
    // "500,000" looked for on the last page.
    for (int r = 0; r <= 5000; ++r) {
        // Multiplying the row number instead of adding 0.1 each time keeps rounding errors from
        // piling up over 5000 steps.
        const double T = r * 0.1;
        // With T at most 500 the density stays at or above 498.2, so the reciprocal in the next
        // column never divides by zero.
        t.rows.push_back({core::number_cell(T), core::number_cell(998.2 - T),
                          core::number_cell(1 / (998.2 - T)), core::number_cell(4.18 * T),
                          core::number_cell(0.0151 * T), core::number_cell(1.0016e-3 / (1 + T)),
                          core::text_cell("tečnost")});
    }
    return t;
}

// GoogleTest makes a new fixture object for each test, so every test starts with an empty folder
// of its own, which goes away with the object.
class ReportBuild : public ::testing::Test {
protected:
    QTemporaryDir dir;
    // Only joins the names and creates nothing, so tests also use it to name files and folders
    // that must not exist.
    QString path(const QString& name) const { return dir.filePath(name); }
};

} // namespace

TEST_F(ReportBuild, LongTableOnNumberedPagesWithEmbeddedFontsAndInformation) {
    core::ReportParams p = test::request(path("fluid.pdf"));
    p.title = QStringLiteral("Svojstva fluida — Šećer, čaša, đak, žar, ćup");
    // The page break closes the short first page, so the table begins on page 2 and the check of
    // repeated headers can start at index 1.
    p.sections = {core::ReportHeading{"Podaci o fluidu"},
                  core::ReportKeyValue{{{"Fluid", core::text_cell("Voda (R718)")},
                                        {"ρ pri 25 °C", core::number_cell(997.047)}}},
                  core::ReportPageBreak{}, property_table()};
    const core::ReportResult result = core::build_report(p);
    EXPECT_TRUE(result.ok);
    EXPECT_EQ(result.path, p.path);

    EXPECT_EQ(test::info(p.path, "Title"), p.title);
    EXPECT_EQ(test::info(p.path, "Author"), "Kelvaris tim");
    EXPECT_EQ(test::info(p.path, "Creator"), "Kelvaris");

    // The tool prints two lines of column titles and rules before one line per font, so four lines
    // mean two fonts.
    const QStringList fonts = test::poppler("pdffonts", {p.path}).split(u'\n', Qt::SkipEmptyParts);
    ASSERT_EQ(fonts.size(), 4) << fonts.join(u'\n').toStdString();
    QStringList names;
    for (const QString& line : fonts.mid(2)) {
        const QStringList f = line.split(u' ', Qt::SkipEmptyParts);
        names << f[0];
        EXPECT_TRUE(line.contains("CID TrueType")) << line.toStdString();
        // Counted from the end because the font type itself contains a blank: the last five fields
        // are embedded, subset, unicode and the two numbers of the object ID.
        EXPECT_EQ(f[f.size() - 5], "yes") << "embedded: " << line.toStdString();
    }
    // The order in which the fonts are listed does not matter; their exact names do.
    names.sort();
    EXPECT_EQ(names, (QStringList{"DejaVuSans", "DejaVuSans-Bold"}));

    const QStringList pages = test::page_texts(p.path);
    const int total = test::info(p.path, "Pages").toInt();
    // The loop indexes the page texts up to the count the file declares, so the two must agree
    // before it runs.
    ASSERT_EQ(pages.size(), total);
    ASSERT_GT(total, 50);
    int phase_rows = 0;
    for (int i = 0; i < total; ++i) {
        SCOPED_TRACE("page " + std::to_string(i + 1));
        const QStringList lines = pages[i].split(u'\n', Qt::SkipEmptyParts);
        // The first line is taken as the header and the last as the footer, so a page needs at
        // least these two.
        ASSERT_GE(lines.size(), 2);
        EXPECT_TRUE(lines.front().contains("Kelvaris")) << "the name, no logo given";
        EXPECT_TRUE(lines.front().trimmed().endsWith(p.title));
        EXPECT_TRUE(lines.back().trimmed().startsWith("Kelvaris 1.0.0 · CoolProp 8.0.0"));
        EXPECT_TRUE(
            lines.back().trimmed().endsWith("Strana " + number(i + 1) + " od " + number(total)));
        // Summed over all pages and compared with 5001 below, this shows that no row is lost or
        // printed twice where the table breaks.
        phase_rows += static_cast<int>(pages[i].count(u"tečnost"));
        if (i > 0) { // every page of the table starts with its header row
            // The text before the first phase word holds the page header, the table header and the
            // numbers of the first row, so a match here cannot come from further down the page.
            const QString head = pages[i].left(pages[i].indexOf(u"tečnost"));
            for (const char* cell : {"ρ", "[kg/m³]", "[kJ/(kg·K)]", "Faza"})
                EXPECT_TRUE(head.contains(QString::fromUtf8(cell))) << cell;
        }
    }
    EXPECT_EQ(phase_rows, 5001);
    EXPECT_TRUE(pages[1].contains("Izobara p = 1 bar")) << "the table starts a new page";
    // Numbers are printed with a decimal comma and, here, three decimals.
    EXPECT_TRUE(pages.back().contains("500,000")) << "the last row on the last page";
    EXPECT_TRUE(pages[0].contains("997,047"));
}

TEST_F(ReportBuild, WideTablesTurnThePagesOnce) {
    const auto wide = [] { return numbers_table(3, 11); };
    const auto narrow = [] { return numbers_table(3, 10); };
    struct Case {
        const char* what;
        std::vector<core::ReportSection> sections;
        // Comparing the whole string checks the number of pages too: a blank page in between would
        // add a letter.
        QString orientations; // one letter per page
    };
    // The limit lies between 10 and 11 columns. The title page is portrait in all cases, so a wide
    // table gives "PL", and a narrow one after it needs a third page, "PLP".
    const std::vector<Case> cases = {
        {"no sections: the title page", {}, "P"},
        {"10 columns stay portrait", {narrow()}, "P"},
        {"11 columns start a landscape page", {wide()}, "PL"},
        {"two wide tables turn once", {wide(), wide()}, "PL"},
        {"a narrow table after a wide one turns back", {wide(), narrow()}, "PLP"},
        {"a page break before a wide table leaves no blank page",
         {core::ReportHeading{"Podaci"}, core::ReportPageBreak{}, wide()},
         "PL"},
        {"a page break keeps the orientation",
         {wide(), core::ReportPageBreak{}, core::ReportHeading{"x"}},
         "PLL"},
        {"a trailing page break adds no page", {narrow(), core::ReportPageBreak{}}, "P"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // All cases write to the same path, so each build replaces the report of the case before
        // it.
        core::ReportParams p = test::request(path("o.pdf"));
        p.sections = c.sections;
        core::build_report(p);
        const QStringList sizes = test::page_sizes(p.path, test::info(p.path, "Pages").toInt());
        QString got;
        // A page of neither size adds "?", which no expected string contains, so it fails the case
        // instead of being skipped.
        for (const QString& s : sizes)
            got += test::portrait(s) ? u'P' : test::landscape(s) ? u'L' : u'?';
        EXPECT_EQ(got, c.orientations) << sizes.join(", ").toStdString();
    }
}

TEST_F(ReportBuild, FirstPageHoldsTitleAndDateOnly) {
    core::ReportParams p = test::request(path("t.pdf"));
    // Twelve columns need a landscape page, which pushes the table off the first page and leaves
    // only the title and the date there.
    p.sections = {numbers_table(3, 12, "Široka tabela")};
    core::build_report(p);
    const QStringList pages = test::page_texts(p.path);
    ASSERT_EQ(pages.size(), 2);
    EXPECT_TRUE(pages[0].contains("Datum: 05.03.2026."));
    EXPECT_FALSE(pages[0].contains("Široka tabela"));
    EXPECT_TRUE(pages[1].contains("Široka tabela"));

    // Without a date: neither the line nor its space; without a title: an empty Title.
    p.date.reset();
    p.title.clear();
    p.sections.clear();
    core::build_report(p);
    // All pages are joined, so the label may not turn up in a header or footer either.
    EXPECT_FALSE(test::page_texts(p.path).join("").contains("Datum"));
    EXPECT_EQ(test::info(p.path, "Title"), "");
    EXPECT_EQ(test::info(p.path, "Pages"), "1");
}

TEST_F(ReportBuild, PageLabels) {
    // Builds a report of `tables` small tables with a break after each and returns the page label
    // of every page. The last break adds no page, so 3 tables give 3 pages and 3 labels.
    const auto footers = [this](std::optional<QString> label, int tables) {
        core::ReportParams p = test::request(path("n.pdf"));
        // Without a value the builder uses its own form, "1/3"; a string replaces that form.
        p.page_label = std::move(label);
        for (int i = 0; i < tables; ++i) {
            p.sections.push_back(numbers_table(2, 3));
            p.sections.push_back(core::ReportPageBreak{});
        }
        core::build_report(p);
        QStringList out;
        // The label is the right end of the last line. Splitting at double blanks cuts it from the
        // text at the left, while the single blanks inside "Strana 2 od 5" hold it together.
        for (const QString& page : test::page_texts(p.path))
            out << page.split(u'\n', Qt::SkipEmptyParts)
                       .back()
                       .split("  ", Qt::SkipEmptyParts)
                       .back()
                       .trimmed();
        return out;
    };
    // The reader drops the narrow blanks around the slash.
    EXPECT_EQ(footers(std::nullopt, 3).replaceInStrings(" ", ""),
              (QStringList{"1/3", "2/3", "3/3"}));
    EXPECT_EQ(footers(std::nullopt, 1).replaceInStrings(" ", ""), (QStringList{"1/1"}));
    // {0} is the page and {1} the total: index 1 is the second of five pages.
    EXPECT_EQ(footers(QStringLiteral("Strana {0} od {1}"), 5)[1], "Strana 2 od 5");
    // Literal placeholders: nothing else in the label is touched.
    EXPECT_EQ(footers(QStringLiteral("%1 {1}–{0} {2}"), 2)[0], "%1 2–1 {2}");
}

// Pictures and the logo measured on the page turned into pixels at 72 dpi (1 px = 1 pt).
TEST_F(ReportBuild, PicturesKeepTheirAspectAndNeverLeaveTheFrame) {
    // Strong flat colours that differ from the text let the picture be found on the page by colour
    // alone.
    const QColor red(220, 30, 30), blue(30, 30, 220);
    // Four times as wide as high: 250 mm wide gives 62.5 mm of height, and 180 mm gives 45.
    const QString wide_red = test::solid_png(dir.path(), "red.png", 400, 100, red);
    // Ten times as high as wide, so at 180 mm it would be 1800 mm high and has to be scaled down
    // by its height.
    const QString tall_blue = test::solid_png(dir.path(), "blue.png", 100, 1000, blue);
    struct Case {
        const char* what;
        std::vector<core::ReportSection> sections;
        int page;
        QColor color;
        // A width of -1 marks the case whose size follows from the frame and the heading; it is
        // checked by limits and proportion instead of fixed numbers.
        double width_mm, height_mm;
    };
    // Eleven columns turn the report to landscape, and its single row leaves room for a picture
    // below it on page 2.
    const core::ReportTable wide = numbers_table(1, 11);
    // clang-format off
    const std::vector<Case> cases = {
        {"portrait: never wider than the frame", {core::ReportImage{wide_red, 250, ""}}, 1, red, 180, 45},
        {"landscape: as wide as asked", {wide, core::ReportImage{wide_red, 250, ""}}, 2, red, 250, 62.5},
        {"by default 180 mm", {wide, core::ReportImage{wide_red, 180, "Dijagram"}}, 2, red, 180, 45},
        {"taller than the frame: scaled to its height with the heading",
         {wide, core::ReportImage{tall_blue, 180, "Dijagram p–h"}}, 3, blue, -1, -1},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        core::ReportParams p = test::request(path("img.pdf"));
        p.sections = c.sections;
        core::build_report(p);
        const QImage page = test::raster(p.path, c.page, 72, dir.path());
        const QRect box = test::box_of(page, c.color);
        // A null box means the colour was not found, and there would be nothing to measure.
        ASSERT_FALSE(box.isNull());
        EXPECT_NEAR(box.left(), 15 * core::report::MM, 1.5);
        if (c.width_mm > 0) {
            EXPECT_NEAR(box.width(), c.width_mm * core::report::MM, 2.5);
            EXPECT_NEAR(box.height(), c.height_mm * core::report::MM, 2.5);
        } else {
            EXPECT_EQ(test::info(p.path, "Pages"), "3") << "on a page of its own";
            const double frame_bottom = page.height() - 17 * core::report::MM;
            EXPECT_LE(box.bottom(), frame_bottom + 1);
            EXPECT_GT(box.height(), 400) << "scaled to nearly the whole frame";
            // The height is ten times the width, so one pixel of rounding in the width already
            // shifts the expected height by ten.
            EXPECT_NEAR(box.height(), 10.0 * box.width(), 12) << "aspect kept";
            EXPECT_TRUE(test::page_texts(p.path)[2].contains("Dijagram p–h"));
        }
    }
}

TEST_F(ReportBuild, MissingPictureAddsNothingNotEvenItsHeading) {
    core::ReportParams p = test::request(path("m.pdf"));
    // A path with nothing behind it and a path to a folder are both passed over without an error.
    // A file that exists but holds no image is an error instead, as the test of failures shows.
    p.sections = {core::ReportImage{path("nowhere.png"), 180, "Dijagram"},
                  core::ReportImage{dir.path(), 180, "Folder"}};
    core::build_report(p);
    const QString text = test::page_texts(p.path).join("");
    EXPECT_FALSE(text.contains("Dijagram"));
    EXPECT_FALSE(text.contains("Folder"));
}

TEST_F(ReportBuild, LogoOrNameInTheHeader) {
    const QColor red(220, 30, 30);
    core::ReportParams p = test::request(path("logo.pdf"));
    // Three times as wide as high, so the header's 7 mm of height make it 21 mm wide.
    p.logo = test::solid_png(dir.path(), "logo.png", 300, 100, red);
    core::build_report(p);
    const QRect box = test::box_of(test::raster(p.path, 1, 72, dir.path()), red);
    EXPECT_NEAR(box.left(), 15 * core::report::MM, 1.5);
    EXPECT_NEAR(box.top(), 6 * core::report::MM, 1.5);
    EXPECT_NEAR(box.width(), 21 * core::report::MM, 1.5) << "7 mm high, three times as wide";
    EXPECT_NEAR(box.height(), 7 * core::report::MM, 1.5);
    // The logo takes the place of the project name, which must then be gone from the first line of
    // text.
    EXPECT_FALSE(test::page_texts(p.path)[0].split(u'\n')[0].contains("Kelvaris"));

    // A logo file that is not there raises no error: the name returns at the left margin.
    p.logo = path("missing.png");
    core::build_report(p);
    const std::vector<test::Word> header = test::words(p.path, 1);
    const test::Word* name = test::find_word(header, "Kelvaris");
    ASSERT_NE(name, nullptr);
    EXPECT_NEAR(name->box.left(), 15 * core::report::MM, 1);
    // The footer starts with the same word, so the height on the page shows that this one belongs
    // to the header.
    EXPECT_LT(name->box.top(), 12 * core::report::MM);

    p.project.clear();
    core::build_report(p);
    const QString first = test::page_texts(p.path)[0].split(u'\n')[0];
    EXPECT_EQ(first.trimmed(), p.title) << "nothing at the left, the title still drawn";
}

TEST_F(ReportBuild, FailuresLeaveTheOldFileAsItWas) {
    const QString target = path("old.pdf");
    core::build_report(test::request(target));
    QFile f(target);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // The bytes are kept in memory, and each failed build below is compared with them.
    const QByteArray old = f.readAll();
    f.close();

    QFile garbage(path("broken.png"));
    ASSERT_TRUE(garbage.open(QIODevice::WriteOnly));
    garbage.write("not an image");
    garbage.close();

    struct Case {
        const char* what;
        core::ReportParams params;
        // For a picture or logo this is the image file, for an unusable target the target itself,
        // so the message points at what has to be corrected.
        QString named; // the path the error names
    };
    core::ReportParams bad_picture = test::request(target);
    bad_picture.sections = {core::ReportHeading{"x"},
                            core::ReportImage{garbage.fileName(), 180, ""}};
    core::ReportParams bad_logo = test::request(target);
    bad_logo.logo = garbage.fileName();
    const std::vector<Case> cases = {
        {"a picture that is no image", bad_picture, garbage.fileName()},
        {"a logo that is no image", bad_logo, garbage.fileName()},
        {"a folder that does not exist", test::request(path("no/such/folder/r.pdf")),
         path("no/such/folder/r.pdf")},
        {"a folder in place of the file", test::request(dir.path()), dir.path()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // An exception of another type is not caught and fails the test. A missing exception is
        // recorded without ending the loop, so the old file is still compared.
        try {
            core::build_report(c.params);
            ADD_FAILURE() << "no error";
        } catch (const core::FileError& e) {
            EXPECT_EQ(e.path, c.named.toStdString());
            EXPECT_FALSE(e.reason.empty());
        }
        // Opening by name each time reads whatever file now stands at that path, even one moved
        // there in place of the old.
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_EQ(f.readAll(), old);
        f.close();
    }
    // The missing folders must not have been created on the way to the failure.
    EXPECT_FALSE(QFile::exists(path("no")));
    // The two are old.pdf and broken.png.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), 2) << "no temporary file left";

    // A build that succeeds replaces the file.
    core::ReportParams again = test::request(target);
    // A different title tells the new report from the old one.
    again.title = QStringLiteral("Drugi");
    core::build_report(again);
    EXPECT_EQ(test::info(target, "Title"), "Drugi");
}

// A disk that is full or mounted read-only: the system's reason, the old report as it was and
// no new file.
TEST_F(ReportBuild, FullOrReadOnlyDiskKeepsTheOldFile) {
    // The helper supplies the paths and the callback builds a report at each. A non-empty result
    // is the reason the check could not be made, and skips the test instead of failing it.
    const std::string skipped = kelvaris::testing::expect_refusing_disks_keep_old_file(
        256, ".pdf", [](const std::string& path) {
            core::build_report(test::request(QString::fromStdString(path)));
        });
    if (!skipped.empty())
        GTEST_SKIP() << skipped;
}
