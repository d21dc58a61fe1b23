// The project: the unsaved-changes mark and the window title, and the project commands (new,
// open, save, save as, the question about unsaved changes) with the data section they write
// and restore.
#include "gui/main_window.h"

#include "core/errors.h"
#include "core/project.h"
#include "core/version.h"
#include "gui/error_handler.h"
#include "gui/humid_air_panel.h"
#include "gui/labels.h"
#include "gui/main_window/files.h"
#include "gui/number_spin_box.h"
#include "gui/prompt.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QPointer>
#include <QProgressDialog>
#include <QSettings>
#include <QSignalBlocker>
#include <QStatusBar>

#include <functional>
#include <vector>

namespace core = kelvaris::core;
namespace gui = kelvaris::gui;
using kelvaris::gui::app_name;

namespace {

QString project_filter() {
    return gui::fill_placeholders(MainWindow::tr("Kelvaris projekat (*{0})"),
                                  {QString::fromUtf8(core::PROJECT_EXT)});
}

// A document read whole and checked, before anything of it reaches the window.
core::ProjectData read_project(const QString& path, core::Engine& engine) {
    core::ProjectData data = core::read_project_data(core::load_project({path}).data);
    core::check_project_fluid(data, engine);
    return data;
}

// Reads the basic data of the document's solution at its fraction. The window takes the
// fraction only once the fluid has become current and the old fluid's results are gone, too
// late to undo a failure, so the read is tried before anything changes. (A fluid that cannot
// be made current at all the window puts back by itself.) Raises what fluid_info raises.
void check_solution_data(const core::FluidRef& ref, core::Engine& engine) {
    if (!ref.fraction)
        return;
    for (const core::CatalogEntry& e : core::list_fluids({}, engine))
        if (e.id == ref.id && e.solution)
            (void)core::fluid_info({e.name, e.backend, ref.fraction}, engine);
}

// The warning of a document that cannot be opened: the message of its code, and the detail on
// a line of its own (from the file: a member's name, an unknown id, the saving version).
QString refusal_text(const core::FluidError& e) {
    QString text = gui::error_message(e.code);
    if (!e.detail.empty())
        text += QStringLiteral("\n") + gui::shown_detail(QString::fromStdString(e.detail));
    return text;
}

// The stored points computed again for `fluid`, in their order; a point without a known pair
// and both values, or whose state fails, is left out and counted.
std::vector<gui::DiagramPoint> computed_points(const std::vector<core::PointRef>& stored,
                                               const std::optional<core::FluidDescriptor>& fluid,
                                               core::Engine& engine, std::size_t& left_out) {
    std::vector<gui::DiagramPoint> points;
    for (const core::PointRef& point : stored) {
        const std::optional<core::StateRequest> request =
            fluid ? core::point_request(point, *fluid) : std::nullopt;
        if (!request) {
            ++left_out;
            continue;
        }
        try {
            core::StateResult result = core::state(*request, engine);
            const core::InputPair& keys = core::input_pair(request->pair);
            const auto input = [&](std::string_view key) {
                return std::pair{std::string(key), request->values.at(std::string(key))};
            };
            points.push_back(
                {request->pair, {input(keys.first), input(keys.second)}, result.props});
        } catch (const core::FluidError&) {
            ++left_out;
        }
    }
    return points;
}

// While a project opens: the window's commands and its tabs paused (what they would change, the
// opening replaces; and a command started between two steps would run inside the opening's own
// calculation), the progress of its humid-air items in a small window with a way out, and the
// events of the window handled between the steps, so that it can be closed.
class OpeningProgress {
public:
    OpeningProgress(MainWindow& window, bool& opening, const bool& close_asked)
        : opening_(opening), close_asked_(close_asked),
          dialog_(MainWindow::tr("Otvaranje projekta …"), MainWindow::tr("Prekini"), 0, 0,
                  &window) {
        opening_ = true;
        for (QAction* action : window.findChildren<QAction*>())
            if (action->isEnabled()) {
                action->setEnabled(false);
                paused_.emplace_back(action);
            }
        if (QWidget* tabs = window.centralWidget(); tabs && tabs->isEnabled()) {
            tabs->setEnabled(false);
            paused_tabs_ = tabs;
        }
        dialog_.setWindowTitle(gui::app_name());
        dialog_.setWindowModality(Qt::NonModal); // the window's own close stays in reach
        dialog_.setMinimumDuration(500);
        dialog_.setAutoReset(false);
        since_events_.start();
    }
    ~OpeningProgress() {
        for (const QPointer<QAction>& action : paused_)
            if (action)
                action->setEnabled(true);
        if (paused_tabs_)
            paused_tabs_->setEnabled(true);
        opening_ = false;
    }
    OpeningProgress(const OpeningProgress&) = delete;
    OpeningProgress& operator=(const OpeningProgress&) = delete;

    // The humid-air pass's report: false once the user cancelled or closed the window.
    bool operator()(std::size_t done, std::size_t total) {
        // Events every 50 ms: often enough for a close within a moment, rarely enough to cost
        // nothing next to the items.
        if (since_events_.elapsed() >= 50) {
            dialog_.setMaximum(static_cast<int>(total));
            dialog_.setValue(static_cast<int>(done));
            QCoreApplication::processEvents();
            since_events_.restart();
        }
        return !dialog_.wasCanceled() && !close_asked_;
    }

private:
    bool& opening_;
    const bool& close_asked_;
    QProgressDialog dialog_;
    QElapsedTimer since_events_;
    std::vector<QPointer<QAction>> paused_;
    QPointer<QWidget> paused_tabs_;
};

} // namespace

void MainWindow::_connect_project() {
    connect(ui.actionNewProject, &QAction::triggered, this,
            gui::guard("MainWindow: new project", [this] { new_project(); }));
    // Always through the question and the file dialog: the action's checked flag is no path.
    connect(ui.actionOpenProject, &QAction::triggered, this,
            gui::guard("MainWindow: open project", [this] { open_project(); }));
    connect(ui.actionSaveProject, &QAction::triggered, this,
            gui::guard("MainWindow: save project", [this] { save_project(); }));
    connect(ui.actionSaveProjectAs, &QAction::triggered, this,
            gui::guard("MainWindow: save project as", [this] { save_project_as(); }));
    connect(ui.humidPanel, &HumidAirPanel::changed, this,
            gui::guard("MainWindow: humid air changed", [this] { _mark_dirty(); }));
}

void MainWindow::_mark_dirty() {
    if (!_loading && !_dirty) {
        _dirty = true;
        _update_title();
    }
    // The humid-air tab's summary follows every change of its items, also while loading.
    if (_humid_active())
        _refresh_status();
}

void MainWindow::_update_title() {
    const QString name = project_path ? QFileInfo(*project_path).fileName() : tr("Novi projekat");
    setWindowTitle(gui::app_name() + QStringLiteral(" ") + QString::fromUtf8(core::VERSION) +
                   QStringLiteral(" — ") + name + (_dirty ? QStringLiteral(" *") : QString()));
}

nlohmann::ordered_json MainWindow::_project_data() const {
    core::ProjectData project;
    project.humid_air = ui.humidPanel->document();
    for (const gui::DiagramPoint& point : fluid_points)
        project.fluid_points.push_back({point.pair, {point.values.begin(), point.values.end()}});
    if (entry)
        project.fluid = core::FluidRef{entry->id, fluid ? fluid->fraction : std::nullopt};
    const QString pair = ui.comboPair->currentData().toString();
    if (!pair.isEmpty()) {
        const gui::InputValues inputs = _input_values();
        project.state = core::InputState{pair.toStdString(), {inputs.begin(), inputs.end()}};
    }
    return core::to_json(project);
}

bool MainWindow::_maybe_save() {
    if (!_dirty)
        return true;
    // A project never saved or opened is asked about only once the humid-air tab holds items.
    if (!project_path && !ui.humidPanel->has_items())
        return true;
    const QMessageBox::StandardButton answer = gui::prompt().question(
        this, app_name(), tr("Projekat ima nesnimljene izmjene. Snimiti ih?"),
        QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel, QMessageBox::Save);
    if (answer == QMessageBox::Save)
        return save_project();
    // Discard leaves the changes, and the mark, as they are.
    return answer == QMessageBox::Discard;
}

void MainWindow::new_project() {
    if (!_maybe_save())
        return;
    {
        const gui::LoadingScope loading(_loading);
        ui.humidPanel->from_dict(core::humid_air::HumidAirDocument{});
    }
    project_path.reset();
    _dirty = false;
    _update_title();
    _refresh_status();
}

void MainWindow::open_project(const std::optional<QString>& given) {
    if (!_maybe_save())
        return;
    QString path = given.value_or(QString());
    if (path.isEmpty()) {
        path = gui::prompt().open_file_name(this, tr("Otvori projekat"),
                                            gui::last_folder(*settings), project_filter());
        if (path.isEmpty())
            return;
    }

    // The whole document is read and checked first: one that cannot be read changes nothing,
    // neither the window nor the project's path, mark or settings.
    core::ProjectData project;
    try {
        project = read_project(path, engine_);
    } catch (const core::FluidError& e) {
        gui::prompt().warning(this, app_name(), refusal_text(e));
        return;
    }
    try {
        if (project.fluid)
            check_solution_data(*project.fluid, engine_);
    } catch (const core::ValueError& e) {
        // The same words as a pick of that fluid in the list.
        gui::prompt().warning(this, app_name(), QString::fromUtf8(e.what()));
        return;
    }

    // The humid-air items, the part of a document that can take long, are computed before
    // anything changes: a cancel or a close leaves the project as it was.
    std::optional<core::humid_air::KeptPass> humid_air;
    {
        OpeningProgress progress(*this, _opening, _close_asked);
        humid_air = ui.humidPanel->compute(project.humid_air, std::ref(progress));
    }
    if (_close_asked) {
        _close_asked = false;
        QMetaObject::invokeMethod(this, &QWidget::close, Qt::QueuedConnection);
        return;
    }
    if (!humid_air)
        return;

    std::size_t left_out = 0;
    {
        const gui::LoadingScope loading(_loading);
        if (project.fluid) {
            // A fluid that does not become current has said why in its own box and left the
            // window as it was; the rest of the document belongs to that fluid.
            if (!_select_fluid_id(QString::fromStdString(project.fluid->id)))
                return;
            // The spin box takes the fraction as it can hold it; the fluid is then rebuilt with
            // it, as the spin box's own handler would, unless it holds that fraction already.
            if (project.fluid->fraction && entry->solution) {
                const double shown = ui.spinFraction->value();
                {
                    const QSignalBlocker blocker(ui.spinFraction);
                    ui.spinFraction->set_exact_value(*project.fluid->fraction * 100.0);
                }
                if (ui.spinFraction->value() != shown && !_set_fluid(*entry, true))
                    return;
            }
        }

        if (project.state) {
            const int index = ui.comboPair->findData(QString::fromStdString(project.state->pair));
            if (index >= 0) {
                {
                    const QSignalBlocker blocker(ui.comboPair);
                    ui.comboPair->setCurrentIndex(index);
                }
                state_result.reset(); // the boxes take stored or default values, not the old state
                _on_pair_changed(true);
                const core::InputPair& keys = core::input_pair(project.state->pair);
                _set_spin_si(ui.spinIn1, keys.first,
                             core::input_value(project.state->values, keys.first));
                _set_spin_si(ui.spinIn2, keys.second,
                             core::input_value(project.state->values, keys.second));
                calculate_state(true);
            }
        }

        fluid_points = computed_points(project.fluid_points, fluid, engine_, left_out);
        _fill_points();
        if (diagram_result)
            _plot();
        ui.humidPanel->from_dict(project.humid_air, std::move(*humid_air));
    }

    project_path = path;
    gui::remember_folder(*settings, path);
    _dirty = false;
    _update_title();
    _refresh_status();
    // Points left out would be gone from the next save: the user hears of them now.
    if (left_out > 0)
        gui::prompt().information(
            this, app_name(),
            gui::fill_placeholders(
                tr("Neke tačke dijagrama nije moguće izračunati za ovaj fluid, pa nisu učitane: "
                   "{0} od {1}."),
                {gui::integer_text(static_cast<long long>(left_out)),
                 gui::integer_text(static_cast<long long>(project.fluid_points.size()))}));
}

bool MainWindow::save_project() {
    if (!project_path)
        return save_project_as();
    core::SaveProjectResult result;
    try {
        result = core::save_project({*project_path, _project_data()});
    } catch (const core::UnconfirmedWrite& e) {
        // The new file is in place: the title follows it, and the user hears what is unsure.
        gui::warn_not_saved(*this, e);
        _project_saved(QString::fromStdString(e.path));
        return true;
    } catch (const core::FileError& e) {
        gui::warn_not_saved(*this, e);
        return false;
    }
    if (result.nulled_values > 0)
        gui::log_entry(QStringLiteral("WARNING"),
                       QStringLiteral("Project saved with numbers that are not finite written as "
                                      "null: ") +
                           result.path);
    _project_saved(result.path);
    gui::show_saved(*this, *project_path);
    // Saving is never refused, so work is not lost; the refused text itself is not saved.
    if (const gui::NumberSpinBox* field = gui::first_refused_field(this))
        ui.statusbar->showMessage(gui::fill_placeholders(
            tr("Snimljeno: {0}. Polje „{1}“ ima odbijen unos: snimljena je vrijednost u upotrebi."),
            {gui::shown_detail(*project_path), field->label_text()}));
    return true;
}

void MainWindow::_project_saved(const QString& path) {
    project_path = path;
    _dirty = false;
    _update_title();
}

bool MainWindow::save_project_as() {
    QString proposed = project_path.value_or(QString());
    if (proposed.isEmpty()) {
        proposed = QDir(gui::last_folder(*settings))
                       .filePath(QStringLiteral("Kelvaris") + QString::fromUtf8(core::PROJECT_EXT));
    }
    // The dialog adds the extension itself, so its question about replacing a file covers
    // the name that is written.
    const QString chosen =
        gui::prompt().save_file_name(this, tr("Snimi projekat"), proposed, project_filter(),
                                     QString::fromUtf8(core::PROJECT_EXT).mid(1));
    if (chosen.isEmpty())
        return false;
    // Kept also when the writing fails, so the next save tries the chosen file again.
    const bool other_file = chosen != project_path;
    project_path = chosen;
    gui::remember_folder(*settings, chosen);
    if (save_project())
        return true;
    // The title names the file the next save writes; a file that does not hold the project
    // yet leaves it unsaved, so closing asks.
    if (other_file)
        _dirty = true;
    _update_title();
    return false;
}
