#pragma once
// The named children of the layout "help_dialog" that the manual window's code fills, bound
// once after loading (see gui/ui_binding.h).

#include "gui/ui_binding.h"

class QTextBrowser;

// clang-format off
#define KELVARIS_HELP_DIALOG_CHILDREN(X)                                                         \
    X(QTextBrowser, textHelp)
// clang-format on

namespace kelvaris::gui {

KELVARIS_UI_STRUCT(HelpDialogUi, KELVARIS_HELP_DIALOG_CHILDREN);

} // namespace kelvaris::gui
