#pragma once
// The humid-air tab's points and processes tables in display units: one content for the
// screen, the workbook and CSV export, the clipboard and the report.

#include "core/export.h"
#include "core/humid_air/items.h"
#include "core/units.h"

#include <QString>

#include <array>
#include <string>
#include <utility>
#include <vector>

namespace kelvaris::gui::humid_air {

using core::humid_air::HaKey;

// The property columns of the points table.
inline constexpr auto POINT_KEYS =
    std::to_array<HaKey>({HaKey::T, HaKey::RH, HaKey::W, HaKey::H, HaKey::TWB, HaKey::TDP, HaKey::V,
                          HaKey::D, HaKey::PW});

// Columns, their display units ("" for none) and rows: texts, numbers in display units, or
// empty cells for missing values.
struct TableData {
    std::vector<QString> headers;
    std::vector<QString> units;
    std::vector<std::vector<core::Cell>> rows;
    std::vector<int> text_cols; // columns of texts rather than numbers
};

// Name, the properties of POINT_KEYS, and a note (the producing process, and the liquid water
// of a fog point).
TableData point_table_data(const std::vector<core::humid_air::HumidAirPoint>& points,
                           const core::UnitChoice& units);
// Process, inlet point(s), outlet point, volume flow (both streams of a mix), dry-air flow,
// heat flow with its sensible and latent parts, water flow.
TableData process_table_data(const std::vector<core::humid_air::HumidAirProcess>& procs,
                             const std::vector<core::humid_air::HumidAirPoint>& points,
                             const core::UnitChoice& units);

// One worksheet of an export.
core::ExportSheet export_sheet(const TableData& table, const QString& sheet, const QString& title,
                               const std::vector<std::pair<std::string, std::string>>& meta);

} // namespace kelvaris::gui::humid_air
