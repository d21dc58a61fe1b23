#pragma once
// The diagram widget: thermodynamic diagrams drawn from SI data in the user's display units,
// generic charts given in display units, isoline labels, the state marker, the crosshair
// read-out, wheel zoom, reset, double click, copy and save. It is a facade: the plotting
// library behind it is private to its own files.

#include "core/diagrams.h"
#include "core/units.h"

#include <QColor>
#include <QString>
#include <QWidget>

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

class QCustomPlot;
class QCPCurve;
class QFont;
class QCPLayer;
class QCPAbstractItem;
class QCPItemLine;
class QMouseEvent;
class QWheelEvent;

namespace kelvaris::gui {

class RoundedTextItem;
class TitleElement;

// Isoline colour per family; other families are drawn in "#888888".
inline const std::vector<std::pair<std::string_view, std::string_view>> FAMILY_COLORS = {
    {"T", "#d64545"}, {"P", "#2989ff"}, {"H", "#e08a1e"},
    {"S", "#2e9e5b"}, {"Q", "#8a94a3"}, {"D", "#8e5cc8"}};
// Where an isoline's value label sits, as a fraction of its visible arc length (0.5 otherwise).
inline const std::vector<std::pair<std::string_view, double>> LABEL_POSITION = {
    {"T", 0.78}, {"P", 0.9}, {"H", 0.55}, {"S", 0.88}, {"Q", 0.03}, {"D", 0.4}};
inline constexpr std::string_view DOME_COLOR = "#1a2a6c";
inline constexpr std::string_view STATE_COLOR = "#e8314a";
inline constexpr std::string_view CROSSHAIR_COLOR = "#888888";

// Linear blend of two "#rrggbb" colours; t = 0 gives c1, 1 gives c2; channels rounded half to
// even; the result in lower case. Throws core::ValueError for a pair that is not hexadecimal.
std::string blend(std::string_view c1, std::string_view c2, double t);

// A marked point of a diagram: SI values of the two axis properties and its name.
struct PlotPoint {
    double x = 0; // SI
    double y = 0; // SI
    QString name;
};

// Drawing options of plot_diagram. Empty lists count as not given; an empty legend text makes
// no legend entry.
struct PlotOptions {
    QString title;
    QString x_label;
    QString y_label;
    QString x_symbol;
    QString y_symbol;
    std::map<std::string, QString> family_names; // family key -> legend text
    std::optional<QString> dome_label;
    bool labels = true; // isoline value labels
    // Property-against-temperature charts only:
    bool ylog = false;
    std::vector<QString> legend_labels;                      // one per curve when given
    QString legend_pressure = QStringLiteral("p = {0} {1}"); // {0} pressure, {1} its unit
    std::vector<QColor> colors;                              // used in turn; empty: a blue scale
    // Both kinds:
    std::vector<PlotPoint> points;
    bool connect = false;                           // join the points by a dashed line
    std::optional<std::pair<double, double>> state; // SI axis values of the state marker
    QString state_text;
};

// A generic chart, already in display units.
struct ChartSpec {
    struct Curve {
        std::vector<double> x;
        std::vector<double> y;       // same length as x
        std::optional<QColor> color; // none: line "#888888", text "#555555"
        double lw = 0.8;             // [pt]
        double alpha = 0.9;
        double zorder = 2;
        double pos = 0.5; // text position along the visible curve, 0..1 (not clamped)
        QString legend;   // empty: no legend entry
        QString text;     // empty: no text on the curve
    };
    struct Point {
        double x = 0;
        double y = 0;
        QString name;
    };
    // A process arrow from (x[0], y[0]) to (x[1], y[1]).
    struct Segment {
        std::pair<double, double> x;
        std::pair<double, double> y;
    };
    QString title;
    QString x_label;
    QString y_label;
    std::vector<Curve> curves;
    std::vector<Segment> segments;
    std::vector<Point> points;
    std::optional<std::pair<double, double>> xlim;
    std::optional<std::pair<double, double>> ylim;
    std::vector<std::pair<double, QString>> yticks; // empty: automatic ticks
};

} // namespace kelvaris::gui

// The plotting canvas. All operations run on the interface thread.
class PlotWidget : public QWidget {
    Q_OBJECT

public:
    static constexpr double ZOOM_STEP = 0.8;
    using InfoProvider = std::function<QString(double x, double y)>;

    explicit PlotWidget(QWidget* parent = nullptr);
    ~PlotWidget() override;

    // Draws SI diagram data in `units` (quantity key -> unit label). Throws std::out_of_range
    // for an unknown axis key, a missing unit or a short legend_labels list, and
    // std::invalid_argument for lines whose x and y differ in length.
    void plot_diagram(const kelvaris::core::DiagramData& diagram,
                      const kelvaris::core::UnitChoice& units,
                      const kelvaris::gui::PlotOptions& opts);
    // Draws a chart given in display units. Throws std::invalid_argument for a curve whose x
    // and y differ in length.
    void plot_generic(const kelvaris::gui::ChartSpec& chart);
    // Replaces the state marker (SI values of the diagram's axis properties). None or
    // non-finite coordinates, or no diagram shown, only remove the old marker.
    void set_state_point(std::optional<double> x_si, std::optional<double> y_si,
                         const QString& text = {}, bool redraw = true);
    // Clears the plot and shows a centred, wrapped message; an empty text leaves it empty.
    void show_message(const QString& text);
    // func(x, y) in display units gives extra read-out lines; an empty function removes it.
    // An exception from it leaves the crosshair as last drawn; its first one after the
    // provider is set or a new plot is drawn goes to the error handler (gui::report).
    void set_info_provider(InfoProvider func);
    // Restores the limits of the last drawing.
    void reset_view();
    // Writes PNG, SVG or PDF by the extension (any case), white, without the crosshair. The
    // file is replaced whole or not at all, by the path rules of core::PendingFile (links
    // written through, a loop, a folder or a protected file refused); throws core::FileError
    // with the system's reason.
    void save(const QString& path, int dpi = 200);
    // Puts the picture on the clipboard; false when nothing is drawn.
    bool copy_to_clipboard(int dpi = 150);
    bool has_plot() const { return axesOn_; }

signals:
    void cursorMoved(const QString& text);
    void pointDoubleClicked(double x, double y);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    friend class PlotWidgetProbe; // tests look inside

    struct Units {
        std::string x_quantity, x_unit, y_quantity, y_unit;
    };
    struct Limits {
        std::pair<double, double> x, y; // in the axes' order
    };
    struct SnapCurve {
        std::vector<double> x, y; // display units, as drawn
        QString label;
    };
    struct Crosshair {
        QCPItemLine* v = nullptr; // vertical guide
        QCPItemLine* h = nullptr; // horizontal guide
        kelvaris::gui::RoundedTextItem* text = nullptr;
    };

    // frame
    void new_axes();
    void style_axes();
    void hide_crosshair();
    void lay_out_now();
    QCPLayer* layer_for(double z);
    QCPCurve* add_line(const std::vector<double>& x, const std::vector<double>& y,
                       const QColor& color, double width_pt, double z);
    QCPCurve* add_markers(const std::vector<double>& x, const std::vector<double>& y,
                          const QColor& face, double size_pt, const QColor& edge, double edge_pt,
                          double z);
    kelvaris::gui::RoundedTextItem* add_text(double x, double y, const QString& text,
                                             const QFont& font, const QColor& color, double z);
    void set_log_axes(bool xlog, bool ylog);
    void set_title_and_labels(const QString& title, const QString& x_label, const QString& y_label);
    void fit_axes(bool fit_x, bool fit_y);
    void show_legend(double font_pt, bool framed, std::optional<Qt::Alignment> fixed);
    void place_legend();
    void render_to(const QString& path, const QString& suffix, int dpi);
    // diagram pieces
    void plot_prop_t(const kelvaris::core::DiagramData& diagram,
                     const kelvaris::core::UnitChoice& units,
                     const kelvaris::gui::PlotOptions& opts);
    void plot_isolines(const kelvaris::core::DiagramData& diagram,
                       const kelvaris::gui::PlotOptions& opts);
    void label_isolines(const std::vector<kelvaris::core::Isoline>& lines,
                        const kelvaris::core::UnitChoice& units);
    static QString value_text(const std::string& fam, double value,
                              const kelvaris::core::UnitChoice& units);
    void draw_points(const kelvaris::gui::PlotOptions& opts);
    void place_curve_texts(const std::vector<kelvaris::gui::ChartSpec::Curve>& curves);
    std::vector<double> to_x(const std::vector<double>& si) const;
    std::vector<double> to_y(const std::vector<double>& si) const;
    // crosshair and mouse
    struct ReadOut {
        double x, y;
        QString text;
    };
    ReadOut crosshair_text(double x, double y) const;
    void on_move(QMouseEvent* event);
    void on_press(QMouseEvent* event);
    void on_double_click(QMouseEvent* event);
    void on_wheel(QWheelEvent* event);
    bool over_axes(const QPointF& pos) const;

    QCustomPlot* plot_ = nullptr;
    QCPLayer* crossLayer_ = nullptr;
    std::vector<std::pair<double, QCPLayer*>> zLayers_; // one layer per drawing order, sorted
    kelvaris::gui::TitleElement* title_ = nullptr;
    Crosshair cross_;
    std::vector<QCPAbstractItem*> stateItems_;
    QCPCurve* stateMarker_ = nullptr;
    std::vector<SnapCurve> linesDisplay_;
    std::pair<QString, QString> axisText_;
    std::pair<QString, QString> unitText_;
    std::optional<Units> units_;
    std::optional<Limits> home_;
    InfoProvider infoProvider_;
    bool readOutFailed_ = false; // the read-out failed since the provider or plot last changed
    bool axesOn_ = false;
    bool generic_ = false;
    bool snap_ = false;
    bool backgroundValid_ = false;
    bool legendBest_ = false; // the legend seeks the corner covering the fewest vertices
    double margin_ = 0.05;    // automatic margin per side, as a fraction of the data span
};
