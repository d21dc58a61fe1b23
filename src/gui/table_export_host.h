#pragma once
// What a window that hosts tabs with tables offers them: the workbook export of the current
// tab's table. A tab finds it with dynamic_cast on its window(), so it needs no include of the
// window and no signal; without such a window its export button does nothing.

namespace kelvaris::gui {

class TableExportHost {
public:
    virtual ~TableExportHost() = default;
    // Asks for the current tab's table record, then for the file, and writes the workbook.
    // Runs as a guarded command: it reports its own failures and throws nothing.
    virtual void export_excel() = 0;
};

} // namespace kelvaris::gui
