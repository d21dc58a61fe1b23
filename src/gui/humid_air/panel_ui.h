/*
 * Holds one list of widget types and names, from which the struct at the end is generated, so a
 * widget is declared in a single place. The panel's sources then reach it as a member of ui, for
 * instance ui.spinFlow or ui.tableHaPoints. A new widget needs an entry in the list and, if its
 * class is not yet named here, a forward declaration above it. The list has to stand before the
 * line that expands it.
 */
#pragma once
// The named children of the layout "humid_air_panel" that the humid-air tab's code uses, bound
// once after loading (see gui/ui_binding.h).

#include "gui/ui_binding.h"

// Forward declarations are enough because the struct is used through pointers, so including this
// header does not pull in the widget headers. A source that calls methods of a widget includes
// that widget's header itself, as the panel's sources do for QComboBox and QLabel. PlotWidget is
// declared here, outside any namespace, and the list names it without a prefix to match.
class PlotWidget;
class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QSplitter;
class QTabWidget;
class QTableWidget;
namespace kelvaris::gui {
// This class has to be declared inside its own namespace; a declaration beside the Qt classes
// would introduce a different type. The list spells out the full name, so an entry means the same
// class wherever the macro is expanded.
class NumberSpinBox;
}

// clang-format off
#define KELVARIS_HUMID_AIR_PANEL_CHILDREN(X)                                                     \
    /* air pressure */                                                                           \
    X(QRadioButton, radioPressure)                                                               \
    X(QRadioButton, radioAltitude)                                                               \
    X(kelvaris::gui::NumberSpinBox, spinHaP)                                                                   \
    X(QLabel, labelHaPUnit)                                                                      \
    X(kelvaris::gui::NumberSpinBox, spinHaAlt)                                                                 \
    X(QLabel, labelHaPInfo)                                                                      \
    /* state point inputs */                                                                     \
    X(QComboBox, comboHaPair)                                                                    \
    X(QLabel, labelHaIn1)                                                                        \
    X(QLabel, labelHaIn2)                                                                        \
    X(kelvaris::gui::NumberSpinBox, spinHaIn1)                                                                 \
    X(kelvaris::gui::NumberSpinBox, spinHaIn2)                                                                 \
    X(QLabel, labelHaUnit1)                                                                      \
    X(QLabel, labelHaUnit2)                                                                      \
    X(QPushButton, buttonHaAddPoint)                                                             \
    /* process inputs and the item list */                                                       \
    X(QComboBox, comboProcess)                                                                   \
    X(QComboBox, comboFromPoint)                                                                 \
    X(QLabel, labelFromPoint2)                                                                   \
    X(QComboBox, comboFromPoint2)                                                                \
    X(QLabel, labelParam1)                                                                       \
    X(kelvaris::gui::NumberSpinBox, spinParam1)                                                                \
    X(QLabel, labelParam1Unit)                                                                   \
    X(QLabel, labelParam2)                                                                       \
    X(kelvaris::gui::NumberSpinBox, spinParam2)                                                                \
    X(QLabel, labelParam2Unit)                                                                   \
    X(QLabel, labelFlow)                                                                         \
    X(kelvaris::gui::NumberSpinBox, spinFlow)                                                                  \
    X(QLabel, labelFlowUnit)                                                                     \
    X(QLabel, labelFlow2)                                                                        \
    X(kelvaris::gui::NumberSpinBox, spinFlow2)                                                                 \
    X(QLabel, labelFlow2Unit)                                                                    \
    X(QPushButton, buttonAddProcess)                                                             \
    X(QPushButton, buttonHaDeleteLast)                                                           \
    X(QPushButton, buttonHaClear)                                                                \
    /* tables */                                                                                 \
    X(QTabWidget, tabsHaTables)                                                                  \
    X(QTableWidget, tableHaPoints)                                                               \
    X(QTableWidget, tableHaProcesses)                                                            \
    X(QPushButton, buttonHaCopy)                                                                 \
    /* chart */                                                                                  \
    X(QComboBox, comboChart)                                                                     \
    X(kelvaris::gui::NumberSpinBox, spinHaTmin)                                                                \
    X(kelvaris::gui::NumberSpinBox, spinHaTmax)                                                                \
    X(QLabel, labelHaTUnit)                                                                      \
    X(kelvaris::gui::NumberSpinBox, spinHaWmax)                                                                \
    X(QLabel, labelHaWUnit)                                                                      \
    X(QCheckBox, checkHaRH)                                                                      \
    X(QCheckBox, checkHaH)                                                                       \
    X(QCheckBox, checkHaT)                                                                       \
    X(QCheckBox, checkHaV)                                                                       \
    X(QCheckBox, checkHaTwb)                                                                     \
    X(QCheckBox, checkHaLabels)                                                                  \
    X(QPushButton, buttonHaDraw)                                                                 \
    X(QPushButton, buttonHaReset)                                                                \
    X(QPushButton, buttonHaSave)                                                                 \
    X(PlotWidget, plotHa)                                                                        \
    X(QSplitter, splitterHa)                                                                     \
    X(QLabel, labelHaMessage)
// clang-format on

namespace kelvaris::gui {

// Passes the list on as a macro, which is expanded with one X(type, name) per widget: X(QLabel,
// labelHaMessage) stands behind ui.labelHaMessage. Each line of the list but the last must end in
// a backslash, and notes inside it must be block comments, because a line comment would swallow
// the entries joined on after it. The names are those of the layout's children, so renaming one
// means changing the layout, its entry and the code that uses it together. Numbered names such as
// labelParam1, spinParam1 and labelParam1Unit form one input row, and the panel's code groups them
// that way.
KELVARIS_UI_STRUCT(HumidAirPanelUi, KELVARIS_HUMID_AIR_PANEL_CHILDREN);

} // namespace kelvaris::gui
