/*
 * Builds the struct through which the window's code reaches the children of its layout, and pairs
 * the diagram's four range spins with their keys. One macro list is the single source: each entry
 * gives a class and an object name, and the struct is generated from it, so units.cpp can write
 * ui.comboPair or ui.spinIn1. Binding has to come before any use, because diagram_window_spins
 * copies the pointers it finds at the time of the call. The classes are declared by name here, so
 * a source file that calls into a child includes that class's own header.
 */
#pragma once
// The named children of the main window's layout "main_window", bound once after loading
// (see gui/ui_binding.h). Besides the children, the bind step checks that the state table has
// its six header items.

#include "gui/ui_binding.h"

#include <array>
#include <string_view>

// ComparePanel, HumidAirPanel and PlotWidget are the project's own widgets, yet they are declared
// at global scope, unlike NumberSpinBox further down. Moving one of these declarations into
// kelvaris::gui would declare a second, unrelated class of the same name, and the list entry would
// then no longer mean the type the panel's header defines.
class ComparePanel;
// The humid air panel and the compare panel keep display units of their own: edit_units hands the
// new choice to both through set_units, before it looks whether a fluid is chosen. A further panel
// that shows values with units would need the same call there.
class HumidAirPanel;
class PlotWidget;
// An action is a QObject but not a QWidget, and the same holds for the QFormLayout in the list.
// Code expanded over every entry can therefore rely on QObject members such as objectName, but not
// on widget members such as setEnabled or setVisible.
class QAction;
class QCheckBox;
// The window's code reads a combo's choice from the item data rather than from the shown text,
// which may be translated. For comboPair an empty data text means that no pair is chosen, and
// edit_units then keeps no input values.
class QComboBox;
class QFormLayout;
class QGroupBox;
// Many labels in the list stand beside a field and hold its unit, for example labelUnit1 for
// spinIn1 or labelTminUnit for spinTmin. The spin itself holds a bare number in the display unit,
// so label and spin have to change together when the units change.
class QLabel;
// The isoline and pressure fields are free text, not spins, so a change of units does not convert
// them: the digits stay and are read in the new units. A typed 5 that meant 5 bar means 5 MPa
// after such a switch.
class QLineEdit;
class QListWidget;
class QMenu;
class QPushButton;
class QSplitter;
class QStatusBar;
class QTabWidget;
// Two kinds of table are in use. tableView is a plain view that shows what a model supplies, while
// tableState is a QTableWidget that owns its items, header items included. Item calls such as
// setItem or horizontalHeaderItem exist for the second one alone.
class QTableView;
class QTableWidget;
class QWidget;
namespace kelvaris::gui {
// NumberSpinBox lives in this namespace, so it is declared here and not with the global names
// above. The list spells it with its full name, which lets the macro be expanded at any scope; the
// bare name would be found only inside kelvaris::gui. Putting this declaration at global scope
// would make a different type, and the pointers would not fit functions such as _setup_spin.
class NumberSpinBox;
}

// X(class, object name) for every child the window's code reaches.
// clang-format off
#define KELVARIS_MAIN_WINDOW_CHILDREN(X)                                                         \
    /* frame */                                                                                  \
    X(QSplitter, splitter)                                                                       \
    X(QWidget, leftPanel)                                                                        \
    X(QTabWidget, tabWidget)                                                                     \
    X(QWidget, tabState)                                                                         \
    X(QWidget, tabTables)                                                                        \
    X(QWidget, tabDiagram)                                                                       \
    X(QWidget, tabHumidAir)                                                                      \
    X(QWidget, tabCompare)                                                                       \
    X(QStatusBar, statusbar)                                                                     \
    X(QMenu, menuLanguage)                                                                       \
    X(HumidAirPanel, humidPanel)                                                                 \
    X(ComparePanel, comparePanel)                                                                \
    /* menu commands */                                                                          \
    X(QAction, actionExportExcel)                                                                \
    X(QAction, actionExportCsv)                                                                  \
    X(QAction, actionReportPdf)                                                                  \
    X(QAction, actionSaveDiagram)                                                                \
    X(QAction, actionCopyDiagram)                                                                \
    X(QAction, actionUnits)                                                                      \
    X(QAction, actionHeatCarrier)                                                                \
    X(QAction, actionAbout)                                                                      \
    X(QAction, actionHelp)                                                                       \
    X(QAction, actionNewProject)                                                                 \
    X(QAction, actionOpenProject)                                                                \
    X(QAction, actionSaveProject)                                                                \
    X(QAction, actionSaveProjectAs)                                                              \
    /* left panel: fluid list, fraction, basic data */                                           \
    X(QComboBox, comboCategory)                                                                  \
    X(QLineEdit, editSearch)                                                                     \
    X(QListWidget, listFluids)                                                                   \
    X(QLabel, labelFraction)                                                                     \
    X(kelvaris::gui::NumberSpinBox, spinFraction)                                                              \
    X(QFormLayout, formInfo)                                                                     \
    X(QLabel, valueName)                                                                         \
    X(QLabel, labelInfoFormula)                                                                  \
    X(QLabel, valueFormula)                                                                      \
    X(QLabel, labelInfoM)                                                                        \
    X(QLabel, valueM)                                                                            \
    X(QLabel, labelInfoCrit)                                                                     \
    X(QLabel, valueCrit)                                                                         \
    X(QLabel, labelInfoTriple)                                                                   \
    X(QLabel, valueTriple)                                                                       \
    X(QLabel, labelInfoFreeze)                                                                   \
    X(QLabel, valueFreeze)                                                                       \
    X(QLabel, labelInfoSafety)                                                                   \
    X(QLabel, valueSafety)                                                                       \
    X(QLabel, labelInfoGwp)                                                                      \
    X(QLabel, valueGwp)                                                                          \
    X(QLabel, labelInfoCas)                                                                      \
    X(QLabel, valueCas)                                                                          \
    X(QLabel, labelInfoRange)                                                                    \
    X(QLabel, valueRange)                                                                        \
    /* state tab */                                                                              \
    X(QComboBox, comboPair)                                                                      \
    X(QLabel, labelIn1)                                                                          \
    X(kelvaris::gui::NumberSpinBox, spinIn1)                                                                   \
    X(QLabel, labelUnit1)                                                                        \
    X(QLabel, labelIn2)                                                                          \
    X(kelvaris::gui::NumberSpinBox, spinIn2)                                                                   \
    X(QLabel, labelUnit2)                                                                        \
    X(QPushButton, buttonCalculate)                                                              \
    X(QPushButton, buttonCopyState)                                                              \
    X(QLabel, labelPhase)                                                                        \
    X(QLabel, labelWarnings)                                                                     \
    X(QTableWidget, tableState)                                                                  \
    /* table tab */                                                                              \
    X(QComboBox, comboTableKind)                                                                 \
    X(QLabel, labelTableParam)                                                                   \
    X(kelvaris::gui::NumberSpinBox, spinTableParam)                                                            \
    X(QLabel, labelTableParamUnit)                                                               \
    X(kelvaris::gui::NumberSpinBox, spinFrom)                                                                  \
    X(QLabel, labelFromUnit)                                                                     \
    X(kelvaris::gui::NumberSpinBox, spinTo)                                                                    \
    X(QLabel, labelToUnit)                                                                       \
    X(kelvaris::gui::NumberSpinBox, spinStep)                                                                  \
    X(QLabel, labelStepUnit)                                                                     \
    X(QListWidget, listColumns)                                                                  \
    X(QPushButton, buttonGenerate)                                                               \
    X(QPushButton, buttonTableExcel)                                                             \
    X(QPushButton, buttonTableCsv)                                                               \
    X(QPushButton, buttonTableCopy)                                                              \
    X(QLabel, labelTableTitle)                                                                   \
    X(QTableView, tableView)                                                                     \
    /* diagram tab */                                                                            \
    X(QComboBox, comboDiagram)                                                                   \
    X(QLabel, labelDiagramHint)                                                                  \
    X(QGroupBox, groupIsolines)                                                                  \
    X(QCheckBox, checkIsoT)                                                                      \
    X(QCheckBox, checkIsoP)                                                                      \
    X(QCheckBox, checkIsoH)                                                                      \
    X(QCheckBox, checkIsoS)                                                                      \
    X(QCheckBox, checkIsoQ)                                                                      \
    X(QCheckBox, checkIsoD)                                                                      \
    X(QLineEdit, editIsoT)                                                                       \
    X(QLineEdit, editIsoP)                                                                       \
    X(QLineEdit, editIsoH)                                                                       \
    X(QLineEdit, editIsoS)                                                                       \
    X(QLineEdit, editIsoQ)                                                                       \
    X(QLineEdit, editIsoD)                                                                       \
    X(QLabel, labelIsoTUnit)                                                                     \
    X(QLabel, labelIsoPUnit)                                                                     \
    X(QLabel, labelIsoHUnit)                                                                     \
    X(QLabel, labelIsoSUnit)                                                                     \
    X(QLabel, labelIsoQUnit)                                                                     \
    X(QLabel, labelIsoDUnit)                                                                     \
    X(kelvaris::gui::NumberSpinBox, spinIsoCount)                                                              \
    X(QCheckBox, checkIsoLabels)                                                                 \
    X(QLabel, labelDiagProp)                                                                     \
    X(QComboBox, comboDiagProp)                                                                  \
    X(QLabel, labelPressures)                                                                    \
    X(QLineEdit, editPressures)                                                                  \
    X(QLabel, labelPressuresUnit)                                                                \
    X(QCheckBox, checkLogY)                                                                      \
    X(QCheckBox, checkAutoRange)                                                                 \
    X(kelvaris::gui::NumberSpinBox, spinTmin)                                                                  \
    X(QLabel, labelTminUnit)                                                                     \
    X(kelvaris::gui::NumberSpinBox, spinTmax)                                                                  \
    X(QLabel, labelTmaxUnit)                                                                     \
    X(QLabel, labelPmin)                                                                         \
    X(kelvaris::gui::NumberSpinBox, spinPmin)                                                                  \
    X(QLabel, labelPminUnit)                                                                     \
    X(QLabel, labelPmax)                                                                         \
    X(kelvaris::gui::NumberSpinBox, spinPmax)                                                                  \
    X(QLabel, labelPmaxUnit)                                                                     \
    X(QPushButton, buttonDraw)                                                                   \
    X(QPushButton, buttonSaveDiagram)                                                            \
    X(QPushButton, buttonResetView)                                                              \
    X(PlotWidget, plotWidget)                                                                    \
    X(QCheckBox, checkShowState)                                                                 \
    X(QCheckBox, checkConnectPoints)                                                             \
    X(QPushButton, buttonAddPoint)                                                               \
    X(QPushButton, buttonDeletePoint)                                                            \
    X(QPushButton, buttonClearPoints)                                                            \
    X(QListWidget, listPoints)
// clang-format on

namespace kelvaris::gui {

KELVARIS_UI_STRUCT(MainWindowUi, KELVARIS_MAIN_WINDOW_CHILDREN);

// The spins of the diagram's manual window with the key each shows: Tmin, Tmax, Pmin, Pmax.
struct WindowSpin {
    // Borrowed from the bound struct and not owned: the widget belongs to the window's layout, so
    // nothing may delete it through this pointer. It is a pointer to non-const, so a caller can
    // change the spin's value or limits.
    NumberSpinBox* spin;
    // Has the form that _setup_spin, _set_spin_si and si take, which turn it into a quantity and
    // then into the chosen display unit. It tells how to convert a value, not which spin is meant,
    // since both temperature ends carry "T" and both pressure ends "P". The view points at a
    // string literal here, so it stays valid for the whole run; a key built at run time would have
    // to outlive the entry.
    std::string_view key;
};
// Returns the array by value, so it can be used directly in a range-based for, which keeps the
// temporary alive for the whole loop. The const reference protects the struct's pointers, not the
// widgets behind them. The return type is deduced, which means the body has to be visible before
// the first use; that keeps the function in the header, and inline lets several source files
// include it.
inline auto diagram_window_spins(const MainWindowUi& ui) {
    // The element type is spelled out because nested braces give the compiler nothing to deduce it
    // from; the length, four, is counted from the entries and grows with them. Lower and upper end
    // alternate within each key, so entries 0 and 1 bound the temperature and entries 2 and 3 the
    // pressure. Code that goes by index depends on this order. With °C as display unit, a lower
    // end of 293.15 K stands in entry 0 as 20.
    return std::to_array<WindowSpin>(
        {{ui.spinTmin, "T"}, {ui.spinTmax, "T"}, {ui.spinPmin, "P"}, {ui.spinPmax, "P"}});
}

} // namespace kelvaris::gui
