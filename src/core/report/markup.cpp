/*
 * Turns marked-up text into runs that share one face and colour, in a single left-to-right pass.
 * At each "<" or "&" the reading loop offers the cursor position to the recognisers. One that
 * matches consumes its whole construct and moves the cursor; one that fails leaves cursor, stack
 * and runs untouched, so the character falls through as literal text. Font elements sit on a stack
 * whose top gives the look of whatever is appended next.
 */
#include "core/report/markup.h"

#include <QChar>

namespace kelvaris::core::report {

namespace {

constexpr QChar kLineBreak(0x2028);

// The look in force at one point of the text; an empty member means the paragraph's own face or
// colour.
struct Look {
    std::optional<QString> font;
    std::optional<QColor> color;
};

// Good for one read: the runs are moved out at the end, and the text is held by reference, so it
// must outlive the reader.
class Reader {
public:
    explicit Reader(const QString& text) : s_(text) {}

    std::vector<MarkupRun> read() {
        while (i_ < s_.size()) {
            const QChar c = s_[i_];
            if (c == u'<' && (line_break() || font_open() || font_close()))
                continue;
            if (c == u'&' && entity())
                continue;
            // Each control character becomes its own blank, so a carriage return followed by a
            // line feed gives two.
            literal(c == u'\n' || c == u'\r' || c == u'\t' ? QChar(u' ') : c);
            ++i_;
        }
        return std::move(runs_);
    }

private:
    const QString& s_;
    qsizetype i_ = 0;
    // Each entry is a complete look, already merged with its parent's, so closing an element is a
    // plain pop. Elements still open at the end of the text simply end with it.
    std::vector<Look> open_; // the font elements still open, innermost last
    std::vector<MarkupRun> runs_;

    Look look() const { return open_.empty() ? Look{} : open_.back(); }

    void literal(QChar c) { append(QString(c)); }

    // Extends the last run while the look is unchanged, so text read character by character still
    // ends up in one run. A font element that changes nothing therefore starts no new run.
    void append(const QString& text) {
        const Look now = look();
        if (!runs_.empty() && runs_.back().font == now.font && runs_.back().color == now.color)
            runs_.back().text += text;
        else
            runs_.push_back({text, now.font, now.color});
    }

    // `at` may equal the text's length, where the rest is empty and nothing matches, but must not
    // exceed it.
    bool starts_with(qsizetype at, QStringView word) const {
        return QStringView(s_).sliced(at).startsWith(word, Qt::CaseInsensitive);
    }
    qsizetype skip_blanks(qsizetype at) const {
        while (at < s_.size() && s_[at].isSpace())
            ++at;
        return at;
    }

    // "<br>", "<br/>", "<br />"
    bool line_break() {
        if (!starts_with(i_, u"<br"))
            return false;
        qsizetype at = skip_blanks(i_ + 3);
        if (at < s_.size() && s_[at] == u'/')
            ++at;
        if (at >= s_.size() || s_[at] != u'>')
            return false;
        append(QString(kLineBreak));
        i_ = at + 1;
        return true;
    }

    // <font name='…' color="…">, attributes in any order, each optional, no others.
    bool font_open() {
        if (!starts_with(i_, u"<font"))
            return false;
        qsizetype at = i_ + 5;
        // Starts from the enclosing look, so an attribute that is left out is inherited: a colour
        // set inside a bold face keeps that face.
        Look next = look();
        for (;;) {
            const qsizetype before = at;
            at = skip_blanks(at);
            if (at < s_.size() && s_[at] == u'>')
                break;
            // Requires at least one blank before each attribute. It also ends the loop when the
            // text runs out before the closing bracket.
            if (at == before)
                return false; // "<fontx", or an attribute glued to the previous one
            const bool is_name = starts_with(at, u"name");
            const bool is_color = !is_name && starts_with(at, u"color");
            if (!is_name && !is_color)
                return false;
            at = skip_blanks(at + (is_name ? 4 : 5));
            if (at >= s_.size() || s_[at] != u'=')
                return false;
            at = skip_blanks(at + 1);
            if (at >= s_.size() || (s_[at] != u'\'' && s_[at] != u'"'))
                return false;
            // The value runs to the next quote of the same kind, so a name in double quotes may
            // contain a single one.
            const qsizetype end = s_.indexOf(s_[at], at + 1);
            if (end < 0)
                return false;
            const QString value = s_.mid(at + 1, end - at - 1).trimmed();
            at = end + 1;
            if (is_name) {
                next.font = value;
            } else if (const QColor color = QColor::fromString(value); color.isValid()) {
                next.color = color;
            }
        }
        // Pushed even when no attribute was given, so that the matching closing tag has an entry
        // of its own to pop.
        open_.push_back(next);
        i_ = at + 1;
        return true;
    }

    bool font_close() {
        // With no element open, a closing tag is literal text, which also keeps the pop below from
        // running on an empty stack.
        if (open_.empty() || !starts_with(i_, u"</font"))
            return false;
        const qsizetype at = skip_blanks(i_ + 6);
        if (at >= s_.size() || s_[at] != u'>')
            return false;
        open_.pop_back();
        i_ = at + 1;
        return true;
    }

    bool entity() {
        static const std::pair<QStringView, QChar> named[] = {
            {u"&amp;", u'&'}, {u"&lt;", u'<'}, {u"&gt;", u'>'}, {u"&quot;", u'"'}};
        for (const auto& [word, ch] : named) {
            if (QStringView(s_).sliced(i_).startsWith(word)) {
                // The decoded character is appended and never scanned again: an escaped ampersand
                // followed by "lt;" shows as "&lt;", not as "<".
                literal(ch);
                i_ += word.size();
                return true;
            }
        }
        if (!QStringView(s_).sliced(i_).startsWith(u"&#"))
            return false;
        qsizetype at = i_ + 2;
        char32_t code = 0;
        // The bound admits at most eight digits, so the value stays below 100,000,000 and cannot
        // overflow 32 bits. A ninth digit stands where the semicolon is expected, and the whole
        // entity stays literal.
        while (at < s_.size() && s_[at].isDigit() && at - i_ < 10) {
            code = code * 10 + static_cast<char32_t>(s_[at].digitValue());
            ++at;
        }
        // Zero, surrogate halves and values above the Unicode range name no character. Number 8232
        // is U+2028 and so acts as a forced line break.
        const bool scalar = code > 0 && code <= 0x10FFFF && !(code >= 0xD800 && code <= 0xDFFF);
        if (at == i_ + 2 || at >= s_.size() || s_[at] != u';' || !scalar)
            return false;
        append(QString::fromUcs4(&code, 1));
        i_ = at + 1;
        return true;
    }
};

} // namespace

std::vector<MarkupRun> read_markup(const QString& markup) { return Reader(markup).read(); }

} // namespace kelvaris::core::report
