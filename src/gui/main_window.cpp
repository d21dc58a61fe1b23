// Construction of the main window, its typed layout binding, and the geometry kept between runs.
#include "gui/main_window.h"

#include "gui/compare_panel.h"
#include "gui/error_handler.h"
#include "gui/humid_air_panel.h"
#include "gui/i18n.h"
#include "gui/labels.h"
#include "gui/main_window/util.h"
#include "gui/number_spin_box.h"
#include "gui/paths.h"
#include "gui/plot_widget.h"
#include "gui/settings_keys.h"
#include "gui/ui_loader.h"

#include <QAction>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QSettings>
#include <QSplitter>
#include <QStatusBar>
#include <QTabWidget>
#include <QTableView>
#include <QTableWidget>
#include <QTimer>

#include <stdexcept>

namespace gui = kelvaris::gui;
namespace core = kelvaris::core;
namespace keys = kelvaris::gui::settings_keys;

namespace kelvaris::gui {

void MainWindowUi::bind(const QWidget* window) {
    KELVARIS_UI_BIND_CHILDREN(KELVARIS_MAIN_WINDOW_CHILDREN, window);
    // The state display writes its cells into six columns and two of their header items.
    for (int c = 0; c < 6; ++c)
        if (tableState->columnCount() != 6 || !tableState->horizontalHeaderItem(c))
            throw std::runtime_error("layout main_window: tableState needs six columns with a "
                                     "header item each");
}

} // namespace kelvaris::gui

MainWindow::MainWindow(core::Engine& engine) : MainWindow(WidgetsFirst{}) { attach_engine(engine); }

MainWindow::MainWindow(WidgetsFirst, const std::function<void()>& between_steps)
    : QMainWindow(nullptr) {
    const auto step = [&between_steps] {
        if (between_steps)
            between_steps();
    };
    // A step after each promoted widget: the layout with both panels takes too long for one.
    const auto stepped = [&step](QString class_name, gui::WidgetFactory make) {
        return std::pair{std::move(class_name),
                         gui::WidgetFactory([make = std::move(make), &step](QWidget* parent) {
                             QWidget* widget = make(parent);
                             step();
                             return widget;
                         })};
    };
    gui::load_ui(QStringLiteral("main_window"), this,
                 {stepped(QStringLiteral("PlotWidget"),
                          [](QWidget* parent) { return new PlotWidget(parent); }),
                  stepped(QStringLiteral("HumidAirPanel"),
                          [](QWidget* parent) { return new HumidAirPanel(parent); }),
                  stepped(QStringLiteral("ComparePanel"), [](QWidget* parent) {
                      return new ComparePanel(parent, ComparePanel::ListLater{});
                  })});
    ui.bind(this);
    step();
    setWindowIcon(QIcon(gui::paths::icon_path(QStringLiteral("app_icon.png"))));
    settings = gui::settings();
    // A stored choice that cannot be read gives the defaults and stays stored as it is.
    units = gui::units_from_settings(settings->value(keys::UNITS.name));

    draw_timer_ = new QTimer(this);
    draw_timer_->setSingleShot(true);
    draw_timer_->setInterval(0);
    connect(draw_timer_, &QTimer::timeout, this,
            gui::guard("MainWindow: deferred diagram", [this] { draw_diagram(); }));

    // `_loading` stays set from here until attach_engine has selected the stored fluid: none
    // of the set-up counts as a change of the project.
    _loading = true;
    _setup_static();
    _connect();
    step();
    ui.humidPanel->set_units(units);
    ui.comparePanel->set_units(units);
    _setup_language_menu();
    _restore_geometry();
}

void MainWindow::attach_engine(core::Engine& engine) {
    engine_ = engine;
    {
        // Everything the set-up selects runs the same handlers as a user's choice; none of it
        // counts as a change of the project.
        const gui::LoadingScope loading(_loading);
        ui.statusbar->showMessage(gui::fill_placeholders(
            tr("CoolProp {0}"), {QString::fromStdString(core::coolprop_version(engine_))}));
        ui.comparePanel->fill_fluid_list();
        _restore();
    }
    _dirty = false;
    _update_title();
}

MainWindow::~MainWindow() {
    // The children die after this object's members: none may call back (the diagram's
    // read-out, a focused field that reports its end of editing).
    ui.plotWidget->set_info_provider({});
    gui::disconnect_children(this);
}

void MainWindow::_restore_geometry() {
    const QVariant geometry = settings->value(keys::GEOMETRY.name);
    if (geometry.isValid())
        restoreGeometry(geometry.toByteArray());
    const QVariant splitter = settings->value(keys::SPLITTER.name);
    if (splitter.isValid())
        ui.splitter->restoreState(splitter.toByteArray());
    else
        ui.splitter->setSizes(keys::SPLITTER.fallback);
}

// The fluid list, filled from the catalogue, selects the stored fluid; the geometry came with
// the widgets (_restore_geometry).
void MainWindow::_restore() {
    _populate_fluids();
    if (!entry && ui.listFluids->count() > 0)
        ui.listFluids->setCurrentRow(0);
}

void MainWindow::closeEvent(QCloseEvent* event) {
    // An opening project stops at its next step and closes the window then.
    if (_opening) {
        _close_asked = true;
        event->ignore();
        return;
    }
    bool accept = false;
    gui::guarded("MainWindow: close", [&] {
        if (!_maybe_save())
            return;
        settings->setValue(keys::GEOMETRY.name, saveGeometry());
        settings->setValue(keys::SPLITTER.name, ui.splitter->saveState());
        if (entry)
            settings->setValue(keys::FLUID.name, QString::fromStdString(entry->id));
        const QString pair = ui.comboPair->currentData().toString();
        if (!pair.isEmpty())
            settings->setValue(keys::STATE_PAIR.name, pair);
        settings->sync();
        accept = true;
    });
    if (accept)
        QMainWindow::closeEvent(event);
    else
        event->ignore();
}
