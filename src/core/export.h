#pragma once
// Export of a table as a workbook, a CSV file or clipboard text.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace kelvaris::core {

// One cell of an exported table: empty, a number in display units, a text, an integer or a
// boolean. Integers and booleans stay apart from doubles: a workbook stores an integer with the
// general format and a boolean as a boolean cell, while CSV and clipboard text write both
// through the number rule (a boolean as 1 or 0).
using Cell = std::variant<std::monostate, double, std::string, std::int64_t, bool>;

// Named constructors, so that a pointer or a string literal can never become a boolean cell.
inline Cell empty_cell() { return Cell{}; }
inline Cell number_cell(double value) { return Cell{std::in_place_type<double>, value}; }
inline Cell number_cell(std::optional<double> value) {
    return value ? number_cell(*value) : empty_cell();
}
inline Cell integer_cell(std::int64_t value) {
    return Cell{std::in_place_type<std::int64_t>, value};
}
inline Cell bool_cell(bool value) { return Cell{std::in_place_type<bool>, value}; }
inline Cell text_cell(std::string text) {
    return Cell{std::in_place_type<std::string>, std::move(text)};
}

struct ExportSheet {
    std::string sheet; // worksheet name; empty: the default name
    std::string title;
    std::vector<std::pair<std::string, std::string>> meta; // label–value pairs
    std::vector<std::string> headers;
    std::optional<std::vector<std::string>> units; // one per header; "" for none
    std::vector<std::vector<Cell>> rows;
};

struct ExportTable : ExportSheet {
    std::string path;
    std::vector<ExportSheet> sheets; // several worksheets; the top level then gives only path
    std::string delimiter = ";";     // CSV only
    std::string decimal = ",";       // CSV only
    int sig = 8;                     // CSV and clipboard text
};

struct ExportResult {
    bool ok = true;
    std::string path;
    std::size_t rows = 0; // data rows written
};

// Both throw FileError with the operating system's text; an existing file stays as it was.
ExportResult export_xlsx(const ExportTable& table);
ExportResult export_csv(const ExportTable& table);
// Header line and rows, tab-separated, decimal comma, no final line end.
std::string table_to_text(const ExportTable& table);

} // namespace kelvaris::core
