#pragma once
// The about window: version, author and year, the support address as a mail link, and the
// calculation engine with the property library's version.

#include "gui/dialogs/about_dialog_ui.h"

#include <QDialog>

class AboutDialog : public QDialog {
    Q_OBJECT
public:
    explicit AboutDialog(QWidget* parent = nullptr);

private:
    kelvaris::gui::AboutDialogUi ui;
};
