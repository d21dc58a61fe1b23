#pragma once
// The named children of the layout "about" that the about window's code fills, bound once
// after loading (see gui/ui_binding.h).

#include "gui/ui_binding.h"

class QLabel;

// clang-format off
#define KELVARIS_ABOUT_CHILDREN(X)                                                               \
    X(QLabel, label_version)                                                                     \
    X(QLabel, label_author)                                                                      \
    X(QLabel, label_email)                                                                       \
    X(QLabel, label_engine)
// clang-format on

namespace kelvaris::gui {

KELVARIS_UI_STRUCT(AboutDialogUi, KELVARIS_ABOUT_CHILDREN);

} // namespace kelvaris::gui
