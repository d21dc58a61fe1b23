#pragma once
// The named children of the layout "heat_carrier_dialog" that the heat-carrier calculator's
// code uses, bound once after loading (see gui/ui_binding.h).

#include "gui/ui_binding.h"

class QComboBox;
class QDoubleSpinBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QTableWidget;

// clang-format off
#define KELVARIS_HEAT_CARRIER_DIALOG_CHILDREN(X)                                                 \
    X(QComboBox, comboCarrier)                                                                   \
    X(QLabel, labelFraction)                                                                     \
    X(QDoubleSpinBox, spinFraction)                                                              \
    X(QLabel, labelFractionUnit)                                                                 \
    X(QDoubleSpinBox, spinP)                                                                     \
    X(QLabel, labelPUnit)                                                                        \
    X(QDoubleSpinBox, spinTs)                                                                    \
    X(QLabel, labelTsUnit)                                                                       \
    X(QDoubleSpinBox, spinTr)                                                                    \
    X(QLabel, labelTrUnit)                                                                       \
    X(QRadioButton, radioQ)                                                                      \
    X(QDoubleSpinBox, spinQ)                                                                     \
    X(QLabel, labelQUnit)                                                                        \
    X(QDoubleSpinBox, spinFlow)                                                                  \
    X(QLabel, labelFlowUnit)                                                                     \
    X(QDoubleSpinBox, spinD)                                                                     \
    X(QPushButton, buttonCalc)                                                                   \
    X(QTableWidget, tableResult)                                                                 \
    X(QLabel, labelWarnings)                                                                     \
    X(QPushButton, buttonCopy)                                                                   \
    X(QGroupBox, groupFreeze)                                                                    \
    X(QDoubleSpinBox, spinTmin)                                                                  \
    X(QLabel, labelTminUnit)                                                                     \
    X(QDoubleSpinBox, spinMargin)                                                                \
    X(QPushButton, buttonFreeze)                                                                 \
    X(QLabel, labelFreezeResult)                                                                 \
    X(QPushButton, buttonUseFraction)                                                            \
    X(QTableWidget, tableFreeze)
// clang-format on

namespace kelvaris::gui {

KELVARIS_UI_STRUCT(HeatCarrierDialogUi, KELVARIS_HEAT_CARRIER_DIALOG_CHILDREN);

} // namespace kelvaris::gui
