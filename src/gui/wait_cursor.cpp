/*
 * Keeps the cursor object inside the try block, so unwinding restores the cursor before the
 * handler builds the message.
 */
#include "gui/wait_cursor.h"

#include "core/errors.h"
#include "gui/labels.h"

namespace kelvaris::gui {

std::optional<QString> run_under_wait_cursor(const std::function<void()>& compute) {
    try {
        const WaitCursor wait;
        compute();
    } catch (const core::FluidError& e) {
        return error_message(e.code);
    }
    return std::nullopt;
}

} // namespace kelvaris::gui
