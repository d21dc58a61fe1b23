/*
 * Reaches into a PlotWidget and hands its internal objects, flags and counts to tests, which can
 * then check what was drawn. Nothing is kept here: a call reads the widget as it stands at that
 * moment. Redraws are queued, so a test that changes the widget calls settle() before it checks
 * pixels, ranges or items.
 */
#pragma once
// Test access to the insides of PlotWidget: the plotting library objects and the per-drawing
// members. Only tests include this.

#include "gui/plot/items.h"
#include "gui/plot_widget.h"

#include <QCoreApplication>
#include <QTest>

#include <vector>

class PlotWidgetProbe {
public:
    static QCustomPlot* plot(PlotWidget& w) { return w.plot_; }
    static bool background(const PlotWidget& w) { return w.backgroundValid_; }
    static bool generic(const PlotWidget& w) { return w.generic_; }
    static bool snap(const PlotWidget& w) { return w.snap_; }
    static bool has_home(const PlotWidget& w) { return w.home_.has_value(); }
    static std::size_t snap_curves(const PlotWidget& w) { return w.linesDisplay_.size(); }
    static std::pair<QString, QString> unit_text(const PlotWidget& w) { return w.unitText_; }
    static bool has_units(const PlotWidget& w) { return w.units_.has_value(); }
    // The state marker: its point (or null) and its text box items.
    static QCPCurve* state_marker(const PlotWidget& w) { return w.stateMarker_; }
    // Counts the marker as one more item: a marker with two text items gives 3, and 0 means that
    // no state is drawn.
    static std::size_t state_items(const PlotWidget& w) {
        return (w.stateMarker_ ? 1 : 0) + w.stateItems_.size();
    }
    static bool crosshair_visible(const PlotWidget& w) {
        return w.cross_.v && w.cross_.v->visible();
    }
    // Needs an existing crosshair: unlike crosshair_visible(), it does not test for null first.
    static QPointF crosshair_point(const PlotWidget& w) {
        return w.cross_.text->position->coords();
    }
    static kelvaris::gui::RoundedTextItem* crosshair_box(const PlotWidget& w) {
        return w.cross_.text;
    }
    static QCPLayer* crosshair_layer(const PlotWidget& w) { return w.crossLayer_; }

    // Texts on the layer of one drawing order (7: labels and curve texts).
    static std::vector<QCPItemText*> texts_at(PlotWidget& w, double z) {
        std::vector<QCPItemText*> out;
        QCustomPlot* p = w.plot_;
        for (int i = 0; i < p->itemCount(); ++i) {
            auto* t = dynamic_cast<QCPItemText*>(p->item(i));
            // The crosshair's own text is left out whatever order is asked for. The orders are
            // compared exactly, so pass the same value the layer was made with.
            if (t && t->layer() != w.crossLayer_ && layer_z(w, t->layer()) == z)
                out.push_back(t);
        }
        return out;
    }
    static double layer_z(const PlotWidget& w, QCPLayer* layer) {
        for (const auto& [z, l] : w.zLayers_)
            if (l == layer)
                return z;
        // An unregistered layer is reported as 0, the same as one registered at 0.
        return 0;
    }
    static QPointF to_pixel(PlotWidget& w, double x, double y) {
        return {w.plot_->xAxis->coordToPixel(x), w.plot_->yAxis->coordToPixel(y)};
    }
    static std::pair<double, double> xrange(PlotWidget& w) {
        return {w.plot_->xAxis->range().lower, w.plot_->xAxis->range().upper};
    }
    static std::pair<double, double> yrange(PlotWidget& w) {
        return {w.plot_->yAxis->range().lower, w.plot_->yAxis->range().upper};
    }
    // Lets the queued redraws happen.
    static void settle() {
        // Handling one event can queue another, so several short rounds are made instead of one.
        for (int i = 0; i < 5; ++i) {
            QCoreApplication::processEvents();
            QTest::qWait(5);
        }
    }
};
