#include "gui/ui_loader.h"

#include "gui/number_spin_box.h"
#include "gui/paths.h"

#include <QAction>
#include <QActionGroup>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QLayout>
#include <QMetaObject>
#include <QPointer>
#include <QUiLoader>

#include <exception>

namespace kelvaris::gui {
namespace {

// Serves exactly one load: its first widget request is answered with the existing instance.
// It stays a child of the instance afterwards and keeps the form's named objects, so that
// code reaches them by name without searching the object tree (a search from a window would
// also find the children of panels promoted inside it).
class InstanceLoader : public QUiLoader {
    Q_OBJECT
public:
    InstanceLoader(QWidget* base, const CustomWidgets& custom, QString file)
        : QUiLoader(base), base_(base), custom_(custom), file_(std::move(file)) {
        setWorkingDirectory(QDir(paths::ui_dir()));
    }

    QWidget* createWidget(const QString& class_name, QWidget* parent,
                          const QString& name) override {
        if (!root_done_) {
            root_done_ = true;
            return base_;
        }
        QWidget* widget = nullptr;
        try {
            widget = make_widget(class_name, parent, name);
        } catch (...) {
            // Unwinding through the toolkit's form reader would skip its clean-up; the error
            // is raised again once the reader has returned.
            if (!pending_)
                pending_ = std::current_exception();
            return nullptr;
        }
        record(name, widget);
        return widget;
    }

    QLayout* createLayout(const QString& class_name, QObject* parent,
                          const QString& name) override {
        QLayout* layout = QUiLoader::createLayout(class_name, parent, name);
        record(name, layout);
        return layout;
    }

    QAction* createAction(QObject* parent, const QString& name) override {
        QAction* action = QUiLoader::createAction(parent, name);
        record(name, action);
        return action;
    }

    QActionGroup* createActionGroup(QObject* parent, const QString& name) override {
        QActionGroup* group = QUiLoader::createActionGroup(parent, name);
        record(name, group);
        return group;
    }

    void rethrow_pending() {
        if (pending_)
            std::rethrow_exception(std::exchange(pending_, nullptr));
    }

    QObject* named(QStringView name) const { return named_.value(name.toString()).data(); }
    const QString& file() const { return file_; }

private:
    QWidget* make_widget(const QString& class_name, QWidget* parent, const QString& name) {
        for (const auto& [registered, factory] : custom_) {
            if (registered == class_name) {
                QWidget* widget = factory(parent);
                if (widget)
                    widget->setObjectName(name);
                return widget;
            }
        }
        // The number field belongs to every layout, so no window has to register it.
        if (class_name == QLatin1String("NumberSpinBox")) {
            auto* spin = new NumberSpinBox(parent);
            spin->setObjectName(name);
            return spin;
        }
        return QUiLoader::createWidget(class_name, parent, name);
    }

    // A later object of the same name replaces an earlier one.
    void record(const QString& name, QObject* object) {
        if (object && !name.isEmpty())
            named_.insert(name, object);
    }

    QWidget* base_;
    CustomWidgets custom_;
    QString file_;
    bool root_done_ = false;
    std::exception_ptr pending_;
    QHash<QString, QPointer<QObject>> named_;
};

// The loader of the most recent load into `instance`.
const InstanceLoader* loader_of(const QWidget* instance) {
    if (!instance)
        return nullptr;
    const auto loaders = instance->findChildren<InstanceLoader*>(Qt::FindDirectChildrenOnly);
    return loaders.isEmpty() ? nullptr : loaders.back();
}

} // namespace

QWidget* load_ui(const QString& name, QWidget* instance, const CustomWidgets& custom) {
    return load_ui_file(paths::ui_path(name), instance, custom);
}

QWidget* load_ui_file(const QString& path, QWidget* instance, const CustomWidgets& custom) {
    QWidget* root = nullptr;
    InstanceLoader* loader = nullptr;
    {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            throw FileNotFoundError(("Ne mogu otvoriti UI fajl: " + path).toStdString());
        loader = new InstanceLoader(instance, custom, path);
        root = loader->load(&file, instance->parentWidget());
    } // the file is closed here, before any error leaves
    loader->rethrow_pending();
    if (!root)
        throw std::runtime_error(
            ("Greška pri učitavanju UI fajla " + path + ": " + loader->errorString())
                .toStdString());
    QMetaObject::connectSlotsByName(instance);
    return root;
}

QObject* ui_object(const QWidget* instance, QStringView name) {
    const InstanceLoader* loader = loader_of(instance);
    return loader ? loader->named(name) : nullptr;
}

void throw_missing_child(const QWidget* instance, const char* class_name, QStringView name) {
    const InstanceLoader* loader = loader_of(instance);
    const QString file = loader ? loader->file() : QStringLiteral("(none loaded)");
    throw std::runtime_error(QStringLiteral("layout %1 lacks %2 %3")
                                 .arg(file, QString::fromLatin1(class_name), name.toString())
                                 .toStdString());
}

void disconnect_children(QObject* owner) {
    for (QObject* child : owner->findChildren<QObject*>())
        QObject::disconnect(child, nullptr, owner, nullptr);
}

} // namespace kelvaris::gui

#include "ui_loader.moc"
