// The window as a user sees it, in both languages: each view is rendered offscreen and must
// show ink. With KELVARIS_RENDER_DIR set the pictures are also written there, to be looked at.
#include "main_window_fixture.h"

#include "gui/paths.h"
#include "gui/start_up.h"

#include <QDir>
#include <QImage>
#include <QLocale>
#include <QMenu>
#include <QPixmap>
#include <QStatusBar>
#include <QTabWidget>
#include <QTranslator>

using main_window_test::MainWindowTest;
namespace gui = kelvaris::gui;

namespace {

// Grabs the window and, when asked to, keeps the picture.
QImage render(QWidget& w, const QString& name) {
    // Layouts settle over a few passes of the event loop (a row shown again, then re-measured).
    for (int pass = 0; pass < 3; ++pass)
        QCoreApplication::processEvents();
    const QImage image = w.grab().toImage();
    const QByteArray dir = qgetenv("KELVARIS_RENDER_DIR");
    if (!dir.isEmpty())
        image.save(QDir(QString::fromLocal8Bit(dir)).filePath(name + QStringLiteral(".png")));
    return image;
}

int distinct_colours(const QImage& image) {
    QSet<QRgb> seen;
    for (int y = 0; y < image.height(); y += 7)
        for (int x = 0; x < image.width(); x += 7)
            seen.insert(image.pixel(x, y));
    return int(seen.size());
}

class MainWindowLook : public MainWindowTest, public ::testing::WithParamInterface<const char*> {
protected:
    void SetUp() override {
        MainWindowTest::SetUp();
        // As the program starts: its style sheet and its locale (decimal commas in the spins).
        ASSERT_TRUE(gui::load_stylesheet(*qApp));
        QLocale::setDefault(QLocale(QLocale::Bosnian, QLocale::BosniaAndHerzegowina));
        lang_ = QString::fromLatin1(GetParam());
        if (lang_ != u"bs") {
            ASSERT_TRUE(translator_.load(QStringLiteral("kelvaris_") + lang_,
                                         gui::paths::i18n_dir()));
            QCoreApplication::installTranslator(&translator_);
        }
    }
    void TearDown() override {
        QCoreApplication::removeTranslator(&translator_);
        qApp->setStyleSheet(QString());
        QLocale::setDefault(QLocale::c());
        MainWindowTest::TearDown();
    }
    QString name(const char* view) const { return QStringLiteral("main_") + view + u'_' + lang_; }

    QString lang_;
    QTranslator translator_;
};

} // namespace

TEST_P(MainWindowLook, EveryViewRendersWithContent) {
    MainWindow& w = window();
    w.resize(1400, 860);
    w.show();
    EXPECT_GT(distinct_colours(render(w, name("state_water"))), 20);

    pick(QStringLiteral("INCOMP::MEG[]"));
    EXPECT_GT(distinct_colours(render(w, name("state_glycol"))), 20);

    pick(QStringLiteral("HEOS::R134a"));
    type_inputs(0.0, 20.0); // p = 0: the error display
    EXPECT_GT(distinct_colours(render(w, name("state_error"))), 20);

    for (QWidget* tab : {w.ui.tabTables, w.ui.tabDiagram, w.ui.tabHumidAir, w.ui.tabCompare}) {
        w.ui.tabWidget->setCurrentWidget(tab);
        EXPECT_GT(distinct_colours(render(w, name(tab->objectName().toLatin1().constData()))), 5);
    }

    // The file menu with the project and report commands.
    auto* file = w.findChild<QMenu*>(QStringLiteral("menuFile"));
    ASSERT_TRUE(file);
    file->adjustSize();
    EXPECT_GT(distinct_colours(render(*file, name("menu_file"))), 2);
}

// The state tab after "1.5" is typed into the pressure (shown as 1,50000 and computed), and
// after a text it refuses: the field keeps the text, its frame is marked, the status bar says why.
TEST_P(MainWindowLook, TypedNumbersAndARefusedText) {
    MainWindow& w = window();
    w.resize(1400, 860);
    w.show();
    auto type = [](QDoubleSpinBox* spin, const QString& text) {
        spin->selectAll();
        QTest::keyClick(spin, Qt::Key_Backspace);
        QTest::keyClicks(spin, text);
        QTest::keyClick(spin, Qt::Key_Return);
    };
    type(w.ui.spinIn1, QStringLiteral("1.5"));
    EXPECT_EQ(w.ui.spinIn1->text(), "1,50000");
    EXPECT_GT(distinct_colours(render(w, name("state_typed_point"))), 20);
    type(w.ui.spinIn2, QStringLiteral("20..5"));
    const QImage refused = render(w, name("state_refused"));
    // The field's red frame around the refused text.
    const QRect field(w.ui.spinIn2->mapTo(&w, QPoint(0, 0)), w.ui.spinIn2->size());
    bool marked = false;
    for (int x = field.left(); x <= field.right() && !marked; ++x)
        marked = refused.pixel(x, field.top()) == qRgb(0xc0, 0x39, 0x2b);
    EXPECT_TRUE(marked);
    EXPECT_FALSE(w.ui.statusbar->currentMessage().isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Languages, MainWindowLook, ::testing::Values("bs", "en"));
