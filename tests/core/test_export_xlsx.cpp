// Workbook export, read back with openpyxl: values, styles, widths, panes, sheet names, and
// whole-or-nothing writing.
#include "core/export.h"

#include "../support/venv_python.h"
#include "core/errors.h"
#include "test_export_sample.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cerrno>
#include <cmath>
#include <filesystem>
#include <limits>
#include <string>
#include <system_error>

using namespace kelvaris::core;
using namespace kelvaris::core::testing;

namespace {

// Exports workbooks with `export_xlsx` and checks them through an independent reader: a Python
// script loads the file with openpyxl and prints its cells, styles, widths and panes as JSON,
// which the tests look up by cell reference. The fixture's `write_and_read` does the whole round
// trip to out.xlsx in a temporary folder. Tests of failures and links call the exporter directly
// with their own target. Cell references in the tests follow one layout: title, pairs, a blank
// row, names, units, then data.
constexpr double NaN = std::numeric_limits<double>::quiet_NaN();
constexpr double Inf = std::numeric_limits<double>::infinity();

// Dumps every stored cell with its style, the column widths and the panes of each sheet.
constexpr const char* READER = R"PY(
import json, sys, openpyxl
wb = openpyxl.load_workbook(sys.argv[1])
def rgb(c):
    return c.rgb if c is not None and isinstance(c.rgb, str) else None
out = []
for ws in wb.worksheets:
    cells = {}
    for (r, c), cell in ws._cells.items():
        f, fill, b, a = cell.font, cell.fill, cell.border, cell.alignment
        cells[cell.coordinate] = {
            "value": cell.value, "type": cell.data_type,
            "bold": bool(f.b), "size": f.sz, "color": rgb(f.color),
            "fill": fill.fill_type, "fg": rgb(fill.fgColor),
            "bottom": b.bottom.style, "bottom_color": rgb(b.bottom.color),
            "top": b.top.style, "left": b.left.style, "right": b.right.style,
            "h": a.horizontal, "v": a.vertical, "wrap": bool(a.wrap_text),
            "format": cell.number_format}
    widths = {k: d.width for k, d in ws.column_dimensions.items() if d.customWidth}
    out.append({"name": ws.title, "cells": cells, "widths": widths,
                "freeze": ws.freeze_panes})
print(json.dumps(out))
)PY";

// Text that does not parse as JSON yields an empty array here, so a broken read shows up as a
// wrong sheet count where a test checks the size.
QJsonArray read_workbook(const QString& path, const QTemporaryDir& dir) {
    return QJsonDocument::fromJson(kelvaris::testing::run_venv_python(READER, {path}, dir)).array();
}

// Excel's stored width of a column of `chars` character widths (Calibri 11, 7-pixel digits).
double stored_width(double chars) { return std::trunc((chars * 7 + 5) / 7 * 256) / 256; }

class XlsxExport : public ::testing::Test {
protected:
    QTemporaryDir dir_;
    std::string path(const char* name) const { return (dir_.path() + "/" + name).toStdString(); }

    // The table is a copy, so its path can be overwritten freely. `expected_rows` is the sum of
    // data rows over the exported sheets, without title, pairs or header rows.
    QJsonArray write_and_read(ExportTable t, std::size_t expected_rows) {
        t.path = path("out.xlsx");
        const auto result = export_xlsx(t);
        EXPECT_TRUE(result.ok);
        EXPECT_EQ(result.path, t.path);
        EXPECT_EQ(result.rows, expected_rows);
        return read_workbook(QString::fromStdString(t.path), dir_);
    }
};

// Checks a cell of the two-row header. Both rows share fill, bold and centring, but only the unit
// row has a bottom line, so the rule runs between header and data. A missing border side arrives
// as JSON null.
void expect_header_style(const QJsonObject& c, bool unit_row) {
    EXPECT_TRUE(c["bold"].toBool());
    EXPECT_EQ(c["fill"].toString(), "solid");
    EXPECT_EQ(c["fg"].toString(), "FFEEF1F5");
    EXPECT_EQ(c["h"].toString(), "center");
    EXPECT_EQ(c["v"].toString(), "center");
    EXPECT_TRUE(c["wrap"].toBool());
    EXPECT_TRUE(c["top"].isNull());
    EXPECT_TRUE(c["left"].isNull());
    EXPECT_TRUE(c["right"].isNull());
    if (unit_row) {
        EXPECT_EQ(c["bottom"].toString(), "thin");
        EXPECT_EQ(c["bottom_color"].toString(), "FFC8D0DA");
    } else {
        EXPECT_TRUE(c["bottom"].isNull());
    }
}

} // namespace

TEST_F(XlsxExport, SampleTableCellsStylesWidthsAndPanes) {
    const auto book = write_and_read(table_of(sample_sheet()), 1);
    ASSERT_EQ(book.size(), 1);
    const auto sheet = book[0].toObject();
    EXPECT_EQ(sheet["name"].toString(), "Kelvaris");
    const auto cells = sheet["cells"].toObject();
    const auto a1 = cells["A1"].toObject();
    EXPECT_EQ(a1["value"].toString(), "Tabela");
    EXPECT_TRUE(a1["bold"].toBool());
    EXPECT_EQ(a1["size"].toDouble(), 13);
    EXPECT_EQ(a1["color"].toString(), "FF1A2A6C");
    EXPECT_EQ(cells["A2"].toObject()["value"].toString(), "Fluid");
    EXPECT_TRUE(cells["A2"].toObject()["bold"].toBool());
    EXPECT_EQ(cells["B2"].toObject()["value"].toString(), "Water");
    EXPECT_FALSE(cells["B2"].toObject()["bold"].toBool());
    // The blank row between the pairs and the header holds no stored cell at all, not even an
    // empty styled one.
    EXPECT_FALSE(cells.contains("A3"));
    EXPECT_EQ(cells["A4"].toObject()["value"].toString(), "T");
    EXPECT_EQ(cells["B4"].toObject()["value"].toString(), "p");
    EXPECT_EQ(cells["A5"].toObject()["value"].toString(), "[°C]");
    EXPECT_EQ(cells["B5"].toObject()["value"].toString(), "[bar]");
    for (const char* ref : {"A4", "B4"}) {
        SCOPED_TRACE(ref);
        expect_header_style(cells[ref].toObject(), false);
    }
    for (const char* ref : {"A5", "B5"}) {
        SCOPED_TRACE(ref);
        expect_header_style(cells[ref].toObject(), true);
    }
    const auto a6 = cells["A6"].toObject();
    EXPECT_EQ(a6["type"].toString(), "n");
    EXPECT_EQ(a6["value"].toDouble(), 20.0);
    // Formats aim at six significant digits: 20 has two before the point and gets four decimals,
    // 1.01325 has one and gets five.
    EXPECT_EQ(a6["format"].toString(), "0.0000");
    EXPECT_EQ(cells["B6"].toObject()["value"].toDouble(), 1.01325);
    EXPECT_EQ(cells["B6"].toObject()["format"].toString(), "0.00000");
    const auto widths = sheet["widths"].toObject();
    // Both names are short, so the columns take the minimum of 12 characters. That is stored as
    // (12 * 7 + 5) / 7 = 12.714..., cut down to a multiple of 1/256: 12.7109375.
    EXPECT_EQ(widths["A"].toDouble(), stored_width(12));
    EXPECT_EQ(widths["B"].toDouble(), stored_width(12));
    // Freezing at B6 keeps the rows above the first data row and the first column in view.
    EXPECT_EQ(sheet["freeze"].toString(), "B6");
}

TEST_F(XlsxExport, LayoutMovesWithTheDescriptionRows) {
    struct Case {
        std::size_t pairs;
        const char* header;
        const char* freeze;
    };
    // The names are in row pairs + 3 and the data starts in row pairs + 5. No pairs gives A3 and
    // B5, three pairs give A6 and B8. The title row is kept even though the title is empty.
    for (const Case& c : {Case{0, "A3", "B5"}, Case{3, "A6", "B8"}}) {
        SCOPED_TRACE(c.freeze);
        ExportSheet s = sample_sheet();
        s.meta.clear();
        for (std::size_t i = 0; i < c.pairs; ++i)
            s.meta.emplace_back("L" + std::to_string(i), "V");
        s.title.clear();
        const auto sheet = write_and_read(table_of(s), 1)[0].toObject();
        const auto cells = sheet["cells"].toObject();
        EXPECT_EQ(cells[c.header].toObject()["value"].toString(), "T");
        EXPECT_EQ(sheet["freeze"].toString(), c.freeze);
        // An empty title still carries the title font in A1.
        EXPECT_TRUE(cells["A1"].toObject()["value"].isNull());
        EXPECT_EQ(cells["A1"].toObject()["size"].toDouble(), 13);
    }
}

TEST_F(XlsxExport, CellKindsAndNumberFormats) {
    ExportSheet s;
    s.headers = {"v"};
    struct Case {
        Cell value;
        const char* type;
        const char* format;
    };
    // Decimals shrink as the number grows: 1234.5 gets two, 250000 none. 0.000123 would need nine
    // for six digits but gets eight. Very small and very large values switch to the exponent form,
    // while integers, booleans and texts keep the General format.
    const std::vector<Case> cases = {
        {number_cell(0.000123), "n", "0.00000000"},
        {number_cell(3.14159), "n", "0.00000"},
        {number_cell(1234.5), "n", "0.00"},
        {number_cell(250000.0), "n", "0"},
        {number_cell(0.00005), "n", "0.00000E+00"},
        {number_cell(-2.5e9), "n", "0.00000E+00"},
        {number_cell(0.0), "n", "0"},
        {integer_cell(5), "n", "General"},
        {bool_cell(true), "b", "General"},
        {text_cell("–"), "s", "General"},
    };
    for (const auto& c : cases)
        s.rows.push_back({c.value});
    // This row has four cells under a single header, so it also shows that data may run past the
    // header columns.
    s.rows.push_back({number_cell(NaN), number_cell(Inf), number_cell(-Inf), empty_cell()});
    const auto cells = write_and_read(table_of(s), s.rows.size())[0].toObject()["cells"].toObject();
    for (std::size_t i = 0; i < cases.size(); ++i) {
        // Without title and pairs, the title row, blank row, names and units still take rows 1 to
        // 4, so case i is in row 5 + i.
        const QString ref = "A" + QString::number(5 + i);
        SCOPED_TRACE(ref.toStdString());
        const auto c = cells[ref].toObject();
        EXPECT_EQ(c["type"].toString().toStdString(), cases[i].type);
        EXPECT_EQ(c["format"].toString().toStdString(), cases[i].format);
    }
    // The zero is case 6, hence row 11, followed by the integer and the boolean in rows 12 and 13.
    EXPECT_EQ(cells["A11"].toObject()["value"].toDouble(), 0.0);
    EXPECT_EQ(cells["A12"].toObject()["value"].toInt(), 5);
    EXPECT_EQ(cells["A13"].toObject()["value"].toBool(), true);
    // Ten cases fill rows 5 to 14, which puts the row of non-finite numbers in row 15. This has to
    // move if a case is added.
    const QString last = "15";
    for (const char* col : {"A", "B", "C"}) {
        SCOPED_TRACE(col);
        const auto c = cells[col + last].toObject();
        EXPECT_TRUE(c["value"].isNull()); // never a NaN or INF number
        EXPECT_EQ(c["format"].toString(), "0");
    }
    // A non-finite number leaves a blank cell with a number format, but an empty cell is not
    // stored at all.
    EXPECT_FALSE(cells.contains("D15"));
}

TEST_F(XlsxExport, UnitsAbsentOrShortAndColumnWidths) {
    ExportSheet s;
    s.headers = {std::string(30, 'x'), "abc", "0123456789", "Čćšđž°"};
    // Two units for four names: only the first two columns get header cells, though the data row
    // writes all five of its numbers.
    s.units = std::vector<std::string>{"", "K"};
    s.rows = {
        {number_cell(1.0), number_cell(2.0), number_cell(3.0), number_cell(4.0), number_cell(5.0)}};
    auto sheet = write_and_read(table_of(s), 1)[0].toObject();
    auto cells = sheet["cells"].toObject();
    EXPECT_EQ(cells["B4"].toObject()["value"].toString(), "[K]");
    EXPECT_TRUE(cells["A4"].toObject()["value"].isNull()); // an empty unit is an empty cell
    expect_header_style(cells["A4"].toObject(), true);
    EXPECT_FALSE(cells.contains("C3")); // only paired columns get header cells
    EXPECT_EQ(cells["E5"].toObject()["value"].toDouble(), 5.0);
    const auto widths = sheet["widths"].toObject();
    // The widths fit the name length plus 4, held between 12 and 28: 30 characters stop at 28, 3
    // are raised to 12 and 10 give 14. The fourth name would come out at 16 if its bytes were
    // counted.
    EXPECT_EQ(widths["A"].toDouble(), stored_width(28));
    EXPECT_EQ(widths["B"].toDouble(), stored_width(12));
    EXPECT_EQ(widths["C"].toDouble(), stored_width(14));
    EXPECT_EQ(widths["D"].toDouble(), stored_width(12)); // six characters, not twelve bytes
    // The fifth column has data but no name, so its width is not set.
    EXPECT_FALSE(widths.contains("E"));

    // Absent units differ from a short list: now all four names are written, and the unit row is
    // still there as empty cells with the header style.
    s.units.reset();
    cells = write_and_read(table_of(s), 1)[0].toObject()["cells"].toObject();
    EXPECT_EQ(cells["D3"].toObject()["value"].toString(), "Čćšđž°");
    expect_header_style(cells["D4"].toObject(), true);
}

TEST_F(XlsxExport, SeveralSheetsAndSheetNames) {
    ExportTable t;
    t.title = "top level is not read";
    // Covers names that are too long, hold forbidden characters, repeat, come out empty, are long
    // in multi-byte letters, or differ from an earlier one only in case.
    const std::vector<std::string> wanted = {std::string(40, 'a'),
                                             "Tačke: [1/2]?",
                                             "Tačke: [1/2]?",
                                             "''",
                                             "ČČČČČČČČČČČČČČČČČČČČČČČČČČČČČČČČČ",
                                             "TAČKE_ _1_2__"};
    for (const auto& name : wanted) {
        ExportSheet s = sample_sheet();
        s.sheet = name;
        t.sheets.push_back(s);
    }
    // One extra row in the second sheet makes the total 7, so a count taken from one sheet, or of
    // the sheets themselves, would fail.
    t.sheets[1].rows.push_back(t.sheets[1].rows.front());
    const auto book = write_and_read(t, 7);
    ASSERT_EQ(book.size(), 6);
    // Forbidden characters become underscores and names are cut at 31 characters, not bytes. The
    // quotes-only name falls back to the default. Excel compares sheet names without regard to
    // case, so the last one clashes with the two before it and gets (3).
    const std::vector<QString> names = {QString(31, 'a'),           "Tačke_ _1_2__",
                                        "Tačke_ _1_2__ (2)",        "Kelvaris",
                                        QString(31, QChar(0x010C)), "TAČKE_ _1_2__ (3)"};
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(book[i].toObject()["name"].toString(), names[static_cast<std::size_t>(i)]);
    for (const auto& sheet : book) {
        // Each sheet must show its own title, not the one set on the top-level table.
        EXPECT_EQ(sheet.toObject()["cells"].toObject()["A1"].toObject()["value"].toString(),
                  "Tabela");
        EXPECT_EQ(sheet.toObject()["freeze"].toString(), "B6");
    }
}

// The workbook format holds at most 32767 characters per cell; a longer text is cut there,
// never inside a multi-byte character, and a control character does not break the XML.
TEST_F(XlsxExport, LongAndUnusualTexts) {
    ExportSheet s;
    s.headers = {"text"};
    std::string long_text;
    // Each letter takes two bytes, so the text is 40000 characters but 80000 bytes. Cutting at
    // 32767 bytes would split a letter in half, as that number is odd.
    for (int i = 0; i < 40000; ++i)
        long_text += "Č";
    // The literal is split after \x01 because a hex escape takes in every hex digit that follows,
    // and the d would otherwise become part of it.
    s.rows = {{text_cell(long_text)},
              {text_cell("a\tb\nc\x01"
                         "d & <e>")}};
    const auto cells = write_and_read(table_of(s), 2)[0].toObject()["cells"].toObject();
    EXPECT_EQ(cells["A5"].toObject()["value"].toString(), QString(32767, QChar(0x010C)));
    // The writer escapes the control character in the workbook's own way (_x0001_), which
    // this reader leaves as it is; what matters is that the workbook stays readable.
    const QString odd = cells["A6"].toObject()["value"].toString();
    EXPECT_TRUE(odd.startsWith("a\tb\nc")) << odd.toStdString();
    EXPECT_TRUE(odd.endsWith("d & <e>")) << odd.toStdString();
}

TEST_F(XlsxExport, EmptySheetsListUsesTopLevelAndEmptyRows) {
    // `sheets` is empty, so the table's own fields make up the single sheet. The unit row is
    // checked because the header must be written even with no data under it.
    ExportTable t = table_of(sample_sheet());
    t.rows.clear();
    const auto book = write_and_read(t, 0);
    ASSERT_EQ(book.size(), 1);
    EXPECT_EQ(book[0].toObject()["cells"].toObject()["B5"].toObject()["value"].toString(), "[bar]");
}

TEST_F(XlsxExport, FailuresRaiseFileErrorAndKeepTheOldFile) {
    const std::string target = path("kept.xlsx");
    write_file(target, "previous workbook");
    // A column beyond the workbook's limit makes the writer refuse mid-sheet.
    ExportTable wide = table_of(sample_sheet());
    wide.path = target;
    // An xlsx sheet ends at column XFD, the 16384th, so 20000 cells go past it only after the
    // title, header and many cells have been handed over. The old file must survive such a late
    // failure.
    wide.rows.front().resize(20000, number_cell(1.0));
    EXPECT_THROW(export_xlsx(wide), FileError);
    EXPECT_EQ(read_file(target), "previous workbook");
    // Only the old file may be left in the folder, so the partly written workbook has been
    // removed.
    EXPECT_EQ(QDir(dir_.path()).entryList(QDir::Files | QDir::Hidden).size(), 1);

    // A missing folder, and the existing file used as if it were a folder. The reason only has to
    // be non-empty here, while the path must be the one the caller gave.
    for (const std::string& bad : {path("missing/out.xlsx"), path("kept.xlsx/out.xlsx")}) {
        SCOPED_TRACE(bad);
        ExportTable t = table_of(sample_sheet());
        t.path = bad;
        try {
            export_xlsx(t);
            ADD_FAILURE() << "reported success";
        } catch (const FileError& e) {
            EXPECT_EQ(e.path, bad);
            EXPECT_FALSE(e.reason.empty());
        }
    }
    EXPECT_EQ(read_file(target), "previous workbook");
}

// The workbook replaces the file a symbolic link names; the link stays.
TEST_F(XlsxExport, WritesThroughASymbolicLink) {
#ifdef _WIN32
    GTEST_SKIP() << "symbolic links need privileges on Windows";
#endif
    namespace fs = std::filesystem;
    ASSERT_TRUE(QDir(dir_.path()).mkdir("real"));
    write_file(path("real/book.xlsx"), "old");
    fs::create_symlink("real/book.xlsx", path("link.xlsx"));
    ExportTable t = table_of(sample_sheet(), path("link.xlsx"));
    export_xlsx(t);
    EXPECT_TRUE(fs::is_symlink(path("link.xlsx")));
    // Reads the real file and not the link, which shows that the workbook reached the link's
    // target.
    const auto book = read_workbook(QString::fromStdString(path("real/book.xlsx")), dir_);
    ASSERT_EQ(book.size(), 1);
    EXPECT_EQ(book[0].toObject()["cells"].toObject()["A1"].toObject()["value"].toString(),
              "Tabela");
}

TEST_F(XlsxExport, ReplacesAnExistingWorkbook) {
    // This is the path `write_and_read` exports to, so the export below meets the file that
    // already exists.
    const std::string target = path("out.xlsx");
    write_file(target, "old");
    const auto book = write_and_read(table_of(sample_sheet()), 1);
    EXPECT_EQ(book.size(), 1);
    // Only .tmp names are counted, since the same folder is also passed to the Python helper.
    EXPECT_EQ(QDir(dir_.path()).entryList({"*.tmp"}, QDir::Files | QDir::Hidden).size(), 0);
}
