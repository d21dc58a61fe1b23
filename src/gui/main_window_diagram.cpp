// The diagram tab.
//
// STUBS: every definition in this file is a placeholder so the window builds; the diagram tab
// is implemented on its own branch, which replaces this whole file.
#include "gui/main_window.h"

#include <QCheckBox>

namespace gui = kelvaris::gui;
namespace core = kelvaris::core;

void MainWindow::_fill_diagram_types() {}
gui::FamilyChecks MainWindow::_family_checks() const {
    return {{{"T", ui.checkIsoT}, {"P", ui.checkIsoP}, {"H", ui.checkIsoH},
             {"S", ui.checkIsoS}, {"Q", ui.checkIsoQ}, {"D", ui.checkIsoD}}};
}
void MainWindow::_on_diagram_type() {}
void MainWindow::_fill_range_spins() {}
void MainWindow::_on_auto_range(bool /*automatic*/) {}
std::vector<double> MainWindow::_parse_pressures() const { return {}; }
void MainWindow::draw_diagram() {}
gui::IsoValues MainWindow::_iso_values() const { return {}; }
void MainWindow::_plot() {}
void MainWindow::add_point() {}
void MainWindow::delete_point() {}
void MainWindow::clear_points() {}
void MainWindow::_points_changed() {}
QString MainWindow::_point_text(int /*i*/, const core::PropertySet& /*props*/) const { return {}; }
void MainWindow::_fill_points() {}
std::optional<core::ReportTable> MainWindow::_points_report_table() const { return std::nullopt; }
std::optional<gui::Marker> MainWindow::_state_point() const { return std::nullopt; }
void MainWindow::_update_state_point() {}
std::optional<gui::PointInputs> MainWindow::_point_inputs(double /*x*/, double /*y*/) const {
    return std::nullopt;
}
QString MainWindow::_crosshair_info(double /*x*/, double /*y*/) { return {}; }
void MainWindow::_on_diagram_point(double /*x*/, double /*y*/) {}
void MainWindow::_on_cursor(const QString& /*text*/) {}
