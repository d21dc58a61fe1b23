#pragma once
// The heat-carrier dialog on the real library, with its own engine over a call-counting
// library (empty saturation cache) and an empty settings store for every test.
#include "core/coolprop.h"
#include "core/properties.h"
#include "core/units.h"
#include "gui/dialogs/heat_carrier_dialog.h"
#include "gui/i18n.h"
#include "gui/ui_loader.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QGroupBox>
#include <QLabel>
#include <QSettings>
#include <QTableWidget>

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace kelvaris::test {

class HeatCarrierTest : public ::testing::Test {
protected:
    void SetUp() override { gui::settings()->clear(); }
    void TearDown() override {
        dialog.reset();
        gui::settings()->clear();
    }

    HeatCarrierDialog& open(const std::optional<core::UnitChoice>& units = std::nullopt) {
        dialog = std::make_unique<HeatCarrierDialog>(units, nullptr, engine);
        return *dialog;
    }
    // Stores `value` under "carrier/<key>" before the dialog opens.
    static void store(const char* key, const QVariant& value) {
        gui::settings()->setValue(QStringLiteral("carrier/") + key, value);
    }
    static QVariant stored(const char* key) {
        return gui::settings()->value(QStringLiteral("carrier/") + key);
    }

    template <class T> T* child(const char* name) const {
        return gui::ui_child<T>(dialog.get(), QString::fromLatin1(name));
    }
    QDoubleSpinBox* spin(const char* name) const { return child<QDoubleSpinBox>(name); }
    QLabel* label(const char* name) const { return child<QLabel>(name); }
    QTableWidget* table(const char* name) const { return child<QTableWidget>(name); }
    QAbstractButton* button(const char* name) const { return child<QAbstractButton>(name); }
    QComboBox* carrier() const { return child<QComboBox>("comboCarrier"); }

    void choose(const char* kind) const { carrier()->setCurrentIndex(carrier()->findData(kind)); }
    // Types `value` into a spin box and finishes the edit as leaving the field does.
    void enter(const char* name, double value) const {
        QDoubleSpinBox* box = spin(name);
        box->setValue(value);
        emit box->editingFinished();
    }

    // Balances computed since the last clear: each is one three-point batch.
    std::size_t balances() const {
        std::size_t n = 0;
        for (const core::LibraryCall& call : lib.calls())
            n += call.operation == "props_si" && call.points == 3;
        return n;
    }

    // The cell texts of a table, row by row.
    static std::vector<QStringList> cells(const QTableWidget* t) {
        std::vector<QStringList> rows;
        for (int r = 0; r < t->rowCount(); ++r) {
            QStringList row;
            for (int c = 0; c < t->columnCount(); ++c)
                row.append(t->item(r, c) ? t->item(r, c)->text() : QString());
            rows.push_back(row);
        }
        return rows;
    }
    // A number as the dialog writes it ("1,23456", "4,7·10⁻⁷" is not read).
    static double number(const QString& text) {
        bool ok = false;
        const double value = QString(text).replace(u',', u'.').toDouble(&ok);
        EXPECT_TRUE(ok) << text.toStdString();
        return value;
    }
    // The value column of the result row `row` (counted from 0).
    double result(int row) const { return number(table("tableResult")->item(row, 1)->text()); }

    core::CountingLibrary lib{core::property_library()};
    core::Engine engine{lib};
    std::unique_ptr<HeatCarrierDialog> dialog;
};

} // namespace kelvaris::test
