// Loading the two report fonts: a missing or broken file is an error, a half registration is
// completed by the next call, and once both are loaded no file is read again.
#include "core/report/pdf.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace kelvaris;

namespace {
const QString kFonts = QStringLiteral(KELVARIS_FONTS_DIR);
}

TEST(ReportFonts, MissingOrBrokenFilesAreErrorsAndAHalfRegistrationIsCompletedLater) {
    // The copy stays registered for the rest of the process: it must outlive every later report.
    static QTemporaryDir only_regular;
    QTemporaryDir broken;
    ASSERT_TRUE(QFile::copy(kFonts + "/DejaVuSans.ttf", only_regular.filePath("DejaVuSans.ttf")));
    QFile fake(broken.filePath("DejaVuSans.ttf"));
    ASSERT_TRUE(fake.open(QIODevice::WriteOnly));
    fake.write("not a font");
    fake.close();

    core::ReportFonts fonts;
    // A system-wide DejaVu must not hide a wrong folder.
    EXPECT_THROW(fonts.load(QDir::temp().filePath("no-such-fonts")), core::ReportError);
    EXPECT_THROW(fonts.load(broken.path()), core::ReportError);
    EXPECT_FALSE(fonts.complete());
    EXPECT_THROW(fonts.load(only_regular.path()), core::ReportError);
    EXPECT_FALSE(fonts.complete());
    EXPECT_THROW(fonts.bold(), core::ReportError);
    EXPECT_EQ(fonts.regular().name, "DejaVuSans");

    fonts.load(kFonts);
    ASSERT_TRUE(fonts.complete());
    EXPECT_EQ(fonts.bold().name, "DejaVuSans-Bold");
    EXPECT_TRUE(fonts.bold().font.bold());
    EXPECT_FALSE(fonts.regular().font.bold());
}

TEST(ReportFonts, TheProcessReadsItsFontsOnce) {
    core::register_fonts(kFonts);
    EXPECT_TRUE(core::report_fonts().complete());
    EXPECT_NO_THROW(core::register_fonts(QDir::temp().filePath("no-such-fonts")));
}
