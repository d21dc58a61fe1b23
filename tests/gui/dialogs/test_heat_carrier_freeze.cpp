// The heat-carrier dialog's freeze-protection suggestion and its take-over, the dialog under a
// comma locale and in English, and the dialog as a user sees it (rendered to PNG).
#include "heat_carrier_fixture.h"

#include "core/heat_carrier.h"
#include "gui/labels.h"
#include "gui/paths.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFont>
#include <QHeaderView>
#include <QLocale>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTranslator>

#include <algorithm>
#include <clocale>
#include <cmath>
#include <functional>

using kelvaris::test::HeatCarrierTest;
namespace core = kelvaris::core;
namespace gui = kelvaris::gui;

namespace {

struct Search {
    const char* kind;
    double Tmin;   // [°C]
    double margin; // [K]
};

class FreezeSuggestion : public HeatCarrierTest {
protected:
    // Opens the dialog on `s.kind` and asks for a suggestion; the library calls recorded are
    // those of the search.
    void search(const Search& s) {
        store("kind", s.kind);
        open();
        lib.clear();
        suggest(s.Tmin, s.margin);
    }
    void suggest(double Tmin, double margin) {
        spin("spinTmin")->setValue(Tmin);
        spin("spinMargin")->setValue(margin);
        QTest::mouseClick(button("buttonFreeze"), Qt::LeftButton);
    }
    // The suggested concentration in per cent, read from the label.
    double suggested() const {
        const auto m = QRegularExpression("najmanje ([0-9,]+) %").match(result_text());
        EXPECT_TRUE(m.hasMatch()) << result_text().toStdString();
        return number(m.captured(1));
    }
    QString result_text() const { return label("labelFreezeResult")->text(); }
    std::vector<int> bold_rows() const {
        std::vector<int> rows;
        const QTableWidget* t = table("tableFreeze");
        for (int r = 0; r < t->rowCount(); ++r) {
            int bold = 0;
            for (int c = 0; c < t->columnCount(); ++c)
                bold += t->item(r, c)->font().bold();
            EXPECT_TRUE(bold == 0 || bold == t->columnCount()) << "row " << r;
            if (bold)
                rows.push_back(r);
        }
        return rows;
    }
    QStringList headers() const {
        QStringList h;
        const QTableWidget* t = table("tableFreeze");
        for (int c = 0; c < t->columnCount(); ++c)
            h.append(t->horizontalHeaderItem(c)->text());
        return h;
    }
};

} // namespace

// The suggestion protects: rounded up to a tenth of a per cent, its freezing point lies at or
// below the lowest temperature less the margin, a tenth less does not; the first table row that
// reaches it is the one bold row.
TEST_F(FreezeSuggestion, SuggestionProtectsAndMarksTheFirstSufficientRow) {
    for (const Search& s : {Search{"MEG", -15, 3}, Search{"MEG", -25, 0}, Search{"MEG", -5, 1.5},
                            Search{"MPG", -10, 2}, Search{"MPG", -30, 5}}) {
        SCOPED_TRACE(std::string(s.kind) + " " + std::to_string(s.Tmin));
        search(s);
        EXPECT_LE(lib.count(), 75u);
        EXPECT_EQ(balances(), 0u);
        const double x = suggested();
        const double target = s.Tmin + 273.15 - s.margin;
        EXPECT_EQ(x * 10, std::round(x * 10)) << "whole tenths";
        EXPECT_LE(*core::freezing_point(s.kind, x / 100), target);
        EXPECT_GT(*core::freezing_point(s.kind, (x - 0.1) / 100), target);

        // The label's freezing point is the search's own, at the fraction it found.
        const core::FreezeProtectionResult r =
            core::freeze_protection({s.kind, s.Tmin + 273.15, s.margin, 333.15, 3e5});
        const QString expected =
            QString::fromUtf8("Potrebna koncentracija: najmanje %1 % (tačka mržnjenja %2 °C)");
        EXPECT_EQ(result_text(),
                  expected.arg(core::compact(x, 3), core::compact(*r.T_freeze - 273.15, 4)));

        const auto rows = cells(table("tableFreeze"));
        ASSERT_EQ(rows.size(), 11u);
        for (int i = 0; i < 11; ++i) {
            EXPECT_EQ(rows[i][0], QString("%1,00").arg(10 + 5 * i));
            EXPECT_EQ(rows[i][1], QString::fromStdString(
                                      core::format_number(*r.table[i].T_freeze - 273.15, 4)));
            EXPECT_EQ(rows[i][2], QString::fromStdString(core::format_number(r.table[i].rho, 4)));
        }
        const int first = static_cast<int>(std::ceil((x - 10) / 5 - 1e-9));
        EXPECT_EQ(bold_rows(), std::vector<int>{std::clamp(first, 0, 10)});
    }
    EXPECT_EQ(
        headers(),
        (QStringList{QString::fromUtf8("Koncentracija\n[%]"),
                     QString::fromUtf8("Tačka mržnjenja\n[°C]"), QString::fromUtf8("ρ\n[kg/m³]"),
                     QString::fromUtf8("c_p\n[kJ/(kg·K)]"), QString::fromUtf8("μ\n[mPa·s]")}));
}

TEST_F(FreezeSuggestion, SearchStoresNothing) {
    store("kind", "MEG");
    open();
    gui::settings()->clear();
    suggest(-20, 2);
    EXPECT_TRUE(gui::settings()->allKeys().isEmpty());
}

// Taking the suggestion over sets the fraction and computes the balance exactly once, which
// stores the fraction together with the lowest temperature and the margin.
TEST_F(FreezeSuggestion, TakingTheSuggestionOverRecalculatesOnce) {
    search({"MEG", -18, 2});
    const double x = suggested();
    lib.clear();
    QTest::mouseClick(button("buttonUseFraction"), Qt::LeftButton);
    EXPECT_EQ(spin("spinFraction")->value(), x);
    EXPECT_EQ(balances(), 1u);
    EXPECT_EQ(stored("fraction").toDouble(), x);
    EXPECT_NEAR(stored("Tmin").toDouble(), 255.15, 1e-9);
    EXPECT_EQ(stored("margin").toDouble(), 2.0);
    EXPECT_EQ(table("tableResult")->rowCount(), 15);

    // The suggestion stays until the next search, also across a change of carrier.
    choose("MPG");
    spin("spinFraction")->setValue(50);
    QTest::mouseClick(button("buttonUseFraction"), Qt::LeftButton);
    EXPECT_EQ(spin("spinFraction")->value(), x);
}

TEST_F(FreezeSuggestion, NoGlycolNeeded) {
    search({"MEG", 10, 0});
    EXPECT_EQ(result_text(),
              QString::fromUtf8("Potrebna koncentracija: najmanje 0 % (tačka mržnjenja 0 °C)"));
    EXPECT_EQ(bold_rows(), std::vector<int>{0});
    QTest::mouseClick(button("buttonUseFraction"), Qt::LeftButton);
    EXPECT_EQ(spin("spinFraction")->value(), 0.0);
    EXPECT_EQ(table("tableResult")->rowCount(), 15); // MEG without glycol at 70/50 °C
}

// A failed search shows its message and forgets the suggestion; the table of the last search
// stays as it was.
TEST_F(FreezeSuggestion, UnreachableProtectionKeepsTheLastTable) {
    search({"MPG", -20, 0});
    const auto table_before = cells(table("tableFreeze"));
    const std::vector<int> bold_before = bold_rows();
    spin("spinFraction")->setValue(42);
    suggest(-60, 20);
    EXPECT_EQ(result_text(),
              gui::labels::error_messages().value(QStringLiteral("freeze_unreachable")));
    EXPECT_EQ(cells(table("tableFreeze")), table_before);
    EXPECT_EQ(bold_rows(), bold_before);
    lib.clear();
    QTest::mouseClick(button("buttonUseFraction"), Qt::LeftButton);
    EXPECT_EQ(spin("spinFraction")->value(), 42.0);
    EXPECT_EQ(lib.count(), 0u);
}

TEST_F(FreezeSuggestion, KelvinAndMissingValues) {
    store("kind", "MEG");
    store("Ts", 268.15); // a cold circuit: the table's mean temperature is −7.5 °C
    store("Tr", 263.15);
    open(core::UnitChoice(std::vector<std::pair<std::string, std::string>>{{"temperature", "K"}}));
    ASSERT_EQ(table("tableResult")->rowCount(), 15);
    suggest(253.15, 0);
    EXPECT_TRUE(result_text().endsWith(" K)")) << result_text().toStdString();
    EXPECT_EQ(headers()[1], QString::fromUtf8("Tačka mržnjenja\n[K]"));
    const auto rows = cells(table("tableFreeze"));
    // 10 % freezes at about −3.4 °C: no properties at −7.5 °C, but its freezing point.
    EXPECT_TRUE(rows[0][1].startsWith("269,")) << rows[0][1].toStdString();
    for (int c = 2; c < 5; ++c)
        EXPECT_EQ(rows[0][c], QString::fromUtf8("–"));
    EXPECT_NE(rows[6][2], QString::fromUtf8("–")); // 40 %
}

// --- locale and language ------------------------------------------------------------------

namespace {

// Undoes a change of the process's state when the test ends, also after a failed assertion.
struct OnExit {
    std::function<void()> undo;
    ~OnExit() { undo(); }
};

// The program's default locale, which writes a decimal comma, for the rest of the scope.
OnExit bosnian_default_locale() {
    const QLocale before;
    QLocale::setDefault(QLocale(QLocale::Bosnian, QLocale::BosniaAndHerzegovina));
    return {[before] { QLocale::setDefault(before); }};
}

// A comma decimal separator in the C library, generated when the system has no such locale.
bool activate_comma_numbers(QTemporaryDir& scratch) {
    if (std::setlocale(LC_NUMERIC, "de_DE.UTF-8"))
        return true;
    QProcess::execute("localedef", {"-i", "de_DE", "-f", "UTF-8", scratch.filePath("de_DE.UTF-8")});
    qputenv("LOCPATH", QDir::toNativeSeparators(scratch.path()).toLocal8Bit());
    return std::setlocale(LC_NUMERIC, "de_DE.UTF-8") != nullptr;
}

} // namespace

// The program runs with the Bosnian default locale, which writes a decimal comma; the fraction
// must still reach the library with a point, or every glycol would be refused.
TEST_F(FreezeSuggestion, GlycolUnderACommaLocale) {
    QTemporaryDir scratch;
    const OnExit c_numbers{[] {
        std::setlocale(LC_NUMERIC, "C");
        qunsetenv("LOCPATH");
    }};
    ASSERT_TRUE(activate_comma_numbers(scratch)) << "no comma locale could be activated";
    const OnExit locale = bosnian_default_locale();
    ASSERT_EQ(std::string(std::localeconv()->decimal_point), ",");
    store("kind", "MEG");
    store("P", QStringLiteral("250000.5")); // stored texts are read in the C locale
    open();
    EXPECT_DOUBLE_EQ(spin("spinP")->value(), 2.500005); // with the digits not shown
    EXPECT_EQ(table("tableResult")->rowCount(), 15);
    EXPECT_TRUE(label("labelWarnings")->isHidden());
    bool glycol_call = false;
    for (const core::LibraryCall& call : lib.calls())
        glycol_call |= call.fluid == "INCOMP::MEG[0.3]";
    EXPECT_TRUE(glycol_call);
    suggest(-15, 3);
    EXPECT_GT(suggested(), 25.0);
}

namespace {

class EnglishHeatCarrier : public FreezeSuggestion {
protected:
    void SetUp() override {
        FreezeSuggestion::SetUp();
        ASSERT_TRUE(translator_.load(QDir(gui::paths::i18n_dir()).filePath("kelvaris_en.qm")));
        QCoreApplication::installTranslator(&translator_);
    }
    void TearDown() override {
        FreezeSuggestion::TearDown();
        QCoreApplication::removeTranslator(&translator_);
    }
    QTranslator translator_;
};

} // namespace

TEST_F(EnglishHeatCarrier, TextsOfTheCodeAndTheLayoutAreTranslated) {
    store("kind", "MEG");
    store("D_mm", 1000.0);
    open();
    EXPECT_FALSE(dialog->windowTitle().contains(QString::fromUtf8("toplote")));
    EXPECT_EQ(carrier()->currentText(), "Monoethylene glycol (MEG) — aqueous solution");
    QStringList result_headers;
    for (int c = 0; c < 3; ++c)
        result_headers.append(table("tableResult")->horizontalHeaderItem(c)->text());
    EXPECT_EQ(result_headers, (QStringList{"Quantity", "Value", "Unit"}));
    EXPECT_EQ(label("labelWarnings")->text(), "Laminar flow (Re < 2300).");
    suggest(-15, 3);
    EXPECT_TRUE(result_text().startsWith("Required concentration: at least "))
        << result_text().toStdString();
    EXPECT_EQ(headers()[0], "Concentration\n[%]");
    EXPECT_EQ(headers()[1], QString::fromUtf8("Freezing point\n[°C]"));
}

// --- the dialog as a user sees it -------------------------------------------------------------

namespace {

// The program's style sheet for the rest of the scope.
OnExit program_style_sheet() {
    QFile file(gui::paths::resource_path("style.qss"));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    const QString sheet = QString::fromUtf8(file.readAll());
    qApp->setStyleSheet(QString(sheet).replace("@ICONS@", gui::paths::icons_dir()));
    return {[] { qApp->setStyleSheet({}); }};
}

// Every caption fits its widget, neither table needs a horizontal scroll bar, and all result
// rows are in view.
void expect_nothing_clipped(QWidget* dialog) {
    for (QLabel* l : dialog->findChildren<QLabel*>()) {
        if (!l->isVisible() || l->text().isEmpty())
            continue;
        SCOPED_TRACE(l->objectName().toStdString());
        if (l->wordWrap())
            EXPECT_GE(l->height(), l->heightForWidth(l->width()));
        else
            EXPECT_GE(l->width(), l->sizeHint().width());
    }
    for (QAbstractButton* b : dialog->findChildren<QAbstractButton*>()) {
        if (b->isVisible()) {
            EXPECT_GE(b->width(), b->sizeHint().width()) << b->objectName().toStdString();
        }
    }
    for (QTableWidget* t : dialog->findChildren<QTableWidget*>()) {
        SCOPED_TRACE(t->objectName().toStdString());
        EXPECT_FALSE(t->horizontalScrollBar()->isVisible());
        EXPECT_FALSE(t->verticalScrollBar()->isVisible());
        const QHeaderView* header = t->horizontalHeader();
        for (int c = 0; c < t->columnCount(); ++c) {
            int widest = header->sectionSizeHint(c);
            for (int r = 0; r < t->rowCount(); ++r)
                widest = std::max(widest, t->sizeHintForIndex(t->model()->index(r, c)).width());
            EXPECT_GE(header->sectionSize(c), widest) << "column " << c;
        }
    }
}

} // namespace

// Duty mode, flow mode, a glycol with its freeze table and suggestion, and an error, in both
// languages. DIALOG_TEST_KEEP names a folder that receives the pictures for a look by eye.
TEST_F(EnglishHeatCarrier, RendersInBothLanguages) {
    const OnExit style = program_style_sheet();
    const OnExit locale = bosnian_default_locale();
    struct State {
        const char* name;
        std::function<void()> set_up;
    };
    const std::vector<State> states = {
        {"duty",
         [&] {
             store("D_mm", 50.0);
             open();
         }},
        {"flow",
         [&] {
             store("D_mm", 25.0);
             open();
             child<QRadioButton>("radioFlow")->setChecked(true);
             enter("spinFlow", 1.5);
         }},
        {"glycol",
         [&] {
             store("kind", "MEG");
             store("D_mm", 65.0);
             open();
             suggest(-18, 3);
         }},
        {"error",
         [&] {
             store("kind", "MPG");
             store("Tr", 250.0);
             open();
             suggest(-60, 20);
         }},
    };
    QTemporaryDir dir;
    const QString keep = qEnvironmentVariable("DIALOG_TEST_KEEP");
    for (const char* language : {"bs", "en"}) {
        if (std::string(language) == "bs")
            QCoreApplication::removeTranslator(&translator_);
        else
            QCoreApplication::installTranslator(&translator_);
        for (const State& s : states) {
            SCOPED_TRACE(std::string(language) + " " + s.name);
            gui::settings()->clear();
            s.set_up();
            dialog->show();
            ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog.get()));
            QApplication::processEvents();
            expect_nothing_clipped(dialog.get());
            const QImage image = dialog->grab().toImage();
            ASSERT_FALSE(image.isNull());
            EXPECT_EQ(image.size(), dialog->size() * dialog->devicePixelRatio());
            const QString file = QString("heat_carrier_%1_%2.png").arg(s.name, language);
            ASSERT_TRUE(image.save(dir.filePath(file)));
            if (!keep.isEmpty())
                QFile::copy(dir.filePath(file), QDir(keep).filePath(file));
            dialog.reset();
        }
    }
}
