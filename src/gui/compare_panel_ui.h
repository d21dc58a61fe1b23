/*
 * One macro list pairs the type of each widget with its name, and the struct macro at the end
 * turns that list into ComparePanelUi, which ComparePanel holds by value as its member ui. A
 * widget is therefore added, renamed or retyped in a single line of the list, and the tab's code
 * reaches it under the name given there.
 */
#pragma once
// The named children of the layout "compare_panel" that the comparison tab's code uses, bound
// once after loading (see gui/ui_binding.h).

#include "gui/ui_binding.h"

// Declarations are enough here because the struct holds pointers, as ComparePanel::chart_widget
// shows by returning ui.plotCmp. A source file that calls into one of these widgets has to include
// that widget's own header.
class PlotWidget;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QTableView;
namespace kelvaris::gui {
// Declared inside its namespace because the list spells the type fully qualified; a declaration at
// global scope would introduce a different class.
class NumberSpinBox;
}

// clang-format off
#define KELVARIS_COMPARE_PANEL_CHILDREN(X)                                                       \
    X(QListWidget, listCmpFluids)                                                                \
    X(QLineEdit, editCmpSearch)                                                                  \
    X(QLabel, labelCmpSelected)                                                                  \
    X(QComboBox, comboCmpMode)                                                                   \
    X(QComboBox, comboCmpProp)                                                                   \
    X(QLabel, labelCmpP)                                                                         \
    X(kelvaris::gui::NumberSpinBox, spinCmpP)                                                                  \
    X(QLabel, labelCmpPUnit)                                                                     \
    X(kelvaris::gui::NumberSpinBox, spinCmpTmin)                                                               \
    X(kelvaris::gui::NumberSpinBox, spinCmpTmax)                                                               \
    X(QLabel, labelCmpTminUnit)                                                                  \
    X(QLabel, labelCmpTmaxUnit)                                                                  \
    X(QPushButton, buttonCompare)                                                                \
    X(QPushButton, buttonCmpExcel)                                                               \
    X(QPushButton, buttonCmpCopy)                                                                \
    X(QCheckBox, checkCmpLogY)                                                                   \
    X(QTableView, tableCmp)                                                                      \
    X(PlotWidget, plotCmp)
// clang-format on

namespace kelvaris::gui {

// A name in the list serves both as the struct member and as the name of the child in the layout,
// so renaming one without the other breaks the binding.
KELVARIS_UI_STRUCT(ComparePanelUi, KELVARIS_COMPARE_PANEL_CHILDREN);

} // namespace kelvaris::gui
