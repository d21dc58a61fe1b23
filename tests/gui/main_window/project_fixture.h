#pragma once
// A main window for the project and report commands: the fixture of the window tests with a
// folder for files, humid-air items set up as a user's list, and a snapshot of everything a
// project command may change, to show that a refused one changed nothing.

#include "core/humid_air/document.h"
#include "fixture.h"
#include "gui/humid_air_panel.h"

#include <QDir>
#include <QDoubleSpinBox>
#include <QFile>
#include <QSettings>
#include <QStatusBar>
#include <QTemporaryDir>

#include <nlohmann/json.hpp>

#include <ostream>
#include <string>
#include <vector>

namespace project_test {

namespace core = kelvaris::core;
namespace gui = kelvaris::gui;
using json = nlohmann::ordered_json;

// A point and a heating process at 95 kPa.
inline json humid_section() {
    return json::parse(R"({"P": 95000.0, "items": [
        {"kind": "point", "pair": "T_RH", "values": {"T": 293.15, "RH": 0.5}},
        {"kind": "process", "type": "heat", "from": 0, "flow": 0.5, "params": {"T2": 308.15},
         "flow_auto": false}]})");
}

// What the project commands read and write, as the window shows it.
struct Snapshot {
    QString title;
    std::optional<QString> path;
    bool dirty = false;
    std::string fluid_id;
    double fraction = 0;
    QString pair;
    double in1 = 0, in2 = 0;
    std::vector<std::string> point_pairs;
    json humid;
    QVariant last_dir, stored_fluid;
    bool operator==(const Snapshot&) const = default;
};

inline void PrintTo(const Snapshot& s, std::ostream* os) {
    *os << "{title " << s.title.toStdString() << ", path " << s.path.value_or("none").toStdString()
        << ", dirty " << s.dirty << ", fluid " << s.fluid_id << ", fraction " << s.fraction
        << ", pair " << s.pair.toStdString() << ", inputs " << s.in1 << " " << s.in2 << ", "
        << s.point_pairs.size() << " points, humid " << s.humid.dump() << ", last_dir "
        << s.last_dir.toString().toStdString() << ", stored fluid "
        << s.stored_fluid.toString().toStdString() << "}";
}

class ProjectWindowTest : public main_window_test::MainWindowTest {
protected:
    QTemporaryDir dir_;

    // Shown, so that clicks reach its buttons.
    void SetUp() override {
        MainWindowTest::SetUp();
        window().resize(1400, 900);
        window().show();
    }

    QString file(const QString& name) const { return dir_.filePath(name); }

    void write(const QString& name, const QByteArray& bytes) const {
        QFile f(file(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }

    // Gives the humid-air tab items, as the user's own list.
    void add_humid_items() {
        window().ui.humidPanel->from_dict(humid_section());
        ASSERT_TRUE(window().ui.humidPanel->has_items());
        window()._mark_dirty(); // what the panel's `changed` tells the window after a user edit
    }

    // A state kept on the diagram at the current inputs.
    void add_point_at(double first, double second) {
        type_inputs(first, second);
        QTest::mouseClick(window().ui.buttonAddPoint, Qt::LeftButton);
    }

    Snapshot snapshot() {
        MainWindow& w = window();
        Snapshot s{w.windowTitle(),
                   w.project_path,
                   w._dirty,
                   w.entry ? w.entry->id : std::string(),
                   w.ui.spinFraction->value(),
                   w.ui.comboPair->currentData().toString(),
                   w.ui.spinIn1->value(),
                   w.ui.spinIn2->value(),
                   {},
                   w.ui.humidPanel->to_dict(),
                   w.settings->value("io/last_dir"),
                   w.settings->value("fluid/id")};
        for (const gui::DiagramPoint& p : w.fluid_points)
            s.point_pairs.push_back(p.pair);
        return s;
    }

    QString status() { return window().ui.statusbar->currentMessage(); }
};

} // namespace project_test
