/*
 * Lists the dialog's children once as pairs of type and name, and the struct built from the list
 * gives the code typed access to them. UNIT_COMBOS takes the addresses of the combo members to tie
 * each one to its quantity.
 */
#pragma once
// The named children of the layout "units_dialog" that the display-units dialog's code uses,
// bound once after loading (see gui/ui_binding.h).

#include "gui/ui_binding.h"

class QComboBox;
class QDialogButtonBox;

// clang-format off
#define KELVARIS_UNITS_DIALOG_CHILDREN(X)                                                        \
    X(QComboBox, comboTemperature)                                                               \
    X(QComboBox, comboPressure)                                                                  \
    X(QComboBox, comboEnergy)                                                                    \
    X(QComboBox, comboEntropy)                                                                   \
    X(QComboBox, comboVolume)                                                                    \
    X(QComboBox, comboDynVisc)                                                                   \
    X(QComboBox, comboKinVisc)                                                                   \
    X(QComboBox, comboConductivity)                                                              \
    X(QComboBox, comboDiffusivity)                                                               \
    X(QComboBox, comboSurface)                                                                   \
    X(QComboBox, comboExpansion)                                                                 \
    X(QComboBox, comboHumidity)                                                                  \
    X(QDialogButtonBox, buttonBox)
// clang-format on

namespace kelvaris::gui {

// A combo box added to the list is bound, but the dialog does not fill or read it until it also
// gets a row in UNIT_COMBOS. A row naming a member that is not in the list does not compile.
KELVARIS_UI_STRUCT(UnitsDialogUi, KELVARIS_UNITS_DIALOG_CHILDREN);

} // namespace kelvaris::gui
