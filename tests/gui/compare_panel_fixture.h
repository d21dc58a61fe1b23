#pragma once
// The comparison tab's tests: a panel on an engine over a call-counting library, the scripted
// prompt, a clean settings group, and small helpers that act as a user would (check rows, pick
// a mode, click a button) or read what the tab shows.

#include "core/coolprop.h"
#include "core/fluids.h"
#include "core/properties.h"
#include "core/units.h"
#include "gui/compare_panel.h"
#include "gui/i18n.h"
#include "gui/plot_widget.h"
#include "gui/prompt.h"
#include "gui/table_export_host.h"
#include "gui/ui_loader.h"
#include "plot/widget_probe.h"
#include "scripted_prompt.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSettings>
#include <QTableView>
#include <QTest>

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace compare_test {

namespace core = kelvaris::core;
namespace gui = kelvaris::gui;

inline void store(const QString& key, const QVariant& value) {
    gui::settings()->setValue(key, value);
}
inline QVariant stored(const QString& key) { return gui::settings()->value(key); }

// A unit choice of the given entries (the main window's may be partial).
inline core::UnitChoice unit_choice(std::vector<std::pair<std::string, std::string>> entries) {
    return core::UnitChoice(std::move(entries));
}

// The fluids of the list's rows, in row order: the catalogue without the solutions.
inline const std::vector<core::CatalogEntry>& listed() {
    static const std::vector<core::CatalogEntry> entries = [] {
        std::vector<core::CatalogEntry> out;
        for (core::CatalogEntry& e : core::list_fluids())
            if (e.category != "incomp_solution")
                out.push_back(std::move(e));
        return out;
    }();
    return entries;
}

inline int row_of(const std::string& id) {
    const auto& e = listed();
    const auto at = std::find_if(e.begin(), e.end(), [&](const auto& x) { return x.id == id; });
    if (at == e.end())
        throw std::out_of_range("not listed: " + id);
    return static_cast<int>(at - e.begin());
}

inline QString display_of(const std::string& id) {
    return QString::fromStdString(listed().at(static_cast<std::size_t>(row_of(id))).display);
}

// The title text of the chart shown in `plot`, or empty without a title.
inline QString chart_title(PlotWidget& plot) {
    QCustomPlot* p = PlotWidgetProbe::plot(plot);
    if (p->plotLayout()->rowCount() < 2)
        return {};
    auto* title = qobject_cast<QCPTextElement*>(p->plotLayout()->element(0, 0));
    return title ? title->text() : QString();
}

class ComparePanelTest : public ::testing::Test {
protected:
    void SetUp() override { gui::settings()->remove("compare"); }
    void TearDown() override { gui::settings()->remove("compare"); }

    // A panel as the main window makes it, then its first unit choice (none: not yet given).
    std::unique_ptr<ComparePanel> open(std::optional<core::UnitChoice> units = core::UnitChoice{},
                                       QWidget* parent = nullptr) {
        auto panel = std::make_unique<ComparePanel>(parent, engine);
        if (units)
            panel->set_units(*units);
        return panel;
    }

    template <class T> static T* child(const ComparePanel& panel, QStringView name) {
        return gui::ui_child<T>(&panel, name);
    }
    static QListWidget* list(const ComparePanel& p) {
        return child<QListWidget>(p, u"listCmpFluids");
    }
    static PlotWidget* plot(const ComparePanel& p) { return child<PlotWidget>(p, u"plotCmp"); }
    static QCustomPlot* canvas(const ComparePanel& p) { return PlotWidgetProbe::plot(*plot(p)); }
    static QString selection_line(const ComparePanel& p) {
        return child<QLabel>(p, u"labelCmpSelected")->text();
    }

    static std::vector<std::string> checked_ids(const ComparePanel& p) {
        std::vector<std::string> ids;
        for (int row = 0; row < list(p)->count(); ++row)
            if (list(p)->item(row)->checkState() == Qt::Checked)
                ids.push_back(listed().at(static_cast<std::size_t>(row)).id);
        return ids;
    }
    // Unchecks every row, then checks `ids` in the order given, as a user clicks them.
    static void check_only(ComparePanel& p, const std::vector<std::string>& ids) {
        for (int row = 0; row < list(p)->count(); ++row)
            list(p)->item(row)->setCheckState(Qt::Unchecked);
        for (const std::string& id : ids)
            list(p)->item(row_of(id))->setCheckState(Qt::Checked);
    }
    static void choose(QComboBox* combo, const QString& key) {
        const int at = combo->findData(key);
        ASSERT_GE(at, 0) << key.toStdString();
        combo->setCurrentIndex(at);
    }
    static void set_mode(ComparePanel& p, const QString& mode) {
        choose(child<QComboBox>(p, u"comboCmpMode"), mode);
    }
    static void set_prop(ComparePanel& p, const QString& prop) {
        choose(child<QComboBox>(p, u"comboCmpProp"), prop);
    }
    static QString current_prop(const ComparePanel& p) {
        return child<QComboBox>(p, u"comboCmpProp")->currentData().toString();
    }
    static void set_range(ComparePanel& p, double tmin, double tmax) {
        child<QDoubleSpinBox>(p, u"spinCmpTmin")->setValue(tmin);
        child<QDoubleSpinBox>(p, u"spinCmpTmax")->setValue(tmax);
    }
    static void click(const ComparePanel& p, QStringView button) {
        QTest::mouseClick(child<QAbstractButton>(p, button), Qt::LeftButton);
    }
    // Mode, property, range in display units, fluids; then a click on the compare button.
    void compare(ComparePanel& p, const QString& mode, const QString& prop, double tmin,
                 double tmax, const std::vector<std::string>& ids) {
        check_only(p, ids);
        set_mode(p, mode);
        set_prop(p, prop);
        set_range(p, tmin, tmax);
        click(p, u"buttonCompare");
    }

    core::CountingLibrary counting{core::property_library()};
    core::Engine engine{counting};
    kelvaris::test::ScriptedPrompt prompt;
    gui::ScopedPrompt scoped{prompt};
};

// Stands in for the main window: it implements the tab's export host and, like the window,
// asks the current tab for its table record.
class TestHost : public QWidget, public gui::TableExportHost {
public:
    ComparePanel* panel = nullptr;
    int exports = 0;
    std::optional<core::ExportTable> record;
    void export_excel() override {
        ++exports;
        record = panel->export_params();
        if (record)
            record->path = "/tmp/poredjenje.xlsx";
    }
};

} // namespace compare_test
