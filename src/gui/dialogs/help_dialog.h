#pragma once
// The manual window: the page of the stored language (else the Montenegrin one) with the
// version filled in, shown without modality and deleted when closed.

#include "gui/dialogs/help_dialog_ui.h"

#include <QDialog>

class HelpDialog : public QDialog {
    Q_OBJECT
public:
    explicit HelpDialog(QWidget* parent = nullptr);

    // The manual of `lang` as HTML, "<p>–</p>" when no manual can be read. Throws
    // std::runtime_error when the file is not valid UTF-8.
    static QString manual_html(const QString& lang);

private:
    kelvaris::gui::HelpDialogUi ui;
};
