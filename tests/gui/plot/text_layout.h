#pragma once
// Where the texts of a drawn diagram or chart landed, in canvas pixels, and the check that none
// hides another: the isoline labels and curve texts lie inside the plot area, clear of each
// other and of the legend, and the state box lies inside the plot area beside its point, clear of
// the legend.

#include "widget_probe.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QRectF>

#include <optional>
#include <utility>
#include <vector>

namespace plot_text_test {

struct TextLayout {
    QRectF area;                                    // the plot area
    std::optional<QRectF> legend;                   // when one is shown
    std::vector<std::pair<QString, QRectF>> labels; // isoline labels and curve texts
    std::optional<QRectF> state_box;                // diagrams with a described state only
    QPointF state_point;
};

// Renders `w` as its copy to the clipboard does (when `keep` names a file, also into that PNG)
// and reads where its texts were drawn.
inline TextLayout text_layout(PlotWidget& w, bool diagram, const QString& keep = {}) {
    PlotWidgetProbe::settle();
    EXPECT_TRUE(w.copy_to_clipboard());
    if (!keep.isEmpty())
        w.save(keep);
    QCustomPlot* plot = PlotWidgetProbe::plot(w);
    TextLayout layout;
    layout.area = QRectF(plot->axisRect()->rect());
    if (plot->legend->visible())
        layout.legend = QRectF(plot->legend->outerRect());
    for (QCPItemText* t : PlotWidgetProbe::texts_at(w, 7))
        layout.labels.emplace_back(t->text(),
                                   static_cast<kelvaris::gui::RoundedTextItem*>(t)->lastBox());
    if (diagram) {
        const auto boxes = PlotWidgetProbe::texts_at(w, 11);
        if (!boxes.empty())
            layout.state_box = static_cast<kelvaris::gui::RoundedTextItem*>(boxes[0])->lastBox();
        if (QCPCurve* marker = PlotWidgetProbe::state_marker(w))
            layout.state_point = PlotWidgetProbe::to_pixel(w, marker->data()->at(0)->key,
                                                           marker->data()->at(0)->value);
    }
    return layout;
}

inline std::string describe(const QRectF& r) {
    return "(" + std::to_string(r.left()) + ", " + std::to_string(r.top()) + ") " +
           std::to_string(r.width()) + " × " + std::to_string(r.height());
}

inline void expect_texts_apart(const TextLayout& layout) {
    for (std::size_t i = 0; i < layout.labels.size(); ++i) {
        const auto& [text, box] = layout.labels[i];
        SCOPED_TRACE(text.toStdString() + " at " + describe(box));
        EXPECT_TRUE(layout.area.contains(box)) << "outside the plot area " << describe(layout.area);
        if (layout.legend) {
            EXPECT_FALSE(box.intersects(*layout.legend)) << "under the legend";
        }
        for (std::size_t j = 0; j < i; ++j)
            EXPECT_FALSE(box.intersects(layout.labels[j].second))
                << "over " << layout.labels[j].first.toStdString() << " at "
                << describe(layout.labels[j].second);
    }
    if (layout.state_box) {
        EXPECT_TRUE(layout.area.contains(*layout.state_box))
            << "state box " << describe(*layout.state_box) << " outside the plot area "
            << describe(layout.area);
        if (layout.legend) {
            EXPECT_FALSE(layout.state_box->intersects(*layout.legend))
                << "state box " << describe(*layout.state_box) << " under the legend "
                << describe(*layout.legend);
        }
    }
}

// The folder for pictures a person looks at: $KELVARIS_RENDER_DIR, or none.
inline QString render_path(const QString& name) {
    const QString dir = qEnvironmentVariable("KELVARIS_RENDER_DIR");
    if (dir.isEmpty())
        return {};
    QDir().mkpath(dir);
    return QDir(dir).filePath(name + QStringLiteral(".png"));
}

} // namespace plot_text_test
