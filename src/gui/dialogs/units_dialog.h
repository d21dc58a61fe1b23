#pragma once
// The modal dialog in which the user picks the display unit of twelve quantities. It reads
// and writes no settings: the caller passes the current choice and reads units() after an
// accepted end.

#include "core/units.h"

#include <QDialog>

#include <array>
#include <optional>
#include <vector>

class QComboBox;

struct UnitCombo {
    const char* combo;    // object name in the layout
    const char* quantity; // unit quantity key
};

// The combo boxes of the dialog and their quantities, in order.
inline constexpr std::array<UnitCombo, 12> UNIT_COMBOS = {{
    {"comboTemperature", "temperature"},
    {"comboPressure", "pressure"},
    {"comboEnergy", "specific_energy"},
    {"comboEntropy", "specific_entropy"},
    {"comboVolume", "specific_volume"},
    {"comboDynVisc", "dyn_viscosity"},
    {"comboKinVisc", "kin_viscosity"},
    {"comboConductivity", "conductivity"},
    {"comboDiffusivity", "diffusivity"},
    {"comboSurface", "surface_tension"},
    {"comboExpansion", "expansion"},
    {"comboHumidity", "humidity_ratio"},
}};

class UnitsDialog : public QDialog {
    Q_OBJECT
public:
    // `units` may be partial, hold unknown entries, be empty or none: every combo shows the
    // given unit where it is valid and the default otherwise.
    explicit UnitsDialog(const std::optional<kelvaris::core::UnitChoice>& units,
                         QWidget* parent = nullptr);

    // All quantities: the twelve as shown, every other one at its default.
    kelvaris::core::UnitChoice units() const;

private:
    // `units` holds every combo quantity with one of its labels.
    void set(const kelvaris::core::UnitChoice& units);

    std::vector<QComboBox*> combos_; // in UNIT_COMBOS order
};
