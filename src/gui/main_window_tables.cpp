// The table tab.
//
// STUBS: every definition in this file is a placeholder so the window builds; the table tab is
// implemented on its own branch, which replaces this whole file.
#include "gui/main_window.h"

#include "gui/main_window_util.h"

double kelvaris::gui::_nice_round(double value, bool /*up*/) { return value; }

void MainWindow::_fill_table_kinds() {}
kelvaris::gui::TableDefaults MainWindow::_table_defaults(std::string_view /*kind*/) const {
    return {};
}
double MainWindow::_nice_step(double /*span*/, int /*n*/) { return 1.0; }
void MainWindow::_on_table_kind() {}
std::vector<std::string> MainWindow::_checked_columns() const { return {}; }
void MainWindow::generate_table() {}
void MainWindow::_show_table() {}
QString MainWindow::_table_title() const { return {}; }
std::optional<kelvaris::core::ExportTable> MainWindow::_table_export_params() {
    return std::nullopt;
}
QString MainWindow::_ask_path(const QString& /*title*/, const QString& /*default_name*/,
                              const QString& /*filt*/) {
    return {};
}
QString MainWindow::_safe_name() const { return {}; }
void MainWindow::export_excel() {}
void MainWindow::export_csv() {}
void MainWindow::_copy_table() {}
