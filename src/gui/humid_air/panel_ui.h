#pragma once
// The named children of the layout "humid_air_panel" that the humid-air tab's code uses, bound
// once after loading (see gui/ui_binding.h).

#include "gui/ui_binding.h"

class PlotWidget;
class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QSplitter;
class QTabWidget;
class QTableWidget;

// clang-format off
#define KELVARIS_HUMID_AIR_PANEL_CHILDREN(X)                                                     \
    /* air pressure */                                                                           \
    X(QRadioButton, radioPressure)                                                               \
    X(QRadioButton, radioAltitude)                                                               \
    X(QDoubleSpinBox, spinHaP)                                                                   \
    X(QLabel, labelHaPUnit)                                                                      \
    X(QDoubleSpinBox, spinHaAlt)                                                                 \
    X(QLabel, labelHaPInfo)                                                                      \
    /* state point inputs */                                                                     \
    X(QComboBox, comboHaPair)                                                                    \
    X(QLabel, labelHaIn1)                                                                        \
    X(QLabel, labelHaIn2)                                                                        \
    X(QDoubleSpinBox, spinHaIn1)                                                                 \
    X(QDoubleSpinBox, spinHaIn2)                                                                 \
    X(QLabel, labelHaUnit1)                                                                      \
    X(QLabel, labelHaUnit2)                                                                      \
    X(QPushButton, buttonHaAddPoint)                                                             \
    /* process inputs and the item list */                                                       \
    X(QComboBox, comboProcess)                                                                   \
    X(QComboBox, comboFromPoint)                                                                 \
    X(QLabel, labelFromPoint2)                                                                   \
    X(QComboBox, comboFromPoint2)                                                                \
    X(QLabel, labelParam1)                                                                       \
    X(QDoubleSpinBox, spinParam1)                                                                \
    X(QLabel, labelParam1Unit)                                                                   \
    X(QLabel, labelParam2)                                                                       \
    X(QDoubleSpinBox, spinParam2)                                                                \
    X(QLabel, labelParam2Unit)                                                                   \
    X(QLabel, labelFlow)                                                                         \
    X(QDoubleSpinBox, spinFlow)                                                                  \
    X(QLabel, labelFlowUnit)                                                                     \
    X(QLabel, labelFlow2)                                                                        \
    X(QDoubleSpinBox, spinFlow2)                                                                 \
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
    X(QDoubleSpinBox, spinHaTmin)                                                                \
    X(QDoubleSpinBox, spinHaTmax)                                                                \
    X(QLabel, labelHaTUnit)                                                                      \
    X(QDoubleSpinBox, spinHaWmax)                                                                \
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

KELVARIS_UI_STRUCT(HumidAirPanelUi, KELVARIS_HUMID_AIR_PANEL_CHILDREN);

} // namespace kelvaris::gui
