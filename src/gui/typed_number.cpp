#include "gui/typed_number.h"

#include <QLocale>
#include <QRegularExpression>

#include <cmath>

namespace kelvaris::gui {

std::optional<double> parse_typed_number(const QString& text) {
    // ASCII digits only, so every accepted text is one QLocale::c() can read.
    static const QRegularExpression number(
        QStringLiteral("^[+-]?([0-9]+\\.?[0-9]*|\\.[0-9]+)([eE][+-]?[0-9]+)?$"));
    QString plain = text.trimmed();
    plain.replace(u',', u'.');
    if (!number.match(plain).hasMatch())
        return std::nullopt;
    bool ok = false;
    const double value = QLocale::c().toDouble(plain, &ok);
    if (!ok || !std::isfinite(value)) // 1e999 is written like a number but is none
        return std::nullopt;
    return value;
}

} // namespace kelvaris::gui
