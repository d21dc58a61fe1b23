// The left panel: the fluid list and its filter, the current fluid with a solution's fraction,
// and the basic-data panel, on the real catalogue.
#include "fixture.h"
#include "unreadable_fluid.h"

#include "core/errors.h"
#include "core/fluids.h"
#include "gui/plot_widget.h"

#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QStatusBar>
#include <QTableView>
#include <QToolButton>

#include <algorithm>
#include <vector>

using main_window_test::MainWindowTest;
namespace gui = kelvaris::gui;
namespace core = kelvaris::core;

namespace {

QStringList listed_ids(const MainWindow& w) {
    QStringList ids;
    for (int row = 0; row < w.ui.listFluids->count(); ++row)
        ids << w.ui.listFluids->item(row)->data(Qt::UserRole).toString();
    return ids;
}

QStringList catalogue_ids(const core::ListFluidsParams& params = {}) {
    QStringList ids;
    for (const core::CatalogEntry& e : core::list_fluids(params))
        ids << QString::fromStdString(e.id);
    return ids;
}

} // namespace

TEST_F(MainWindowTest, ListShowsTheCatalogueAndFiltersByCategoryAndSearch) {
    MainWindow& w = window();
    EXPECT_EQ(listed_ids(w), catalogue_ids());

    QComboBox* category = w.ui.comboCategory;
    category->setCurrentIndex(category->findData(QStringLiteral("refrigerant")));
    EXPECT_EQ(listed_ids(w), catalogue_ids({std::string("refrigerant"), std::nullopt}));

    w.ui.comboCategory->setCurrentIndex(0);
    w.ui.editSearch->setText(QStringLiteral("  R134A "));
    const QStringList trimmed = listed_ids(w);
    w.ui.editSearch->setText(QStringLiteral("r134a"));
    EXPECT_EQ(listed_ids(w), trimmed);
    EXPECT_EQ(trimmed, catalogue_ids({std::nullopt, std::string("r134a")}));
    EXPECT_TRUE(trimmed.contains(QStringLiteral("HEOS::R134a")));
}

TEST_F(MainWindowTest, AnAliasFindsItsFluidAndShowsAllAliasesAsTooltip) {
    MainWindow& w = window();
    // Water's alias R718 is part of its display name; ammonia's "NH3" is an alias only.
    const auto all = core::list_fluids();
    const auto ammonia = std::find_if(all.begin(), all.end(), [](const core::CatalogEntry& e) {
        return e.id == "HEOS::Ammonia";
    });
    ASSERT_NE(ammonia, all.end());
    ASSERT_FALSE(ammonia->aliases.empty());
    const QString alias = QString::fromStdString(ammonia->aliases.back());
    w.ui.editSearch->setText(alias);
    ASSERT_TRUE(listed_ids(w).contains(QStringLiteral("HEOS::Ammonia")));
    const int row = int(listed_ids(w).indexOf(QStringLiteral("HEOS::Ammonia")));
    QStringList aliases;
    for (const std::string& a : ammonia->aliases)
        aliases << QString::fromStdString(a);
    EXPECT_EQ(w.ui.listFluids->item(row)->toolTip(), aliases.join(QStringLiteral(", ")));
}

TEST_F(MainWindowTest, OnePickComputesOnceAndARefillKeepingTheFluidComputesNothing) {
    MainWindow& w = window();
    counting.clear();
    pick(QStringLiteral("HEOS::R134a"));
    EXPECT_GT(counting.count(), 0u);
    EXPECT_EQ(w.entry->id, "HEOS::R134a");
    ASSERT_TRUE(w.state_result.has_value());

    counting.clear();
    w.ui.editSearch->setText(QStringLiteral("R13")); // still lists R134a
    QComboBox* category = w.ui.comboCategory;
    category->setCurrentIndex(category->findData(QStringLiteral("refrigerant")));
    EXPECT_EQ(counting.count(), 0u);
    EXPECT_EQ(w.entry->id, "HEOS::R134a");

    w.ui.editSearch->setText(QStringLiteral("no such fluid at all"));
    EXPECT_EQ(w.ui.listFluids->count(), 0);
    EXPECT_EQ(w.ui.listFluids->currentItem(), nullptr);
    EXPECT_EQ(counting.count(), 0u);
    EXPECT_EQ(w.entry->id, "HEOS::R134a");
    EXPECT_TRUE(w.state_result.has_value());
}

TEST_F(MainWindowTest, AFilterHidingTheFluidMakesTheFirstListedCurrent) {
    MainWindow& w = window();
    w.ui.comboCategory->setCurrentIndex(w.ui.comboCategory->findData(QStringLiteral("gas")));
    const QStringList gases = catalogue_ids({std::string("gas"), std::nullopt});
    ASSERT_FALSE(gases.isEmpty());
    EXPECT_EQ(QString::fromStdString(w.entry->id), gases.front());
    EXPECT_EQ(w.ui.listFluids->currentRow(), 0);
}

TEST_F(MainWindowTest, SelectByIdResetsTheFilterAndReportsWhetherTheIdExists) {
    MainWindow& w = window();
    w.ui.editSearch->setText(QStringLiteral("R134"));
    counting.clear();
    EXPECT_TRUE(w._select_fluid_id(QStringLiteral("HEOS::Water")));
    EXPECT_EQ(w.ui.editSearch->text(), QString());
    EXPECT_EQ(w.ui.comboCategory->currentIndex(), 0);
    EXPECT_EQ(listed_ids(w), catalogue_ids());
    EXPECT_GT(counting.count(), 0u); // set again, although it was current

    EXPECT_FALSE(w._select_fluid_id(QStringLiteral("HEOS::Unobtainium")));
    EXPECT_EQ(QString::fromStdString(w.entry->id), catalogue_ids().front());
    EXPECT_EQ(gui::settings()->value(QStringLiteral("fluid/id")).toString(), "HEOS::Unobtainium");
}

TEST_F(MainWindowTest, SolutionGetsItsFractionWithinTheLibrarysLimits) {
    MainWindow& w = window();
    EXPECT_TRUE(w.ui.spinFraction->isHidden());
    pick(QStringLiteral("INCOMP::MEG[]"));
    const auto [lo, hi] = core::fraction_limits("MEG");
    EXPECT_FALSE(w.ui.spinFraction->isHidden());
    EXPECT_FALSE(w.ui.labelFraction->isHidden());
    EXPECT_EQ(w.ui.spinFraction->minimum(), lo * 100.0);
    EXPECT_EQ(w.ui.spinFraction->maximum(), hi * 100.0);
    const double expected = std::min(std::max(30.0, lo * 100.0), hi * 100.0);
    EXPECT_EQ(w.ui.spinFraction->value(), expected);
    EXPECT_EQ(w.fluid->fraction, expected / 100.0);
    EXPECT_EQ(w._fluid_title(), QStringLiteral("MEG ") + core::compact(expected, 3) + " %");

    w.ui.spinFraction->setValue(45.0); // a full fluid change, keeping 45
    EXPECT_EQ(w.ui.spinFraction->value(), 45.0);
    EXPECT_EQ(w.fluid->fraction, 0.45);
    EXPECT_EQ(w._fluid_title(), QStringLiteral("MEG 45 %"));
    EXPECT_EQ(w.entry->id, "INCOMP::MEG[]");

    pick(QStringLiteral("INCOMP::MPG[]")); // another solution starts from the default again
    const auto [lo2, hi2] = core::fraction_limits("MPG");
    EXPECT_EQ(w.ui.spinFraction->value(), std::min(std::max(30.0, lo2 * 100.0), hi2 * 100.0));

    pick(QStringLiteral("HEOS::Water"));
    EXPECT_TRUE(w.ui.spinFraction->isHidden());
    EXPECT_FALSE(w.fluid->fraction.has_value());
    EXPECT_EQ(w._fluid_title(), QStringLiteral("Water (R718)"));
    counting.clear();
    w._on_fraction(12.0); // not a solution: nothing
    EXPECT_EQ(counting.count(), 0u);
}

TEST_F(MainWindowTest, FluidChangeDiscardsEveryResultOfTheOldFluid) {
    MainWindow& w = window();
    w.fluid_points.push_back({"PT", {{{"P", 1e5}, {"T", 300.0}}}, w.state_result->r.props});
    w.table_result = gui::KeptTable{};
    w.diagram_result = core::DiagramData{};
    w._diagram_dirty = false;
    w.ui.labelTableTitle->setText(QStringLiteral("old"));
    pick(QStringLiteral("HEOS::CarbonDioxide"));
    EXPECT_TRUE(w.fluid_points.empty());
    EXPECT_FALSE(w.table_result.has_value());
    EXPECT_FALSE(w.diagram_result.has_value());
    EXPECT_TRUE(w._diagram_dirty);
    EXPECT_EQ(w.ui.tableView->model(), nullptr);
    EXPECT_EQ(w.ui.labelTableTitle->text(), QStringLiteral("Tabela još nije napravljena."));
    EXPECT_FALSE(w.ui.plotWidget->has_plot());
    ASSERT_TRUE(w.state_result.has_value()); // recomputed for the new fluid
    EXPECT_EQ(w.ui.valueName->text(), QStringLiteral("CarbonDioxide (R744)"));
}

TEST_F(MainWindowTest, FailedBasicDataLeaveTheOldFluidWholeAndSaySo) {
    kelvaris::test::UnreadableFluid library("HEOS::R134a");
    core::Engine failing(library);
    MainWindow w(failing);
    ASSERT_TRUE(w.state_result.has_value());
    const auto before_state = w.state_result->r.props["P"];
    const QString before_crit = w.ui.valueCrit->text();
    const int before_row = w.ui.listFluids->currentRow();

    int row = 0;
    while (w.ui.listFluids->item(row)->data(Qt::UserRole).toString() != "HEOS::R134a")
        ++row;
    w.ui.listFluids->setCurrentRow(row);

    const auto warnings = prompt.of_kind(QStringLiteral("warning"));
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_EQ(warnings[0].title, QStringLiteral("Kelvaris"));
    EXPECT_TRUE(warnings[0].text.startsWith(QStringLiteral("the library cannot read")));
    EXPECT_EQ(w.entry->id, "HEOS::Water");
    EXPECT_EQ(w.fluid->name, "Water");
    EXPECT_EQ(w.info->fluid_string, "HEOS::Water");
    EXPECT_EQ(w.state_result->r.props["P"], before_state);
    EXPECT_EQ(w.ui.valueCrit->text(), before_crit);
    EXPECT_EQ(w.ui.listFluids->currentRow(), before_row);

    // The same row can be picked again to try once more.
    w.ui.listFluids->setCurrentRow(row);
    EXPECT_EQ(prompt.of_kind(QStringLiteral("warning")).size(), 2u);
}

TEST_F(MainWindowTest, BasicDataRowsFollowTheKindOfFluid) {
    MainWindow& w = window();
    const auto shown = [&](QLabel* value) { return w.ui.formInfo->isRowVisible(value); };
    for (QLabel* value : {w.ui.valueFormula, w.ui.valueM, w.ui.valueCrit, w.ui.valueTriple,
                          w.ui.valueSafety, w.ui.valueCas, w.ui.valueRange})
        EXPECT_TRUE(shown(value)) << value->objectName().toStdString();
    EXPECT_FALSE(shown(w.ui.valueFreeze));
    EXPECT_FALSE(shown(w.ui.valueGwp)); // the library gives water neither GWP nor ODP
    EXPECT_EQ(w.ui.valueCrit->text().count(u'\n'), 2);
    EXPECT_TRUE(w.ui.valueRange->text().contains(QStringLiteral("\np ≤ ")));

    pick(QStringLiteral("INCOMP::MEG[]"));
    for (QLabel* value : {w.ui.valueFormula, w.ui.valueM, w.ui.valueCrit, w.ui.valueTriple,
                          w.ui.valueSafety, w.ui.valueGwp, w.ui.valueCas})
        EXPECT_FALSE(shown(value)) << value->objectName().toStdString();
    EXPECT_TRUE(shown(w.ui.valueRange));
    EXPECT_EQ(shown(w.ui.valueFreeze), w.info->incomp()->T_freeze.has_value());
    EXPECT_FALSE(w.ui.valueRange->text().contains(u'\n'));
    EXPECT_TRUE(w.ui.valueName->text().endsWith(QStringLiteral(" %")));
}

namespace {

// A switchable row of the basic-data form, and whether the current fluid's data call for it.
struct WantedRow {
    QLabel* caption;
    QLabel* value;
    bool wanted;
};

// The form's rows in their order, read against the fluid's basic data.
std::vector<WantedRow> wanted_rows(const MainWindow& w) {
    const core::HeosData* heos = w.info->heos();
    const core::IncompData* incomp = w.info->incomp();
    return {
        {w.ui.labelInfoFormula, w.ui.valueFormula, heos != nullptr},
        {w.ui.labelInfoM, w.ui.valueM, heos != nullptr},
        {w.ui.labelInfoCrit, w.ui.valueCrit, heos != nullptr},
        {w.ui.labelInfoTriple, w.ui.valueTriple, heos != nullptr},
        {w.ui.labelInfoFreeze, w.ui.valueFreeze,
         incomp && (incomp->T_freeze || incomp->fraction_limits)},
        {w.ui.labelInfoSafety, w.ui.valueSafety, heos && !heos->ashrae34.empty()},
        {w.ui.labelInfoGwp, w.ui.valueGwp, heos && (heos->gwp100 || heos->odp)},
        {w.ui.labelInfoCas, w.ui.valueCas,
         heos && !heos->cas.empty() && !heos->cas.ends_with(".PPF")},
        {w.ui.labelInfoRange, w.ui.valueRange, true},
    };
}

// Every row is shown or hidden as the data call for, both as the form counts it (what the
// report reads) and on the screen, where a shown row has the height of its caption and its
// text and lies below the title and the row before it.
void expect_rows_as_the_data_call_for(MainWindow& w) {
    for (int pass = 0; pass < 3; ++pass) // the form, then the panel around it
        QCoreApplication::processEvents();
    int above = w.ui.valueName->geometry().bottom();
    for (const WantedRow& row : wanted_rows(w)) {
        SCOPED_TRACE(row.value->objectName().toStdString());
        EXPECT_EQ(w.ui.formInfo->isRowVisible(row.value), row.wanted);
        EXPECT_EQ(row.caption->isVisible(), row.wanted);
        EXPECT_EQ(row.value->isVisible(), row.wanted);
        if (!row.wanted)
            continue;
        for (QLabel* label : {row.caption, row.value})
            EXPECT_GE(label->height(), label->sizeHint().height()) << label->text().toStdString();
        EXPECT_GT(row.value->y(), above);
        above = row.value->geometry().bottom();
    }
}

} // namespace

// As a user met it: "meg" typed, the search cleared with its button, the top row of the
// refilled list clicked (an incompressible liquid), then "r134a" typed. R134a and the fluids
// picked after it had lost the Formula row.
TEST_F(MainWindowTest, FormulaRowStaysAfterTheSearchIsClearedAndTheTopRowPicked) {
    MainWindow& w = window();
    w.resize(1400, 900);
    w.show();
    QTest::keyClicks(w.ui.editSearch, QStringLiteral("meg"));
    ASSERT_EQ(w.entry->id, "INCOMP::MEG[]");
    auto* clear = w.ui.editSearch->findChild<QToolButton*>();
    ASSERT_NE(clear, nullptr);
    QTest::mouseClick(clear, Qt::LeftButton);
    ASSERT_TRUE(w.ui.editSearch->text().isEmpty());
    QCoreApplication::processEvents();
    QListWidget* list = w.ui.listFluids;
    QListWidgetItem* top = list->itemAt(2, 2);
    ASSERT_NE(top, nullptr);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(top).center());
    ASSERT_EQ(w.entry->category, "incomp_pure") << w.entry->id;
    expect_rows_as_the_data_call_for(w);

    QTest::keyClicks(w.ui.editSearch, QStringLiteral("r134a"));
    ASSERT_EQ(w.entry->id, "HEOS::R134a");
    expect_rows_as_the_data_call_for(w);
    EXPECT_EQ(w.ui.valueFormula->text(), QString::fromStdString(w.info->heos()->formula));

    w.ui.editSearch->clear();
    for (const QString& id : {QStringLiteral("HEOS::Water"), QStringLiteral("HEOS::HeavyWater"),
                              QStringLiteral("HEOS::CarbonDioxide")}) {
        SCOPED_TRACE(id.toStdString());
        pick(id);
        expect_rows_as_the_data_call_for(w);
    }
}

// Sequences through the kinds of fluid, every row checked against the data at every step.
TEST_F(MainWindowTest, BasicDataRowsFollowTheDataThroughChangesOfKind) {
    MainWindow& w = window();
    w.resize(1400, 900);
    w.show();
    const std::vector<QStringList> sequences = {
        // Helmholtz, incompressible liquid, solution, Helmholtz
        {"HEOS::Water", "INCOMP::PMS1", "INCOMP::MEG[]", "HEOS::R134a"},
        // a shown freezing point, then hidden among hidden rows, then the full form
        {"INCOMP::MEG[]", "INCOMP::PMS1", "HEOS::Water", "HEOS::HeavyWater"},
        {"HEOS::R134a", "INCOMP::MPG[]", "INCOMP::PBB", "HEOS::CarbonDioxide", "INCOMP::MEG[]",
         "HEOS::R404A", "INCOMP::PBB", "HEOS::Ammonia"},
        // a solution whose freezing point the library does not know, between two that have one
        {"INCOMP::MEG[]", "INCOMP::LiBr[]", "INCOMP::MPG[]", "HEOS::Water"},
    };
    for (const QStringList& sequence : sequences)
        for (const QString& id : sequence) {
            SCOPED_TRACE((sequence.join(QStringLiteral(" > ")) + ", at " + id).toStdString());
            pick(id);
            ASSERT_EQ(QString::fromStdString(w.entry->id), id);
            expect_rows_as_the_data_call_for(w);
        }
}

// A fraction whose basic data cannot be read: the spin box goes back to the fraction in use,
// and the fluid, its data, its state, the titles and the status bar stay those of that one.
TEST_F(MainWindowTest, FractionThatCannotBeReadPutsTheOldOneBack) {
    MainWindow& w = window();
    pick(QStringLiteral("INCOMP::MEG[]"));
    ASSERT_EQ(w.ui.spinFraction->value(), 30.0);
    ASSERT_TRUE(w.state_result);
    w._dirty = false;
    w._update_title();
    const QString title = w.windowTitle();
    const QString status = w.ui.statusbar->currentMessage();
    const std::string fluid_string = w.info->fluid_string;
    const std::optional<double> h = w.state_result->r.props["H"];
    const int row = w.ui.listFluids->currentRow();
    counting.make_unreadable(core::fluid_string({"MEG", "INCOMP", 0.45}));

    w.ui.spinFraction->setValue(45.0);
    ASSERT_EQ(prompt.of_kind(QStringLiteral("warning")).size(), 1u);
    EXPECT_EQ(w.ui.spinFraction->value(), 30.0);
    EXPECT_EQ(w.fluid->fraction, 0.30);
    EXPECT_EQ(w.info->fluid_string, fluid_string);
    ASSERT_TRUE(w.state_result);
    EXPECT_EQ(w.state_result->r.props["H"], h);
    EXPECT_EQ(w.ui.valueName->text(), QStringLiteral("MEG 30 %"));
    EXPECT_EQ(w.ui.statusbar->currentMessage(), status);
    EXPECT_EQ(w.windowTitle(), title);
    EXPECT_EQ(w.ui.listFluids->currentRow(), row);

    // Another fraction is read as usual.
    w.ui.spinFraction->setValue(40.0);
    EXPECT_EQ(w.fluid->fraction, 0.40);
    EXPECT_EQ(w.ui.valueName->text(), QStringLiteral("MEG 40 %"));
    EXPECT_EQ(prompt.of_kind(QStringLiteral("warning")).size(), 1u);
}

// Selecting by id a fluid whose basic data cannot be read keeps the old fluid, and the filter,
// the list and the stored id it had.
TEST_F(MainWindowTest, SelectByIdOfAnUnreadableFluidKeepsTheOldFluidAndTheList) {
    MainWindow& w = window();
    w.ui.editSearch->setText(QStringLiteral("water"));
    ASSERT_EQ(w.entry->id, "HEOS::Water");
    const QStringList listed = listed_ids(w);
    const int row = w.ui.listFluids->currentRow();
    const std::optional<double> h = w.state_result->r.props["H"];
    const QString status = w.ui.statusbar->currentMessage();
    const QVariant stored = w.settings->value(QStringLiteral("fluid/id"));
    counting.make_unreadable("HEOS::R134a");

    EXPECT_FALSE(w._select_fluid_id(QStringLiteral("HEOS::R134a")));
    EXPECT_EQ(prompt.of_kind(QStringLiteral("warning")).size(), 1u);
    ASSERT_TRUE(w.entry);
    EXPECT_EQ(w.entry->id, "HEOS::Water");
    EXPECT_EQ(w.info->fluid_string, "HEOS::Water");
    EXPECT_EQ(w._fluid_title(), QStringLiteral("Water (R718)"));
    EXPECT_EQ(w.ui.editSearch->text(), QStringLiteral("water"));
    EXPECT_EQ(listed_ids(w), listed);
    EXPECT_EQ(w.ui.listFluids->currentRow(), row);
    EXPECT_EQ(w.settings->value(QStringLiteral("fluid/id")), stored);
    ASSERT_TRUE(w.state_result);
    EXPECT_EQ(w.state_result->r.props["H"], h);
    EXPECT_EQ(w.ui.statusbar->currentMessage(), status);
}
