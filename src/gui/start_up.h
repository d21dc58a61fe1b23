#pragma once
// The program's start: the fixed order from a bare process to the shown main window, with the
// property library loading on a worker thread while the interface thread builds the window's
// widgets and the splash keeps answering events.

#include <functional>

class QApplication;

namespace kelvaris::gui {

// What must happen before the application object exists: numpy's thread count (read when the
// interpreter starts), the taskbar identity on Windows, the data folders beside the program.
void prepare_process();

// Reads "style.qss" from the resources folder as UTF-8, fills in the icon folder for "@ICONS@"
// and applies it to the whole application. When the file cannot be read it applies nothing,
// writes one warning line to the error stream and returns false.
bool load_stylesheet(QApplication& app);

// Everything after the application object is created: names, error handler, locale, style,
// translators, the splash with the library load and, meanwhile, the main window's widgets, then
// what of the window needs the library, and the event loop.
// Returns the exit status: the event loop's result, or 1 when the start fails (reported by the
// error handler).
int run_program(QApplication& app);
// The same with another load of the property library in place of the program's own (tests:
// a load that fails). `load` runs on the worker thread and must not touch the interface.
int run_program(QApplication& app, const std::function<void()>& load);

} // namespace kelvaris::gui
