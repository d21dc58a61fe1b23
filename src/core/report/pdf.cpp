/*
 * Builds a report in memory and writes the finished PDF to its target in one go. The fonts are
 * loaded first, because the measurer that everything else relies on is made from them. The
 * sections then become a list of flow items, with all pictures read, which is paginated and
 * painted with a header and footer on each page. Document information is appended to the finished
 * bytes before they reach the file. Failures travel as exceptions, so a failed step skips the ones
 * after it, including the write.
 */
#include "core/report/pdf.h"

#include "core/errors.h"
#include "core/pending_file.h"
#include "core/report/pdf_info.h"
#include "core/units.h"

#include <QBuffer>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QFontDatabase>
#include <QImage>
#include <QImageReader>
#include <QPainter>
#include <QPdfWriter>

#include <algorithm>
#include <cmath>
#include <memory>

namespace kelvaris::core {

using report::FlowItem;
using report::FlowPtr;
using report::MM;
using report::Orientation;

// --- fonts --------------------------------------------------------------------------------------

namespace {

// A file that cannot be registered and one that yields no family end in the same error, which
// names the file. The returned name is the one that markup refers to, not the font's family name.
report::FontFace load_face(const QString& file, const char* name, bool bold) {
    const int id = QFontDatabase::addApplicationFont(file);
    const QStringList families =
        id < 0 ? QStringList() : QFontDatabase::applicationFontFamilies(id);
    if (families.isEmpty())
        throw ReportError("The report font could not be loaded: " + file.toStdString());
    // Both files register one family; the face is picked by weight. No fallback to other fonts,
    // so the document embeds only these two, and no hinting, so widths scale with the size.
    QFont font(families.first());
    font.setBold(bold);
    // Latin text needs no shaping; without it no ligature glyph ("ﬂ") hides the letters from
    // text search and copy.
    font.setStyleStrategy(QFont::StyleStrategy(QFont::NoFontMerging | QFont::PreferNoShaping));
    font.setHintingPreference(QFont::PreferNoHinting);
    return {QString::fromLatin1(name), font};
}

} // namespace

// Each face is checked on its own: if the bold file fails, the regular face stays and the next
// call tries only the bold one. Once both are loaded the folder is ignored, even if it differs
// from the first.
void ReportFonts::load(const QString& fonts_dir) {
    const QDir dir(fonts_dir);
    if (!regular_)
        regular_ = load_face(dir.filePath(QStringLiteral("DejaVuSans.ttf")), FONT, false);
    if (!bold_)
        bold_ = load_face(dir.filePath(QStringLiteral("DejaVuSans-Bold.ttf")), FONT_BOLD, true);
}

const report::FontFace& ReportFonts::regular() const {
    if (!regular_)
        throw ReportError("The report fonts are not loaded");
    return *regular_;
}

const report::FontFace& ReportFonts::bold() const {
    if (!bold_)
        throw ReportError("The report fonts are not loaded");
    return *bold_;
}

ReportFonts& report_fonts() {
    // Created on the first call and kept for the life of the process, so the references that
    // regular() and bold() hand out stay usable between reports.
    static ReportFonts fonts;
    return fonts;
}

void register_fonts(const QString& fonts_dir) { report_fonts().load(fonts_dir); }

// --- the flow -----------------------------------------------------------------------------------

namespace {

// Never returns an empty image. Callers depend on that, since they divide by the image's width or
// height.
std::shared_ptr<const QImage> read_image(const QString& path) {
    QImageReader reader(path);
    auto image = std::make_shared<QImage>(reader.read());
    if (image->isNull() || image->width() <= 0 || image->height() <= 0)
        throw FileError(path.toStdString(), reader.errorString().toStdString());
    return image;
}

bool is_file(const std::optional<QString>& path) {
    return path && !path->isEmpty() && QFileInfo(*path).isFile();
}

// The frame leaves 15 mm on either side, so this is about 180 mm on portrait A4 and 267 mm on
// landscape, in points.
double frame_width(Orientation o) { return report::page_template(o).frame.width(); }

// The report's sections as flow items, every picture read, before anything is laid out.
class FlowBuilder {
public:
    FlowBuilder(const ReportStyles& st, const report::Measurer& m) : st_(st), m_(m) {}

    // Call once per builder, as the items are moved out. Reading the pictures here makes an
    // unreadable one fail before any layout starts.
    std::vector<FlowItem> build(const ReportParams& params) {
        add(paragraph(st_.title, params.title));
        if (params.date && !params.date->isEmpty()) {
            add(paragraph(st_.p, *params.date));
            add(report::make_spacer(2 * MM));
        }
        for (const ReportSection& s : params.sections)
            std::visit([this](const auto& each) { section(each); }, s);
        return std::move(items_);
    }

private:
    const ReportStyles& st_;
    const report::Measurer& m_;
    std::vector<FlowItem> items_;
    // The orientation of the page that the next item lands on. It starts as portrait, like
    // paginate() by default, and must change together with each template item, or tables would be
    // built for the wrong frame width.
    Orientation orientation_ = Orientation::Portrait;

    double width() const { return frame_width(orientation_); }
    void add(FlowItem item) { items_.push_back(std::move(item)); }
    FlowPtr paragraph(const report::ParagraphStyle& style, const QString& text) const {
        return report::make_paragraph(m_, style, text);
    }

    void section(const ReportHeading& s) { add(paragraph(st_.h, s.text)); }
    void section(const ReportParagraph& s) { add(paragraph(st_.p, s.text)); }
    void section(const ReportKeyValue& s) { add(kv_table(s.rows, st_, width(), m_)); }
    void section(const ReportPageBreak&) { add(report::PageBreak{}); }

    // Ten columns still go on portrait and eleven switch to landscape. The orientation then holds
    // for everything that follows, until a table needs the other one.
    void section(const ReportTable& s) {
        const Orientation needed =
            s.headers.size() > 10 ? Orientation::Landscape : Orientation::Portrait;
        if (needed != orientation_) {
            // The template must come before the break, because it applies to the next page and the
            // break is what starts that page.
            add(report::NextTemplate{needed});
            add(report::PageBreak{});
            orientation_ = needed;
        }
        if (!s.heading.isEmpty())
            add(paragraph(st_.h, s.heading));
        // No table comes back as a null pointer, which must not enter the flow; a heading added
        // above stays.
        if (FlowPtr table = data_table(s, st_, width(), m_))
            add(table);
    }

    void section(const ReportImage& s) {
        if (!is_file(s.path))
            return;
        const auto image = read_image(s.path);
        // A width that is NaN, infinite, zero or negative falls back to 180 mm, and the next line
        // caps the result at the frame. On portrait, a request for 250 mm gives 180 mm and one for
        // 90 mm stays as it is.
        const double wanted = std::isfinite(s.width_mm) && s.width_mm > 0 ? s.width_mm : 180.0;
        const double w = std::min(wanted * MM, width());
        // The multiplication comes first, in floating point, so the two integer sizes are never
        // divided by each other. An image of 1200 by 800 pixels drawn 180 mm wide becomes 120 mm
        // tall.
        const double h = w * image->height() / image->width();
        FlowPtr picture = report::make_picture(image, QSizeF(w, h));
        // The heading and its picture form one group, so that a page break does not leave the
        // heading alone at the foot of a page.
        if (s.heading.isEmpty())
            add(picture);
        else
            add(report::make_keep_together({paragraph(st_.h, s.heading), picture}));
    }
};

// --- header and footer --------------------------------------------------------------------------

struct HeaderFooter {
    std::shared_ptr<const QImage> logo; // none: the project name instead
    double logo_ratio = 1.0;            // width ÷ height of the logo
    QString project, title, footer_left, page_label;
};

// Works on its own copy of the label, so the pattern in HeaderFooter keeps its placeholders for
// the next page.
QString page_label(QString label, int number, int total) {
    // Literal placeholders: a "%1" in a translation must stay as written.
    label.replace(QStringLiteral("{0}"), compact(static_cast<double>(number), 10));
    label.replace(QStringLiteral("{1}"), compact(static_cast<double>(total), 10));
    return label;
}

// Paints outside the flow's frame, in points measured down from the page's top edge. The header
// rule lies at 14.5 mm, above the frame's start at 21 mm; moving either one means checking the
// other.
void decorate(const HeaderFooter& hf, const report::Canvas& canvas,
              const report::PageTemplate& page, int number, int total) {
    const report::Measurer& m = canvas.measurer();
    const double w = page.page.width(), h = page.page.height();
    const double right = w - MARGIN;
    const double header_base = 12 * MM; // from the top edge
    if (hf.logo) {
        // The box is 7 mm tall, from 6 mm to 13 mm below the page's top, and its width follows the
        // logo's ratio: a logo three times as wide as tall takes 21 mm.
        const QRectF box(MARGIN, header_base - 6 * MM, 7 * MM * hf.logo_ratio, 7 * MM);
        canvas.painter().drawImage(canvas.device(box), *hf.logo);
    } else {
        canvas.text(QPointF(MARGIN, header_base), hf.project, m.font(true, 11), COLOR_TITLE);
    }
    const QFont small = m.font(false, 8);
    // Right-aligned by measuring the text in the font it is painted with and starting that far
    // left of the margin. There is no wrapping or clipping, so a long title grows towards the
    // logo.
    canvas.text(QPointF(right - m.width(hf.title, small), header_base - 1 * MM), hf.title, small,
                COLOR_MUTED);
    canvas.rule(MARGIN, right, header_base + 2.5 * MM, 0.6, COLOR_GRID);
    canvas.rule(MARGIN, right, h - (MARGIN - 4 * MM), 0.6, COLOR_GRID);
    // The footer text's baseline sits 4 mm below the footer rule.
    const double footer_base = h - (MARGIN - 8 * MM);
    canvas.text(QPointF(MARGIN, footer_base), hf.footer_left, small, COLOR_MUTED);
    const QString label = page_label(hf.page_label, number, total);
    canvas.text(QPointF(right - m.width(label, small), footer_base), label, small, COLOR_MUTED);
}

// --- output -------------------------------------------------------------------------------------

void write_whole(const QString& path, const QByteArray& data) {
    PendingFile file(path.toStdString());
    // The size is passed explicitly because PDF data may contain zero bytes, where a plain C
    // string would end.
    file.write(std::string_view(data.constData(), static_cast<std::size_t>(data.size())));
    file.commit();
}

} // namespace

ReportResult build_report(const ReportParams& params) {
    register_fonts(params.fonts_dir);
    const ReportFonts& fonts = report_fonts();
    const ReportStyles st = styles();
    const std::string path = params.path.toStdString();

    HeaderFooter hf{nullptr,
                    1.0,
                    params.project,
                    params.title,
                    params.footer_left,
                    params.page_label.value_or(QStringLiteral("{0} / {1}"))};
    if (is_file(params.logo)) {
        hf.logo = read_image(*params.logo);
        hf.logo_ratio = static_cast<double>(hf.logo->width()) / hf.logo->height();
    }

    // Built in memory: a writer on the file itself would empty it before anything is drawn.
    QBuffer buffer;
    if (!buffer.open(QIODevice::WriteOnly))
        throw FileError(path, buffer.errorString().toStdString());
    // The writer paints into the buffer without owning it, so the buffer is declared first and
    // outlives it.
    QPdfWriter writer(&buffer);
    // Must come before anything is measured: lengths are converted at 1200 / 72, about 16.67
    // device units per point.
    writer.setResolution(1200);
    writer.setTitle(params.title);
    writer.setCreator(params.project);
    const report::Measurer measurer(writer, fonts.regular(), fonts.bold());

    const std::vector<FlowItem> items = FlowBuilder(st, measurer).build(params);
    const std::vector<report::Page> pages = report::paginate(items);
    report::render(
        writer, measurer, pages,
        [&hf](const report::Canvas& canvas, const report::PageTemplate& page, int number,
              int total) { decorate(hf, canvas, page, number, total); },
        path);
    // By now render() has ended the writer, so the buffer holds the complete document.
    buffer.close();

    // Taken over, not shared: the information update appends to it.
    QByteArray pdf = std::move(buffer.buffer());
    append_info_update(pdf, {params.title, params.author, params.project,
                             QStringLiteral("Qt ") + QString::fromLatin1(qVersion()),
                             QDateTime::currentDateTime()});
    write_whole(params.path, pdf);
    // Reached only after the file is committed; failures have left as exceptions before this
    // point.
    return {true, params.path};
}

} // namespace kelvaris::core
