// Paragraphs with a word wider than the frame, laid out and painted by the real engine and read
// back with poppler's readers: the word breaks between characters on lines that fill the frame
// and never leave it, every character once and in order, on pages of either width.
#include "testing.h"

#include "core/report/layout.h"

#include <QPdfWriter>
#include <QTemporaryDir>

#include <algorithm>

using namespace kelvaris;
namespace report = core::report;

namespace {

// A word of `n` letters in a running pattern, so that a lost or doubled piece shows.
QString long_word(int n) {
    QString word;
    word.reserve(n);
    for (int i = 0; i < n; ++i)
        word += QChar(u'a' + i % 26);
    return word;
}

// Every word of every page, with the page's frame.
struct PageWords {
    std::vector<test::Word> words;
    QRectF frame; // [pt]
};

std::vector<PageWords> read_pages(const QString& pdf, const std::vector<report::Page>& pages) {
    std::vector<PageWords> out;
    for (std::size_t i = 0; i < pages.size(); ++i)
        out.push_back({test::words(pdf, static_cast<int>(i) + 1),
                       report::page_template(pages[i].orientation).frame});
    return out;
}

} // namespace

// The first page portrait, the rest landscape: the paragraph's tail is laid out again at the
// wider frame when it moves on.
TEST(ReportParagraphs, WordWiderThanTheFrameBreaksBetweenCharactersOnPagesOfEitherWidth) {
    QTemporaryDir dir;
    const QString pdf = dir.filePath("word.pdf");
    core::register_fonts(QStringLiteral(KELVARIS_FONTS_DIR));
    QPdfWriter writer(pdf);
    writer.setResolution(1200);
    const report::Measurer m(writer, core::report_fonts().regular(), core::report_fonts().bold());
    report::ParagraphStyle style;
    style.size = 9;
    style.leading = 12;
    style.color = Qt::black;

    const QString word = long_word(30000);
    const std::vector<report::Page> pages =
        report::paginate({report::NextTemplate{report::Orientation::Landscape},
                          report::make_paragraph(m, style, "Uvod " + word + " kraj")});
    report::render(
        writer, m, pages, [](const report::Canvas&, const report::PageTemplate&, int, int) {},
        pdf.toStdString());
    ASSERT_GE(pages.size(), 3u);
    EXPECT_EQ(pages[0].orientation, report::Orientation::Portrait);
    EXPECT_EQ(pages[1].orientation, report::Orientation::Landscape);

    QString read;
    std::vector<double> fill; // of each piece of the word: its width over the frame's
    std::size_t portrait_letters = 0, landscape_letters = 0;
    for (const PageWords& page : read_pages(pdf, pages)) {
        const bool wide = page.frame.width() > 600;
        for (const test::Word& w : page.words) {
            SCOPED_TRACE(w.text.left(20).toStdString());
            // Inside the frame, a rounding hair aside.
            EXPECT_GE(w.box.left(), page.frame.left() - 0.5);
            EXPECT_LE(w.box.right(), page.frame.right() + 0.5);
            if (w.text == u"Uvod" || w.text == u"kraj")
                continue;
            read += w.text;
            fill.push_back(w.box.width() / page.frame.width());
            std::size_t& letters = wide ? landscape_letters : portrait_letters;
            letters = std::max<std::size_t>(letters, static_cast<std::size_t>(w.text.size()));
        }
    }
    EXPECT_EQ(read, word);
    // Every piece but the last fills its line to within a letter or two.
    ASSERT_GT(fill.size(), 2u);
    EXPECT_GT(*std::min_element(fill.begin(), fill.end() - 1), 0.97);
    // The landscape frame takes about 757 / 510 of the portrait line.
    EXPECT_GT(landscape_letters, portrait_letters * 14 / 10);
}

// The case that took 71 s: a report paragraph of 200,000 characters without a break, whole and
// in order on its pages.
TEST(ReportParagraphs, LongTextWithoutABreakIsWholeOnItsPages) {
    QTemporaryDir dir;
    core::ReportParams p = test::request(dir.filePath("long.pdf"));
    const QString word = long_word(200000);
    p.sections = {core::ReportParagraph{word}};
    core::build_report(p);
    const QStringList pages = test::page_texts(p.path);
    EXPECT_GT(pages.size(), 30);
    QString read;
    for (const QString& page : pages) {
        // The header and footer lines are the only ones with blanks.
        for (const QString& line : page.split(u'\n')) {
            const QString t = line.trimmed();
            if (!t.isEmpty() && !t.contains(u' '))
                read += t;
        }
    }
    EXPECT_EQ(read, word);
}
