#pragma once
// The named children of the layout "splash" that the start-up window's code fills, bound once
// after loading (see gui/ui_binding.h).

#include "gui/ui_binding.h"

class QLabel;
class QProgressBar;

// clang-format off
#define KELVARIS_SPLASH_CHILDREN(X)                                                              \
    X(QLabel, label_version)                                                                     \
    X(QProgressBar, progressBar)                                                                 \
    X(QLabel, label_status)
// clang-format on

namespace kelvaris::gui {

KELVARIS_UI_STRUCT(SplashScreenUi, KELVARIS_SPLASH_CHILDREN);

} // namespace kelvaris::gui
