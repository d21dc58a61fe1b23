/*
 * Drives a read-only Qt table model that places text columns among the columns of a numeric
 * matrix. Tests build a small model from headers, units, matrix rows and, where needed, texts
 * keyed by view column and header tooltips, then read it back through the Qt roles or as export
 * rows. A text column takes a view position but no matrix column, so numeric columns to its right
 * read from a matrix column further left. The same mapping has to hold for display, raw values and
 * export.
 */
#include "gui/table_model.h"

#include <gtest/gtest.h>

#include <QAbstractItemModelTester>

#include <cmath>
#include <limits>

namespace {

// NaN and -INF stand for results that have no finite value: both display as a dash and export as
// an empty cell, yet Qt::UserRole still returns the raw number.
constexpr double NaN = std::numeric_limits<double>::quiet_NaN();
constexpr double INF = std::numeric_limits<double>::infinity();

QVariant cell(const NumericTableModel& m, int row, int column, int role = Qt::DisplayRole) {
    return m.data(m.index(row, column), role);
}

} // namespace

TEST(NumericTableModel, PassesTheModelTester) {
    NumericTableModel model({"A", "Phase", "B"}, {"bar", "", "kJ/kg"}, {{1.5, 2.0}, {NaN, -INF}},
                            {{1, {"tečnost", "para/gas"}}}, {"Full A", "", "Full B"});
    // The tester runs its checks on construction, and Fatal mode aborts the process on a broken
    // model contract, so a breach cannot pass as a mere warning.
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    EXPECT_EQ(model.rowCount(), 2);
    EXPECT_EQ(model.columnCount(), 3);
    // A flat table must report no children under a valid cell; otherwise a view could treat the
    // cell as a branch of a tree.
    EXPECT_EQ(model.rowCount(model.index(0, 0)), 0);
    EXPECT_EQ(model.columnCount(model.index(0, 0)), 0);
}

TEST(NumericTableModel, TextColumnIsInsertedAndNumericColumnsKeepTheirMatrixColumns) {
    // Key 1 puts the texts at view column 1, so matrix row {1.5, 2.0} fills view columns 0 and 2:
    // cell (0, 2) reads matrix column 1.
    NumericTableModel model({"A", "Phase", "B"}, {"bar", "", "kJ/kg"}, {{1.5, 2.0}, {NaN, -INF}},
                            {{1, {"tečnost", "para/gas"}}}, {"Full A", "", "Full B"});
    const int left = int(Qt::AlignLeft | Qt::AlignVCenter);
    const int right = int(Qt::AlignRight | Qt::AlignVCenter);
    struct Case {
        int row, column, role;
        // An invalid QVariant here means that the model must give no data at all for the role.
        QVariant expected;
    };
    const Case cases[] = {
        {0, 0, Qt::DisplayRole, QString("1,50000")},
        {0, 1, Qt::DisplayRole, QString::fromUtf8("tečnost")},
        {0, 2, Qt::DisplayRole, QString("2,00000")},
        {1, 0, Qt::DisplayRole, QString::fromUtf8("–")},
        {1, 2, Qt::DisplayRole, QString::fromUtf8("–")},
        {0, 0, Qt::TextAlignmentRole, right},
        {0, 1, Qt::TextAlignmentRole, left},
        {1, 2, Qt::TextAlignmentRole, right},
        {0, 2, Qt::UserRole, 2.0},
        {0, 1, Qt::UserRole, QVariant()},
        {0, 0, Qt::ToolTipRole, QVariant()},
        {0, 0, Qt::EditRole, QVariant()},
        {0, 0, Qt::FontRole, QVariant()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.row << "," << c.column << " role " << c.role);
        const QVariant got = cell(model, c.row, c.column, c.role);
        EXPECT_EQ(got.isValid(), c.expected.isValid());
        if (c.expected.isValid()) {
            // QVariant equality can convert between numeric types, so an int 2 would equal a
            // double 2.0; comparing the type ids catches that.
            EXPECT_EQ(got.typeId(), c.expected.typeId());
            EXPECT_EQ(got, c.expected);
        }
    }
    // NaN is unequal even to itself, so this value cannot go in the table of cases above.
    EXPECT_TRUE(std::isnan(cell(model, 1, 0, Qt::UserRole).toDouble()));
    EXPECT_EQ(cell(model, 1, 2, Qt::UserRole).toDouble(), -INF);
    EXPECT_FALSE(model.data(QModelIndex()).isValid());
    EXPECT_FALSE(model.flags(model.index(0, 0)) & Qt::ItemIsEditable);
}

TEST(NumericTableModel, HeadersShowTheUnitOnASecondLine) {
    // Two columns share the header "p" but only the first has a unit, so the unit and tooltip must
    // be found by section number, not by header text.
    NumericTableModel model({"p", "Phase", "p"}, {"bar", "", ""}, {{1.0, 2.0}}, {{1, {"x"}}},
                            {"Pritisak", "", ""});
    EXPECT_EQ(model.headerData(0, Qt::Horizontal).toString(), "p\n[bar]");
    EXPECT_EQ(model.headerData(1, Qt::Horizontal).toString(), "Phase");
    EXPECT_EQ(model.headerData(2, Qt::Horizontal).toString(), "p");
    EXPECT_EQ(model.headerData(0, Qt::Horizontal, Qt::ToolTipRole).toString(), "Pritisak");
    EXPECT_FALSE(model.headerData(1, Qt::Horizontal, Qt::ToolTipRole).isValid());
    EXPECT_FALSE(model.headerData(0, Qt::Horizontal, Qt::FontRole).isValid());
    for (int role : {int(Qt::DisplayRole), int(Qt::ToolTipRole), int(Qt::TextAlignmentRole)})
        EXPECT_FALSE(model.headerData(0, Qt::Vertical, role).isValid()) << role;
    EXPECT_FALSE(model.headerData(7, Qt::Horizontal).isValid());
}

TEST(NumericTableModel, WithoutTooltipsNoColumnHasOne) {
    NumericTableModel model({"A", "B"}, {"K", "bar"}, {{1.0, 2.0}}, nullptr);
    EXPECT_FALSE(model.headerData(0, Qt::Horizontal, Qt::ToolTipRole).isValid());
    EXPECT_FALSE(model.headerData(1, Qt::Horizontal, Qt::ToolTipRole).isValid());
}

TEST(NumericTableModel, TextColumnKeysOutsideTheHeadersAreIgnored) {
    // With two headers the valid keys are 0 and 1: 2 is just past the end, 5 is well past it and
    // -1 lies before the start. An accepted key would add a column or shift the numbers.
    for (int key : {2, 5, -1}) {
        SCOPED_TRACE(key);
        NumericTableModel model({"A", "B"}, {"", ""}, {{1.0, 2.0}}, {{key, {"t"}}});
        EXPECT_EQ(model.columnCount(), 2);
        EXPECT_EQ(cell(model, 0, 0, Qt::UserRole).toDouble(), 1.0);
        EXPECT_EQ(cell(model, 0, 1, Qt::UserRole).toDouble(), 2.0);
    }
}

TEST(NumericTableModel, ExportRowsHoldNumbersTextsAndEmptyCells) {
    NumericTableModel model({"A", "Phase", "B"}, {"bar", "", "kJ/kg"}, {{1.5, 2.0}, {NaN, -INF}},
                            {{1, {"tečnost", "para/gas"}}}, {"Full A", "", "Full B"});
    using kelvaris::core::Cell;
    // The second row keeps its text although both of its numbers are non-finite: each cell is
    // judged alone, and the row is not dropped.
    const std::vector<std::vector<Cell>> expected = {
        {Cell(1.5), Cell(std::string("tečnost")), Cell(2.0)},
        {Cell(), Cell(std::string("para/gas")), Cell()},
    };
    EXPECT_EQ(model.export_rows(), expected);
}

TEST(NumericTableModel, EmptyTableKeepsItsHeaders) {
    NumericTableModel model({"A", "B"}, {"K", ""}, {});
    EXPECT_EQ(model.rowCount(), 0);
    // The column count comes from the headers, since there is no matrix row to take it from.
    EXPECT_EQ(model.columnCount(), 2);
    EXPECT_EQ(model.headerData(0, Qt::Horizontal).toString(), "A\n[K]");
    EXPECT_TRUE(model.export_rows().empty());
}

TEST(NumericTableModel, ReturnedHeadListsAreCopies) {
    NumericTableModel model({"A"}, {"K"}, {{1.0}});
    QStringList headers = model.headers();
    QStringList units = model.units();
    headers[0] = "X";
    units[0] = "Y";
    EXPECT_EQ(model.headerData(0, Qt::Horizontal).toString(), "A\n[K]");
    EXPECT_EQ(model.headers(), QStringList{"A"});
    EXPECT_EQ(model.units(), QStringList{"K"});
}

// A matrix or text list shorter than the view gives empty cells, not a read out of bounds.
TEST(NumericTableModel, ShortDataGivesEmptyCells) {
    // Row 0 lacks the number for view column 2 (matrix column 1), and the text list has no entry
    // for row 1. Row 1 still finds 3.0 at matrix column 1, so one short row does not affect the
    // next.
    NumericTableModel model({"A", "T", "B"}, {"", "", ""}, {{1.0}, {2.0, 3.0}}, {{1, {"only"}}});
    EXPECT_FALSE(cell(model, 0, 2).isValid());
    EXPECT_FALSE(cell(model, 1, 1).isValid());
    EXPECT_EQ(cell(model, 1, 2).toString(), "3,00000");
    const auto rows = model.export_rows();
    EXPECT_TRUE(std::holds_alternative<std::monostate>(rows[0][2]));
    EXPECT_TRUE(std::holds_alternative<std::monostate>(rows[1][1]));
}
