#pragma once
// The small inline markup of report paragraphs: line breaks and a font element that sets the
// face and the colour of what it encloses. Everything else is literal text, so a lone "<" or
// "&" in a window text shows as written instead of breaking the paragraph.

#include <QColor>
#include <QString>

#include <optional>
#include <vector>

namespace kelvaris::core::report {

// A stretch of text in one face and colour. A forced line break is U+2028 inside `text`.
struct MarkupRun {
    QString text;
    std::optional<QString> font; // the font element's name; none: the paragraph's own face
    std::optional<QColor> color; // none: the paragraph's own colour
    bool operator==(const MarkupRun&) const = default;
};

// Recognises only "<br/>" ("<br>", "<br />"), "<font name=… color=…>…</font>" (quotes single
// or double, either attribute optional) and the entities &amp; &lt; &gt; &quot; &#N;. A
// colour that is not "#rrggbb" or a known name leaves the colour as it was. Line feeds,
// carriage returns and tabs read as blanks. Adjacent runs of the same look are merged.
std::vector<MarkupRun> read_markup(const QString& markup);

} // namespace kelvaris::core::report
