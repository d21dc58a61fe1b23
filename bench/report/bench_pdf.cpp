// A fluid report with the 5001-row property table and a diagram picture: pages per second and
// peak memory, and the time as a ratio to painting the same cell texts straight onto the same
// number of PDF pages (no measuring, no layout, no header rows, no document information).
#include "core/report/pdf.h"
#include "core/units.h"

#include "../bench_app.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <cmath>
#include <ctime>
#include <fstream>
#include <string>

namespace {

namespace core = kelvaris::core;

// Processor time: on a shared machine the wall clock also counts the others.
template <class F> double cpu_seconds(F&& body) {
    const std::clock_t start = std::clock();
    body();
    return static_cast<double>(std::clock() - start) / CLOCKS_PER_SEC;
}

double rss_mb() { // resident now, from /proc
    std::ifstream statm("/proc/self/statm");
    long pages_total = 0, resident = 0;
    statm >> pages_total >> resident;
    return static_cast<double>(resident) * 4096.0 / (1024 * 1024);
}

double peak_rss_mb() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0; // kilobytes on Linux
}

core::ReportTable property_table() {
    core::ReportTable t;
    t.heading = QStringLiteral("Izobara p = 1 bar");
    t.headers = {"T", "ρ", "v", "h", "s", "cp", "μ", "λ", "Faza"};
    t.units = {"°C", "kg/m³", "m³/kg", "kJ/kg", "kJ/(kg·K)", "kJ/(kg·K)", "Pa·s", "W/(m·K)", ""};
    t.text_cols = {8};
    for (int r = 0; r <= 5000; ++r) {
        const double T = r * 0.1;
        t.rows.push_back({core::number_cell(T), core::number_cell(998.2 - T),
                          core::number_cell(1 / (998.2 - T)), core::number_cell(4.18 * T),
                          core::number_cell(0.0151 * T), core::number_cell(4.18 + T * 1e-4),
                          core::number_cell(1.0016e-3 / (1 + T)), core::number_cell(0.6 + T * 1e-4),
                          core::text_cell(T < 100 ? "tečnost" : "pregrijana para")});
    }
    return t;
}

// A picture of the size the diagram tab saves at 200 dpi.
QString diagram_png(const QString& dir) {
    QImage image(1600, 1100, QImage::Format_ARGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    for (int i = 0; i < 40; ++i) {
        p.setPen(QPen(QColor::fromHsv(i * 9, 200, 200), 3));
        p.drawLine(QPointF(100, 1000 - i * 20), QPointF(1500, 100 + i * 15));
    }
    p.end();
    QString path = QDir(dir).filePath("diagram.png");
    image.save(path, "PNG");
    return path;
}

core::ReportParams fluid_report(const QString& dir) {
    core::ReportParams p;
    p.path = QDir(dir).filePath("report.pdf");
    p.fonts_dir = QCoreApplication::applicationDirPath() + "/../bin/resources/fonts";
    p.project = "Kelvaris";
    p.title = "Svojstva fluida — Voda";
    p.author = "Kelvaris tim";
    p.footer_left = "Kelvaris 1.0.0 · CoolProp 8.0.0";
    p.page_label = "Strana {0} od {1}";
    p.date = "Datum: 05.03.2026.";
    p.sections = {core::ReportHeading{"Podaci o fluidu"},
                  core::ReportKeyValue{{{"Fluid", core::text_cell("Voda")}}},
                  core::ReportPageBreak{},
                  property_table(),
                  core::ReportPageBreak{},
                  core::ReportImage{diagram_png(dir), 180, "p–h dijagram"}};
    return p;
}

// The baseline: every cell text drawn at a fixed position, `pages` pages, into a buffer.
void raw_paint(const core::ReportTable& t, int pages) {
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter writer(&buffer);
    writer.setResolution(1200);
    writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF()));
    QPainter painter(&writer);
    const core::ReportFonts& fonts = core::report_fonts();
    QFont font = fonts.regular().font;
    font.setPointSizeF(7);
    painter.setFont(font);
    const double k = 1200.0 / 72;
    const std::size_t per_page = t.rows.size() / static_cast<std::size_t>(pages) + 1;
    for (std::size_t r = 0; r < t.rows.size(); ++r) {
        if (r > 0 && r % per_page == 0)
            writer.newPage();
        const double y = (60 + static_cast<double>(r % per_page) * 12) * k;
        for (std::size_t c = 0; c < t.rows[r].size(); ++c)
            painter.drawText(QPointF((45 + 56.0 * static_cast<double>(c)) * k, y),
                             core::fmt(t.rows[r][c]));
    }
    painter.end();
}

void BM_Report5000RowsAndDiagram(benchmark::State& st) {
    kelvaris::bench::gui_application();
    QTemporaryDir dir;
    const core::ReportParams params = fluid_report(dir.path());
    core::register_fonts(params.fonts_dir);
    const double rss_before = rss_mb();
    core::build_report(params); // warm: fonts, glyph caches
    const int pages = [&] {
        QFile f(params.path);
        f.open(QIODevice::ReadOnly);
        const QString pdf = QString::fromLatin1(f.readAll());
        return static_cast<int>(pdf.count(QRegularExpression(R"(/Type\s*/Page\b)")));
    }();
    const core::ReportTable& table = std::get<core::ReportTable>(params.sections[3]);
    double report_s = 0, raw_s = 0;
    int n = 0;
    for (auto _ : st) {
        report_s += cpu_seconds([&] { core::build_report(params); });
        raw_s += cpu_seconds([&] { raw_paint(table, pages); });
        ++n;
    }
    st.counters["pages"] = pages;
    st.counters["pages_per_s"] = n ? pages * n / report_s : 0;
    st.counters["ratio_to_raw_paint"] = raw_s > 0 ? report_s / raw_s : 0;
    st.counters["rss_before_MB"] = rss_before;
    st.counters["peak_rss_MB"] = peak_rss_mb();
}
BENCHMARK(BM_Report5000RowsAndDiagram)->Unit(benchmark::kMillisecond)->Iterations(3);

// A paragraph of 200,000 letters without a blank, which the layout breaks between characters,
// as a ratio to the same letters in words of ten: about 1 when the breaking is linear (it was
// quadratic, 71 s for this text).
void BM_ReportTextWithoutABreak(benchmark::State& st) {
    kelvaris::bench::gui_application();
    QTemporaryDir dir;
    core::ReportParams unbroken = fluid_report(dir.path());
    QString letters, words;
    for (int i = 0; i < 200000; ++i) {
        letters += QChar(u'a' + i % 26);
        words += QChar(u'a' + i % 26);
        if (i % 10 == 9)
            words += u' ';
    }
    unbroken.sections = {core::ReportParagraph{letters}};
    core::ReportParams in_words = unbroken;
    in_words.sections = {core::ReportParagraph{words}};
    core::register_fonts(unbroken.fonts_dir);
    core::build_report(in_words); // warm: fonts, glyph caches
    double unbroken_s = 0, words_s = 0;
    for (auto _ : st) {
        unbroken_s += cpu_seconds([&] { core::build_report(unbroken); });
        words_s += cpu_seconds([&] { core::build_report(in_words); });
    }
    st.counters["ratio_to_words"] = words_s > 0 ? unbroken_s / words_s : 0;
}
BENCHMARK(BM_ReportTextWithoutABreak)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
