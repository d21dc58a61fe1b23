// The window as a user sees it, in both languages: each view is rendered offscreen and must
// show ink, and an open list must show the text of its highlighted entry. With
// KELVARIS_RENDER_DIR set the pictures are also written there, to be looked at.
#include "fixture.h"

#include "gui/compare_panel.h"
#include "gui/dialogs/heat_carrier_dialog.h"
#include "gui/dialogs/units_dialog.h"
#include "gui/humid_air_panel.h"
#include "gui/number_spin_box.h"
#include "gui/paths.h"
#include "gui/start_up.h"
#include "gui/ui_loader.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QDir>
#include <QImage>
#include <QLocale>
#include <QMenu>
#include <QPixmap>
#include <QStatusBar>
#include <QTabWidget>
#include <QTranslator>

#include <algorithm>
#include <cmath>
#include <map>

using main_window_test::MainWindowTest;
namespace gui = kelvaris::gui;

namespace {

// Grabs the window and, when asked to, keeps the picture.
QImage render(QWidget& w, const QString& name) {
    // Layouts settle over a few passes of the event loop (a row shown again, then re-measured).
    for (int pass = 0; pass < 3; ++pass)
        QCoreApplication::processEvents();
    QImage image = w.grab().toImage();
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

// Relative luminance of a colour (sRGB), as contrast ratios are defined on it.
double luminance(QRgb rgb) {
    auto channel = [](int c) {
        const double v = c / 255.0;
        return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(qRed(rgb)) + 0.7152 * channel(qGreen(rgb)) +
           0.0722 * channel(qBlue(rgb));
}

double contrast(QRgb a, QRgb b) {
    const double la = luminance(a);
    const double lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// What a row of a picture shows: its background (the commonest colour) and how many pixels
// stand out from it as text does (a contrast of at least 3).
struct RowInk {
    QRgb background = 0;
    int text_pixels = 0;
};

RowInk row_ink(const QImage& image, const QRect& row) {
    std::map<QRgb, int> counts;
    const QRect inside = row.intersected(image.rect());
    for (int y = inside.top(); y <= inside.bottom(); ++y)
        for (int x = inside.left(); x <= inside.right(); ++x)
            ++counts[image.pixel(x, y)];
    RowInk ink;
    if (counts.empty())
        return ink;
    ink.background =
        std::max_element(counts.begin(), counts.end(), [](const auto& a, const auto& b) {
            return a.second < b.second;
        })->first;
    for (const auto& [rgb, n] : counts)
        if (contrast(rgb, ink.background) >= 3.0)
            ink.text_pixels += n;
    return ink;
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
            ASSERT_TRUE(
                translator_.load(QStringLiteral("kelvaris_") + lang_, gui::paths::i18n_dir()));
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

    // Opens the list of `combo` with `row` highlighted, as under the mouse, and checks that the
    // highlighted row, like a plain one, shows its text against its background.
    void expect_readable_popup(QComboBox* combo, int row, const QString& picture) {
        SCOPED_TRACE(combo->objectName().toStdString());
        ASSERT_GT(combo->count(), row);
        combo->showPopup();
        QAbstractItemView* view = combo->view();
        const QModelIndex highlighted = view->model()->index(row, combo->modelColumn());
        view->setCurrentIndex(highlighted);
        QWidget* popup = view->window();
        ASSERT_TRUE(popup->isVisible());
        const QImage image = render(*popup, picture);
        auto row_rect = [&](const QModelIndex& index) {
            const QRect r = view->visualRect(index);
            return QRect(view->viewport()->mapTo(popup, r.topLeft()), r.size());
        };
        const RowInk lit = row_ink(image, row_rect(highlighted));
        const RowInk plain =
            row_ink(image, row_rect(view->model()->index(row == 0 ? 1 : 0, combo->modelColumn())));
        combo->hidePopup();
        EXPECT_GE(lit.text_pixels, 15) << "highlighted row without text";
        EXPECT_GE(plain.text_pixels, 15) << "plain row without text";
        // The highlight is seen as one: its background differs from a plain row's.
        EXPECT_NE(lit.background, plain.background);
    }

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

// Every kind of list the window offers opens with its highlighted entry readable: the state,
// table and diagram choices, the humid-air and comparison lists, and the lists of the units
// and heat-carrier dialogs.
TEST_P(MainWindowLook, OpenListsShowTheHighlightedEntry) {
    MainWindow& w = window();
    w.resize(1400, 860);
    w.show();
    expect_readable_popup(w.ui.comboPair, 1, name("popup_pair"));
    w.ui.tabWidget->setCurrentWidget(w.ui.tabTables);
    expect_readable_popup(w.ui.comboTableKind, 1, name("popup_table_kind"));
    w.ui.tabWidget->setCurrentWidget(w.ui.tabDiagram);
    expect_readable_popup(w.ui.comboDiagram, 2, name("popup_diagram"));
    w.ui.tabWidget->setCurrentWidget(w.ui.tabHumidAir);
    expect_readable_popup(gui::ui_child<QComboBox>(w.ui.humidPanel, u"comboHaPair"), 1,
                          name("popup_humid_pair"));
    expect_readable_popup(gui::ui_child<QComboBox>(w.ui.humidPanel, u"comboProcess"), 2,
                          name("popup_process"));
    w.ui.tabWidget->setCurrentWidget(w.ui.tabCompare);
    expect_readable_popup(gui::ui_child<QComboBox>(w.ui.comparePanel, u"comboCmpMode"), 1,
                          name("popup_compare_mode"));

    UnitsDialog units(w.units, &w);
    units.show();
    expect_readable_popup(gui::ui_child<QComboBox>(&units, u"comboPressure"), 1,
                          name("popup_units"));
    HeatCarrierDialog carrier(w.units, &w, engine);
    carrier.show();
    expect_readable_popup(gui::ui_child<QComboBox>(&carrier, u"comboCarrier"), 1,
                          name("popup_carrier"));
}

INSTANTIATE_TEST_SUITE_P(Languages, MainWindowLook, ::testing::Values("bs", "en"));
