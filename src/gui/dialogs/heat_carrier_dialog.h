#pragma once
// The modal heat-carrier calculator: water, MEG or MPG between a supply and a return
// temperature, the flow from a duty or the duty from a volume flow, the carrier's properties at
// the mean temperature, pipe velocity and Reynolds number; and for a glycol the smallest
// fraction that protects against a lowest temperature, with the solution's table.
//
// The inputs are shown in the unit choice given at construction (which does not change while
// the dialog lives) and outlive it only in the settings store: every successful calculation
// stores them under "carrier/…", the next construction reads them back. The dialog opens with
// the calculation of the stored inputs already shown.

#include "core/heat_carrier.h"
#include "core/units.h"
#include "gui/dialogs/heat_carrier_dialog_ui.h"
#include "gui/spin_setup.h"

#include <QDialog>
#include <QString>
#include <QStringList>

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace kelvaris::gui {
class NumberSpinBox;
}
class QSettings;

namespace kelvaris::gui::heat_carrier {

// What the inputs that carry a unit accept, in SI.
inline constexpr auto SPIN_RANGES = std::to_array<SpinRange>({
    {"temperature", 213.15, 473.15, 0.01, 1.0},
    {"pressure", 1e4, 1e7, 100.0, 5e4},
    {"power", 0.0, 1e10, 1.0, 1000.0},
    {"volume_flow", 0.0, 1e6 / 3600, 0.001 / 3600, 1e-4},
});

} // namespace kelvaris::gui::heat_carrier

class HeatCarrierDialog : public QDialog {
    Q_OBJECT
public:
    // `units`: the user's unit choice (partial, with unknown entries, or none: the defaults fill
    // in). Loads the layout "heat_carrier_dialog", restores the stored inputs and calculates
    // them; a calculation error is shown in the dialog, any other error (a missing layout, a
    // broken library) leaves the constructor.
    explicit HeatCarrierDialog(const std::optional<kelvaris::core::UnitChoice>& units,
                               QWidget* parent = nullptr,
                               kelvaris::core::Engine& engine = kelvaris::core::default_engine());
    ~HeatCarrierDialog() override;

private:
    // One row of the result table as shown, kept for the copy.
    struct ResultRow {
        QString name;
        std::optional<double> value; // in `unit`
        QString unit;
    };

    // Decimals first: the spin box rounds its range and value to the decimals in force.
    static void spin(kelvaris::gui::NumberSpinBox* box, double lo, double hi, int decimals,
                     double step);

    // The carrier key of the current combo entry; none while the combo has none.
    std::optional<std::string> kind() const;
    void set_ranges();
    void restore_inputs();
    void connect_signals();

    // Enables the duty or the flow input; calculates nothing.
    void on_mode();
    // Enables the glycol inputs for a glycol, then calculates.
    void on_carrier();

    // Kind, fraction, pressure, supply and return temperature from the inputs, in SI.
    kelvaris::core::CarrierRequest base_params() const;
    // One balance from the inputs: the table, the counterpart input, the messages and, on
    // success, the stored inputs.
    void calculate();
    // The computed flow (duty mode) or duty (flow mode) into the other input, silently.
    void write_counterpart(const kelvaris::core::CarrierResult& result, bool duty_mode);
    std::vector<ResultRow> result_rows(const kelvaris::core::CarrierResult& result) const;
    void fill_result_table();
    // The warnings, then the note on laminar pipe flow.
    QStringList result_messages(const kelvaris::core::CarrierResult& result) const;
    // Shows the messages one per line; hides the label when there are none.
    void warn(const QStringList& messages);
    void save_settings(const kelvaris::core::CarrierRequest& p);
    void copy();

    // The freeze-protection search for the current glycol: the suggestion and the table.
    void suggest_fraction();
    void fill_freeze_table(const kelvaris::core::FreezeProtectionResult& result, double x);
    // Takes the last suggestion over into the fraction input and recalculates once.
    void use_fraction();

    kelvaris::core::Engine& engine_;
    kelvaris::core::UnitChoice units_;    // complete
    std::unique_ptr<QSettings> settings_; // the store the inputs are written to
    std::optional<double> suggested_;     // [%] whole tenths; none until a search succeeds
    std::vector<ResultRow> rows_;         // the result rows as last shown

    kelvaris::gui::HeatCarrierDialogUi ui;
};
