#pragma once
// The program's translation into `language` installed for the scope's lifetime, as the program
// installs it before it builds its windows; nothing for the source language "bs".

#include "gui/paths.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTranslator>

namespace kelvaris::test {

class TranslationScope {
public:
    explicit TranslationScope(const QString& language) {
        if (language == u"bs")
            return;
        installed_ = translator_.load(QStringLiteral("kelvaris_") + language,
                                      kelvaris::gui::paths::i18n_dir()) &&
                     QCoreApplication::installTranslator(&translator_);
        EXPECT_TRUE(installed_) << language.toStdString();
    }
    ~TranslationScope() {
        if (installed_)
            QCoreApplication::removeTranslator(&translator_);
    }
    TranslationScope(const TranslationScope&) = delete;
    TranslationScope& operator=(const TranslationScope&) = delete;

private:
    QTranslator translator_;
    bool installed_ = false;
};

} // namespace kelvaris::test
