// The main window's frame: fixed lists, the signal wiring (each tab's in turn, then the frame's
// own), the language menu, tab switching and the diagram image commands.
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
#include <QComboBox>
#include <QHeaderView>
#include <QIcon>
#include <QLabel>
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

// The status bar's place for the reason a field refused its text: at the right, beside the
// messages that come and go, so it stays until the field is mended.
QLabel* add_refusal_label(QStatusBar* bar) {
    auto* label = new QLabel(bar);
    label->setObjectName(QStringLiteral("labelRefusal"));
    label->setTextFormat(Qt::PlainText); // it quotes what was typed
    label->setStyleSheet(QStringLiteral("color: #c0392b;"));
    label->hide();
    bar->addPermanentWidget(label);
    return label;
}

// Shows why `field` refused its text, or hides the label when there is no such field.
void show_refusal(QLabel* label, const gui::NumberSpinBox* field) {
    label->setVisible(field != nullptr);
    label->setText(field ? gui::named_refusal(*field) : QString());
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
    // Each file wires the signals its own handlers answer, the widgets of its tab and the menu
    // commands it serves. No signal of the window gets two handlers here, so the order of these
    // calls changes nothing; what matters is when the whole runs: after _setup_static, whose
    // fixed lists must reach no handler, and before attach_engine's restore, whose selection
    // of the stored fluid must reach _on_fluid_item like a user's pick.
    _connect_fluid();
    _connect_state();
    _connect_tables();
    _connect_diagram();
    _connect_frame();
    _connect_report();
    _connect_units();
    _connect_project();
}

void MainWindow::_connect_frame() {
    connect(ui.tabWidget, &QTabWidget::currentChanged, this,
            guard("MainWindow: tab", [this](int index) { _on_tab(index); }));
    connect(ui.buttonSaveDiagram, &QPushButton::clicked, this,
            guard("MainWindow: save diagram", [this] { save_diagram(); }));
    connect(ui.actionSaveDiagram, &QAction::triggered, this,
            guard("MainWindow: save diagram", [this] { save_diagram(); }));
    // The humid-air tab's own button saves its chart as this command does.
    connect(ui.humidPanel, &HumidAirPanel::saveChartRequested, this,
            guard("MainWindow: save diagram", [this] { save_diagram(); }));
    connect(ui.actionAbout, &QAction::triggered, this, guard("MainWindow: about", [this] {
                AboutDialog dialog(this);
                dialog.exec();
            }));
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
    // The read-out of the two hosted panels' diagrams goes to the status bar like the fluid
    // diagram's.
    for (PlotWidget* panel_chart : {ui.comparePanel->chart_widget(), ui.humidPanel->chart_widget()})
        connect(panel_chart, &PlotWidget::cursorMoved, this,
                guard("MainWindow: read-out", [this](const QString& text) { _on_cursor(text); }));
    // Every number field of the window and of its two tabs says in the status bar why it kept
    // its value, until the last refused field is mended.
    QLabel* refusal = add_refusal_label(ui.statusbar);
    for (gui::NumberSpinBox* spin : findChildren<gui::NumberSpinBox*>()) {
        connect(
            spin, &gui::NumberSpinBox::inputRefused, this,
            guard("MainWindow: refused number", [refusal, spin] { show_refusal(refusal, spin); }));
        connect(spin, &gui::NumberSpinBox::refusalEnded, this,
                guard("MainWindow: mended number",
                      [this, refusal] { show_refusal(refusal, gui::first_refused_field(this)); }));
    }
}

void MainWindow::_setup_language_menu() {
    auto* group = new QActionGroup(this);
    const QString stored = gui::current_language();
    const QStringList available = gui::available_languages();
    for (const auto& [code, name] : gui::LANGUAGES()) {
        if (!available.contains(code))
            continue;
        QAction* action = ui.menuLanguage->addAction(QStringLiteral("&") + name);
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

bool MainWindow::_compare_active() const { return ui.tabWidget->currentWidget() == ui.tabCompare; }

PlotWidget* MainWindow::_active_plot() const {
    if (_humid_active())
        return ui.humidPanel->has_chart() ? ui.humidPanel->chart_widget() : nullptr;
    if (_compare_active())
        return ui.comparePanel->has_chart() ? ui.comparePanel->chart_widget() : nullptr;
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
        name = tr("Kelvaris_poredjenje") + QStringLiteral(".png");
    } else if (_humid_active()) {
        if (!ui.humidPanel->has_chart())
            return;
        name = gui::humid_air_file_name() + QStringLiteral(".png");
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
            ui.comparePanel->chart_widget()->save(path);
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
