#pragma once
// The modal dialog in which the user picks the display unit of the quantities of UNIT_COMBOS.
// It reads and writes no settings: the caller passes the current choice and reads units()
// after an accepted end.

#include "core/units.h"
#include "gui/dialogs/units_dialog_ui.h"

#include <QDialog>

#include <array>
#include <optional>

struct UnitCombo {
    const char* combo;                                // object name in the layout
    const char* quantity;                             // unit quantity key
    QComboBox* kelvaris::gui::UnitsDialogUi::*member; // the combo as bound
};

// The combo boxes of the dialog and their quantities, in order.
#define KELVARIS_UNIT_COMBO(name, quantity)                                                        \
    { #name, quantity, &kelvaris::gui::UnitsDialogUi::name }
inline constexpr auto UNIT_COMBOS = std::to_array<UnitCombo>({
    KELVARIS_UNIT_COMBO(comboTemperature, "temperature"),
    KELVARIS_UNIT_COMBO(comboPressure, "pressure"),
    KELVARIS_UNIT_COMBO(comboEnergy, "specific_energy"),
    KELVARIS_UNIT_COMBO(comboEntropy, "specific_entropy"),
    KELVARIS_UNIT_COMBO(comboVolume, "specific_volume"),
    KELVARIS_UNIT_COMBO(comboDynVisc, "dyn_viscosity"),
    KELVARIS_UNIT_COMBO(comboKinVisc, "kin_viscosity"),
    KELVARIS_UNIT_COMBO(comboConductivity, "conductivity"),
    KELVARIS_UNIT_COMBO(comboDiffusivity, "diffusivity"),
    KELVARIS_UNIT_COMBO(comboSurface, "surface_tension"),
    KELVARIS_UNIT_COMBO(comboExpansion, "expansion"),
    KELVARIS_UNIT_COMBO(comboHumidity, "humidity_ratio"),
});
#undef KELVARIS_UNIT_COMBO

class UnitsDialog : public QDialog {
    Q_OBJECT
public:
    // `units` may be partial, hold unknown entries, be empty or none: every combo shows the
    // given unit where it is valid and the default otherwise.
    explicit UnitsDialog(const std::optional<kelvaris::core::UnitChoice>& units,
                         QWidget* parent = nullptr);

    // All quantities: those of UNIT_COMBOS as shown, every other one at its default.
    kelvaris::core::UnitChoice units() const;

private:
    // `units` holds every combo quantity with one of its labels.
    void set(const kelvaris::core::UnitChoice& units);

    kelvaris::gui::UnitsDialogUi ui;
};
