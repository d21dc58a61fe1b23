/*
 * Checks how small inline markup is turned into runs of text, each with an optional font and
 * colour. Every case gives a markup string and the exact runs expected from read_markup, so text,
 * order and the way runs are divided all count. Line breaks stay inside a run as one character,
 * while a change of font or colour starts a new run.
 */
#include "core/report/markup.h"

#include <gtest/gtest.h>

#include <vector>

#include <ostream>

namespace kelvaris::core::report {
// GoogleTest finds this by argument-dependent lookup, so it has to stand in the namespace of
// MarkupRun; "-" shows a font or colour that is not set.
void PrintTo(const MarkupRun& run, std::ostream* os) {
    *os << '{' << run.text.toStdString() << " | " << run.font.value_or("-").toStdString() << " | "
        << (run.color ? run.color->name().toStdString() : "-") << '}';
}
} // namespace kelvaris::core::report

using kelvaris::core::report::MarkupRun;
using kelvaris::core::report::read_markup;

namespace {

// U+2028, the line separator, which every spelling of the br element becomes.
const QString kBreak(QChar(0x2028));

// Both values unset: the run keeps the font and colour of its paragraph.
MarkupRun plain(const QString& text) { return {text, std::nullopt, std::nullopt}; }

} // namespace

TEST(ReportMarkup, RecognisesOnlyItsElementsAndEntities) {
    const QColor grey = QColor::fromString(u"#6b7785");
    struct Case {
        QString markup;
        std::vector<MarkupRun> runs;
    };
    // References 269 and 273 become č and đ. Those to 0, to 55296 (0xD800, half of a surrogate
    // pair) and to a number beyond U+10FFFF name no usable character and stay as typed.
    const std::vector<Case> cases = {
        {"Tc = 373,946 °C<br/>pc = 220,640 bar",
         {plain("Tc = 373,946 °C" + kBreak + "pc = 220,640 bar")}},
        {"a<br>b<br />c<BR/>d", {plain("a" + kBreak + "b" + kBreak + "c" + kBreak + "d")}},
        {"h<br/><font name='DejaVuSans' color='#6b7785'>[kg/m³]</font>",
         {plain("h" + kBreak), {"[kg/m³]", QString("DejaVuSans"), grey}}},
        {"<font color=\"#6b7785\" name=\"X\">u</font>v", {{"u", QString("X"), grey}, plain("v")}},
        {"<font name='DejaVuSans-Bold'>a<font color='#6b7785'>b</font>c</font>",
         {{"a", QString("DejaVuSans-Bold"), std::nullopt},
          {"b", QString("DejaVuSans-Bold"), grey},
          {"c", QString("DejaVuSans-Bold"), std::nullopt}}},
        // A colour that is no colour keeps the paragraph's.
        {"<font color='blau'>x</font>", {plain("x")}},
        {"&amp; &lt; &gt; &quot; &#269;&#273;", {plain("& < > \" čđ")}},
        // Everything else is literal: lone markup characters, other tags and entities, broken
        // elements, a closing tag without its opening one.
        {"p < 5 & T > 3", {plain("p < 5 & T > 3")}},
        {"<b>bold</b> &nbsp; &#0; &#55296; &#99999999999; &#x41;",
         {plain("<b>bold</b> &nbsp; &#0; &#55296; &#99999999999; &#x41;")}},
        {"<font size='3'>a</font>", {plain("<font size='3'>a</font>")}},
        {"<font name='x>a", {plain("<font name='x>a")}},
        {"<fontname='x'>a", {plain("<fontname='x'>a")}},
        {"a</font>b<br", {plain("a</font>b<br")}},
        // An element left open runs to the end.
        {"<font color='#6b7785'>a", {{"a", std::nullopt, grey}}},
        {"line\none\ttab", {plain("line one tab")}},
        {"", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.markup.toStdString());
        EXPECT_EQ(read_markup(c.markup), c.runs);
    }
}
