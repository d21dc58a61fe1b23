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
// - A value the user's last accepted text says, or that set_exact_value puts in, is kept with
//   all its digits; only the display is rounded to the decimals. Enter or leaving an unedited
//   field reads its value again, not its rounded text.
// - A command reads its fields through fields_accepted(), which stops it while one of them
//   shows a refused text.

#include <QDoubleSpinBox>
#include <QString>

#include <initializer_list>
#include <optional>

namespace kelvaris::gui {

class NumberSpinBox : public QDoubleSpinBox {
    Q_OBJECT
public:
    explicit NumberSpinBox(QWidget* parent = nullptr);

    // Puts in the exact `value`, clamped into the range; the text shows it rounded. (The
    // toolkit's setValue rounds the value to the shown decimals.) A value that is not finite
    // leaves the field as it is.
    void set_exact_value(double value);

    QValidator::State validate(QString& text, int& pos) const override;
    double valueFromText(const QString& text) const override;
    QString textFromValue(double value) const override;
    void fixup(QString& text) const override;

    // Whether the field shows a refused text (and so a text that is not its value).
    bool refused() const;
    // Why the field refused its text; empty while it shows no refused text.
    QString refusal_reason() const;
    // The field's name as its label shows it ("Temperatura t"); empty without a label.
    QString label_text() const;
    // Shows the tab that holds the refused field, gives it the focus and says its reason again
    // (inputRefused). A field whose edit is ending says it itself and keeps the focus where the
    // user moved it.
    void point_out_refusal();

signals:
    // A typed text was refused when the field was left; `reason` says why, in the program's
    // words, with the value that stays.
    void inputRefused(const QString& reason);
    // The field no longer shows a refused text: the user edited it or the program gave it a
    // value. Sent once the event that ended it is over, so blocked signals do not swallow it.
    void refusalEnded();

protected:
    void focusOutEvent(QFocusEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void stepBy(int steps) override;

private:
    // The shown text without the field's prefix and suffix and without blanks around.
    QString number_text(const QString& shown) const;
    // Whether `shown` is still the text the field made of its value, untouched by the user.
    bool shows_value(const QString& shown) const;
    // Why the shown text cannot become the value; none for a number in range, an empty field
    // or the field's own text of its value.
    std::optional<QString> refusal(const QString& shown) const;
    // After the toolkit has put the last value back: the typed text again, marked.
    void keep_refused(const QString& typed, const QString& reason);
    // Puts `value` in exactly, without signals.
    void put_exact(double value);
    // Sends valueChanged and textChanged when the value is no longer `before`.
    void announce_change(double before);
    // The refused text is gone: forgets it and says so once the current event is over.
    void end_refusal();

    QString refused_text_;   // the text last refused; null once the user edits it
    QString refusal_reason_; // why it was refused
    bool refusing_ = false;  // a refused edit is ending: the commands it starts see it refused
    bool edited_ = false;    // the user typed since the value was last taken
    std::optional<double> putting_; // the exact value set_exact_value is putting in
};

// Whether no field of `fields` shows a refused text. Otherwise the first refused one is pointed
// out (point_out_refusal) and the command that reads them must not run.
// A field that is disabled or hidden is not read and so not asked.
bool fields_accepted(std::initializer_list<NumberSpinBox*> fields);

// The field's reason, after its label's name where it has one ("Temperatura t: „abc“ ...").
QString named_refusal(const NumberSpinBox& field);

// The first field under `root` that shows a refused text, or none.
NumberSpinBox* first_refused_field(const QWidget* root);

} // namespace kelvaris::gui
