/*
 * Turns a table of typed cells into a workbook, CSV text or tab-separated text. The text outputs
 * share header_fields and cell_text, so headers, units and numbers read alike in both, while the
 * workbook keeps numbers as numbers and picks a display format for each. Both file exports write
 * through a PendingFile and touch the target only at commit, which therefore has to come last.
 * Within a workbook the order is fixed too: formats first, then the sheets one after another, each
 * name checked against those before it, then close.
 */
#include "core/export.h"

#include "core/errors.h"
#include "core/pending_file.h"
#include "core/units.h"

#include <QDir>
#include <QString>

#include <xlsxwriter.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <map>
#include <string>
#include <string_view>
#include <type_traits>

namespace kelvaris::core {

namespace {

// --- UTF-8 texts -------------------------------------------------------------------------------

bool is_continuation(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

// Counts the bytes that start a character and skips continuation bytes: "°C" is three bytes but
// two characters.
std::size_t code_points(std::string_view text) {
    return static_cast<std::size_t>(
        std::count_if(text.begin(), text.end(), [](char c) { return !is_continuation(c); }));
}

// The first `limit` characters; a cut never falls inside a multi-byte sequence.
std::string cut_code_points(std::string_view text, std::size_t limit) {
    std::size_t count = 0;
    // The test succeeds at the lead byte of character limit + 1, so the text before it is whole.
    // With limit 2, "°CK" stops at byte 3 and gives "°C". Continuation bytes never advance the
    // count, because the && skips the increment.
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (!is_continuation(text[i]) && count++ == limit)
            return std::string(text.substr(0, i));
    }
    return std::string(text);
}

// --- the common table layout -------------------------------------------------------------------

// The unit of each header, "" for none; pairing stops at the shorter list.
std::vector<std::pair<std::string, std::string>> header_units(const ExportSheet& table) {
    std::vector<std::pair<std::string, std::string>> pairs;
    // An empty unit list counts as no units; taken literally, the minimum below would be 0 and
    // every header would vanish.
    const bool has_units = table.units && !table.units->empty();
    const std::size_t n =
        has_units ? std::min(table.headers.size(), table.units->size()) : table.headers.size();
    for (std::size_t i = 0; i < n; ++i)
        pairs.emplace_back(table.headers[i], has_units ? (*table.units)[i] : std::string());
    return pairs;
}

std::string header_with_unit(const std::string& header, const std::string& unit) {
    return unit.empty() ? header : header + " [" + unit + "]";
}

std::vector<std::string> header_fields(const ExportSheet& table) {
    std::vector<std::string> fields;
    for (const auto& [header, unit] : header_units(table))
        fields.push_back(header_with_unit(header, unit));
    return fields;
}

// Numbers by the number rule in the "E" form (a boolean as 1 or 0), none empty, texts unchanged.
std::string cell_text(const Cell& cell, int sig, std::string_view decimal) {
    // The visitor is compiled once for each alternative of Cell, so a numeric type added to the
    // variant falls into the last branch and is written as a number.
    return std::visit(
        [&](const auto& v) -> std::string {
            using T = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<T, std::monostate>)
                return {};
            else if constexpr (std::is_same_v<T, std::string>)
                return v;
            else // double, std::int64_t or bool
                return format_number(static_cast<double>(v), sig, decimal, 8, true);
        },
        cell);
}

// --- CSV ---------------------------------------------------------------------------------------

std::string csv_field(const std::string& text, const std::string& delimiter) {
    // Quotes only where a reader would otherwise split or misread the field. With delimiter ","
    // and decimal "," the number 1,5 is quoted; with ";" it is not. An empty delimiter is tested
    // first because find("") matches at position 0 and would quote every field.
    const bool quote = (!delimiter.empty() && text.find(delimiter) != std::string::npos) ||
                       text.find_first_of("\"\r\n") != std::string::npos;
    if (!quote)
        return text;
    std::string out = "\"";
    // A quote inside the field is doubled: 5" pipe becomes "5"" pipe".
    for (char c : text) {
        out += c;
        if (c == '"')
            out += '"';
    }
    return out + "\"";
}

// Appends one record ending in CR LF. An empty field list gives a bare line end, which csv_text
// uses as its separator line.
void csv_record(std::string& out, const std::vector<std::string>& fields,
                const std::string& delimiter) {
    if (fields.size() == 1 && fields.front().empty()) {
        out += "\"\""; // a lone empty field would otherwise read as an empty line
    } else {
        for (std::size_t i = 0; i < fields.size(); ++i) {
            if (i > 0)
                out += delimiter;
            out += csv_field(fields[i], delimiter);
        }
    }
    out += "\r\n";
}

std::string csv_text(const ExportTable& table) {
    // The UTF-8 byte order mark, by which spreadsheet programs recognise the encoding. It must be
    // the first thing in the file.
    std::string out = "\xEF\xBB\xBF";
    if (!table.title.empty())
        csv_record(out, {table.title}, table.delimiter);
    for (const auto& [label, value] : table.meta)
        csv_record(out, {label, value}, table.delimiter);
    // The blank line divides the preamble from the header, so a table with neither title nor meta
    // starts directly with its header record.
    if (!table.title.empty() || !table.meta.empty())
        csv_record(out, {}, table.delimiter);
    csv_record(out, header_fields(table), table.delimiter);
    for (const auto& row : table.rows) {
        std::vector<std::string> fields;
        fields.reserve(row.size());
        for (const auto& cell : row)
            fields.push_back(cell_text(cell, table.sig, table.decimal));
        csv_record(out, fields, table.delimiter);
    }
    return out;
}

// --- workbook ----------------------------------------------------------------------------------

// Style descriptions; formats belong to one workbook, so each export makes its own from these.
constexpr double TITLE_SIZE = 13;
constexpr lxw_color_t TITLE_COLOR = 0x1A2A6C;
constexpr lxw_color_t HEADER_FILL = 0xEEF1F5;
constexpr lxw_color_t THIN_COLOR = 0xC8D0DA;
constexpr std::size_t SHEET_NAME_MAX = 31;
constexpr std::size_t CELL_TEXT_MAX = 32767; // the workbook format's limit, in characters

// Chooses decimals for about six significant digits from the decimal exponent: 1234.5 has exponent
// 3 and gets "0.00", 0.012345 has exponent -2 and gets seven decimals. Eight decimals is the cap,
// so at exponent -4 five significant digits remain. Below that, and from 1e9 up, the exponent form
// takes over. Zero and non-finite values leave early because their logarithm has no usable
// exponent.
std::string number_format_code(double v) {
    if (!std::isfinite(v) || v == 0)
        return "0";
    const int mag = static_cast<int>(std::floor(std::log10(std::fabs(v))));
    if (mag < -4 || mag >= 9)
        return "0.00000E+00";
    const int d = std::min(std::max(5 - mag, 0), 8);
    return d > 0 ? "0." + std::string(static_cast<std::size_t>(d), '0') : "0";
}

// Compares as Unicode text, so names differing only in the case of a non-ASCII letter, such as "Ä"
// and "ä", also count as equal.
bool same_name(const std::string& a, const std::string& b) {
    return QString::fromUtf8(a).compare(QString::fromUtf8(b), Qt::CaseInsensitive) == 0;
}

// A worksheet name the workbook accepts: no [ ] : * ? / \, no apostrophe at either end, at most
// 31 characters, and distinct from the names before it regardless of case (the library refuses
// any other and the next write would then fail).
std::string sheet_name(const std::string& wanted, const std::vector<std::string>& taken) {
    std::string name = wanted;
    // Replacing byte by byte is sound in UTF-8: the forbidden characters are ASCII, and no byte of
    // a multi-byte sequence is.
    for (char& c : name)
        if (std::string_view("[]:*?/\\").find(c) != std::string_view::npos)
            c = '_';
    const auto first = name.find_first_not_of('\'');
    name = first == std::string::npos ? std::string() : name.substr(first);
    name = cut_code_points(name, SHEET_NAME_MAX);
    // Trailing apostrophes go after the cut, since shortening the name can bring one to the end.
    while (!name.empty() && name.back() == '\'')
        name.pop_back();
    if (name.empty())
        name = "Kelvaris";
    const std::string base = name;
    auto in_use = [&](const std::string& n) {
        return std::any_of(taken.begin(), taken.end(),
                           [&](const std::string& t) { return same_name(t, n); });
    };
    // Each try starts from the base name, so suffixes do not pile up: "Data", "Data (2)", "Data
    // (3)". The suffix is ASCII, so its size is its character count; for " (2)" the base is cut to
    // 27 characters and the whole stays within 31.
    for (int i = 2; in_use(name); ++i) {
        const std::string suffix = " (" + std::to_string(i) + ")";
        name = cut_code_points(base, SHEET_NAME_MAX - suffix.size()) + suffix;
    }
    return name;
}

// Owns one libxlsxwriter workbook and the formats made in it. The destructor frees a workbook that
// was never closed, as when a sheet throws, without writing the file. Errors name the target path,
// not the temporary file actually being written.
class Workbook {
public:
    Workbook(const std::string& file, const std::string& target) : target_(target) {
        // The options take a plain char pointer, so the string is not const; being static, it is
        // worked out once and serves every later workbook.
        static std::string tmpdir = QDir::tempPath().toStdString();
        lxw_workbook_options options{};
        options.tmpdir = tmpdir.data();
        book_ = workbook_new_opt(file.c_str(), &options);
        if (!book_)
            throw FileError(target, system_reason(ENOMEM));
        title_ = add_format();
        format_set_bold(title_);
        format_set_font_size(title_, TITLE_SIZE);
        format_set_font_color(title_, TITLE_COLOR);
        bold_ = add_format();
        format_set_bold(bold_);
        header_ = header_format();
        unit_ = header_format();
        format_set_bottom(unit_, LXW_BORDER_THIN);
        format_set_bottom_color(unit_, THIN_COLOR);
    }
    ~Workbook() {
        if (book_)
            lxw_workbook_free(book_);
    }
    Workbook(const Workbook&) = delete;
    Workbook& operator=(const Workbook&) = delete;

    void add_sheet(const ExportSheet& table) {
        const std::string name = sheet_name(table.sheet, names_);
        lxw_worksheet* ws = workbook_add_worksheet(book_, name.c_str());
        if (!ws)
            throw FileError(target_, "the worksheet name \"" + name + "\" was refused");
        // Recorded only once the library has accepted the name; sheet_name compares later sheets
        // with this list.
        names_.push_back(name);
        write_sheet(ws, table);
    }

    // Writes the file; the workbook is freed whatever the outcome. The writer's own text of a
    // failure ("Zip generic error ZIP_ERRNO") tells the user nothing: the file's own reason is
    // looked for first.
    void close(const PendingFile& file) {
        // Cleared so that an old error is not reported as this one's cause, and copied right after
        // the call, before anything else can change it.
        errno = 0;
        const lxw_error err = workbook_close(book_);
        // workbook_close has freed the workbook even if it failed. The pointer is cleared before
        // the failure is reported, so that the destructor does not free it again.
        book_ = nullptr;
        const int os_error = errno;
        if (err != LXW_NO_ERROR)
            file.fail(lxw_strerror(err), os_error);
    }

private:
    lxw_format* add_format() { return workbook_add_format(book_); }

    // Makes a new format on each call: unit_ gets a bottom border that must not appear on header_.
    lxw_format* header_format() {
        lxw_format* f = add_format();
        format_set_bold(f);
        format_set_pattern(f, LXW_PATTERN_SOLID);
        format_set_fg_color(f, HEADER_FILL);
        format_set_align(f, LXW_ALIGN_CENTER);
        format_set_align(f, LXW_ALIGN_VERTICAL_CENTER);
        format_set_text_wrap(f);
        return f;
    }

    // One format per number-format code, not one per cell.
    lxw_format* number_format(const std::string& code) {
        auto it = number_formats_.find(code);
        if (it == number_formats_.end()) {
            lxw_format* f = add_format();
            format_set_num_format(f, code.c_str());
            it = number_formats_.emplace(code, f).first;
        }
        return it->second;
    }

    // The library reports a refused write only by its return code; this turns it into an exception
    // that ends the export.
    void check(lxw_error err) const {
        if (err != LXW_NO_ERROR)
            throw FileError(target_, lxw_strerror(err));
    }

    void write_text(lxw_worksheet* ws, lxw_row_t row, lxw_col_t col, const std::string& text,
                    lxw_format* format) {
        // The library refuses a longer string, which would abort the whole export, so the text is
        // shortened instead.
        check(worksheet_write_string(ws, row, col, cut_code_points(text, CELL_TEXT_MAX).c_str(),
                                     format));
    }

    // An empty cell matches no branch and is left unwritten.
    void write_cell(lxw_worksheet* ws, lxw_row_t row, lxw_col_t col, const Cell& cell) {
        if (const double* v = std::get_if<double>(&cell)) {
            // The writer would store NaN and infinities as numbers, which no reader opens.
            lxw_format* format = number_format(number_format_code(*v));
            check(std::isfinite(*v) ? worksheet_write_number(ws, row, col, *v, format)
                                    : worksheet_write_blank(ws, row, col, format));
        } else if (const auto* i = std::get_if<std::int64_t>(&cell)) {
            check(worksheet_write_number(ws, row, col, static_cast<double>(*i), nullptr));
        } else if (const bool* b = std::get_if<bool>(&cell)) {
            check(worksheet_write_boolean(ws, row, col, *b ? 1 : 0, nullptr));
        } else if (const auto* s = std::get_if<std::string>(&cell)) {
            write_text(ws, row, col, *s, nullptr);
        }
    }

    static lxw_col_t column(std::size_t c) { return static_cast<lxw_col_t>(c); }

    // Rows count from 0: title, meta pairs, a blank row, headers, units, data. With two meta pairs
    // the headers are in row 4, the units in row 5 and the data start in row 6. The title and unit
    // rows keep their place even when empty, unlike in the CSV form.
    void write_sheet(lxw_worksheet* ws, const ExportSheet& table) {
        write_text(ws, 0, 0, table.title, title_);
        lxw_row_t row = 1;
        for (const auto& [label, value] : table.meta) {
            write_text(ws, row, 0, label, bold_);
            write_text(ws, row, 1, value, nullptr);
            ++row;
        }
        const lxw_row_t header_row = row + 1;
        const auto pairs = header_units(table);
        for (std::size_t c = 0; c < pairs.size(); ++c) {
            const auto& [header, unit] = pairs[c];
            write_text(ws, header_row, column(c), header, header_);
            // For a column without a unit the library writes a formatted blank, so the border
            // under the header block runs on unbroken.
            write_text(ws, header_row + 1, column(c), unit.empty() ? "" : "[" + unit + "]", unit_);
        }
        const lxw_row_t first_data = header_row + 2;
        for (std::size_t r = 0; r < table.rows.size(); ++r)
            for (std::size_t c = 0; c < table.rows[r].size(); ++c)
                write_cell(ws, first_data + static_cast<lxw_row_t>(r), column(c), table.rows[r][c]);
        // Width is the header's length plus 4, held between 12 and 28: 5 characters give 12, 20
        // give 24, 40 give 28, where the header wraps. Cell contents play no part.
        for (std::size_t c = 0; c < table.headers.size(); ++c) {
            const double length = static_cast<double>(code_points(table.headers[c]));
            check(worksheet_set_column(ws, column(c), column(c),
                                       std::max(12.0, std::min(28.0, length + 4)), nullptr));
        }
        // Keeps everything above the first data row, and the first column, in view while
        // scrolling.
        worksheet_freeze_panes(ws, first_data, 1);
    }

    std::string target_;
    lxw_workbook* book_ = nullptr;
    lxw_format* title_ = nullptr;
    lxw_format* bold_ = nullptr;
    lxw_format* header_ = nullptr;
    lxw_format* unit_ = nullptr;
    std::map<std::string, lxw_format*> number_formats_;
    std::vector<std::string> names_;
};

std::size_t total_rows(const std::vector<const ExportSheet*>& tables) {
    std::size_t rows = 0;
    for (const auto* t : tables)
        rows += t->rows.size();
    return rows;
}

} // namespace

ExportResult export_xlsx(const ExportTable& table) {
    std::vector<const ExportSheet*> tables;
    for (const auto& sheet : table.sheets)
        tables.push_back(&sheet);
    // Without separate sheets the table itself is the only worksheet. Once there are any, its own
    // rows and headers are not written.
    if (tables.empty())
        tables.push_back(&table);
    PendingFile pending(table.path);
    {
        // The workbook writer opens the file by its name and writes it whole.
        Workbook book(pending.temp_path(), table.path);
        for (const auto* t : tables)
            book.add_sheet(*t);
        // Closing writes the file, so it must precede commit; the inner block also ends the
        // workbook's life before the target is replaced.
        book.close(pending);
    }
    pending.commit();
    return {true, table.path, total_rows(tables)};
}

ExportResult export_csv(const ExportTable& table) {
    // The whole text is built before the pending file is created, so an error while formatting
    // leaves nothing to undo. Only the top-level table is written; table.sheets is not consulted.
    const std::string text = csv_text(table);
    PendingFile pending(table.path);
    pending.write(text);
    pending.commit();
    return {true, table.path, table.rows.size()};
}

std::string table_to_text(const ExportTable& table) {
    std::string out;
    const auto join = [&out](const std::vector<std::string>& cells) {
        for (std::size_t i = 0; i < cells.size(); ++i) {
            if (i > 0)
                out += '\t';
            out += cells[i];
        }
    };
    // Title and meta are left out, so a paste begins at the header line.
    join(header_fields(table));
    for (const auto& row : table.rows) {
        std::vector<std::string> cells;
        cells.reserve(row.size());
        for (const auto& cell : row)
            cells.push_back(cell_text(cell, table.sig, ","));
        // The line break goes before each row, which is why the text has no final one.
        out += '\n';
        join(cells);
    }
    return out;
}

} // namespace kelvaris::core
