#include "gui/number_spin_box.h"

#include "core/units.h"
#include "gui/labels.h"
#include "gui/typed_number.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>

#include <algorithm>

namespace kelvaris::gui {

namespace {

// The frame of a refused field.
constexpr QRgb REFUSED_FRAME = qRgb(0xc0, 0x39, 0x2b);

// A pasted page of text is quoted by its start only.
constexpr qsizetype QUOTED_LENGTH = 32;

QString quoted(const QString& typed) {
    return typed.size() <= QUOTED_LENGTH ? typed : typed.left(QUOTED_LENGTH) + u'…';
}

} // namespace

NumberSpinBox::NumberSpinBox(QWidget* parent) : QDoubleSpinBox(parent) {
    // With tracking, every keystroke that happens to form a number in range becomes the value
    // (typing 150 into 0–100 passes 1 and 15): the value changes only when the edit ends.
    setKeyboardTracking(false);
    // The user edits on: the mark goes at once. (A value the program shows replaces the text
    // with the edit's signals blocked; refused() compares the text, and the new value repaints.)
    connect(lineEdit(), &QLineEdit::textChanged, this, [this](const QString& text) {
        if (!refused_text_.isNull() && text != refused_text_) {
            refused_text_.clear();
            update();
        }
    });
}

QString NumberSpinBox::number_text(const QString& shown) const {
    QString text = shown;
    if (!prefix().isEmpty() && text.startsWith(prefix()))
        text.remove(0, prefix().size());
    if (!suffix().isEmpty() && text.endsWith(suffix()))
        text.chop(suffix().size());
    return text.trimmed();
}

QValidator::State NumberSpinBox::validate(QString& text, int&) const {
    // Never Invalid: a keystroke is not dropped because the text is not a number yet ("1e",
    // "-") or is out of range for now ("150" on its way to "15,0"); the edit is judged whole
    // when it ends.
    const std::optional<double> value = parse_typed_number(number_text(text));
    return value && *value >= minimum() && *value <= maximum() ? QValidator::Acceptable
                                                               : QValidator::Intermediate;
}

double NumberSpinBox::valueFromText(const QString& text) const {
    return parse_typed_number(number_text(text)).value_or(value());
}

QString NumberSpinBox::textFromValue(double value) const {
    return QString::fromStdString(
        core::format_fixed(value, std::min(decimals(), core::MAX_DECIMALS)));
}

// The toolkit's repair removes the locale's group separator, which under a locale with a
// grouping point turns "1.000,5" into 1000,5: a text is taken as typed or not at all.
void NumberSpinBox::fixup(QString&) const {}

std::optional<QString> NumberSpinBox::refusal(const QString& shown) const {
    const QString typed = number_text(shown);
    if (typed.isEmpty())
        return std::nullopt;
    auto shown_value = [this](double v) { return prefix() + textFromValue(v) + suffix(); };
    const QString kept = shown_value(value());
    const std::optional<double> number = parse_typed_number(typed);
    if (!number)
        return fill_placeholders(
            QCoreApplication::translate("NumberSpinBox", "„{0}“ nije broj; ostaje {1}."),
            {quoted(typed), kept});
    if (*number < minimum() || *number > maximum())
        return fill_placeholders(
            QCoreApplication::translate(
                "NumberSpinBox", "Vrijednost {0} je izvan opsega od {1} do {2}; ostaje {3}."),
            {quoted(typed), shown_value(minimum()), shown_value(maximum()), kept});
    return std::nullopt;
}

bool NumberSpinBox::refused() const {
    return !refused_text_.isNull() && lineEdit()->text() == refused_text_;
}

void NumberSpinBox::keep_refused(const QString& typed, const QString& reason) {
    lineEdit()->setText(typed);
    refused_text_ = typed;
    update();
    emit inputRefused(reason);
}

void NumberSpinBox::paintEvent(QPaintEvent* event) {
    QDoubleSpinBox::paintEvent(event);
    if (!refused())
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor(REFUSED_FRAME), 1.5));
    painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.75, 0.75, -0.75, -0.75), 2.0, 2.0);
}

void NumberSpinBox::focusOutEvent(QFocusEvent* event) {
    const QString typed = lineEdit()->text();
    const std::optional<QString> reason = refusal(typed);
    QDoubleSpinBox::focusOutEvent(event); // puts the last value back, emits editingFinished
    if (reason)
        keep_refused(typed, *reason);
}

void NumberSpinBox::keyPressEvent(QKeyEvent* event) {
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    const QString typed = lineEdit()->text();
    const std::optional<QString> reason = enter ? refusal(typed) : std::nullopt;
    QDoubleSpinBox::keyPressEvent(event);
    if (!reason)
        return;
    keep_refused(typed, *reason);
    lineEdit()->selectAll();
    // A refused text is no entry: Enter does not go on to a dialog's default button, whose
    // calculation would replace the message with the results of the kept value.
    event->accept();
}

} // namespace kelvaris::gui
