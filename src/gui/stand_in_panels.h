#pragma once
// SCAFFOLDING, to be deleted: a minimal stand-in for the humid-air panel, which is built on
// its own branch. It offers the face the main window uses, so the window builds and runs until
// the real class is merged; then this file goes and the window includes gui/humid_air_panel.h.

#include "core/export.h"
#include "core/units.h"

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
