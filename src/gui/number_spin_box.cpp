#include "gui/number_spin_box.h"

#include "core/units.h"
#include "gui/labels.h"
#include "gui/typed_number.h"

#include <QBoxLayout>
#include <QCoreApplication>
#include <QFormLayout>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QSignalBlocker>
#include <QTabWidget>

#include <algorithm>
#include <cmath>

namespace kelvaris::gui {

namespace {

// The frame of a refused field.
constexpr QRgb REFUSED_FRAME = qRgb(0xc0, 0x39, 0x2b);

// A pasted page of text is quoted by its start only.
constexpr qsizetype QUOTED_LENGTH = 32;

QString quoted(const QString& typed) {
    return typed.size() <= QUOTED_LENGTH ? typed : typed.left(QUOTED_LENGTH) + u'…';
}

// The layout among `layout` and the layouts inside it that holds `widget` itself.
QLayout* layout_holding(QLayout* layout, const QWidget* widget) {
    if (!layout)
        return nullptr;
    if (layout->indexOf(widget) >= 0)
        return layout;
    for (int i = 0; i < layout->count(); ++i)
        if (QLayout* found = layout_holding(layout->itemAt(i)->layout(), widget))
            return found;
    return nullptr;
}

// The label in front of `widget` in its layout: the same row of a grid or a form, the items
// before it in a row of widgets.
const QLabel* label_in_front(const QWidget* widget) {
    const QWidget* parent = widget->parentWidget();
    QLayout* layout = parent ? layout_holding(parent->layout(), widget) : nullptr;
    if (!layout)
        return nullptr;
    if (auto* form = qobject_cast<QFormLayout*>(layout))
        return qobject_cast<const QLabel*>(form->labelForField(const_cast<QWidget*>(widget)));
    const int index = layout->indexOf(widget);
    if (auto* grid = qobject_cast<QGridLayout*>(layout)) {
        int row = 0, column = 0, rows = 0, columns = 0;
        grid->getItemPosition(index, &row, &column, &rows, &columns);
        for (int c = column - 1; c >= 0; --c)
            if (const QLayoutItem* item = grid->itemAtPosition(row, c))
                if (auto* label = qobject_cast<const QLabel*>(item->widget()))
                    return label;
        return nullptr;
    }
    for (int i = index - 1; i >= 0; --i)
        if (auto* label = qobject_cast<const QLabel*>(layout->itemAt(i)->widget()))
            return label;
    return nullptr;
}

// Makes every tab page that holds `widget` the current one.
void show_pages_holding(QWidget* widget) {
    for (QWidget* page = widget; page->parentWidget(); page = page->parentWidget()) {
        // A tab widget keeps its pages in a stack of its own.
        auto* tabs = qobject_cast<QTabWidget*>(page->parentWidget()->parentWidget());
        if (tabs && tabs->indexOf(page) >= 0)
            tabs->setCurrentWidget(page);
    }
}

} // namespace

NumberSpinBox::NumberSpinBox(QWidget* parent) : QDoubleSpinBox(parent) {
    // With tracking, every keystroke that happens to form a number in range becomes the value
    // (typing 150 into 0–100 passes 1 and 15): the value changes only when the edit ends.
    setKeyboardTracking(false);
    connect(lineEdit(), &QLineEdit::textEdited, this, [this] { edited_ = true; });
    // The user edits on: the mark goes at once. (A value the program shows replaces the text
    // with the edit's signals blocked: put_exact ends the mark then.)
    connect(lineEdit(), &QLineEdit::textChanged, this, [this](const QString& text) {
        if (!refused_text_.isNull() && text != refused_text_)
            end_refusal();
    });
}

void NumberSpinBox::set_exact_value(double value) {
    const double before = this->value();
    put_exact(value);
    announce_change(before);
}

void NumberSpinBox::put_exact(double value) {
    if (!std::isfinite(value))
        return; // the toolkit would put NaN on the maximum
    {
        const QSignalBlocker blocker(this);
        QDoubleSpinBox::setValue(value); // rounded to the decimals, and shown so
        // Reading the text it now shows gives the exact value (valueFromText).
        putting_ = std::clamp(value, minimum(), maximum());
        interpretText();
        putting_.reset();
    }
    edited_ = false;
    end_refusal();
}

void NumberSpinBox::announce_change(double before) {
    if (value() == before)
        return;
    emit valueChanged(value());
    emit textChanged(text());
}

void NumberSpinBox::end_refusal() {
    if (refused_text_.isNull())
        return;
    refused_text_.clear();
    refusal_reason_.clear();
    update();
    // Later, so that a caller's QSignalBlocker does not swallow it.
    QMetaObject::invokeMethod(
        this, [this] { emit refusalEnded(); }, Qt::QueuedConnection);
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
    if (putting_)
        return *putting_;
    if (shows_value(text))
        return value();
    return parse_typed_number(number_text(text)).value_or(value());
}

bool NumberSpinBox::shows_value(const QString& shown) const {
    // The text of an unedited field is its value rounded for show, not a number to read.
    return !edited_ && number_text(shown) == textFromValue(value());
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
    if (typed.isEmpty() || shows_value(shown))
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
    return refusing_ || (!refused_text_.isNull() && lineEdit()->text() == refused_text_);
}

QString NumberSpinBox::refusal_reason() const { return refused() ? refusal_reason_ : QString(); }

QString NumberSpinBox::label_text() const {
    const QLabel* label = nullptr;
    for (const QLabel* candidate : window()->findChildren<QLabel*>())
        if (candidate->buddy() == this)
            label = candidate;
    if (!label)
        label = label_in_front(this);
    if (!label)
        return {};
    QString text = label->text().remove(u'&').trimmed();
    if (text.endsWith(u':'))
        text.chop(1);
    return text.trimmed();
}

void NumberSpinBox::point_out_refusal() {
    if (refusing_)
        return; // keep_refused says why right after
    show_pages_holding(this);
    setFocus(Qt::OtherFocusReason);
    selectAll();
    emit inputRefused(refusal_reason_);
}

void NumberSpinBox::keep_refused(const QString& typed, const QString& reason) {
    lineEdit()->setText(typed);
    refused_text_ = typed;
    refusal_reason_ = reason;
    update();
    emit inputRefused(reason);
}

void NumberSpinBox::paintEvent(QPaintEvent* event) {
    // A value the program wrote through the toolkit's setValue replaced the refused text.
    if (!refused_text_.isNull() && !refused())
        end_refusal();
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
    refusing_ = reason.has_value();
    QDoubleSpinBox::focusOutEvent(event); // puts the last value back, emits editingFinished
    refusing_ = false;
    edited_ = false;
    if (reason)
        keep_refused(typed, *reason);
}

void NumberSpinBox::keyPressEvent(QKeyEvent* event) {
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    const QString typed = lineEdit()->text();
    const std::optional<QString> reason = enter ? refusal(typed) : std::nullopt;
    refusing_ = reason.has_value();
    QDoubleSpinBox::keyPressEvent(event);
    refusing_ = false;
    if (enter)
        edited_ = false;
    if (!reason)
        return;
    keep_refused(typed, *reason);
    lineEdit()->selectAll();
    // A refused text is no entry: Enter does not go on to a dialog's default button, whose
    // calculation would replace the message with the results of the kept value.
    event->accept();
}

void NumberSpinBox::stepBy(int steps) {
    QDoubleSpinBox::stepBy(steps);
    edited_ = false;
}

bool fields_accepted(std::initializer_list<NumberSpinBox*> fields) {
    for (NumberSpinBox* field : fields)
        if (field && field->isEnabled() && !field->isHidden() && field->refused()) {
            field->point_out_refusal();
            return false;
        }
    return true;
}

QString named_refusal(const NumberSpinBox& field) {
    const QString name = field.label_text();
    return name.isEmpty() ? field.refusal_reason()
                          : name + QStringLiteral(": ") + field.refusal_reason();
}

NumberSpinBox* first_refused_field(const QWidget* root) {
    for (NumberSpinBox* field : root->findChildren<NumberSpinBox*>())
        if (field->refused())
            return field;
    return nullptr;
}

} // namespace kelvaris::gui
