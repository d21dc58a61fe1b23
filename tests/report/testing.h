#pragma once
// Helpers of the report tests: requests with the program's fonts, and the PDF read back by
// poppler's command-line readers.

#include "core/report/pdf.h"

#include <QColor>
#include <QImage>
#include <QProcess>
#include <QRectF>
#include <QRegularExpression>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

// Readable failures for texts.
inline void PrintTo(const QString& text, std::ostream* os) {
    *os << '"' << text.toStdString() << '"';
}
inline void PrintTo(const QStringList& texts, std::ostream* os) {
    *os << '{' << texts.join(" | ").toStdString() << '}';
}

namespace kelvaris::test {

inline core::ReportParams request(const QString& path) {
    core::ReportParams p;
    p.path = path;
    p.fonts_dir = QStringLiteral(KELVARIS_FONTS_DIR);
    p.project = QStringLiteral("Kelvaris");
    p.title = QStringLiteral("Svojstva fluida — Voda");
    p.author = QStringLiteral("Kelvaris tim");
    p.footer_left = QStringLiteral("Kelvaris 1.0.0 · CoolProp 8.0.0");
    p.page_label = QStringLiteral("Strana {0} od {1}");
    p.date = QStringLiteral("Datum: 05.03.2026.");
    return p;
}

// Standard output of a poppler tool; the test fails when it does not run cleanly.
inline QString poppler(const QString& tool, const QStringList& args) {
    QProcess p;
    p.start(tool, args);
    if (!p.waitForFinished(60000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        ADD_FAILURE() << tool.toStdString()
                      << " failed: " << QString::fromUtf8(p.readAllStandardError()).toStdString();
        return {};
    }
    return QString::fromUtf8(p.readAllStandardOutput());
}

// The text of each page, in order ("pdftotext -layout").
inline QStringList page_texts(const QString& pdf) {
    QStringList pages = poppler("pdftotext", {"-layout", pdf, "-"}).split(QChar(u'\f'));
    if (!pages.isEmpty() && pages.back().trimmed().isEmpty())
        pages.removeLast();
    return pages;
}

// "pdfinfo" value of `key` ("Title", "Pages", "Page    3 size", ...).
inline QString info(const QString& pdf, const QString& key, int last_page = 0) {
    QStringList args;
    if (last_page > 0)
        args << "-f"
             << "1"
             << "-l" << QString::fromStdString(std::to_string(last_page));
    args << pdf;
    for (const QString& line : poppler("pdfinfo", args).split(u'\n')) {
        if (line.startsWith(key + u':'))
            return line.mid(key.size() + 1).trimmed();
    }
    return {};
}

// Page sizes as "595 x 842 pts (A4)" per page.
inline QStringList page_sizes(const QString& pdf, int pages) {
    QStringList sizes;
    for (int i = 1; i <= pages; ++i) {
        const QString n = QString::fromStdString(std::to_string(i));
        sizes << info(pdf, QStringLiteral("Page %1 size").arg(n, 4), pages);
    }
    return sizes;
}

inline bool portrait(const QString& size) { return size.startsWith(u"595 x 842"); }
inline bool landscape(const QString& size) { return size.startsWith(u"842 x 595"); }

// A word of a page with its box in points from the page's top-left corner.
struct Word {
    QString text;
    QRectF box;
};

// The words of page `page` (from 1), in reading order ("pdftotext -bbox").
inline std::vector<Word> words(const QString& pdf, int page) {
    const QString n = QString::fromStdString(std::to_string(page));
    const QString html = poppler("pdftotext", {"-bbox", "-f", n, "-l", n, pdf, "-"});
    static const QRegularExpression re(
        R"re(<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">([^<]*)</word>)re");
    std::vector<Word> out;
    for (auto it = re.globalMatch(html); it.hasNext();) {
        const auto m = it.next();
        const QPointF a(m.captured(1).toDouble(), m.captured(2).toDouble());
        const QPointF b(m.captured(3).toDouble(), m.captured(4).toDouble());
        QString text = m.captured(5);
        text.replace("&amp;", "&")
            .replace("&lt;", "<")
            .replace("&gt;", ">")
            .replace("&quot;", "\"");
        out.push_back({text, QRectF(a, b)});
    }
    return out;
}

inline const Word* find_word(const std::vector<Word>& ws, const QString& text) {
    for (const Word& w : ws) {
        if (w.text == text)
            return &w;
    }
    return nullptr;
}
// The word found points into `ws`, which must outlive it.
const Word* find_word(std::vector<Word>&& ws, const QString& text) = delete;

// Page `page` (from 1) as an image at `dpi`.
inline QImage raster(const QString& pdf, int page, int dpi, const QString& dir) {
    const QString n = QString::fromStdString(std::to_string(page));
    const QString base = dir + "/page";
    poppler("pdftoppm", {"-png", "-r", QString::fromStdString(std::to_string(dpi)), "-f", n, "-l",
                         n, "-singlefile", pdf, base});
    return QImage(base + ".png");
}

// The bounding box of the pixels near `color`, in the image's pixels; null when none.
inline QRect box_of(const QImage& image, const QColor& color, int tolerance = 40) {
    QRect box;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            if (std::abs(c.red() - color.red()) + std::abs(c.green() - color.green()) +
                    std::abs(c.blue() - color.blue()) <=
                tolerance)
                box |= QRect(x, y, 1, 1);
        }
    }
    return box;
}

// A solid image of `w` × `h` pixels saved as PNG in `dir`.
inline QString solid_png(const QString& dir, const QString& name, int w, int h,
                         const QColor& color) {
    QImage image(w, h, QImage::Format_ARGB32);
    image.fill(color);
    QString path = dir + u'/' + name;
    image.save(path, "PNG");
    return path;
}

} // namespace kelvaris::test
