// The main window's frame: fixed lists, signal wiring, the language menu, tab switching and the
// diagram image commands.
#include "gui/main_window.h"

#include "core/errors.h"
#include "core/version.h"
#include "gui/compare_panel.h"
#include "gui/dialogs/about_dialog.h"
#include "gui/dialogs/heat_carrier_dialog.h"
#include "gui/dialogs/help_dialog.h"
#include "gui/error_handler.h"
#include "gui/humid_air_panel.h"
#include "gui/i18n.h"
#include "gui/labels.h"
#include "gui/main_window/files.h"
#include "gui/number_spin_box.h"
#include "gui/paths.h"
#include "gui/plot_widget.h"
#include "gui/prompt.h"

#include <QAction>
#include <QActionGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QHeaderView>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QStatusBar>
#include <QTabWidget>
#include <QTableView>
#include <QTableWidget>
#include <QTimer>

namespace gui = kelvaris::gui;
using kelvaris::gui::app_name;
namespace core = kelvaris::core;
using gui::guard;

namespace {


PlotWidget* panel_plot(QWidget* panel, const char* name) {
    return panel->findChild<PlotWidget*>(QString::fromLatin1(name));
}

} // namespace

void MainWindow::_setup_static() {
    for (const auto& [key, name] : gui::labels::category_names())
        ui.comboCategory->addItem(name, key);

    const gui::TextMap names = gui::labels::property_names();
    for (std::string_view key : core::PROP_T_KEYS) {
        const QString k = QString::fromLatin1(key.data(), qsizetype(key.size()));
        ui.comboDiagProp->addItem(names.value(k, k) + QStringLiteral(" (") +
                                      gui::labels::symbol(k) + QStringLiteral(")"),
                                  k);
    }

    QHeaderView* state_header = ui.tableState->horizontalHeader();
    for (int c = 0; c <= 4; ++c)
        state_header->setSectionResizeMode(c, QHeaderView::ResizeToContents);
    ui.tableState->verticalHeader()->setDefaultSectionSize(26);
    ui.tableView->verticalHeader()->setDefaultSectionSize(24);
    ui.tableView->horizontalHeader()->setDefaultAlignment(Qt::AlignCenter);

    ui.labelWarnings->hide();
    ui.plotWidget->show_message(tr("Izaberi vrstu dijagrama i klikni „Nacrtaj“."));
    // The library's version in the status bar follows once the library has loaded
    // (attach_engine).
}

void MainWindow::_connect() {
    // Signal arguments a handler does not need are dropped by the lambdas; the pair combo's
    // index must never reach _on_pair_changed's flag.
    connect(ui.comboCategory, &QComboBox::currentIndexChanged, this,
            guard("MainWindow: category", [this] { _populate_fluids(); }));
    connect(ui.editSearch, &QLineEdit::textChanged, this,
            guard("MainWindow: search", [this] { _populate_fluids(); }));
    connect(ui.listFluids, &QListWidget::currentItemChanged, this,
            guard("MainWindow: fluid picked", [this](QListWidgetItem* item, QListWidgetItem* prev) {
                _on_fluid_item(item, prev);
            }));
    connect(ui.spinFraction, &QDoubleSpinBox::valueChanged, this,
            guard("MainWindow: fraction", [this](double value) { _on_fraction(value); }));
    connect(ui.comboPair, &QComboBox::currentIndexChanged, this,
            guard("MainWindow: input pair", [this] { _on_pair_changed(false); }));
    connect(ui.buttonCalculate, &QPushButton::clicked, this,
            guard("MainWindow: calculate", [this] { calculate_state(false); }));
    connect(ui.spinIn1, &QDoubleSpinBox::editingFinished, this,
            guard("MainWindow: first input", [this] { calculate_state(false); }));
    connect(ui.spinIn2, &QDoubleSpinBox::editingFinished, this,
            guard("MainWindow: second input", [this] { calculate_state(false); }));
    connect(ui.buttonCopyState, &QPushButton::clicked, this,
            guard("MainWindow: copy state", [this] { _copy_state(); }));

    connect(ui.comboTableKind, &QComboBox::currentIndexChanged, this,
            guard("MainWindow: table kind", [this] { _on_table_kind(); }));
    connect(ui.buttonGenerate, &QPushButton::clicked, this,
            guard("MainWindow: generate table", [this] { generate_table(); }));
    connect(ui.buttonTableExcel, &QPushButton::clicked, this,
            guard("MainWindow: export Excel", [this] { export_excel(); }));
    connect(ui.buttonTableCsv, &QPushButton::clicked, this,
            guard("MainWindow: export CSV", [this] { export_csv(); }));
    connect(ui.buttonTableCopy, &QPushButton::clicked, this,
            guard("MainWindow: copy table", [this] { _copy_table(); }));

    connect(ui.comboDiagram, &QComboBox::currentIndexChanged, this,
            guard("MainWindow: diagram type", [this] { _on_diagram_type(); }));
    connect(ui.checkAutoRange, &QCheckBox::toggled, this,
            guard("MainWindow: automatic range", [this](bool on) { _on_auto_range(on); }));
    // Only the user's changes reach these (the program writes with signals blocked): the
    // number is then the user's, and a new unit no longer rewrites it.
    const auto window_spins = gui::diagram_window_spins(ui);
    for (std::size_t i = 0; i < window_spins.size(); ++i)
        connect(window_spins[i].spin, &QDoubleSpinBox::valueChanged, this,
                [this, i] { window_filled_[i].reset(); });
    connect(ui.buttonDraw, &QPushButton::clicked, this,
            guard("MainWindow: draw diagram", [this] { draw_diagram(); }));
    connect(ui.buttonSaveDiagram, &QPushButton::clicked, this,
            guard("MainWindow: save diagram", [this] { save_diagram(); }));
    connect(ui.buttonResetView, &QPushButton::clicked, ui.plotWidget,
            guard("MainWindow: reset view", [plot = ui.plotWidget] { plot->reset_view(); }));
    // Queued: the handler redraws the widget, which must not happen inside the widget's own
    // double-click handling.
    connect(ui.plotWidget, &PlotWidget::pointDoubleClicked, this,
            guard("MainWindow: diagram double click",
                  [this](double x, double y) { _on_diagram_point(x, y); }),
            Qt::QueuedConnection);
    ui.plotWidget->set_info_provider([this](double x, double y) { return _crosshair_info(x, y); });
    connect(ui.plotWidget, &PlotWidget::cursorMoved, this,
            guard("MainWindow: read-out", [this](const QString& text) { _on_cursor(text); }));
    connect(ui.tabWidget, &QTabWidget::currentChanged, this,
            guard("MainWindow: tab", [this](int index) { _on_tab(index); }));

    connect(ui.actionExportExcel, &QAction::triggered, this,
            guard("MainWindow: export Excel", [this] { export_excel(); }));
    connect(ui.actionExportCsv, &QAction::triggered, this,
            guard("MainWindow: export CSV", [this] { export_csv(); }));
    connect(ui.actionReportPdf, &QAction::triggered, this,
            guard("MainWindow: PDF report", [this] { report_pdf(); }));
    connect(ui.actionSaveDiagram, &QAction::triggered, this,
            guard("MainWindow: save diagram", [this] { save_diagram(); }));
    connect(ui.actionUnits, &QAction::triggered, this,
            guard("MainWindow: units", [this] { edit_units(); }));
    connect(ui.actionAbout, &QAction::triggered, this, guard("MainWindow: about", [this] {
                AboutDialog dialog(this);
                dialog.exec();
            }));
    connect(ui.actionNewProject, &QAction::triggered, this,
            guard("MainWindow: new project", [this] { new_project(); }));
    connect(ui.actionHeatCarrier, &QAction::triggered, this,
            guard("MainWindow: heat carrier", [this] {
                HeatCarrierDialog dialog(units, this, engine_);
                dialog.exec();
            }));
    connect(ui.actionHelp, &QAction::triggered, this, guard("MainWindow: help", [this] {
                // Deletes itself when closed.
                (new HelpDialog(this))->show();
            }));
    connect(ui.actionCopyDiagram, &QAction::triggered, this,
            guard("MainWindow: copy diagram", [this] { copy_diagram(); }));

    connect(ui.buttonAddPoint, &QPushButton::clicked, this,
            guard("MainWindow: add point", [this] { add_point(); }));
    connect(ui.buttonDeletePoint, &QPushButton::clicked, this,
            guard("MainWindow: delete point", [this] { delete_point(); }));
    connect(ui.buttonClearPoints, &QPushButton::clicked, this,
            guard("MainWindow: clear points", [this] { clear_points(); }));
    connect(ui.checkConnectPoints, &QCheckBox::toggled, this,
            guard("MainWindow: connect points", [this] {
                if (diagram_result)
                    _plot();
            }));
    if (PlotWidget* plot_cmp = panel_plot(ui.comparePanel, "plotCmp"))
        connect(plot_cmp, &PlotWidget::cursorMoved, this,
                guard("MainWindow: read-out", [this](const QString& text) { _on_cursor(text); }));
    // Always through the question and the file dialog: the action's checked flag is no path.
    connect(ui.actionOpenProject, &QAction::triggered, this,
            guard("MainWindow: open project", [this] { open_project(); }));
    connect(ui.actionSaveProject, &QAction::triggered, this,
            guard("MainWindow: save project", [this] { save_project(); }));
    connect(ui.actionSaveProjectAs, &QAction::triggered, this,
            guard("MainWindow: save project as", [this] { save_project_as(); }));
    connect(ui.humidPanel, &HumidAirPanel::changed, this,
            guard("MainWindow: humid air changed", [this] { _mark_dirty(); }));
    if (PlotWidget* plot_ha = panel_plot(ui.humidPanel, "plotHa"))
        connect(plot_ha, &PlotWidget::cursorMoved, this,
                guard("MainWindow: read-out", [this](const QString& text) { _on_cursor(text); }));
    // Every number field of the window and of its two tabs says in the status bar why it kept
    // its value; the message is temporary like the other failures shown there.
    for (gui::NumberSpinBox* spin : findChildren<gui::NumberSpinBox*>())
        connect(spin, &gui::NumberSpinBox::inputRefused, this,
                guard("MainWindow: refused number", [this](const QString& reason) {
                    ui.statusbar->showMessage(reason, 6000);
                }));
}

void MainWindow::_setup_language_menu() {
    auto* group = new QActionGroup(this);
    const QString stored = gui::current_language();
    const QStringList available = gui::available_languages();
    for (const auto& [code, name] : gui::LANGUAGES()) {
        if (!available.contains(code))
            continue;
        QAction* action = ui.menuLanguage->addAction(name);
        action->setData(code);
        action->setCheckable(true);
        action->setChecked(code == stored);
        for (const auto& [icon_code, file] : gui::LANGUAGE_ICONS())
            if (icon_code == code)
                action->setIcon(QIcon(gui::paths::icon_path(file)));
        group->addAction(action);
        connect(action, &QAction::triggered, this,
                guard("MainWindow: language", [this, code = code] { _change_language(code); }));
    }
}

void MainWindow::_change_language(const QString& code) {
    if (code == gui::current_language())
        return;
    if (!gui::set_language(code)) {
        // Not kept: the check mark goes back to the language the next start will use.
        const QString stored = gui::current_language();
        for (QAction* action : ui.menuLanguage->actions())
            action->setChecked(action->data().toString() == stored);
        gui::prompt().warning(this, tr("Jezik"),
                              tr("Izbor jezika nije sačuvan: podešavanja se ne mogu upisati."));
        return;
    }
    gui::prompt().information(this, tr("Jezik"),
                              tr("Jezik će biti promijenjen nakon ponovnog pokretanja programa."));
}

bool MainWindow::_humid_active() const { return ui.tabWidget->currentWidget() == ui.tabHumidAir; }

bool MainWindow::_compare_active() const {
    return ui.tabWidget->currentWidget() == ui.tabCompare;
}

PlotWidget* MainWindow::_active_plot() const {
    if (_humid_active())
        return ui.humidPanel->has_chart() ? panel_plot(ui.humidPanel, "plotHa") : nullptr;
    if (_compare_active())
        return ui.comparePanel->has_chart() ? panel_plot(ui.comparePanel, "plotCmp") : nullptr;
    return diagram_result ? ui.plotWidget : nullptr;
}

void MainWindow::copy_diagram() {
    PlotWidget* plot = _active_plot();
    if (!plot || !plot->copy_to_clipboard()) {
        gui::prompt().information(this, app_name(),
                                  tr("Na ovoj kartici nema nacrtanog dijagrama."));
        return;
    }
    ui.statusbar->showMessage(tr("Dijagram je kopiran."), 4000);
}

void MainWindow::_on_tab(int /*index*/) {
    ui.leftPanel->setVisible(!_humid_active() && !_compare_active());
    _refresh_status();
    // Checked again when the queued call runs: visits in quick succession draw once.
    if (_humid_active() && !ui.humidPanel->has_chart())
        QTimer::singleShot(0, this, guard("MainWindow: humid-air chart", [this] {
                               if (!ui.humidPanel->has_chart())
                                   ui.humidPanel->draw_chart();
                           }));
    if (ui.tabWidget->currentWidget() == ui.tabDiagram && _diagram_dirty && fluid)
        draw_timer_->start();
}

void MainWindow::save_diagram() {
    const QString filter = tr("PNG (*.png);;SVG (*.svg);;PDF (*.pdf)");
    QString name;
    if (_compare_active()) {
        if (!ui.comparePanel->has_chart())
            return;
        name = QStringLiteral("Kelvaris_poredjenje.png");
    } else if (_humid_active()) {
        if (!ui.humidPanel->has_chart())
            return;
        name = QStringLiteral("Kelvaris_vlazan_vazduh.png");
    } else {
        if (!diagram_result) {
            gui::prompt().information(this, app_name(),
                                      tr("Prvo nacrtaj dijagram na kartici „Dijagrami“."));
            return;
        }
        name = QStringLiteral("Kelvaris_") + _safe_name() + QStringLiteral("_") +
               QString::fromStdString(diagram_result->type) + QStringLiteral(".png");
    }
    const QString path = _ask_path(tr("Snimi dijagram"), name, filter);
    if (path.isEmpty())
        return;
    // A file that cannot be written gets the same warning on every tab.
    try {
        if (_compare_active())
            panel_plot(ui.comparePanel, "plotCmp")->save(path);
        else if (_humid_active())
            ui.humidPanel->save_chart(path);
        else
            ui.plotWidget->save(path);
    } catch (const core::FileError& e) {
        gui::warn_not_saved(*this, e);
        return;
    }
    gui::show_saved(*this, path);
}
