/*
 * Appends a new information object, a cross-reference section with one entry and a new trailer to
 * the bytes of a finished PDF, leaving the existing content as it is. The old trailer supplies the
 * /Root reference and the next object number, and the last startxref the offset for /Prev. New
 * offsets are read from the growing buffer, so each must be taken just before its part is
 * appended.
 */
#include "core/report/pdf_info.h"

#include <QRegularExpression>

#include <charconv>
#include <stdexcept>

namespace kelvaris::core {

namespace {

// Integers of the file's syntax (offsets, object numbers, hex digits), independent of the locale.
QByteArray digits(long long value, int width = 0, int base = 10) {
    char buffer[32];
    const auto end = std::to_chars(buffer, buffer + sizeof buffer, value, base).ptr;
    return QByteArray(buffer, end - buffer).toUpper().rightJustified(width, '0');
}

// A text string as UTF-16BE with its byte-order mark: any character, no escaping.
QByteArray text_string(const QString& text) {
    QByteArray hex = "<FEFF";
    for (const QChar c : text)
        hex += digits(c.unicode(), 4, 16);
    return hex + '>';
}

// "D:YYYYMMDDHHmmSS+HH'mm'"
QByteArray date_string(const QDateTime& when) {
    // An offset of -12600 s becomes -210 minutes; the sign is split off first, so the division
    // yields -03'30'.
    const int offset = when.offsetFromUtc() / 60;
    const char sign = offset < 0 ? '-' : '+';
    const int minutes = offset < 0 ? -offset : offset;
    return "(D:" + when.toString(QStringLiteral("yyyyMMddHHmmss")).toLatin1() + sign +
           digits(minutes / 60, 2) + '\'' + digits(minutes % 60, 2) + "')";
}

// Latin-1 maps one byte to one character, so binary bytes do not disturb the search; without a
// match the result is empty.
QByteArray last_match(const QByteArray& data, const QRegularExpression& re, int group) {
    QByteArray found;
    auto it = re.globalMatch(QString::fromLatin1(data));
    while (it.hasNext())
        found = it.next().captured(group).toLatin1();
    return found;
}

} // namespace

void append_info_update(QByteArray& pdf, const PdfInfo& info) {
    // Only the end of the file matters: the last trailer and the last startxref.
    const QByteArray tail = pdf.right(4096);
    const QByteArray prev = last_match(tail, QRegularExpression(R"(startxref\s+(\d+)\s+%%EOF)"), 1);
    const qsizetype trailer_at = tail.lastIndexOf("trailer");
    if (prev.isEmpty() || trailer_at < 0)
        throw std::runtime_error("PDF without a readable trailer");
    const QByteArray trailer = tail.mid(trailer_at);
    const QByteArray size = last_match(trailer, QRegularExpression(R"(/Size\s+(\d+))"), 1);
    const QByteArray root =
        last_match(trailer, QRegularExpression(R"(/Root\s+(\d+\s+\d+\s+R))"), 1);
    if (size.isEmpty() || root.isEmpty())
        throw std::runtime_error("PDF trailer without /Size or /Root");

    const QByteArray& object = size; // the next free object number
    if (!pdf.endsWith('\n'))
        pdf += '\n';
    const qsizetype object_at = pdf.size();
    pdf += object + " 0 obj\n<<\n";
    pdf += "/Title " + text_string(info.title) + '\n';
    pdf += "/Author " + text_string(info.author) + '\n';
    pdf += "/Creator " + text_string(info.creator) + '\n';
    pdf += "/Producer " + text_string(info.producer) + '\n';
    pdf += "/CreationDate " + date_string(info.created) + '\n';
    pdf += ">>\nendobj\n";
    const qsizetype xref_at = pdf.size();
    pdf += "xref\n" + object + " 1\n";
    // A cross-reference entry is exactly 20 bytes: ten digits of offset, then ten bytes for
    // generation, type and line end.
    pdf += digits(object_at, 10) + " 00000 n \n";
    // The added object takes the number in /Size, so the new /Size is one higher: 12 gives object
    // 12 and /Size 13.
    pdf += "trailer\n<<\n/Size " + digits(object.toLongLong() + 1) + "\n/Root " + root +
           "\n/Info " + object + " 0 R\n/Prev " + prev + "\n>>\nstartxref\n" + digits(xref_at) +
           "\n%%EOF\n";
}

} // namespace kelvaris::core
