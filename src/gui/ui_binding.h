#pragma once
// How a window, panel or dialog reaches the named children of its loaded layout. Each layout's
// `_ui.h` lists the children its code uses once, as X(class, object name):
//
//   #define KELVARIS_ABOUT_CHILDREN(X) X(QLabel, label_version) X(QLabel, label_author)
//   KELVARIS_UI_STRUCT(AboutUi, KELVARIS_ABOUT_CHILDREN);
//
// and that one list makes the typed members (`ui.label_version`), the bind step that fills
// them after loading, and the table of (class, object name) the layout test checks every
// loaded layout against, so code and layout cannot drift apart silently. A new child costs one
// line in the list.

#include <array>
#include <string_view>

class QWidget;

namespace kelvaris::gui {

// One child a layout must hold for its code: its class and object name as in the layout.
struct LayoutChild {
    std::string_view class_name;
    std::string_view object_name;
};

} // namespace kelvaris::gui

// clang-format off
#define KELVARIS_UI_MEMBER_(type, name) type* name = nullptr;
#define KELVARIS_UI_ENTRY_(type, name) ::kelvaris::gui::LayoutChild{#type, #name},
#define KELVARIS_UI_BIND_ONE_(type, name)                                                        \
    name = ::kelvaris::gui::ui_child<type>(kelvaris_ui_form_, u## #name);

// A struct `Name` with a typed pointer per child of LIST, named as in the layout, the table
// Name::CHILDREN in list order, and the bind step, which the owner's .cpp defines with
// KELVARIS_UI_BIND_CHILDREN where the children's classes are complete.
#define KELVARIS_UI_STRUCT(Name, LIST)                                                           \
    struct Name {                                                                                \
        LIST(KELVARIS_UI_MEMBER_)                                                                \
        /* Looks every child up in the layout loaded into `form`. Throws std::runtime_error  */  \
        /* naming the layout and the child when one is missing or of another class.          */  \
        void bind(const QWidget* form);                                                          \
        static constexpr std::array CHILDREN{LIST(KELVARIS_UI_ENTRY_)};                          \
    }

// The body of a bind step: every child of LIST looked up in `form` (needs "gui/ui_loader.h"
// and the children's class headers).
#define KELVARIS_UI_BIND_CHILDREN(LIST, form)                                                    \
    do {                                                                                         \
        const QWidget* const kelvaris_ui_form_ = (form);                                         \
        LIST(KELVARIS_UI_BIND_ONE_)                                                              \
    } while (false)
// clang-format on
