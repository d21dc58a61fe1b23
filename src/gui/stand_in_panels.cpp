/*
 * Gives the humid-air panel a face without behaviour: a label above a plot widget that takes the
 * spare height, a fixed status text, and unit and save calls that do nothing. The panel owns the
 * widgets as their parent.
 */
#include "gui/stand_in_panels.h"

#include "gui/plot_widget.h"

#include <QLabel>
#include <QVBoxLayout>

namespace {

void fill(QWidget* panel, const char* plot_name) {
    auto* layout = new QVBoxLayout(panel);
    layout->addWidget(new QLabel(QStringLiteral("(stand-in until the real tab is merged)"), panel));
    auto* plot = new PlotWidget(panel);
    plot->setObjectName(QString::fromLatin1(plot_name));
    layout->addWidget(plot, 1);
}

} // namespace

HumidAirPanel::HumidAirPanel(QWidget* parent) : QWidget(parent) { fill(this, "plotHa"); }
void HumidAirPanel::set_units(const kelvaris::core::UnitChoice&) {}
void HumidAirPanel::save_chart(const QString&) {}
QString HumidAirPanel::status_text() const {
    return QStringLiteral("Vlažan vazduh: p = 1,01325 bar, tačaka: 0, procesa: 0");
}
