// The PDF reports: the fluid tabs (fluid data, state, diagram points, property table, diagram)
// and the humid-air tab, assembled here as report sections and laid out by the report builder;
// the finished file can be opened at once.
#include "gui/main_window.h"

#include "core/errors.h"
#include "core/report/pdf.h"
#include "core/version.h"
#include "gui/error_handler.h"
#include "gui/humid_air_panel.h"
#include "gui/labels.h"
#include "gui/main_window/files.h"
#include "gui/paths.h"
#include "gui/plot_widget.h"
#include "gui/prompt.h"
#include "gui/table_model.h"
#include "gui/wait_cursor.h"

#include <QAction>
#include <QDate>
#include <QFormLayout>
#include <QLabel>
#include <QStatusBar>
#include <QTabWidget>
#include <QTableView>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QUrl>

namespace core = kelvaris::core;
namespace gui = kelvaris::gui;
using kelvaris::gui::app_name;

namespace {

const QString PDF_FILTER = QStringLiteral("PDF (*.pdf)");

// A window text as report markup: its line breaks become the markup's.
QString markup(QString text) { return text.replace(u'\n', QStringLiteral("<br/>")); }

// A folder of this report's own for its picture, removed with everything in it on every way
// out; another instance or user cannot reach it.
std::unique_ptr<QTemporaryDir> picture_folder() {
    auto dir = std::make_unique<QTemporaryDir>();
    if (!dir->isValid())
        throw core::FileError(dir->path().toStdString(), dir->errorString().toStdString());
    return dir;
}

// A chart's picture for the builder, which alone reads it: a folder that could not confirm its
// sync still holds the whole picture.
template <class Save> void write_picture(Save&& save) {
    try {
        save();
    } catch (const core::UnconfirmedWrite&) {
    }
}

// Writes the report and tells the user: the file error as a warning, or the saved path and the
// offer to open it. Other errors go on to the error handler.
void write_report(MainWindow& window, const core::ReportParams& params) {
    try {
        const gui::WaitCursor waiting;
        core::build_report(params);
    } catch (const core::FileError& e) {
        gui::warn_not_saved(window, e);
        return;
    }
    gui::show_saved(window, params.path);
    // Only a PDF is handed to the system's viewer: the chosen name could be a program.
    if (!params.path.endsWith(QStringLiteral(".pdf"), Qt::CaseInsensitive))
        return;
    if (gui::prompt().question(
            &window, app_name(), MainWindow::tr("PDF izvještaj je snimljen. Otvoriti ga?"),
            QMessageBox::Yes | QMessageBox::No, QMessageBox::NoButton) != QMessageBox::Yes)
        return;
    if (!gui::prompt().open_document(QUrl::fromLocalFile(params.path)))
        gui::prompt().warning(
            &window, app_name(),
            gui::fill_placeholders(MainWindow::tr("Izvještaj nije moguće otvoriti:\n{0}"),
                                   {gui::shown_detail(params.path)}));
}

// The request of either report; the sections are the caller's.
core::ReportParams report_params(const QString& path, const QString& title, core::Engine& engine) {
    core::ReportParams params;
    params.path = path;
    params.fonts_dir = gui::paths::fonts_dir();
    params.project = app_name();
    params.title = title;
    params.author = gui::author_name();
    params.footer_left = app_name() + QStringLiteral(" ") + QString::fromUtf8(core::VERSION) +
                         QStringLiteral(" · CoolProp ") +
                         QString::fromStdString(core::coolprop_version(engine));
    params.page_label = MainWindow::tr("Strana {0} od {1}");
    params.date =
        gui::fill_placeholders(MainWindow::tr("Datum: {0}"),
                               {QDate::currentDate().toString(QStringLiteral("dd.MM.yyyy."))});
    params.logo = gui::paths::icon_path(QStringLiteral("logo_transparent.png"));
    return params;
}

// The fluid's name, library string and the rows the basic-data form shows, in a fixed order.
core::ReportKeyValue fluid_data_table(const MainWindow& w) {
    core::ReportKeyValue data;
    data.rows = {{MainWindow::tr("Fluid"), core::text_cell(w._fluid_title().toStdString())},
                 {MainWindow::tr("CoolProp oznaka"), core::text_cell(w.info->fluid_string)}};
    const std::pair<QLabel*, QLabel*> info_rows[] = {
        {w.ui.labelInfoFormula, w.ui.valueFormula}, {w.ui.labelInfoM, w.ui.valueM},
        {w.ui.labelInfoCrit, w.ui.valueCrit},       {w.ui.labelInfoTriple, w.ui.valueTriple},
        {w.ui.labelInfoRange, w.ui.valueRange},     {w.ui.labelInfoFreeze, w.ui.valueFreeze},
        {w.ui.labelInfoSafety, w.ui.valueSafety},   {w.ui.labelInfoGwp, w.ui.valueGwp},
        {w.ui.labelInfoCas, w.ui.valueCas}};
    // The form's own notion of a shown row: it holds while the left panel is hidden (the
    // comparison tab), where the labels themselves are not visible.
    for (const auto& [label, value] : info_rows) {
        if (!w.ui.formInfo->isRowVisible(value))
            continue;
        QString caption = label->text();
        while (caption.endsWith(u':'))
            caption.chop(1);
        data.rows.emplace_back(caption, core::text_cell(markup(value->text()).toStdString()));
    }
    return data;
}

// The state: its heading with the phase, the warnings when shown, and the state table as the
// window shows it.
void add_state(const MainWindow& w, std::vector<core::ReportSection>& sections) {
    if (!w.state_result || w.ui.tableState->rowCount() == 0)
        return;
    sections.push_back(core::ReportHeading{
        gui::fill_placeholders(MainWindow::tr("Stanje — {0}"), {w.ui.labelPhase->text()})});
    // Hidden, not merely invisible: the state tab need not be the current one.
    if (!w.ui.labelWarnings->isHidden() && !w.ui.labelWarnings->text().isEmpty())
        sections.push_back(core::ReportParagraph{markup(w.ui.labelWarnings->text())});
    const gui::StateRows shown = w._state_rows();
    core::ReportTable table;
    table.headers = {shown.headers.begin(), shown.headers.end()};
    table.units.assign(table.headers.size(), QString());
    for (const QStringList& row : shown.rows) {
        std::vector<core::Cell> cells;
        for (const QString& text : row)
            cells.push_back(core::text_cell(text.toStdString()));
        table.rows.push_back(std::move(cells));
    }
    const int n = static_cast<int>(table.headers.size());
    table.text_cols = {0, 1, n - 1};
    // Widths in points as they are, also where they exceed the frame a little.
    if (n == 6)
        table.col_widths = std::vector<double>{190, 40, 80, 80, 80, 60};
    else if (n == 4)
        table.col_widths = std::vector<double>{230, 50, 120, 80};
    sections.push_back(std::move(table));
}

// The property table shown on the table tab, on a page of its own.
void add_property_table(const MainWindow& w, std::vector<core::ReportSection>& sections) {
    const auto* model = qobject_cast<const NumericTableModel*>(w.ui.tableView->model());
    if (!model || !w.table_result)
        return;
    sections.push_back(core::ReportPageBreak{});
    core::ReportTable table;
    table.heading = w._table_title();
    const QStringList headers = model->headers(), units = model->units();
    table.headers = {headers.begin(), headers.end()};
    table.units = {units.begin(), units.end()};
    table.rows = model->export_rows();
    // Single-phase tables end in their phase column.
    if (w.table_result->table.phase && !w.table_result->table.phase->empty())
        table.text_cols = {static_cast<int>(table.headers.size()) - 1};
    sections.push_back(std::move(table));
}

// The fluid report's body before its diagram: what the window shows of the current fluid.
std::vector<core::ReportSection> fluid_sections(const MainWindow& w) {
    std::vector<core::ReportSection> sections;
    sections.push_back(core::ReportHeading{MainWindow::tr("Podaci o fluidu")});
    sections.push_back(fluid_data_table(w));
    add_state(w, sections);
    if (std::optional<core::ReportTable> points = w._points_report_table())
        sections.push_back(std::move(*points));
    add_property_table(w, sections);
    return sections;
}

} // namespace

void MainWindow::_connect_report() {
    connect(ui.actionReportPdf, &QAction::triggered, this,
            gui::guard("MainWindow: PDF report", [this] { report_pdf(); }));
}

void MainWindow::report_pdf() {
    // The picture's own folder and file can fail as the report can: the same warning.
    try {
        if (_humid_active())
            _report_humid();
        else
            _report_fluid();
    } catch (const core::FileError& e) {
        gui::warn_not_saved(*this, e);
    }
}

void MainWindow::_report_fluid() {
    // The diagram that a visit of the Diagrams tab would draw: what the report holds does not
    // depend on which tabs were visited. On that tab the report shows what the tab shows.
    const bool draws = _diagram_dirty && ui.tabWidget->currentWidget() != ui.tabDiagram;
    if (!fluid || !info || !_state_fields_accepted() || (draws && !_diagram_fields_accepted()))
        return;
    const QString path = _ask_path(tr("PDF izvještaj"),
                                   QStringLiteral("Kelvaris_") + _safe_name() + ".pdf", PDF_FILTER);
    if (path.isEmpty())
        return;
    if (draws)
        draw_diagram();

    std::vector<core::ReportSection> sections = fluid_sections(*this);

    std::unique_ptr<QTemporaryDir> pictures;
    if (diagram_result) {
        pictures = picture_folder();
        const QString image = pictures->filePath(QStringLiteral("kelvaris_report_diagram.png"));
        write_picture([&] { ui.plotWidget->save(image, 200); });
        sections.push_back(core::ReportPageBreak{});
        const QString type = QString::fromStdString(diagram_result->type);
        sections.push_back(
            core::ReportImage{image, 180.0, gui::labels::diagram_names().value(type, type)});
    }

    core::ReportParams params = report_params(
        path, gui::fill_placeholders(tr("Svojstva fluida — {0}"), {_fluid_title()}), engine_);
    params.sections = std::move(sections);
    write_report(*this, params);
}

void MainWindow::_report_humid() {
    // Not tied to the fluid tabs: no fluid is needed.
    if (!ui.humidPanel->pressure_accepted())
        return;
    const QString path = _ask_path(tr("PDF izvještaj"),
                                   gui::humid_air_file_name() + QStringLiteral(".pdf"), PDF_FILTER);
    if (path.isEmpty())
        return;
    std::unique_ptr<QTemporaryDir> pictures;
    QString image;
    if (ui.humidPanel->has_chart()) {
        pictures = picture_folder();
        image = pictures->filePath(QStringLiteral("kelvaris_report_humid.png"));
        write_picture([&] { ui.humidPanel->save_chart(image); });
    }
    core::ReportParams params =
        report_params(path, tr("Vlažan vazduh — stanja i procesi"), engine_);
    params.sections = ui.humidPanel->report_sections(image);
    write_report(*this, params);
}
