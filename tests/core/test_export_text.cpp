// CSV files and clipboard text of a table, byte for byte; failing writes leave old files alone.
#include "core/export.h"

#include "core/errors.h"
#include "core/units.h"
#include "test_export_sample.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cerrno>
#include <cmath>
#include <filesystem>
#include <limits>
#include <stdexcept>
#include <string>
#include <system_error>
#ifndef _WIN32
#include <sys/stat.h>
#include <unistd.h>
#endif

using namespace kelvaris::core;
using namespace kelvaris::core::testing;

namespace {

// Checks the exact bytes `export_csv` writes, the text `table_to_text` returns, and what is left
// on disk when a write is refused. Layout tests go through the fixture's `csv` helper, which
// exports to a fixed name in a temporary folder, checks the result and reads the file back. Tests
// about targets, links, permissions and masks call `export_csv` directly, because they choose
// their own path. The clipboard tests need no folder and compare the returned string.
constexpr double NaN = std::numeric_limits<double>::quiet_NaN();
// The UTF-8 byte order mark. The expected CSV files start with it, the clipboard text does not.
const std::string BOM = "\xEF\xBB\xBF";

ExportTable sample_table(const std::string& path = {}) { return table_of(sample_sheet(), path); }

// Each test gets its own fixture and so its own empty folder, which `QTemporaryDir` removes at the
// end. The tests that count files rely on this.
class CsvExport : public ::testing::Test {
protected:
    QTemporaryDir dir_;
    std::string path(const char* name) const { return (dir_.path() + "/" + name).toStdString(); }
    // Takes the table by value, so setting the path leaves the caller's table alone and a test can
    // change one field and export again. Later calls replace the same out.csv.
    std::string csv(ExportTable t) {
        t.path = path("out.csv");
        const auto result = export_csv(t);
        EXPECT_TRUE(result.ok);
        EXPECT_EQ(result.path, t.path);
        EXPECT_EQ(result.rows, t.rows.size());
        return read_file(t.path);
    }
};

} // namespace

// Numbers show eight significant digits by default, so 20.0 becomes 20,000000 and 1.01325 becomes
// 1,0132500. A blank line parts the description from the header.
TEST_F(CsvExport, TitleMetaHeaderAndRowExactBytes) {
    EXPECT_EQ(csv(sample_table()),
              BOM + "Tabela\r\nFluid;Water\r\n\r\nT [°C];p [bar]\r\n20,000000;1,0132500\r\n");
}

// The blank line depends on the title or the pairs: either one alone brings it, and with both gone
// the header comes directly after the byte order mark.
TEST_F(CsvExport, LayoutsWithoutTitleOrMeta) {
    ExportTable t = sample_table();
    t.title.clear();
    EXPECT_EQ(csv(t), BOM + "Fluid;Water\r\n\r\nT [°C];p [bar]\r\n20,000000;1,0132500\r\n");
    t.meta.clear();
    EXPECT_EQ(csv(t), BOM + "T [°C];p [bar]\r\n20,000000;1,0132500\r\n");
    t.title = "Naslov";
    EXPECT_EQ(csv(t), BOM + "Naslov\r\n\r\nT [°C];p [bar]\r\n20,000000;1,0132500\r\n");
}

TEST_F(CsvExport, UnitsAbsentEmptyOrShort) {
    struct Case {
        const char* name;
        std::optional<std::vector<std::string>> units;
        const char* header;
    };
    // An empty list counts as no units, but a list shorter than the headers cuts the header row:
    // one unit for three names leaves only "T [°C]", while the data row keeps its three cells.
    const std::vector<Case> cases = {
        {"absent", std::nullopt, "T;p;Faza"},
        {"empty list", std::vector<std::string>{}, "T;p;Faza"},
        {"empty unit", std::vector<std::string>{"°C", "", ""}, "T [°C];p;Faza"},
        {"shorter", std::vector<std::string>{"°C"}, "T [°C]"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ExportTable t;
        t.headers = {"T", "p", "Faza"};
        t.units = c.units;
        t.rows = {{number_cell(1.0), number_cell(2.0), text_cell("gas")}};
        EXPECT_EQ(csv(t), BOM + c.header + "\r\n1,0000000;2,0000000;gas\r\n");
    }
}

TEST_F(CsvExport, CellsNumbersTextsAndQuoting) {
    ExportTable t;
    t.headers = {"a"};
    // A row with a single empty cell is written as "" so that it differs from the row without
    // cells, which gives a bare line end. Among other cells an empty one is just nothing between
    // delimiters.
    t.rows = {{empty_cell()},
              {text_cell("")},
              {empty_cell(), number_cell(NaN), number_cell(0.0)},
              {bool_cell(true), bool_cell(false), integer_cell(7)},
              {text_cell("x;y"), text_cell("say \"hi\""), text_cell("two\nlines"),
               text_cell("cr\r"), text_cell("=1+2")},
              {}};
    EXPECT_EQ(csv(t), BOM + "a\r\n\"\"\r\n\"\"\r\n;–;0\r\n1,0000000;0;7,0000000\r\n"
                            "\"x;y\";\"say \"\"hi\"\"\";\"two\nlines\";\"cr\r\";=1+2\r\n\r\n");
}

TEST_F(CsvExport, CommaDelimiterQuotesDecimalCommas) {
    ExportTable t;
    t.headers = {"x", "y"};
    t.delimiter = ",";
    // With a comma as delimiter, a decimal comma would split 1,5000000 into two fields, so the
    // number is quoted. Once the decimal sign is a point, the quotes go.
    t.rows = {{number_cell(1.5), number_cell(1e-5)}};
    EXPECT_EQ(csv(t), BOM + "x,y\r\n\"1,5000000\",\"1,0000000E-05\"\r\n");
    t.decimal = ".";
    EXPECT_EQ(csv(t), BOM + "x,y\r\n1.5000000,1.0000000E-05\r\n");
}

TEST_F(CsvExport, NumberTextsPerSetting) {
    struct Case {
        Cell value;
        const char* defaults;
        const char* point;
        const char* sig4;
    };
    // Zero stays a bare 0 and NaN a dash, whatever the precision. With four digits 1234.56 rounds
    // to 1235 without a decimal sign, and 0.000012345 gives 1,234E-05, not 1,235E-05.
    const std::vector<Case> cases = {
        {number_cell(1234.56), "1234,5600", "1234.5600", "1235"},
        {number_cell(2.71828), "2,7182800", "2.7182800", "2,718"},
        {integer_cell(7), "7,0000000", "7.0000000", "7,000"},
        {number_cell(0.5), "0,50000000", "0.50000000", "0,5000"},
        {number_cell(0.000012345), "1,2345000E-05", "1.2345000E-05", "1,234E-05"},
        {number_cell(2.5e9), "2,5000000E+09", "2.5000000E+09", "2,500E+09"},
        {integer_cell(0), "0", "0", "0"},
        {number_cell(NaN), "–", "–", "–"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.defaults);
        ExportTable t;
        t.headers = {"v"};
        t.rows = {{c.value}};
        EXPECT_EQ(csv(t), BOM + "v\r\n" + c.defaults + "\r\n");
        t.decimal = ".";
        EXPECT_EQ(csv(t), BOM + "v\r\n" + c.point + "\r\n");
        // The same table is reused, so the comma has to be put back before the four-digit case, or
        // the expected text would need a point.
        t.decimal = ",";
        t.sig = 4;
        EXPECT_EQ(csv(t), BOM + "v\r\n" + c.sig4 + "\r\n");
    }
}

TEST_F(CsvExport, SheetsIgnoredAndEmptyRows) {
    ExportTable t = sample_table();
    t.rows.clear();
    // A nested sheet with another title must leave no trace in the CSV. With no rows the file ends
    // after the header line.
    t.sheets = {sample_table()};
    t.sheets[0].title = "Other";
    EXPECT_EQ(csv(t), BOM + "Tabela\r\nFluid;Water\r\n\r\nT [°C];p [bar]\r\n");
}

TEST_F(CsvExport, ReplacesAnExistingFileAndLeavesNoTemporaryFile) {
    const std::string target = path("out.csv");
    write_file(target, "old contents that are longer than the new ones, by far, really");
    ExportTable t;
    t.path = target;
    t.headers = {"a"};
    export_csv(t);
    EXPECT_EQ(read_file(target), BOM + "a\r\n");
    // The old text is longer than the new one, so a leftover tail would show in the comparison
    // above. One entry in the folder, hidden ones included, means no temporary file remained.
    EXPECT_EQ(QDir(dir_.path()).entryList(QDir::Files | QDir::Hidden).size(), 1);
}

// `sig` is a public field: a value a double cannot show is the caller's error, refused before
// the file is touched.
TEST_F(CsvExport, SignificantDigitsBeyondADoubleAreRefusedAndNothingIsWritten) {
    const std::string target = path("out.csv");
    write_file(target, "old");
    // The values sit just outside the range at both ends, 0 and MAX_SIG + 1, and at the limits of
    // int. Both the file and the clipboard path must refuse them.
    for (int sig :
         {0, std::numeric_limits<int>::min(), MAX_SIG + 1, std::numeric_limits<int>::max()}) {
        SCOPED_TRACE(sig);
        ExportTable t = sample_table(target);
        t.sig = sig;
        EXPECT_THROW(export_csv(t), std::invalid_argument);
        EXPECT_THROW(table_to_text(t), std::invalid_argument);
    }
    EXPECT_EQ(read_file(target), "old");
    EXPECT_EQ(QDir(dir_.path()).entryList(QDir::Files | QDir::Hidden).size(), 1);
}

TEST_F(CsvExport, NonAsciiFolderAndName) {
    ASSERT_TRUE(QDir(dir_.path()).mkdir("Čelik šé"));
    ExportTable t = sample_table(path("Čelik šé/tabela ž.csv"));
    export_csv(t);
    EXPECT_TRUE(QFile::exists(dir_.path() + "/Čelik šé/tabela ž.csv"));
}

TEST_F(CsvExport, UnwritableTargetsRaiseFileErrorWithOsText) {
    write_file(path("plain_file"), "x");
    struct Case {
        std::string target;
        int os_error;
    };
    // Three different causes: a missing parent folder, a regular file used as a folder, and a
    // folder given as the target itself. The error must carry the path as the caller gave it.
    const std::vector<Case> cases = {
        {path("missing/out.csv"), ENOENT},
        {path("plain_file/out.csv"), ENOTDIR},
        {dir_.path().toStdString(), EISDIR},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.target);
        ExportTable t = sample_table(c.target);
        try {
            export_csv(t);
            ADD_FAILURE() << "reported success";
        } catch (const FileError& e) {
            EXPECT_EQ(e.path, c.target);
            EXPECT_NE(e.reason.find(std::generic_category().message(c.os_error)), std::string::npos)
                << e.reason;
        }
    }
    EXPECT_EQ(read_file(path("plain_file")), "x");
}

// A symbolic link is written through to the file it names and stays a link, as opening the
// path for writing would do; a loop of links is refused and nothing is written.
TEST_F(CsvExport, WritesThroughASymbolicLink) {
#ifdef _WIN32
    GTEST_SKIP() << "symbolic links need privileges on Windows";
#endif
    namespace fs = std::filesystem;
    ASSERT_TRUE(QDir(dir_.path()).mkdir("real"));
    const std::string real = path("real/table.csv");
    write_file(real, "old");
    const std::string link = path("link.csv");
    // The link text is relative, so it resolves against the folder the link is in, not the working
    // directory of the test. The second link is absolute and leads to the first.
    fs::create_symlink("real/table.csv", link);
    const std::string chained = path("chained.csv");
    fs::create_symlink(link, chained);
    const std::string dangling = path("dangling.csv");
    fs::create_symlink("real/new.csv", dangling);
    for (const std::string& target : {link, chained, dangling}) {
        SCOPED_TRACE(target);
        ExportTable t;
        t.path = target;
        // The header is the link's own name, so the contents show which export wrote a file last.
        t.headers = {fs::path(target).filename().string()};
        EXPECT_EQ(export_csv(t).path, target);
        EXPECT_TRUE(fs::is_symlink(target));
        EXPECT_EQ(read_file(target), BOM + t.headers.front() + "\r\n");
    }
    // Both `link` and `chained` end at this file, and `chained` is exported second, so its header
    // is the one left. The dangling link makes its missing target come into being.
    EXPECT_EQ(read_file(real), BOM + "chained.csv\r\n");
    EXPECT_EQ(read_file(path("real/new.csv")), BOM + "dangling.csv\r\n");

    fs::create_symlink("loop_b.csv", path("loop_a.csv"));
    fs::create_symlink("loop_a.csv", path("loop_b.csv"));
    try {
        export_csv(sample_table(path("loop_a.csv")));
        ADD_FAILURE() << "reported success";
    } catch (const FileError& e) {
        EXPECT_EQ(e.reason, std::generic_category().message(ELOOP));
    }
    EXPECT_TRUE(fs::is_symlink(path("loop_a.csv")));
    EXPECT_EQ(QDir(dir_.path()).entryList({"*.tmp"}, QDir::Files | QDir::Hidden).size(), 0);
}

#ifndef _WIN32
// A new export is as private as the user's file-creation mask asks, like any file they create.
TEST_F(CsvExport, NewFileFollowsTheFileCreationMask) {
    struct Case {
        mode_t mask;
        QFileDevice::Permissions others; // what group and others may do
    };
    const QFileDevice::Permissions group_other =
        QFile::ReadGroup | QFile::WriteGroup | QFile::ReadOther | QFile::WriteOther;
    // Expected rights are read and write for all, less the mask: 077 leaves group and others
    // nothing, 022 leaves them reading (0644), and 002 takes only writing from others (0664).
    for (const Case c : {Case{077, {}}, Case{022, QFile::ReadGroup | QFile::ReadOther},
                         Case{002, group_other & ~QFileDevice::Permissions(QFile::WriteOther)}}) {
        SCOPED_TRACE(c.mask);
        // The mask belongs to the whole process, so it is put back right after the export, before
        // any check runs.
        const mode_t old = ::umask(c.mask);
        ExportTable t = sample_table(path("masked.csv"));
        // The file of the previous round must go first, as the mask applies only when a file is
        // created.
        QFile::remove(QString::fromStdString(t.path));
        export_csv(t);
        ::umask(old);
        const auto perms = QFile::permissions(QString::fromStdString(t.path));
        EXPECT_TRUE(perms & QFile::ReadOwner);
        EXPECT_TRUE(perms & QFile::WriteOwner);
        EXPECT_EQ(perms & group_other, c.others);
    }
}
#endif

TEST_F(CsvExport, ReadOnlyTargetAndFolderStayUnchanged) {
    if (const char* why = permissions_do_not_bind())
        GTEST_SKIP() << why;
    const std::string target = path("locked.csv");
    write_file(target, "keep me");
    // The folder is still writable here, so replacing the file by a rename would succeed on POSIX.
    // The export has to honour the file's own read-only mode.
    QFile::setPermissions(QString::fromStdString(target), QFile::ReadOwner);
    EXPECT_THROW(export_csv(sample_table(target)), FileError);
    ASSERT_TRUE(QDir(dir_.path()).mkdir("ro"));
    const std::string inside = path("ro/old.csv");
    write_file(inside, "old");
    // The reverse case: old.csv is writable but its folder takes no new entries, and the export
    // must still fail and leave the old bytes.
    QFile::setPermissions(dir_.path() + "/ro", QFile::ReadOwner | QFile::ExeOwner);
    EXPECT_THROW(export_csv(sample_table(inside)), FileError);
    EXPECT_EQ(read_file(target), "keep me");
    EXPECT_EQ(read_file(inside), "old");
    // Write permission comes back so that the temporary folder can be deleted with its contents.
    QFile::setPermissions(dir_.path() + "/ro",
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

TEST(ClipboardText, HeaderAndRowsExactText) {
    ExportTable t;
    t.headers = {"T", "p", "Phase"};
    t.units = std::vector<std::string>{"°C", "bar", ""};
    t.rows = {{number_cell(20.0), number_cell(1.01325), text_cell("liquid")},
              {empty_cell(), number_cell(0.00001), text_cell("gas")}};
    t.title = "not shown";
    t.meta = {{"not", "shown"}};
    t.decimal = "."; // clipboard text always uses the comma
    // Rows are joined by a line feed with none after the last, and an empty first cell leaves its
    // tab in front. Title and pairs are left out, but `sig` still counts.
    EXPECT_EQ(table_to_text(t), "T [°C]\tp [bar]\tPhase\n20,000000\t1,0132500\tliquid\n"
                                "\t1,0000000E-05\tgas");
    t.sig = 4;
    EXPECT_EQ(table_to_text(t), "T [°C]\tp [bar]\tPhase\n20,00\t1,013\tliquid\n\t1,000E-05\tgas");
}

TEST(ClipboardText, EdgeCases) {
    ExportTable t;
    t.headers = {"a", "b"};
    EXPECT_EQ(table_to_text(t), "a\tb");
    t.units = std::vector<std::string>{};
    EXPECT_EQ(table_to_text(t), "a\tb");
    t.units = std::vector<std::string>{"K"};
    // One unit for two names cuts the header to "a [K]", as in the CSV. Tabs and line feeds inside
    // texts pass through unquoted, and the final row without cells shows only as the trailing line
    // feed.
    t.rows = {{number_cell(0.0), number_cell(NaN), empty_cell(), bool_cell(true)},
              {text_cell("tab\there"), text_cell("line\nfeed")},
              {}};
    EXPECT_EQ(table_to_text(t), "a [K]\n0\t–\t\t1,0000000\ntab\there\tline\nfeed\n");
}
