/*
 * Exercises the loader that fills an existing widget from a Qt Designer file rather than creating
 * a new window. A test builds a host, loads a layout into it with a registry that maps class names
 * to constructors, then finds the results by name through ui_child or ui_object. Names are kept
 * per loaded form, so a panel loading its own layout during the outer load must not mix its names
 * with the host's. Failed loads must throw a distinguishable error and leave no file open. The
 * last tests apply the loader to the program's own layouts.
 */
#include "gui/ui_loader.h"

#include "gui/number_spin_box.h"
#include "gui/paths.h"

#include <gtest/gtest.h>

#include <QAbstractSpinBox>
#include <QAction>
#include <QActionGroup>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QMainWindow>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

#include <memory>
#include <stdexcept>

using kelvaris::gui::custom_widget;
using kelvaris::gui::CustomWidgets;
using kelvaris::gui::load_ui_file;
using kelvaris::gui::NumberSpinBox;
using kelvaris::gui::ui_child;
using kelvaris::gui::ui_object;

namespace {

QString layout_file(const char* name) {
    return QDir(KELVARIS_TEST_DATA).filePath(QStringLiteral("ui/") + name);
}

// Counts this process's open files through /proc, as Linux provides it. The process holds other
// files too, so only the difference between two calls has meaning.
int open_descriptors() { return int(QDir("/proc/self/fd").entryList(QDir::Files).size()); }

} // namespace

class ProbeWidget : public QWidget {
    Q_OBJECT
public:
    explicit ProbeWidget(QWidget* parent) : QWidget(parent) { ++made; }
    // Shared by all tests in the process, so a test must compare it with a value taken beforehand,
    // not with a fixed number.
    static inline int made = 0;
};

// A panel that loads its own layout while the outer load is still running.
class NestedPanel : public QWidget {
    Q_OBJECT
public:
    // Runs while the outer form is still being built, so the loader has to keep that form's state
    // intact across this second load.
    explicit NestedPanel(QWidget* parent) : QWidget(parent) {
        load_ui_file(layout_file("loader_inner.ui"), this);
    }
};

class LoaderHost : public QWidget {
    Q_OBJECT
public:
    int clicks = 0;
private slots:
    // Qt connects by name only when a slot is called on_<object>_<signal>; renaming it or the
    // button in the layout breaks the link.
    void on_buttonGo_clicked() { ++clicks; }
};

// Throws std::domain_error, which is a logic_error and not a runtime_error, so it cannot be
// confused with the loader's own failures.
struct ThrowingWidget : QWidget {
    explicit ThrowingWidget(QWidget*) { throw std::domain_error("constructor failed"); }
};

const CustomWidgets REGISTRY = {custom_widget<ProbeWidget>("ProbeWidget"),
                                custom_widget<NestedPanel>("NestedPanel")};

TEST(UiLoader, LoadsIntoTheInstanceWithTypedNamedChildren) {
    LoaderHost host;
    EXPECT_EQ(load_ui_file(layout_file("loader_test.ui"), &host, REGISTRY), &host);
    EXPECT_EQ(ui_child<QLabel>(&host, u"labelTitle")->text(), "Title");
    // The label's window must be the host itself: the form's contents go straight into it, with no
    // extra top-level widget between.
    EXPECT_EQ(ui_child<QLabel>(&host, u"labelTitle")->window(), &host);
    EXPECT_NE(ui_child<QVBoxLayout>(&host, u"layoutMain"), nullptr);
    EXPECT_EQ(host.layout(), ui_child<QVBoxLayout>(&host, u"layoutMain"));
    // Actions and action groups are not widgets, yet they are found by name through the same
    // lookup.
    EXPECT_NE(ui_child<QAction>(&host, u"actionGo"), nullptr);
    EXPECT_NE(ui_child<QAction>(&host, u"actionModeA"), nullptr);
    EXPECT_NE(ui_child<QActionGroup>(&host, u"groupModes"), nullptr);
    // A later widget of the same name wins.
    EXPECT_EQ(ui_child<QLabel>(&host, u"labelDup")->text(), "second");
}

TEST(UiLoader, PromotedWidgetsComeFromTheRegistry) {
    const int before = ProbeWidget::made;
    LoaderHost host;
    load_ui_file(layout_file("loader_test.ui"), &host, REGISTRY);
    auto* probe = ui_child<ProbeWidget>(&host, u"probe");
    // Exactly one more instance shows that the registry's class was used and that the widget was
    // not built twice.
    EXPECT_EQ(ProbeWidget::made, before + 1);
    EXPECT_EQ(probe->objectName(), "probe");
    EXPECT_EQ(probe->parentWidget(), &host);
}

TEST(UiLoader, PromotedClassMissingFromTheRegistryGetsTheToolkitsWidget) {
    // Covers an empty registry and one with only an unrelated entry. The null constructor under
    // "Other" is harmless only as long as entries are matched by name before being called.
    for (const CustomWidgets& registry : {CustomWidgets{}, CustomWidgets{{"Other", nullptr}}}) {
        SCOPED_TRACE(registry.size());
        LoaderHost host;
        load_ui_file(layout_file("loader_test.ui"), &host, registry);
        // Fetched untyped, since the class that Qt substitutes is not fixed here; it only has to
        // be some widget other than ProbeWidget.
        QObject* probe = ui_object(&host, u"probe");
        ASSERT_NE(probe, nullptr);
        EXPECT_EQ(qobject_cast<ProbeWidget*>(probe), nullptr);
        EXPECT_TRUE(probe->isWidgetType());
    }
}

TEST(UiLoader, NestedLoadKeepsEachFormsNamesApart) {
    LoaderHost host;
    load_ui_file(layout_file("loader_test.ui"), &host, REGISTRY);
    auto* panel = ui_child<NestedPanel>(&host, u"panelNested");
    EXPECT_EQ(panel->objectName(), "panelNested"); // the outer name is given last
    EXPECT_EQ(ui_child<QLabel>(panel, u"labelInner")->text(), "inner");
    // Both forms contain a labelTitle, and the widget passed to the lookup decides which one is
    // returned.
    EXPECT_EQ(ui_child<QLabel>(panel, u"labelTitle")->text(), "inner title");
    EXPECT_EQ(ui_child<QLabel>(&host, u"labelTitle")->text(), "Title");
    // labelInner is a descendant of the host, so a plain findChild() would reach it. The null
    // result shows that lookups use the form's own names, and that ui_object reports a miss
    // without throwing.
    EXPECT_EQ(ui_object(&host, u"labelInner"), nullptr);
    EXPECT_NE(ui_child<QHBoxLayout>(panel, u"layoutInner"), nullptr);
}

TEST(UiLoader, SlotsAreConnectedByName) {
    LoaderHost host;
    load_ui_file(layout_file("loader_test.ui"), &host, REGISTRY);
    QTest::mouseClick(ui_child<QPushButton>(&host, u"buttonGo"), Qt::LeftButton);
    // One click must count once; a total of 2 would mean that the slot had been connected twice.
    EXPECT_EQ(host.clicks, 1);
}

TEST(UiLoader, UnnamedWidgetIsPlacedButNotRecorded) {
    LoaderHost host;
    load_ui_file(layout_file("loader_test.ui"), &host, REGISTRY);
    bool placed = false;
    // Searches the real widget tree, because a label without a name can be reached only by its
    // text.
    for (QLabel* label : host.findChildren<QLabel*>())
        placed = placed || label->text() == "unnamed";
    EXPECT_TRUE(placed);
    EXPECT_EQ(ui_object(&host, u""), nullptr);
}

TEST(UiLoader, MissingOrMistypedChildFailsLoudly) {
    LoaderHost host;
    load_ui_file(layout_file("loader_test.ui"), &host, REGISTRY);
    // The plus sign turns each lambda into a plain function pointer, giving both the same type for
    // the list. The first asks for a name that does not exist, the second for an existing label as
    // a button.
    for (auto lookup : {+[](QWidget* w) { ui_child<QLabel>(w, u"labelNope"); },
                        +[](QWidget* w) { ui_child<QPushButton>(w, u"labelTitle"); }}) {
        try {
            lookup(&host);
            // Reached only if the lookup returned normally, which would otherwise let the test
            // pass with nothing checked.
            ADD_FAILURE() << "no error";
        } catch (const std::runtime_error& e) {
            EXPECT_TRUE(
                QString(e.what()).startsWith("layout " + layout_file("loader_test.ui") + " lacks "))
                << e.what();
        }
    }
}

TEST(UiLoader, MissingFileNamesItsFullPath) {
    QWidget host;
    const int fds = open_descriptors();
    const QString path = layout_file("no_such_layout.ui");
    try {
        load_ui_file(path, &host);
        ADD_FAILURE() << "no error";
    } catch (const kelvaris::gui::FileNotFoundError& e) {
        EXPECT_EQ(QString::fromUtf8(e.what()), "Ne mogu otvoriti UI fajl: " + path);
    }
    // A failed open must leave the host as it was, with no half-built children.
    EXPECT_TRUE(host.children().isEmpty());
    EXPECT_EQ(open_descriptors(), fds);
}

TEST(UiLoader, DamagedFileGivesTheLoadErrorAndIsClosed) {
    QWidget host;
    const int fds = open_descriptors();
    const QString path = layout_file("loader_broken.ui");
    try {
        load_ui_file(path, &host);
        ADD_FAILURE() << "no error";
    } catch (const kelvaris::gui::FileNotFoundError&) {
        // The file exists but cannot be parsed, so the error for a missing file would mislead the
        // user.
        ADD_FAILURE() << "wrong error";
    } catch (const std::runtime_error& e) {
        const QString text = QString::fromUtf8(e.what());
        EXPECT_TRUE(text.startsWith("Greška pri učitavanju UI fajla " + path + ": ")) << e.what();
        // Something must follow the prefix: the reason for the failure, not just the path.
        EXPECT_GT(text.size(), QString("Greška pri učitavanju UI fajla " + path + ": ").size());
    }
    EXPECT_EQ(open_descriptors(), fds);
}

TEST(UiLoader, ErrorOfARegisteredClassPassesUnchanged) {
    LoaderHost host;
    const int fds = open_descriptors();
    // Registering the throwing class under the layout's promoted name makes construction fail
    // midway through the load. The exception must keep its type, and the file must be closed while
    // the stack unwinds.
    EXPECT_THROW(load_ui_file(layout_file("loader_test.ui"), &host,
                              {custom_widget<ThrowingWidget>("ProbeWidget")}),
                 std::domain_error);
    EXPECT_EQ(open_descriptors(), fds);
}

TEST(UiLoader, ProgramLayoutsLoadFromTheUiFolder) {
    for (const char* name : {"about", "help_dialog", "units_dialog", "splash"}) {
        SCOPED_TRACE(name);
        QDialog dialog;
        EXPECT_EQ(kelvaris::gui::load_ui(name, &dialog), &dialog);
    }
}

// Every numeric field of every layout in the program's folder is the program's number field,
// so each reads typed numbers by the same rule; a layout added later is checked as well.
TEST(UiLoader, EveryNumberFieldOfEveryLayoutIsTheProgramsOwn) {
    const QDir folder(kelvaris::gui::paths::ui_dir());
    const QStringList layouts = folder.entryList({QStringLiteral("*.ui")}, QDir::Files);
    // Guards against a wrong or empty folder, where the loop would check nothing and pass.
    EXPECT_GE(layouts.size(), 8);
    int fields = 0;
    for (const QString& file : layouts) {
        SCOPED_TRACE(file.toStdString());
        QFile text(folder.filePath(file));
        ASSERT_TRUE(text.open(QIODevice::ReadOnly));
        // The form's root class decides what it may be loaded into.
        const QByteArray xml = text.readAll();
        std::unique_ptr<QWidget> host;
        if (xml.contains("<widget class=\"QMainWindow\""))
            host = std::make_unique<QMainWindow>();
        else
            host = std::make_unique<QDialog>();
        // No registry is passed, so the program's number field has to come from what the loader
        // provides by default.
        load_ui_file(folder.filePath(file), host.get());
        // QAbstractSpinBox is the common base of Qt's integer and decimal fields, so a plain one
        // of either kind is caught, however deeply it is nested.
        for (QAbstractSpinBox* spin : host->findChildren<QAbstractSpinBox*>()) {
            EXPECT_NE(qobject_cast<NumberSpinBox*>(spin), nullptr)
                << spin->objectName().toStdString();
            ++fields;
        }
    }
    EXPECT_GE(fields, 35); // the window's 12, the humid-air tab's 11, 3 and 9 in the others
}

// A dialog with an owner keeps its owner and stays a dialog of its own window.
TEST(UiLoader, DialogWithAnOwnerLoadsIntoItself) {
    QWidget owner;
    QDialog dialog(&owner);
    EXPECT_EQ(kelvaris::gui::load_ui("about", &dialog), &dialog);
    EXPECT_EQ(dialog.parentWidget(), &owner);
    // Giving a dialog a new parent can clear its window flag and embed it in the owner, so loading
    // must leave the parent link alone.
    EXPECT_TRUE(dialog.isWindow());
    EXPECT_EQ(ui_child<QLabel>(&dialog, u"label_version")->window(), &dialog);
    // The form's layout belongs to the dialog; the owner must not receive one.
    EXPECT_TRUE(owner.layout() == nullptr);
}

#include "test_ui_loader.moc"
