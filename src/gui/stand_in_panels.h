#pragma once
// SCAFFOLDING, to be deleted: minimal stand-ins for the humid-air panel, the comparison panel
// and the heat-carrier dialog, which are built on their own branches. They offer the face the
// main window uses, so the window builds and runs until the real classes are merged; then this
// file goes and the window includes gui/humid_air_panel.h, gui/compare_panel.h and
// gui/dialogs/heat_carrier_dialog.h instead.

#include "core/export.h"
#include "core/units.h"

#include <QDialog>
#include <QString>
#include <QWidget>

#include <optional>

class HumidAirPanel : public QWidget {
    Q_OBJECT
public:
    explicit HumidAirPanel(QWidget* parent = nullptr);
    void set_units(const kelvaris::core::UnitChoice& units);
    bool has_chart() const { return false; }
    std::optional<kelvaris::core::ExportTable> export_params() const { return std::nullopt; }
    void draw_chart() {}
    void save_chart(const QString& path = {});
    QString status_text() const;
    bool has_items() const { return false; }

signals:
    void changed();
};

class ComparePanel : public QWidget {
    Q_OBJECT
public:
    explicit ComparePanel(QWidget* parent = nullptr);
    void set_units(const kelvaris::core::UnitChoice& units);
    bool has_chart() const { return false; }
    std::optional<kelvaris::core::ExportTable> export_params() const { return std::nullopt; }
};

class HeatCarrierDialog : public QDialog {
    Q_OBJECT
public:
    HeatCarrierDialog(const kelvaris::core::UnitChoice& units, QWidget* parent = nullptr);
};
