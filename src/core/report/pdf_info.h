#pragma once
// The document information of a finished PDF, written as an incremental update: Qt's PDF
// writer sets only the title and the creator, so the whole dictionary (with the author) is
// appended as a new object that the new trailer names.

#include <QByteArray>
#include <QDateTime>
#include <QString>

namespace kelvaris::core {

struct PdfInfo {
    QString title;
    QString author;
    QString creator;
    QString producer;
    QDateTime created;
};

// Appends the update to `pdf`, a complete file with a classic cross-reference table (as Qt
// writes it). Throws std::runtime_error when its trailer cannot be read.
void append_info_update(QByteArray& pdf, const PdfInfo& info);

} // namespace kelvaris::core
