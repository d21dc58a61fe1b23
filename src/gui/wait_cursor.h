#pragma once
// The wait cursor of a long calculation, as a scope: it is restored when the scope ends, also
// by an exception, so close the scope before any message box opens.

#include <QApplication>
#include <QCursor>

namespace kelvaris::gui {

class WaitCursor {
public:
    WaitCursor() { QApplication::setOverrideCursor(QCursor(Qt::WaitCursor)); }
    ~WaitCursor() { QApplication::restoreOverrideCursor(); }
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;
};

} // namespace kelvaris::gui
