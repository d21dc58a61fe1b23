#pragma once
// Hand-built diagram records and a shown widget for the diagram widget's tests.

#include "core/diagrams.h"
#include "core/units.h"
#include "widget_probe.h"

#include <gtest/gtest.h>

#include <QTest>

#include <cmath>
#include <memory>

namespace plot_test {

using kelvaris::core::compact;
using kelvaris::core::DiagramData;
using kelvaris::core::Isoline;
using kelvaris::gui::ChartSpec;
using kelvaris::gui::PlotOptions;
using Probe = PlotWidgetProbe;

// A straight line of n samples from (x0, y0) to (x1, y1); `logy` spaces y geometrically.
inline Isoline line(std::string family, double value, double x0, double x1, double y0, double y1,
                    bool logy = false, int n = 40) {
    Isoline l{std::move(family), value, {}, {}};
    for (int i = 0; i < n; ++i) {
        const double t = static_cast<double>(i) / (n - 1);
        l.x.push_back(x0 + (x1 - x0) * t);
        l.y.push_back(logy ? y0 * std::pow(y1 / y0, t) : y0 + (y1 - y0) * t);
    }
    return l;
}

// A p–h like diagram in SI: three isotherms, two isobars, a quality line and a dome.
inline DiagramData ph_diagram() {
    DiagramData d;
    d.type = "ph";
    d.x = "H";
    d.y = "P";
    d.xlog = false;
    d.ylog = true;
    for (double T : {273.15, 300.0, 330.0})
        d.isolines.push_back(line("T", T, 150e3 + (T - 273.15) * 2e3, 700e3, 4e6, 1e5, true));
    for (double P : {3e5, 1e6})
        d.isolines.push_back(line("P", P, 150e3, 700e3, P, P));
    d.isolines.push_back(line("Q", 0.5, 300e3, 420e3, 1e5, 3e6, true));
    kelvaris::core::SaturationDome dome;
    const int n = 30;
    for (int i = 0; i <= n; ++i) { // boiling line up to the critical point
        const double t = static_cast<double>(i) / n;
        dome.x.push_back(200e3 + 180e3 * t);
        dome.y.push_back(1e5 * std::pow(40.0, t));
    }
    for (int i = n - 1; i >= 0; --i) { // then the dew line back down
        const double t = static_cast<double>(i) / n;
        dome.x.push_back(560e3 - 180e3 * t);
        dome.y.push_back(1e5 * std::pow(40.0, t));
    }
    dome.crit = std::pair{380e3, 4e6};
    d.dome = dome;
    return d;
}

// Any diagram type over plain straight lines of its two axis keys.
inline DiagramData simple_diagram(const std::string& type, const std::string& x,
                                  const std::string& y, bool xlog, bool ylog,
                                  std::pair<double, double> xr, std::pair<double, double> yr) {
    DiagramData d;
    d.type = type;
    d.x = x;
    d.y = y;
    d.xlog = xlog;
    d.ylog = ylog;
    for (int i = 0; i < 4; ++i) {
        const double f = 0.2 + 0.2 * i;
        d.isolines.push_back(line(type == "prop_t" ? "P" : (i < 2 ? "T" : "P"),
                                  type == "prop_t" ? 1e5 * (i + 1) : 300 + i, xr.first, xr.second,
                                  yr.first + (yr.second - yr.first) * f * 0.5,
                                  yr.first + (yr.second - yr.first) * f, ylog));
    }
    return d;
}

inline const kelvaris::core::UnitChoice& units() { return kelvaris::core::DEFAULT_UNITS(); }

// A shown, exposed widget of 640 × 480 logical pixels.
class ShownPlot : public ::testing::Test {
protected:
    void SetUp() override {
        w = std::make_unique<PlotWidget>();
        w->resize(640, 480);
        w->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(w.get()));
        PlotWidgetProbe::settle();
    }
    QCustomPlot* plot() { return PlotWidgetProbe::plot(*w); }
    std::unique_ptr<PlotWidget> w;
};

} // namespace plot_test
