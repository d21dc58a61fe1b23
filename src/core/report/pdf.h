#pragma once
// The PDF report builder: paginated A4 reports with embedded DejaVu fonts, a header with logo
// and title and a footer with the page number and count on every page, key-value and data
// tables that split across pages, landscape pages for wide tables, and pictures.
//
// Needs a QGuiApplication (fonts). Called on the user-interface thread.

#include "core/report/layout.h"
#include "core/report/section.h"
#include "core/report/tables.h"

#include <QString>

#include <optional>
#include <stdexcept>
#include <vector>

namespace kelvaris::core {

// One report request, only read by the builder.
struct ReportParams {
    QString path;      // the PDF file, created or replaced whole
    QString fonts_dir; // folder of "DejaVuSans.ttf" and "DejaVuSans-Bold.ttf"
    QString project;   // header name when there is no logo; the document's Creator
    QString title;     // first paragraph, right-hand header text, the document's Title
    QString author;    // the document's Author; printed nowhere
    QString footer_left;
    std::optional<QString> page_label; // "{0}" page number, "{1}" page count; none: "{0} / {1}"
    std::optional<QString> date;       // none or empty: no date line
    std::optional<QString> logo;       // image path; none, empty or no such file: the name
    std::vector<ReportSection> sections;
};

struct ReportResult {
    bool ok = true;
    QString path; // the request's path, unchanged
};

// A report that cannot be built for a reason that is no file error of the target (a font file
// that cannot be loaded): a fault for the error handler, not a "file not saved" message.
class ReportError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The report fonts, loaded once per process from the folder named first; a file that fails
// is tried again by the next call, so a half registration never stays.
class ReportFonts {
public:
    // Loads the faces not loaded yet; throws ReportError naming a file that cannot be loaded.
    void load(const QString& fonts_dir);
    bool complete() const { return regular_ && bold_; }
    const report::FontFace& regular() const;
    const report::FontFace& bold() const;

private:
    std::optional<report::FontFace> regular_, bold_;
};

// The process's fonts, and their registration from `fonts_dir`; later calls read no file.
ReportFonts& report_fonts();
void register_fonts(const QString& fonts_dir);

// Lays the title, the date line and the sections out and writes the PDF at `params.path`.
// The file is written whole or not at all: a FileError (path and reason) leaves an existing
// file as it was. A picture or logo that exists but cannot be read is a FileError naming it;
// a picture that does not exist is skipped with its heading. Font failures raise ReportError.
ReportResult build_report(const ReportParams& params);

} // namespace kelvaris::core
