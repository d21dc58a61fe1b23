#pragma once
// The number field of every layout (the class "NumberSpinBox" in the .ui files, known to the
// layout loader): a decimal spin box that reads typed numbers as the manual says, whatever the
// locale, and never turns a typed number into another one.
//
// - Reading: "," and "." are both the decimal separator, there is no group separator, an
//   exponent, a leading sign and blanks around the number are accepted (parse_typed_number).
// - Showing: the program's number rule, a decimal comma and the field's decimals.
// - A typed text becomes the field's value only when the field is left or Enter is pressed (or
//   an arrow steps it); until then the field keeps the value it had.
// - A text that is no number, or a number outside the field's range, is refused when the field
//   is left: it stays as typed, the field is drawn with a red frame (itself, since a border
//   from the style sheet would replace the style's arrow buttons), the last value stays in use,
//   and `inputRefused` gives the reason once the field's own editingFinished has run, so a
//   recomputation started by it cannot hide the message.
// - An emptied field shows its last value again.

#include <QDoubleSpinBox>
#include <QString>

#include <optional>

namespace kelvaris::gui {

class NumberSpinBox : public QDoubleSpinBox {
    Q_OBJECT
public:
    explicit NumberSpinBox(QWidget* parent = nullptr);

    QValidator::State validate(QString& text, int& pos) const override;
    double valueFromText(const QString& text) const override;
    QString textFromValue(double value) const override;
    void fixup(QString& text) const override;

    // Whether the field shows a refused text (and so a text that is not its value).
    bool refused() const;

signals:
    // A typed text was refused when the field was left; `reason` says why, in the program's
    // words, with the value that stays.
    void inputRefused(const QString& reason);

protected:
    void focusOutEvent(QFocusEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    // The shown text without the field's prefix and suffix and without blanks around.
    QString number_text(const QString& shown) const;
    // Why the shown text cannot become the value; none for a number in range or an empty field.
    std::optional<QString> refusal(const QString& shown) const;
    // After the toolkit has put the last value back: the typed text again, marked.
    void keep_refused(const QString& typed, const QString& reason);

    QString refused_text_; // the text last refused; null once the user edits it
};

} // namespace kelvaris::gui
