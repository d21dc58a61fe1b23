/*
 * Keeps the calculator's widget names in one X-macro list from which the struct of child pointers
 * is generated. Each entry pairs a widget type with a name that serves both as the struct member
 * and as the object name in the layout. The dialog holds the struct as its `ui` member and reaches
 * its inputs, unit labels, tables and buttons through it. Renaming a child therefore means
 * changing the layout, this list and the code that uses the member together.
 */
#pragma once
// The named children of the layout "heat_carrier_dialog" that the heat-carrier calculator's
// code uses, bound once after loading (see gui/ui_binding.h).

#include "gui/ui_binding.h"

// Forward declarations are enough because the struct holds pointers; a source that calls into a
// widget includes its full header. An entry of a new type needs its declaration here as well.
class QComboBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QTableWidget;
namespace kelvaris::gui {
// The list spells this type with its full qualification, so an entry names the same class whether
// the list is expanded inside this namespace or at file scope.
class NumberSpinBox;
}

// clang-format off
#define KELVARIS_HEAT_CARRIER_DIALOG_CHILDREN(X)                                                 \
    X(QComboBox, comboCarrier)                                                                   \
    X(QLabel, labelFraction)                                                                     \
    X(kelvaris::gui::NumberSpinBox, spinFraction)                                                              \
    X(QLabel, labelFractionUnit)                                                                 \
    X(kelvaris::gui::NumberSpinBox, spinP)                                                                     \
    X(QLabel, labelPUnit)                                                                        \
    X(kelvaris::gui::NumberSpinBox, spinTs)                                                                    \
    X(QLabel, labelTsUnit)                                                                       \
    X(kelvaris::gui::NumberSpinBox, spinTr)                                                                    \
    X(QLabel, labelTrUnit)                                                                       \
    X(QRadioButton, radioQ)                                                                      \
    X(kelvaris::gui::NumberSpinBox, spinQ)                                                                     \
    X(QLabel, labelQUnit)                                                                        \
    X(kelvaris::gui::NumberSpinBox, spinFlow)                                                                  \
    X(QLabel, labelFlowUnit)                                                                     \
    X(kelvaris::gui::NumberSpinBox, spinD)                                                                     \
    X(QPushButton, buttonCalc)                                                                   \
    X(QTableWidget, tableResult)                                                                 \
    X(QLabel, labelWarnings)                                                                     \
    X(QPushButton, buttonCopy)                                                                   \
    X(QGroupBox, groupFreeze)                                                                    \
    X(kelvaris::gui::NumberSpinBox, spinTmin)                                                                  \
    X(QLabel, labelTminUnit)                                                                     \
    X(kelvaris::gui::NumberSpinBox, spinMargin)                                                                \
    X(QPushButton, buttonFreeze)                                                                 \
    X(QLabel, labelFreezeResult)                                                                 \
    X(QPushButton, buttonUseFraction)                                                            \
    X(QTableWidget, tableFreeze)
// clang-format on

namespace kelvaris::gui {

// Turns each entry into a pointer member: X(QLabel, labelPUnit) becomes a `QLabel*` named
// labelPUnit. The pointers lead to the form's children only after bind(), so the layout has to be
// loaded first.
KELVARIS_UI_STRUCT(HeatCarrierDialogUi, KELVARIS_HEAT_CARRIER_DIALOG_CHILDREN);

} // namespace kelvaris::gui
