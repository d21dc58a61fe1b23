#pragma once
// Export of a table as a workbook, a CSV file or clipboard text.

#include <cstddef>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace kelvaris::core {

// One cell of an exported table: empty, a number in display units, or a text.
using Cell = std::variant<std::monostate, double, std::string>;

struct ExportSheet {
    std::string sheet; // worksheet name; empty: the default name
    std::string title;
    std::vector<std::pair<std::string, std::string>> meta; // label–value pairs
    std::vector<std::string> headers;
    std::optional<std::vector<std::string>> units; // one per header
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
