/*
 * Shows one HTML page picked by language code. The constructor loads the layout, binds its
 * children and hands the text browser the result of manual_html(), which finds the page, falls
 * back to the source language, checks the decoding and fills in the version.
 */
#include "gui/dialogs/help_dialog.h"

#include "core/version.h"
#include "gui/i18n.h"
#include "gui/paths.h"
#include "gui/ui_loader.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>
#include <QTextBrowser>

#include <stdexcept>

namespace {

QString manual_file(const QString& lang) {
    return kelvaris::gui::paths::resource_path(
        QDir(QStringLiteral("help")).filePath(QStringLiteral("uputstvo_") + lang + ".html"));
}

} // namespace

void kelvaris::gui::HelpDialogUi::bind(const QWidget* form) {
    KELVARIS_UI_BIND_CHILDREN(KELVARIS_HELP_DIALOG_CHILDREN, form);
}

HelpDialog::HelpDialog(QWidget* parent) : QDialog(parent) {
    kelvaris::gui::load_ui("help_dialog", this);
    ui.bind(this);
    // Qt deletes the window on close, so it has to be created with new; an instance on the stack
    // would be destroyed twice.
    setAttribute(Qt::WA_DeleteOnClose);
    ui.textHelp->setHtml(manual_html(kelvaris::gui::current_language()));
}

QString HelpDialog::manual_html(const QString& lang) {
    QString path = manual_file(lang);
    if (!QFileInfo::exists(path))
        path = manual_file(kelvaris::gui::SOURCE_LANGUAGE);
    QString unreadable = QStringLiteral("<p>–</p>");
    QFile file(path);
    if (QFileInfo(path).isDir() || !file.open(QIODevice::ReadOnly))
        return unreadable;
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return unreadable;
    // Strict decoding: QString::fromUtf8 would silently replace broken bytes.
    QStringDecoder decoder(QStringDecoder::Utf8);
    // decode() returns a lazy proxy and the conversion to QString does the work; with `auto` here,
    // hasError() would be asked before anything was decoded.
    QString html = decoder.decode(bytes);
    if (decoder.hasError())
        throw std::runtime_error("manual " + path.toStdString() + " is not valid UTF-8");
    html.replace(QStringLiteral("@VERSION@"), QString::fromUtf8(kelvaris::core::VERSION));
    return html;
}
