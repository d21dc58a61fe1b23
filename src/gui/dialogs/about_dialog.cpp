/*
 * Fills the about window once, in its constructor: the layout is loaded, its labels are bound, and
 * the texts are set from the program's constants and the property library's version.
 */
#include "gui/dialogs/about_dialog.h"

#include "core/fluids.h"
#include "core/version.h"
#include "gui/labels.h"
#include "gui/ui_loader.h"

#include <QLabel>

void kelvaris::gui::AboutDialogUi::bind(const QWidget* form) {
    KELVARIS_UI_BIND_CHILDREN(KELVARIS_ABOUT_CHILDREN, form);
}

AboutDialog::AboutDialog(QWidget* parent) : QDialog(parent) {
    const auto fill = kelvaris::gui::fill_placeholders;
    namespace core = kelvaris::core;
    // Loading creates the labels, bind then finds them among the dialog's children, and only after
    // that may ui be used.
    kelvaris::gui::load_ui("about", this);
    ui.bind(this);
    ui.label_version->setText(fill(tr("Verzija {0}"), {QString::fromUtf8(core::VERSION)}));
    ui.label_author->setText(fill(tr("{0} · © {1}"), {kelvaris::gui::author_name(),
                                                      QString::fromUtf8(core::COPYRIGHT_YEAR)}));
    const QString email = QString::fromUtf8(core::AUTHOR_EMAIL);
    ui.label_email->setText(QStringLiteral("<a href=\"mailto:") + email + QStringLiteral("\">") +
                            email + QStringLiteral("</a>"));
    const QString engine =
        tr("Proračun: CoolProp {0} · voda IAPWS-95 · vlažan vazduh ASHRAE RP-1485");
    ui.label_engine->setText(fill(engine, {QString::fromStdString(core::coolprop_version())}));
    // Comes last because the texts set above decide how much room the labels need.
    adjustSize();
}
