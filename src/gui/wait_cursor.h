#pragma once
// The wait cursor of a long calculation, as a scope: it is restored when the scope ends, also
// by an exception, so close the scope before any message box opens.

#include <QApplication>
#include <QCursor>
#include <QString>

#include <functional>
#include <optional>

namespace kelvaris::gui {

class WaitCursor {
public:
    WaitCursor() { QApplication::setOverrideCursor(QCursor(Qt::WaitCursor)); }
    ~WaitCursor() { QApplication::restoreOverrideCursor(); }
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;
};

// Runs a long calculation under the wait cursor. A FluidError comes back as its message (the
// detail is not shown), with the cursor already restored so that the caller can show it; any
// other error passes on, also after the cursor is restored.
std::optional<QString> run_under_wait_cursor(const std::function<void()>& compute);

} // namespace kelvaris::gui
