#pragma once
// The named children of the layout "humid_air_panel" that the humid-air tab's code uses, bound
// once after loading (a missing or mistyped child fails the construction, naming it).

#include "gui/humid_air_panel.h"

#include <QString>

class PlotWidget;
class QComboBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QSplitter;
class QTabWidget;
class QTableWidget;

// The tab's settings keys.
inline const QString P_KEY = QStringLiteral("humid/P");
inline const QString ALTITUDE_KEY = QStringLiteral("humid/altitude");
inline const QString BY_ALTITUDE_KEY = QStringLiteral("humid/by_altitude");
inline const QString CHART_KEY = QStringLiteral("humid/chart");

struct HumidAirPanel::Ui {
    explicit Ui(const QWidget* form);

    QRadioButton* radioPressure;
    QRadioButton* radioAltitude;
    QDoubleSpinBox* spinHaP;
    QLabel* labelHaPUnit;
    QDoubleSpinBox* spinHaAlt;
    QLabel* labelHaPInfo;

    QComboBox* comboHaPair;
    QLabel* labelHaIn1;
    QLabel* labelHaIn2;
    QDoubleSpinBox* spinHaIn1;
    QDoubleSpinBox* spinHaIn2;
    QLabel* labelHaUnit1;
    QLabel* labelHaUnit2;
    QPushButton* buttonHaAddPoint;

    QComboBox* comboProcess;
    QComboBox* comboFromPoint;
    QLabel* labelFromPoint2;
    QComboBox* comboFromPoint2;
    QLabel* labelParam1;
    QDoubleSpinBox* spinParam1;
    QLabel* labelParam1Unit;
    QLabel* labelParam2;
    QDoubleSpinBox* spinParam2;
    QLabel* labelParam2Unit;
    QLabel* labelFlow;
    QDoubleSpinBox* spinFlow;
    QLabel* labelFlowUnit;
    QLabel* labelFlow2;
    QDoubleSpinBox* spinFlow2;
    QLabel* labelFlow2Unit;
    QPushButton* buttonAddProcess;
    QPushButton* buttonHaDeleteLast;
    QPushButton* buttonHaClear;

    QTabWidget* tabsHaTables;
    QTableWidget* tableHaPoints;
    QTableWidget* tableHaProcesses;
    QPushButton* buttonHaCopy;

    QComboBox* comboChart;
    QDoubleSpinBox* spinHaTmin;
    QDoubleSpinBox* spinHaTmax;
    QLabel* labelHaTUnit;
    QDoubleSpinBox* spinHaWmax;
    QLabel* labelHaWUnit;
    QCheckBox* checkHaRH;
    QCheckBox* checkHaH;
    QCheckBox* checkHaT;
    QCheckBox* checkHaV;
    QCheckBox* checkHaTwb;
    QCheckBox* checkHaLabels;
    QPushButton* buttonHaDraw;
    QPushButton* buttonHaReset;
    QPushButton* buttonHaSave;
    PlotWidget* plotHa;
    QSplitter* splitterHa;
    QLabel* labelHaMessage;
};
