// The diagram widget as a person sees it: rendered pictures, legends, labels, the state marker,
// generic charts, the reset between drawings and the exports.
#include "core/errors.h"
#include "core/units.h"
#include "gui/plot/items.h"
#include "gui/ui_loader.h"
#include "text_layout.h"
#include "widget_fixture.h"

#include "../../support/scratch_mount.h"

#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QImageReader>
#include <QPainter>
#include <QProcess>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QSvgRenderer>
#include <QTemporaryDir>

#include <cerrno>
#include <csignal>
#include <string>
#include <sys/resource.h>
#include <system_error>

using namespace plot_test;

namespace {

void write_bytes(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// Share of pixels inside `r` that are not white.
double ink(const QImage& image, const QRect& r) {
    long dark = 0, all = 0;
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x, ++all)
            if (QColor(image.pixel(x, y)).lightness() < 250)
                ++dark;
    return all ? static_cast<double>(dark) / static_cast<double>(all) : 0;
}

QRect scaled(const QRect& r, double s) {
    return QRect(static_cast<int>(r.left() * s), static_cast<int>(r.top() * s),
                 static_cast<int>(r.width() * s), static_cast<int>(r.height() * s));
}

// Every tick text the axes show is the short number of its tick.
void expect_comma_ticks(QCPAxis* axis) {
    const QVector<double> ticks = axis->tickVector();
    const QVector<QString> labels = axis->tickVectorLabels();
    ASSERT_FALSE(ticks.isEmpty());
    ASSERT_EQ(ticks.size(), labels.size());
    for (qsizetype i = 0; i < ticks.size(); ++i) {
        EXPECT_EQ(labels[i], compact(ticks[i], 6));
        EXPECT_FALSE(labels[i].contains(u'.')) << labels[i].toStdString();
    }
}

ChartSpec generic_chart() {
    ChartSpec chart;
    chart.title = "Mollier h-x";
    chart.x_label = "x [g/kg]";
    chart.y_label = "h [kJ/kg]";
    for (int k = 0; k < 4; ++k) {
        ChartSpec::Curve c;
        for (int i = 0; i <= 50; ++i) {
            c.x.push_back(i * 0.4);
            c.y.push_back(k * 15.0 + i * (1.0 + k * 0.3));
        }
        c.color = QColor("#d64545");
        c.text = QString("%1 °C").arg(k * 10);
        c.legend = k == 0 ? QString("izoterme") : QString();
        chart.curves.push_back(c);
    }
    chart.points.push_back({5, 40, "1"});
    chart.points.push_back({12, 70, "2"});
    chart.segments.push_back({{5, 12}, {40, 70}});
    chart.xlim = std::pair{0.0, 20.0};
    chart.ylim = std::pair{0.0, 120.0};
    return chart;
}

} // namespace

// The opaque pen of a chart's lines paints what the see-through one paints on the white plot.
TEST(ChartPens, OpaquePenPaintsWhatTheSeeThroughOneDoesOnWhite) {
    for (const char* name : {"#2989ff", "#d64545", "#8e5cc8", "#1a2a6c", "#888888"})
        for (const double alpha : {1.0, 0.9, 0.75, 0.5}) {
            SCOPED_TRACE(std::string(name) + " " + std::to_string(alpha));
            const QColor colour(QString::fromLatin1(name));
            QImage image(8, 8, QImage::Format_RGB32);
            image.fill(Qt::white);
            QPainter(&image).fillRect(image.rect(), kelvaris::gui::with_alpha(colour, alpha));
            const QColor painted = image.pixelColor(4, 4);
            const QColor opaque = kelvaris::gui::over_white(colour, alpha);
            EXPECT_EQ(opaque.alpha(), 255);
            EXPECT_LE(std::abs(painted.red() - opaque.red()), 1);
            EXPECT_LE(std::abs(painted.green() - opaque.green()), 1);
            EXPECT_LE(std::abs(painted.blue() - opaque.blue()), 1);
        }
}

using Drawing = ShownPlot;

// Each diagram type, and a generic chart, reaches a PNG of twice the canvas at 200 dpi, white
// around and inked inside the plot area, with comma tick texts on both axes.
TEST_F(Drawing, EveryDiagramTypeRendersToPng) {
    struct Case {
        const char* name;
        std::function<void(PlotWidget&)> draw;
    };
    PlotOptions opts;
    opts.title = "R134a";
    opts.x_label = "x";
    opts.y_label = "y";
    const std::vector<Case> cases = {
        {"ph", [&](PlotWidget& p) { p.plot_diagram(ph_diagram(), units(), opts); }},
        {"ts",
         [&](PlotWidget& p) {
             p.plot_diagram(simple_diagram("ts", "S", "T", false, false, {1e3, 2e3}, {250, 400}),
                            units(), opts);
         }},
        {"hs",
         [&](PlotWidget& p) {
             p.plot_diagram(simple_diagram("hs", "S", "H", false, false, {1e3, 2e3}, {2e5, 5e5}),
                            units(), opts);
         }},
        {"pv",
         [&](PlotWidget& p) {
             p.plot_diagram(simple_diagram("pv", "v", "P", true, true, {1e-3, 1}, {1e4, 1e7}),
                            units(), opts);
         }},
        {"pt",
         [&](PlotWidget& p) {
             p.plot_diagram(simple_diagram("pt", "T", "P", false, true, {250, 400}, {1e4, 4e6}),
                            units(), opts);
         }},
        {"prop_t",
         [&](PlotWidget& p) {
             p.plot_diagram(
                 simple_diagram("prop_t", "T", "CP", false, false, {250, 400}, {1e3, 3e3}), units(),
                 opts);
         }},
        {"generic", [&](PlotWidget& p) { p.plot_generic(generic_chart()); }},
    };
    QTemporaryDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.draw(*w);
        Probe::settle();
        ASSERT_TRUE(w->has_plot());
        const QString path = dir.filePath(QString(c.name) + ".png");
        w->save(path);
        QImage image(path);
        ASSERT_FALSE(image.isNull());
        // For a look by eye: PLOT_TEST_KEEP names a folder that receives the pictures.
        if (const QString keep = qEnvironmentVariable("PLOT_TEST_KEEP"); !keep.isEmpty())
            QFile::copy(path, QDir(keep).filePath(QString(c.name) + ".png"));
        EXPECT_EQ(image.size(), 2 * plot()->size());
        EXPECT_NEAR(image.dotsPerMeterX() * 0.0254, 200, 0.5);
        EXPECT_NEAR(image.dotsPerMeterY() * 0.0254, 200, 0.5);
        EXPECT_EQ(QColor(image.pixel(1, image.height() - 2)), QColor(Qt::white));
        const QRect area = scaled(plot()->axisRect()->rect(), 2.0).adjusted(6, 6, -6, -6);
        EXPECT_GT(ink(image, area), 0.01);
        expect_comma_ticks(plot()->xAxis);
        if (std::string(c.name) != "generic")
            expect_comma_ticks(plot()->yAxis);
    }
}

TEST_F(Drawing, LegendShowsEachFamilyOnceAndTheDome) {
    PlotOptions opts;
    opts.family_names = {{"T", "izoterme"}, {"P", "izobare"}};
    opts.dome_label = QString("zasićenje");
    w->plot_diagram(ph_diagram(), units(), opts);
    QCPLegend* legend = plot()->legend;
    ASSERT_TRUE(legend->visible());
    ASSERT_EQ(legend->itemCount(), 3); // Q has no name: drawn, no entry
    QStringList names;
    for (int i = 0; i < legend->itemCount(); ++i)
        names << static_cast<QCPPlottableLegendItem*>(legend->item(i))->plottable()->name();
    EXPECT_EQ(names, (QStringList{"izoterme", "izobare", "zasićenje"}));
    // Lines keep sample order: the dome goes up and back down, never sorted by x.
    auto* dome = qobject_cast<QCPCurve*>(plot()->plottable(plot()->plottableCount() - 2));
    ASSERT_TRUE(dome);
    EXPECT_EQ(dome->pen().color().name(), "#1a2a6c");
    EXPECT_LT(dome->data()->at(dome->dataCount() - 1)->value, dome->data()->at(30)->value);
}

TEST_F(Drawing, IsolineLabelsCarryValueAndUnit) {
    PlotOptions opts;
    w->plot_diagram(ph_diagram(), units(), opts);
    const auto labels = Probe::texts_at(*w, 7);
    QStringList texts;
    for (QCPItemText* t : labels)
        texts << t->text();
    // Isotherms in °C with the unit, isobars in bar with the unit, quality bare.
    EXPECT_TRUE(texts.contains("0 °C")) << texts.join("|").toStdString();
    EXPECT_TRUE(texts.contains(compact(300.0 - 273.15) + " °C"));
    EXPECT_TRUE(texts.contains("3 bar"));
    EXPECT_TRUE(texts.contains("10 bar"));
    EXPECT_TRUE(texts.contains("0,5"));
    for (QCPItemText* t : labels) {
        // Each label sits inside the window it was measured in.
        const QPointF p = t->position->coords();
        EXPECT_TRUE(plot()->xAxis->range().contains(p.x()));
        EXPECT_TRUE(plot()->yAxis->range().contains(p.y()));
    }
    // An isobar's label sits near its end (90 % of the visible arc), its colour the family's.
    for (QCPItemText* t : labels)
        if (t->text() == "10 bar") {
            EXPECT_GT(t->position->coords().x(), 600);
            EXPECT_EQ(t->color().name(), "#2989ff");
        }

    opts.labels = false;
    w->plot_diagram(ph_diagram(), units(), opts);
    EXPECT_TRUE(Probe::texts_at(*w, 7).empty());
}

TEST_F(Drawing, PropertyCurvesBlueScalePaletteAndPressureLegend) {
    auto data = simple_diagram("prop_t", "T", "CP", false, false, {250, 400}, {1e3, 3e3});
    data.isolines.resize(2);
    data.isolines[0].value = 100000;
    data.isolines[1].value = 150000;
    auto units_bar = units();
    w->plot_diagram(data, units_bar, {});
    ASSERT_EQ(plot()->plottableCount(), 2);
    EXPECT_EQ(plot()->plottable(0)->pen().color().name(), "#9cc8ff");
    EXPECT_EQ(plot()->plottable(1)->pen().color().name(), "#1a2a6c");
    EXPECT_EQ(plot()->plottable(0)->name(), "p = 1 bar");
    EXPECT_EQ(plot()->plottable(1)->name(), "p = 1,5 bar");
    EXPECT_EQ(Probe::snap_curves(*w), 2u);

    units_bar.set("pressure", "kPa");
    w->plot_diagram(data, units_bar, {});
    EXPECT_EQ(plot()->plottable(0)->name(), "p = 100 kPa");

    // Five curves over three colours take them in turn.
    data = simple_diagram("prop_t", "T", "CP", false, false, {250, 400}, {1e3, 3e3});
    data.isolines.push_back(data.isolines[0]);
    PlotOptions opts;
    opts.colors = {QColor("#111111"), QColor("#222222"), QColor("#333333")};
    opts.legend_labels = {"a", "b", "c", "d", "e"};
    w->plot_diagram(data, units(), opts);
    const char* expected[] = {"#111111", "#222222", "#333333", "#111111", "#222222"};
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(plot()->plottable(i)->pen().color().name(), expected[i]);
    EXPECT_EQ(plot()->plottable(4)->name(), "e");

    opts.legend_labels = {"a"}; // fewer texts than curves is a caller error
    EXPECT_THROW(w->plot_diagram(data, units(), opts), std::out_of_range);
    EXPECT_FALSE(Probe::has_home(*w));
}

TEST_F(Drawing, StateMarkerIsReplacedNeverDuplicated) {
    // Before any diagram: nothing, no error.
    w->set_state_point(300e3, 1e6, "A");
    EXPECT_EQ(Probe::state_items(*w), 0u);

    w->plot_diagram(ph_diagram(), units(), {});
    Probe::settle();
    w->set_state_point(300e3, 1e6, "stanje");
    w->set_state_point(320e3, 2e6, "stanje 2");
    EXPECT_EQ(Probe::state_items(*w), 2u); // point and box of the second call only
    QCPCurve* marker = Probe::state_marker(*w);
    ASSERT_TRUE(marker);
    EXPECT_DOUBLE_EQ(marker->data()->at(0)->key, 320.0);  // kJ/kg
    EXPECT_DOUBLE_EQ(marker->data()->at(0)->value, 20.0); // bar
    w->set_state_point(320e3, 2e6);
    EXPECT_EQ(Probe::state_items(*w), 1u);

    // A removed marker is redrawn away even though nothing new is drawn.
    Probe::settle();
    QSignalSpy redraws(plot(), &QCustomPlot::afterReplot);
    w->set_state_point(std::nullopt, 2e6);
    EXPECT_EQ(Probe::state_items(*w), 0u);
    Probe::settle();
    EXPECT_GE(redraws.count(), 1);
    redraws.clear();
    w->set_state_point(std::nullopt, 2e6); // nothing removed, nothing to redraw
    Probe::settle();
    EXPECT_EQ(redraws.count(), 0);

    // The state of a diagram given in the options is part of the fitted view.
    PlotOptions opts;
    opts.state = std::pair{900e3, 1e6};
    opts.state_text = "daleko";
    w->plot_diagram(ph_diagram(), units(), opts);
    EXPECT_EQ(Probe::state_items(*w), 2u);
    EXPECT_GT(Probe::xrange(*w).second, 900.0);

    // A message has no axes for a marker.
    w->show_message("Nema dijagrama");
    w->set_state_point(300e3, 1e6, "x");
    EXPECT_EQ(Probe::state_items(*w), 0u);
}

TEST_F(Drawing, MarkedPointsAreJoinedOnlyWhenAsked) {
    PlotOptions opts;
    opts.points = {{250e3, 1e6, "1"}};
    opts.connect = true;
    w->plot_diagram(ph_diagram(), units(), opts);
    EXPECT_EQ(Probe::texts_at(*w, 9).size(), 1u);
    const int single = plot()->plottableCount();
    opts.points.push_back({450e3, 3e5, "2"});
    w->plot_diagram(ph_diagram(), units(), opts);
    EXPECT_EQ(plot()->plottableCount(), single + 1); // the dashed line joins them
    EXPECT_EQ(Probe::texts_at(*w, 9).size(), 2u);
}

TEST_F(Drawing, GenericChartTextsArrowsPointsAndLegend) {
    const ChartSpec chart = generic_chart();
    w->plot_generic(chart);
    EXPECT_TRUE(Probe::generic(*w));
    EXPECT_FALSE(Probe::snap(*w));
    EXPECT_EQ(Probe::texts_at(*w, 7).size(), 4u);  // a text on each curve
    EXPECT_EQ(Probe::texts_at(*w, 11).size(), 2u); // the point names
    EXPECT_EQ(plot()->legend->itemCount(), 1);
    EXPECT_EQ(Probe::xrange(*w), (std::pair{0.0, 20.0}));
    EXPECT_EQ(Probe::yrange(*w), (std::pair{0.0, 120.0}));

    // Reversed limits leave nothing visible: no curve texts.
    ChartSpec reversed = chart;
    reversed.xlim = std::pair{20.0, 0.0};
    w->plot_generic(reversed);
    EXPECT_TRUE(Probe::texts_at(*w, 7).empty());

    // Given y ticks are exactly the texts shown; curves of unequal length are refused.
    ChartSpec ticks = chart;
    ticks.yticks = {{20, "dvadeset"}, {80, "osamdeset"}};
    w->plot_generic(ticks);
    Probe::settle();
    EXPECT_EQ(plot()->yAxis->tickVectorLabels(), (QVector<QString>{"dvadeset", "osamdeset"}));
    ChartSpec bad;
    ChartSpec::Curve uneven;
    uneven.x = {1, 2, 3};
    uneven.y = {1, 2};
    bad.curves.push_back(uneven);
    EXPECT_THROW(w->plot_generic(bad), std::invalid_argument);

    // An empty chart: styled empty axes, no legend, a home view.
    w->plot_generic({});
    EXPECT_TRUE(Probe::has_home(*w));
    EXPECT_FALSE(plot()->legend->visible());
}

// The texts along the lines are placed in the final layout without a drawing of their own: a
// labelled diagram or chart is drawn once, by its queued redraw, with its texts.
TEST_F(Drawing, ALabelledDrawingIsDrawnOnce) {
    Probe::settle();
    QSignalSpy redraws(plot(), &QCustomPlot::afterReplot);
    w->plot_diagram(ph_diagram(), units(), {});
    EXPECT_FALSE(Probe::texts_at(*w, 7).empty());
    EXPECT_EQ(redraws.count(), 0);
    Probe::settle();
    EXPECT_EQ(redraws.count(), 1);

    redraws.clear();
    w->plot_generic(generic_chart());
    EXPECT_EQ(Probe::texts_at(*w, 7).size(), 4u);
    Probe::settle();
    EXPECT_EQ(redraws.count(), 1);
}

// One drawing leaks nothing into the next: log axes, legend, title, marker, home view.
TEST_F(Drawing, EachDrawingStartsFromAClearFigure) {
    PlotOptions opts;
    opts.title = "log";
    opts.family_names = {{"T", "T"}};
    opts.state = std::pair{300e3, 1e6};
    w->plot_diagram(simple_diagram("pv", "v", "P", true, true, {1e-3, 1}, {1e4, 1e7}), units(),
                    opts);
    EXPECT_EQ(plot()->yAxis->scaleType(), QCPAxis::stLogarithmic);
    EXPECT_EQ(plot()->plotLayout()->rowCount(), 2);

    w->plot_generic(generic_chart());
    EXPECT_EQ(plot()->xAxis->scaleType(), QCPAxis::stLinear);
    EXPECT_EQ(plot()->yAxis->scaleType(), QCPAxis::stLinear);
    EXPECT_EQ(plot()->legend->itemCount(), 1);
    EXPECT_EQ(Probe::state_items(*w), 0u);
    EXPECT_TRUE(Probe::generic(*w));

    w->show_message("Izaberite fluid");
    EXPECT_FALSE(w->has_plot());
    EXPECT_FALSE(Probe::has_home(*w));
    EXPECT_FALSE(Probe::generic(*w));
    EXPECT_FALSE(plot()->legend->visible());
    EXPECT_EQ(plot()->plotLayout()->rowCount(), 1);
    EXPECT_FALSE(w->copy_to_clipboard());

    w->plot_diagram(ph_diagram(), units(), {});
    EXPECT_TRUE(w->has_plot());
    EXPECT_EQ(plot()->xAxis->scaleType(), QCPAxis::stLinear);
    EXPECT_EQ(plot()->yAxis->scaleType(), QCPAxis::stLogarithmic);
    EXPECT_EQ(plot()->plotLayout()->rowCount(), 1);
    EXPECT_EQ(Probe::unit_text(*w), (std::pair<QString, QString>{"kJ/kg", "bar"}));
}

TEST_F(Drawing, MessageIsCentredAndWrapped) {
    w->show_message(QString("Za ovaj fluid dijagram nije dostupan jer kritična tačka nije poznata; "
                            "izaberite drugi fluid ili drugu vrstu dijagrama i pokušajte ponovo."));
    Probe::settle();
    QTemporaryDir dir;
    w->save(dir.filePath("m.png"));
    QImage image(dir.filePath("m.png"));
    ASSERT_FALSE(image.isNull());
    // Several lines of text around the middle, nothing at the top and bottom edges.
    int rows = 0;
    for (int y = 0; y < image.height(); ++y)
        if (ink(image, QRect(0, y, image.width(), 1)) > 0)
            ++rows;
    EXPECT_GT(rows, 2 * 2 * 14); // more than two lines of 11 pt text at 200 dpi
    EXPECT_EQ(ink(image, QRect(0, 0, image.width(), image.height() / 4)), 0);
    EXPECT_EQ(ink(image, QRect(0, image.height() * 3 / 4, image.width(), image.height() / 4)), 0);
}

TEST_F(Drawing, NewWidgetIsEmptyAndWhite) {
    PlotWidget fresh;
    EXPECT_FALSE(fresh.has_plot());
    QGuiApplication::clipboard()->setText("vorher");
    EXPECT_FALSE(fresh.copy_to_clipboard());
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "vorher");
    fresh.reset_view(); // nothing to restore
    QTemporaryDir dir;
    fresh.save(dir.filePath("empty.png"));
    QImage image(dir.filePath("empty.png"));
    ASSERT_FALSE(image.isNull());
    EXPECT_EQ(ink(image, image.rect()), 0);
    EXPECT_EQ(image.size(), QSize(1600, 1200)); // the 8 × 6 inch figure at 200 dpi
}

// A widget on a hidden tab draws and saves at its laid-out size (the report's chart).
TEST(PlotWidgetHidden, DrawsAndSavesWithoutBeingShown) {
    PlotWidget hidden;
    hidden.resize(500, 400);
    hidden.plot_diagram(ph_diagram(), units(), {});
    EXPECT_FALSE(Probe::texts_at(hidden, 7).empty()); // labels measured at the real size
    QTemporaryDir dir;
    hidden.save(dir.filePath("h.png"));
    QImage image(dir.filePath("h.png"));
    ASSERT_EQ(image.size(), QSize(1000, 800));
    EXPECT_GT(ink(image, scaled(Probe::plot(hidden)->axisRect()->rect(), 2.0)), 0.01);
}

TEST_F(Drawing, ClipboardGetsTheCanvasAt150Dpi) {
    w->plot_diagram(ph_diagram(), units(), {});
    Probe::settle();
    ASSERT_TRUE(w->copy_to_clipboard());
    const QImage image = QGuiApplication::clipboard()->image();
    EXPECT_EQ(image.size(), plot()->size() * 1.5);
}

TEST_F(Drawing, VectorFilesParseWithTheCanvasSize) {
    w->plot_diagram(ph_diagram(), units(), {});
    Probe::settle();
    QTemporaryDir dir;
    w->save(dir.filePath("d.SVG")); // the extension in any case
    QSvgRenderer svg(dir.filePath("d.SVG"));
    ASSERT_TRUE(svg.isValid());
    EXPECT_EQ(svg.viewBox().size(), plot()->size());

    w->save(dir.filePath("d.pdf"));
    QProcess info;
    info.start("pdfinfo", {dir.filePath("d.pdf")});
    ASSERT_TRUE(info.waitForFinished(20000));
    const QString out = QString::fromUtf8(info.readAllStandardOutput());
    ASSERT_EQ(info.exitCode(), 0) << out.toStdString();
    // w/100 × h/100 inches = 0.72 pt per logical pixel (the writer rounds to whole points).
    const QRegularExpressionMatch m =
        QRegularExpression(R"(Page size:\s+([\d.]+) x ([\d.]+) pts)").match(out);
    ASSERT_TRUE(m.hasMatch()) << out.toStdString();
    EXPECT_NEAR(m.captured(1).toDouble(), plot()->width() * 0.72, 1.0);
    EXPECT_NEAR(m.captured(2).toDouble(), plot()->height() * 0.72, 1.0);
}

TEST_F(Drawing, FailedSaveRaisesAndKeepsTheOldFile) {
    w->plot_diagram(ph_diagram(), units(), {});
    Probe::settle();
    QTemporaryDir dir;
    const QString path = dir.filePath("old.png");
    {
        QFile old(path);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("old picture");
    }
    auto content = [&] {
        QFile f(path);
        f.open(QIODevice::ReadOnly);
        return f.readAll();
    };
    // Unknown extension and a folder that does not exist.
    EXPECT_THROW(w->save(dir.filePath("old.bmp")), kelvaris::core::FileError);
    try {
        w->save(dir.filePath("missing/d.png"));
        ADD_FAILURE() << "no error";
    } catch (const kelvaris::core::FileError& e) {
        EXPECT_FALSE(e.reason.empty());
        EXPECT_EQ(e.path, dir.filePath("missing/d.png").toStdString());
    }
    // A disk that fills up mid-write: the old file survives whole.
    rlimit saved{};
    getrlimit(RLIMIT_FSIZE, &saved);
    auto previous = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = saved;
    small.rlim_cur = 4096;
    setrlimit(RLIMIT_FSIZE, &small);
    bool raised = false;
    try {
        w->save(path);
    } catch (const kelvaris::core::FileError&) {
        raised = true;
    }
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previous);
    EXPECT_TRUE(raised);
    EXPECT_EQ(content(), QByteArray("old picture"));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"old.png"}); // no leftovers
}

// The reason of the FileError of saving `path`, or "saved".
std::string save_failure(PlotWidget& widget, const QString& path) {
    try {
        widget.save(path);
    } catch (const kelvaris::core::FileError& e) {
        EXPECT_EQ(e.path, path.toStdString());
        return e.reason;
    }
    return "saved";
}

// An image is saved by the same path rules as a table export.
TEST_F(Drawing, SaveFollowsTheExportPathRules) {
    w->plot_diagram(ph_diagram(), units(), {});
    Probe::settle();
    QTemporaryDir dir;
    const QString real = dir.filePath("real.png");
    write_bytes(real, "old picture");
    // A link is written through and stays a link.
    ASSERT_TRUE(QFile::link(real, dir.filePath("link.png")));
    w->save(dir.filePath("link.png"));
    EXPECT_TRUE(QFileInfo(dir.filePath("link.png")).isSymLink());
    EXPECT_FALSE(QImage(real).isNull());
    // A loop of links and a folder are refused with the system's words, and nothing is left.
    ASSERT_TRUE(QFile::link(dir.filePath("b.png"), dir.filePath("a.png")));
    ASSERT_TRUE(QFile::link(dir.filePath("a.png"), dir.filePath("b.png")));
    ASSERT_TRUE(QDir(dir.path()).mkdir("folder.svg"));
    EXPECT_EQ(save_failure(*w, dir.filePath("a.png")), std::generic_category().message(ELOOP));
    EXPECT_EQ(save_failure(*w, dir.filePath("folder.svg")),
              std::generic_category().message(EISDIR));
    EXPECT_TRUE(QFileInfo(dir.filePath("a.png")).isSymLink());
    EXPECT_TRUE(QDir(dir.path()).entryList({"*.tmp"}, QDir::Files | QDir::Hidden).isEmpty());
}

TEST_F(Drawing, SaveOnAFullOrReadOnlyDiskGivesTheSystemsReason) {
    w->plot_diagram(ph_diagram(), units(), {});
    Probe::settle();
    for (const bool read_only : {false, true}) {
        SCOPED_TRACE(read_only ? "read-only" : "full");
        kelvaris::testing::ScratchMount disk(64);
        if (!disk.skip_reason().empty())
            GTEST_SKIP() << disk.skip_reason();
        for (const char* name : {"old.png", "old.svg", "old.pdf"})
            write_bytes(QString::fromStdString(disk.file(name)), "old picture");
        if (read_only)
            ASSERT_TRUE(disk.make_read_only());
        else
            disk.fill();
        const std::string expected = std::generic_category().message(read_only ? EROFS : ENOSPC);
        for (const char* name :
             {"old.png", "old.svg", "old.pdf", "new.png", "new.svg", "new.pdf"}) {
            SCOPED_TRACE(name);
            const QString path = QString::fromStdString(disk.file(name));
            EXPECT_EQ(save_failure(*w, path), expected);
            if (QString(name).startsWith("old")) {
                QFile f(path);
                ASSERT_TRUE(f.open(QIODevice::ReadOnly));
                EXPECT_EQ(f.readAll(), QByteArray("old picture"));
            }
        }
    }
}

// A disk with a little room left, less than a whole picture: the vector writers used to fill it
// and report success with a cut file. At every level the save fails with the system's reason,
// the old file keeps its bytes and no temporary file is left.
TEST_F(Drawing, SaveOnANearlyFullDiskFailsAtEveryLevel) {
    w->plot_diagram(ph_diagram(), units(), {});
    Probe::settle();
    QTemporaryDir roomy;
    for (const char* ext : {"svg", "pdf", "png"}) {
        SCOPED_TRACE(ext);
        const QString whole = roomy.filePath(QStringLiteral("whole.") + ext);
        w->save(whole);
        const qint64 size = QFileInfo(whole).size();
        RecordProperty(std::string(ext) + "_bytes", std::to_string(size));
        int levels = 0;
        // Levels that leave a page or more too little for the whole picture.
        for (const int free_kib : {2, 4, 8, 16, 32}) {
            if (free_kib * 1024 + 4096 >= size)
                continue;
            ++levels;
            SCOPED_TRACE(std::to_string(free_kib) + " KiB free");
            kelvaris::testing::ScratchMount disk(256);
            if (!disk.skip_reason().empty())
                GTEST_SKIP() << disk.skip_reason();
            const QString path = QString::fromStdString(disk.file(std::string("old.") + ext));
            write_bytes(path, "old picture");
            disk.fill(free_kib);
            EXPECT_EQ(save_failure(*w, path), std::generic_category().message(ENOSPC));
            QFile f(path);
            ASSERT_TRUE(f.open(QIODevice::ReadOnly));
            EXPECT_EQ(f.readAll(), QByteArray("old picture"));
            EXPECT_TRUE(QDir(QString::fromStdString(disk.path()))
                            .entryList({"*.tmp"}, QDir::Files | QDir::Hidden)
                            .isEmpty());
        }
        EXPECT_GE(levels, 3);
    }
}

// The layout loader makes the promoted class of a layout file, with the placeholder's name.
TEST(PlotWidgetLayout, LayoutFilesCreateIt) {
    QTemporaryDir dir;
    const QString path = dir.filePath("panel.ui");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(R"(<?xml version="1.0" encoding="UTF-8"?>
<ui version="4.0">
 <class>Panel</class>
 <widget class="QWidget" name="Panel">
  <layout class="QVBoxLayout" name="box">
   <item><widget class="PlotWidget" name="plotCmp"/></item>
  </layout>
 </widget>
 <customwidgets>
  <customwidget><class>PlotWidget</class><extends>QWidget</extends>
   <header>gui/plot_widget.h</header></customwidget>
 </customwidgets>
</ui>
)");
    file.close();
    QWidget panel;
    kelvaris::gui::load_ui_file(path, &panel,
                                {kelvaris::gui::custom_widget<PlotWidget>("PlotWidget")});
    auto* plot = kelvaris::gui::ui_child<PlotWidget>(&panel, u"plotCmp");
    ASSERT_TRUE(plot);
    EXPECT_EQ(plot->parentWidget(), &panel);
    EXPECT_FALSE(plot->has_plot());
}

// Caller errors are refused with an exception, never read out of bounds.
TEST_F(Drawing, MalformedRecordsAreRefused) {
    auto data = ph_diagram();
    data.x = "PHASE"; // no unit quantity
    EXPECT_THROW(w->plot_diagram(data, units(), {}), std::out_of_range);
    kelvaris::core::UnitChoice partial;
    partial.set("specific_energy", "kJ/kg");
    EXPECT_THROW(w->plot_diagram(ph_diagram(), partial, {}), std::out_of_range);
    data = ph_diagram();
    data.isolines[0].y.pop_back();
    EXPECT_THROW(w->plot_diagram(data, units(), {}), std::invalid_argument);
    EXPECT_FALSE(Probe::has_home(*w));
    // The widget still draws the next good record.
    w->plot_diagram(ph_diagram(), units(), {});
    EXPECT_TRUE(Probe::has_home(*w));
}

// The state box is anchored by its top left corner, so its lines start at its left edge too:
// a short first line over a long second one begins where the long one begins.
TEST_F(Drawing, StateBoxLinesAreLeftAligned) {
    w->plot_diagram(ph_diagram(), units(), {});
    w->set_state_point(400e3, 5e5, "MM\nWWWWWWWWWW");
    Probe::settle();
    QTemporaryDir dir;
    w->save(dir.filePath("s.png"), 100); // one image pixel per canvas pixel
    const QImage image(dir.filePath("s.png"));
    const auto boxes = Probe::texts_at(*w, 11);
    ASSERT_EQ(boxes.size(), 1u);
    const QRect box = static_cast<kelvaris::gui::RoundedTextItem*>(boxes[0])->lastBox().toRect();
    ASSERT_TRUE(image.rect().contains(box));
    // The leftmost text pixel (dark blue-grey, unlike the red edge) of each half of the box.
    auto first_ink = [&](int top, int bottom) {
        for (int x = box.left() + 2; x < box.right() - 2; ++x)
            for (int y = top; y <= bottom; ++y) {
                const QColor c(image.pixel(x, y));
                if (c.lightness() < 160 && c.red() < 150)
                    return x;
            }
        return -1;
    };
    const int middle = box.center().y();
    const int short_line = first_ink(box.top() + 2, middle - 1);
    const int long_line = first_ink(middle + 1, box.bottom() - 2);
    ASSERT_GT(short_line, 0);
    ASSERT_GT(long_line, 0);
    EXPECT_LE(std::abs(short_line - long_line), 3) << short_line << " vs " << long_line;
}

// The state box sits right of and below its point where there is room, and turns to the other
// side of the point at the plot area's right or lower edge; a zoom that takes the point out of
// view takes the box with it.
TEST_F(Drawing, StateBoxStaysInsideThePlotBesideItsPoint) {
    struct Case {
        const char* name;
        double h, p; // SI
        bool left, above;
    };
    const Case cases[] = {
        {"middle", 400e3, 5e5, false, false},
        {"right edge", 695e3, 5e5, true, false},
        {"lower edge", 400e3, 1.05e5, false, true},
        {"lower right corner", 695e3, 1.05e5, true, true},
        {"upper left corner", 155e3, 3.9e6, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        w->plot_diagram(ph_diagram(), units(), {});
        w->set_state_point(c.h, c.p, "T = 20 °C\np = 1,0132 bar\nh = 420,29 kJ/kg");
        const plot_text_test::TextLayout layout = plot_text_test::text_layout(*w, true);
        plot_text_test::expect_texts_apart(layout);
        ASSERT_TRUE(layout.state_box);
        const QRectF box = *layout.state_box;
        const QPointF point = layout.state_point;
        EXPECT_EQ(box.right() <= point.x(), c.left) << plot_text_test::describe(box);
        EXPECT_EQ(box.left() >= point.x(), !c.left) << plot_text_test::describe(box);
        EXPECT_EQ(box.bottom() <= point.y(), c.above) << plot_text_test::describe(box);
        EXPECT_EQ(box.top() >= point.y(), !c.above) << plot_text_test::describe(box);
    }

    // Out of view: the point is clipped away and no box is left pinned to the edge.
    w->plot_diagram(ph_diagram(), units(), {});
    w->set_state_point(695e3, 5e5, "daleko");
    plot()->xAxis->setRange(100, 400);
    const plot_text_test::TextLayout zoomed = plot_text_test::text_layout(*w, true);
    ASSERT_TRUE(zoomed.state_box);
    EXPECT_TRUE(zoomed.state_box->isNull()) << plot_text_test::describe(*zoomed.state_box);
}

// A point's name goes with its marker: a point out of view leaves no name beside the axes,
// where it would read like a tick text, on a generic chart and on a zoomed diagram alike.
TEST_F(Drawing, PointNamesAreShownOnlyWithTheirMarkers) {
    const auto drawn_names = [&](double z) {
        QStringList names;
        Probe::settle();
        EXPECT_TRUE(w->copy_to_clipboard());
        for (QCPItemText* t : Probe::texts_at(*w, z)) {
            const QRectF box = static_cast<kelvaris::gui::RoundedTextItem*>(t)->lastBox();
            if (!box.isNull())
                names << t->text();
        }
        names.sort();
        return names.join(u' ');
    };
    ChartSpec chart = generic_chart();
    chart.points = {{10, 60, "in"}, {10, -3, "below"}, {-0.3, 60, "left"}, {20.5, 130, "corner"}};
    chart.segments.clear();
    w->plot_generic(chart);
    EXPECT_EQ(drawn_names(11), "in");

    PlotOptions opts;
    opts.points = {{250e3, 1e6, "1"}, {450e3, 3e5, "2"}, {650e3, 2e5, "3"}};
    w->plot_diagram(ph_diagram(), units(), opts);
    EXPECT_EQ(drawn_names(9), "1 2 3");
    plot()->xAxis->setRange(300, 500); // kJ/kg: only the second is in view
    EXPECT_EQ(drawn_names(9), "2");
}

// A text whose place is taken by an earlier one moves along its line; one whose whole line lies
// under the legend is left out.
TEST_F(Drawing, LineTextsMoveAlongTheirLinesOrStayOut) {
    // Two isobars drawn over each other: both labels, apart.
    DiagramData twins = ph_diagram();
    twins.isolines.push_back(line("P", 3.1e5, 150e3, 700e3, 3e5, 3e5));
    w->plot_diagram(twins, units(), {});
    auto layout = plot_text_test::text_layout(*w, true);
    plot_text_test::expect_texts_apart(layout);
    QStringList texts;
    for (const auto& [text, box] : layout.labels)
        texts << text;
    EXPECT_TRUE(texts.contains("3 bar")) << texts.join("|").toStdString();
    EXPECT_TRUE(texts.contains("3,1 bar")) << texts.join("|").toStdString();

    // A chart with two coinciding curves and a short one in the legend's corner.
    ChartSpec chart = generic_chart();
    chart.curves.push_back(chart.curves[1]);
    chart.curves.back().text = "blizanac";
    ChartSpec::Curve hidden;
    hidden.x = {0.2, 0.6, 1.0};
    hidden.y = {118, 116, 114};
    hidden.text = "skriven";
    chart.curves.push_back(hidden);
    w->plot_generic(chart);
    layout = plot_text_test::text_layout(*w, false);
    plot_text_test::expect_texts_apart(layout);
    ASSERT_TRUE(layout.legend);
    texts.clear();
    for (const auto& [text, box] : layout.labels)
        texts << text;
    EXPECT_TRUE(texts.contains("10 °C")) << texts.join("|").toStdString();
    EXPECT_TRUE(texts.contains("blizanac")) << texts.join("|").toStdString();
    EXPECT_FALSE(texts.contains("skriven")) << texts.join("|").toStdString();
}

// Minor ticks and grid of a logarithmic axis sit at whole multiples of a power of ten, also on
// a range short enough for the major ticks to be evenly spaced.
TEST_F(Drawing, LogAxisMinorTicksAtWholeMultiplesOfPowersOfTen) {
    struct Case {
        const char* name;
        std::pair<double, double> range;
    };
    const Case cases[] = {
        {"three decades", {1e-3, 1}},
        {"less than a decade", {4, 32}},
        {"a decade and a half", {0.7, 20}},
    };
    w->plot_diagram(simple_diagram("pv", "v", "P", true, true, {1e-3, 1}, {1e4, 1e7}), units(), {});
    QCPAxis* axis = plot()->yAxis;
    ASSERT_EQ(axis->scaleType(), QCPAxis::stLogarithmic);
    ASSERT_TRUE(axis->subTicks());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QCPRange range(c.range.first, c.range.second);
        QVector<double> ticks, minor;
        QVector<QString> texts;
        axis->ticker()->generate(range, QLocale::c(), 'g', 6, ticks, &minor, &texts);
        ASSERT_FALSE(ticks.isEmpty());
        ASSERT_FALSE(minor.isEmpty());
        for (double v : minor) {
            const double mantissa = v / std::pow(10.0, std::floor(std::log10(v) + 1e-12));
            EXPECT_NEAR(mantissa, std::round(mantissa), 1e-9) << v;
            EXPECT_TRUE(range.contains(v)) << v;
            for (double t : ticks)
                EXPECT_GT(std::abs(t - v), 1e-9 * v) << v << " is a major tick";
        }
    }
}
