// The number rule: exact texts, also under a comma locale with a Qt application alive.
#include "core/units.h"

#include <QCoreApplication>
#include <QDir>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <charconv>
#include <clocale>
#include <cmath>
#include <limits>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

using namespace kelvaris::core;

namespace {

constexpr double NaN = std::numeric_limits<double>::quiet_NaN();
constexpr double Inf = std::numeric_limits<double>::infinity();

// One row of the table: the first five arguments of interest to format_number and the exact text
// they must give. An empty optional stands for a missing value, which gets the same dash as NaN
// and the infinities.
struct FormatCase {
    std::optional<double> value;
    int sig;
    const char* decimal;
    bool excel;
    const char* expected;
};

// Built once and shared by both table tests, so the plain run and the comma-locale run compare the
// same rows. The rows fix the borders: below 1e-12 in size a value is "0", from 1e-4 up to 1e9 it
// is fixed, elsewhere it has an exponent. The unrounded value decides: 99.99999 gets 5 - 1 = 4
// decimals and becomes "100,0000", and 9.999996e-5 keeps the exponent form although it rounds to
// 1e-4. Exact halves go to the even digit, so 2.5 gives "2" and 3.5 gives "4".
const std::vector<FormatCase>& number_cases() {
    static const std::vector<FormatCase> cases = {
        {std::nullopt, 6, ",", false, "–"},
        {NaN, 6, ",", false, "–"},
        {Inf, 6, ",", false, "–"},
        {-Inf, 6, ",", false, "–"},
        {0.0, 6, ",", false, "0"},
        {-0.0, 6, ",", false, "0"},
        {5e-13, 6, ",", false, "0"},
        {-5e-13, 6, ",", false, "0"},
        {1e-300, 6, ",", false, "0"},
        {1e-12, 6, ",", false, "1,00000·10⁻¹²"},
        {293.15, 6, ",", false, "293,150"},
        {293.15, 4, ",", false, "293,1"},
        {-273.15, 6, ",", false, "-273,150"},
        {20.0, 6, ",", false, "20,0000"},
        {0.5, 6, ",", false, "0,500000"},
        {1.0, 6, ",", false, "1,00000"},
        {101325.0, 6, ",", false, "101325"},
        {123456.7, 6, ",", false, "123457"},
        {1234567.8, 6, ",", false, "1234568"},
        {999999999.6, 6, ",", false, "1000000000"},
        {1e9, 6, ",", false, "1,00000·10⁹"},
        {1.5e10, 6, ",", false, "1,50000·10¹⁰"},
        {1e100, 6, ",", false, "1,00000·10¹⁰⁰"},
        {99.99999, 6, ",", false, "100,0000"},
        {0.0001, 6, ",", false, "0,00010000"},
        {-0.0001, 6, ",", false, "-0,00010000"},
        {0.000123456, 6, ",", false, "0,00012346"},
        {9.999996e-5, 6, ",", false, "1,00000·10⁻⁴"},
        {1.23456789e-5, 6, ",", false, "1,23457·10⁻⁵"},
        {-1.23456789e-5, 6, ",", false, "-1,23457·10⁻⁵"},
        {1.23456789e-5, 6, ".", false, "1.23457·10⁻⁵"},
        {1e-5, 1, ",", false, "1·10⁻⁵"},
        {1e-5, 1, ",", true, "1E-05"},
        {2.5, 1, ",", false, "2"},
        {3.5, 1, ",", false, "4"},
        {0.125, 2, ",", false, "0,12"},
        {0.375, 2, ",", false, "0,38"},
        {20.0, 8, ",", true, "20,000000"},
        {1.01325, 8, ",", true, "1,0132500"},
        {1234.5678, 8, ",", true, "1234,5678"},
        {0.012345678, 8, ",", true, "0,01234568"},
        {1e-5, 8, ",", true, "1,0000000E-05"},
        {1e9, 8, ",", true, "1,0000000E+09"},
        {-1.5e10, 8, ",", true, "-1,5000000E+10"},
        {9.999996e-5, 6, ",", true, "1,00000E-04"},
        {1e100, 6, ",", true, "1,00000E+100"},
        {-1.5e-300, 3, ",", false, "0"},
        {1.5e-10, 3, ",", false, "1,50·10⁻¹⁰"},
        {1.7976931348623157e308, 3, ",", false, "1,80·10³⁰⁸"},
        {12345.678, 6, "", false, "123457"},
    };
    return cases;
}

void expect_number_cases() {
    for (const auto& c : number_cases()) {
        // EXPECT_EQ doesn't stop the loop, so the trace tells which row a failure belongs to.
        SCOPED_TRACE(std::string("expected ") + c.expected + " sig " + std::to_string(c.sig));
        // The 8 caps the decimals: 0.0001 with 6 digits would need 9 and is cut to "0,00010000".
        EXPECT_EQ(format_number(c.value, c.sig, c.decimal, 8, c.excel), c.expected);
        // A plain double must give the same text as the optional; an empty optional has nothing to
        // dereference.
        if (c.value) {
            EXPECT_EQ(format_number(*c.value, c.sig, c.decimal, 8, c.excel), c.expected);
        }
    }
}

// A comma locale, generated on the fly when the system has none installed.
bool activate_comma_locale(QTemporaryDir& scratch) {
    // setlocale returns null for a name it can't load, so the first installed one stays active for
    // the whole process.
    for (const char* name : {"de_DE.UTF-8", "bs_BA.UTF-8", "de_DE.utf8"})
        if (std::setlocale(LC_ALL, name))
            return true;
    // The slash in the path makes localedef write the locale into this directory instead of the
    // system's archive.
    const QString target = scratch.path() + "/de_DE.UTF-8";
    // The exit code isn't read here: if localedef is absent or fails, the setlocale below returns
    // null and the caller's assertion reports it.
    QProcess::execute("localedef", {"-i", "de_DE", "-f", "UTF-8", target});
    // The C library looks for locales under LOCPATH, so this has to be set before the name is
    // tried again.
    qputenv("LOCPATH", QDir::toNativeSeparators(scratch.path()).toLocal8Bit());
    return std::setlocale(LC_ALL, "de_DE.UTF-8") != nullptr;
}

} // namespace

TEST(FormatNumber, CaseTable) { expect_number_cases(); }

TEST(FormatNumber, CaseTableUnderCommaLocaleWithQtApplication) {
    QTemporaryDir scratch;
    ASSERT_TRUE(scratch.isValid());
    // Only one QCoreApplication may exist in a process, so one is built here only if the test
    // program has none yet.
    std::optional<QCoreApplication> app;
    int argc = 1;
    // argv takes pointers to writable characters, which a string literal doesn't give.
    char name[] = "kelvaris_core_tests";
    char* argv[] = {name, nullptr};
    if (!QCoreApplication::instance())
        app.emplace(argc, argv);
    // Comes after the application, because on Unix its constructor sets the C locale from the
    // environment and would replace the comma locale.
    ASSERT_TRUE(activate_comma_locale(scratch)) << "no comma locale could be activated";
    // Proves that the C library now writes a comma; without it the table could pass with no comma
    // locale in force.
    ASSERT_EQ(std::string(std::localeconv()->decimal_point), ",");
    expect_number_cases();
    EXPECT_EQ(format_number("1.5"), "1,50000"); // parsing ignores the locale too
    // The locale belongs to the process, so it is put back for the tests that follow, and LOCPATH
    // must not go on naming a directory that is removed with scratch.
    std::setlocale(LC_ALL, "C");
    qunsetenv("LOCPATH");
}

TEST(FormatNumber, BooleansAndIntegers) {
    EXPECT_EQ(format_number(true), "1,00000");
    EXPECT_EQ(format_number(false), "0");
    // One digit stands before the comma, so 8 significant digits leave 7 decimals.
    EXPECT_EQ(format_number(7, 8, ",", 8, true), "7,0000000");
    EXPECT_EQ(format_number(0), "0");
}

// Digits a double cannot show are the caller's mistake, refused in every form, release builds
// included: INT_MIN would overflow and INT_MAX allocate gigabytes.
TEST(FormatNumber, DigitsBeyondADoubleAreRefused) {
    constexpr int lowest = std::numeric_limits<int>::min();
    constexpr int highest = std::numeric_limits<int>::max();
    // Pairs of significant digits and decimals, each with one member out of range and the other
    // valid, so that neither check can hide behind the other.
    const std::vector<std::pair<int, int>> refused = {
        {0, 8},  {-1, 8},     {lowest, 8},           {MAX_SIG + 1, 8}, {highest, 8},
        {6, -1}, {6, lowest}, {6, MAX_DECIMALS + 1}, {6, highest}};
    for (const auto& [sig, decimals] : refused) {
        SCOPED_TRACE(std::to_string(sig) + " significant digits, " + std::to_string(decimals) +
                     " decimals");
        EXPECT_THROW(format_number(1.5, sig, ",", decimals), std::invalid_argument);
        // The digits are checked even where the value needs none: a missing value would otherwise
        // give the dash and "abc" would come back as it is.
        EXPECT_THROW(format_number(std::optional<double>(), sig, ",", decimals),
                     std::invalid_argument);
        EXPECT_THROW(format_number(std::string_view("abc"), sig, ",", decimals),
                     std::invalid_argument);
    }
    EXPECT_THROW(compact(1.5, highest), std::invalid_argument);
    // The limits themselves are a double's full precision.
    EXPECT_EQ(format_number(0.1, MAX_SIG, ".", MAX_DECIMALS), "0.10000000000000001");
    // The value is about 3.33e-5, below 1e-4, so this covers full precision in the exponent form.
    EXPECT_EQ(format_number(1.0 / 3.0 * 1e-4, MAX_SIG, ".", MAX_DECIMALS),
              "3.3333333333333335·10⁻⁵");
    // Zero decimals is a valid cap; the half in 2.5 goes to the even 2.
    EXPECT_EQ(format_number(2.5, 1, ",", 0), "2");
}

// The text of a number field: always the field's decimals, never an exponent, no "-0".
TEST(FormatFixed, FieldTexts) {
    struct Case {
        double value;
        int decimals;
        const char* expected;
    };
    // The sign goes when rounding leaves only zeros, so -0.001 with 2 decimals is "0,00". 1e10 is
    // written out in full, where format_number would change to an exponent.
    for (const Case& c :
         {Case{1.5, 5, "1,50000"}, Case{-0.25, 2, "-0,25"}, Case{-0.001, 2, "0,00"},
          Case{-0.0, 1, "0,0"}, Case{0.0015, 5, "0,00150"}, Case{1e10, 1, "10000000000,0"},
          Case{1e-7, 6, "0,000000"}, Case{-1e12, 6, "-1000000000000,000000"},
          Case{101325.0, 0, "101325"}, Case{2.5, 0, "2"}, Case{NaN, 2, "–"}, Case{-Inf, 2, "–"}}) {
        SCOPED_TRACE(c.expected);
        EXPECT_EQ(format_fixed(c.value, c.decimals), c.expected);
    }
    EXPECT_EQ(format_fixed(1.5, 1, "."), "1.5");
    EXPECT_THROW(format_fixed(1.5, -1), std::invalid_argument);
    EXPECT_THROW(format_fixed(1.5, MAX_DECIMALS + 1), std::invalid_argument);
}

TEST(FormatNumber, Texts) {
    struct Case {
        const char* text;
        const char* expected;
    };
    // Text counts as a number only if all of it parses once outer blanks are dropped; otherwise it
    // comes back unchanged, blanks included. "1,5" stays text because only a dot is read as the
    // decimal mark. Overflow is treated like infinity and underflow like zero, so "1e400" gives
    // the dash and "1e-400" gives "0".
    for (const Case& c :
         {Case{"abc", "abc"}, Case{"", ""}, Case{"1.5", "1,50000"}, Case{"12", "12,0000"},
          Case{"  -2.5e-5 ", "-2,50000·10⁻⁵"}, Case{"+3", "3,00000"}, Case{"nan", "–"},
          Case{"inf", "–"}, Case{"-infinity", "–"}, Case{"1e400", "–"}, Case{"1e-400", "0"},
          Case{"-1e-400", "0"}, Case{"-1e400", "–"}, Case{"1,5", "1,5"}, Case{"1.5x", "1.5x"},
          Case{"+-1", "+-1"}, Case{"+", "+"}, Case{" ", " "}, Case{"0x10", "0x10"}}) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(format_number(std::string_view(c.text)), c.expected);
    }
    // Plain decimals beyond the range of a double, without an exponent.
    EXPECT_EQ(format_number("0." + std::string(400, '0') + "1"), "0");
    EXPECT_EQ(format_number("1" + std::string(400, '0')), "–");
}

// Oracle for the fixed form: the text read back lies within half a unit of its last digit of
// the value, and never shows fewer than `sig` significant digits above 1e-4.
TEST(FormatNumber, FixedFormIsCorrectlyRoundedAcrossDecades) {
    // These powers keep each value between 1e-4 and 1e9, so the fixed form is always chosen.
    for (int k = -4; k <= 8; ++k) {
        for (double m : {1.234567891, 9.876543219, 5.5555555}) {
            const double v = m * std::pow(10.0, k);
            // Written with a dot because from_chars below reads no other decimal mark.
            std::string text = format_number(v, 6, ".");
            SCOPED_TRACE(text);
            double back = 0;
            auto res = std::from_chars(text.data(), text.data() + text.size(), back);
            // The number must reach the end of the text; an exponent such as "·10⁻⁵" would stop
            // the reading early.
            ASSERT_EQ(res.ptr, text.data() + text.size());
            const auto point = text.find('.');
            const int decimals =
                point == std::string::npos ? 0 : static_cast<int>(text.size() - point - 1);
            // For 123.4567891 the text is "123.457", so the error may be at most 0.0005. The
            // factor leaves room for rounding in the test's own arithmetic.
            EXPECT_LE(std::fabs(back - v), 0.5 * std::pow(10.0, -decimals) * (1 + 1e-12));
            // Six digits leave 5 - k decimals, kept within 0 and 8: k = 2 gives 3, k = -4 gives 8
            // instead of 9, k = 8 gives 0.
            EXPECT_EQ(decimals, std::min(std::max(5 - k, 0), 8));
        }
    }
}
