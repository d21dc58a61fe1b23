#pragma once
// Loads a layout file from the "ui" folder into a window, dialog or panel that already exists:
// the form's root becomes that object, its children are created inside it, the program's own
// widget classes named in the layout are made from a registry (the number field
// "NumberSpinBox" is always known), and slots named on_<object>_<signal> are connected.
// Afterwards `ui_child<T>(instance, name)` gives typed access to every named widget, layout and
// action of the form and fails loudly when one is missing or has another class; the windows
// bind the children their code uses once, through the lists of "gui/ui_binding.h".

#include <QString>
#include <QStringView>
#include <QWidget>

#include <functional>
#include <stdexcept>
#include <utility>
#include <vector>

class QObject;

namespace kelvaris::gui {

// The layout file could not be opened.
class FileNotFoundError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Makes one widget of a program class from its parent widget alone.
using WidgetFactory = std::function<QWidget*(QWidget* parent)>;

// Class name as written in the layout file (a promoted widget) -> the program's class. A small
// table each window writes for the classes its layout promotes, e.g.
//   load_ui("compare_panel", this, {custom_widget<PlotWidget>("PlotWidget")});
using CustomWidgets = std::vector<std::pair<QString, WidgetFactory>>;

template <class T> std::pair<QString, WidgetFactory> custom_widget(const QString& class_name) {
    return {class_name, [](QWidget* parent) -> QWidget* { return new T(parent); }};
}

// Loads "<ui>/<name>.ui" into `instance` and returns `instance`. Throws FileNotFoundError
// ("Ne mogu otvoriti UI fajl: <path>") when the file cannot be opened, std::runtime_error
// ("Greška pri učitavanju UI fajla <path>: <reason>") when the toolkit cannot read it, and
// passes on unchanged any error thrown while the form is built (e.g. by a registered class).
QWidget* load_ui(const QString& name, QWidget* instance, const CustomWidgets& custom = {});
// The same for a layout file given by its full path.
QWidget* load_ui_file(const QString& path, QWidget* instance, const CustomWidgets& custom = {});

// The named object `name` of the layout loaded into `instance` (the last one of that name), or
// nullptr when there is none.
QObject* ui_object(const QWidget* instance, QStringView name);

// The named object as a T. Throws std::runtime_error("layout <file> lacks <class> <name>")
// when the layout has no object of that name and class.
[[noreturn]] void throw_missing_child(const QWidget* instance, const char* class_name,
                                      QStringView name);

template <class T> T* ui_child(const QWidget* instance, QStringView name) {
    if (T* object = qobject_cast<T*>(ui_object(instance, name)))
        return object;
    throw_missing_child(instance, T::staticMetaObject.className(), name);
}

// Cuts every connection from the children of `owner` to `owner`. Called first in the
// destructor of a window that wires its layout to itself: the children outlive the window's
// own members, and a focused field reports its end of editing while it is deleted.
void disconnect_children(QObject* owner);

} // namespace kelvaris::gui
