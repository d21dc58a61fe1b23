#include "gui/paths.h"

#include <QDir>
#include <QFileInfo>

#ifdef _WIN32
#include <windows.h>
#endif

#include <optional>

namespace kelvaris::gui::paths {
namespace {

struct Folders {
    QString base, ui, res, icons, i18n, fonts, data;
};

std::optional<Folders>& folders_slot() {
    static std::optional<Folders> folders;
    return folders;
}

// Joins with exactly one separator, also when the parent is a drive or file-system root; the
// name itself is left as given.
QString join(const QString& parent, const QString& child) { return QDir(parent).filePath(child); }

// The operating system's record of the running executable. argv[0] is a bare name when the
// program is started through PATH and the link itself when started through a symbolic link;
// neither leads to the folders installed beside the real file.
QString executable_path() {
#ifdef _WIN32
    std::wstring buffer(32768, L'\0');
    const DWORD n = GetModuleFileNameW(nullptr, buffer.data(), DWORD(buffer.size()));
    return QString::fromWCharArray(buffer.data(), int(n));
#else
    return QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath();
#endif
}

const Folders& folders() {
    if (!folders_slot())
        init();
    return *folders_slot();
}

} // namespace

void init() { init_from(executable_path()); }

void init_from(const QString& executable_path) {
    const QString exe = QDir::cleanPath(QDir::current().absoluteFilePath(executable_path));
    Folders f;
    f.base = QFileInfo(exe).absolutePath();
    f.ui = join(f.base, QStringLiteral("ui"));
    f.res = join(f.base, QStringLiteral("resources"));
    f.icons = join(f.res, QStringLiteral("icons"));
    f.i18n = join(f.res, QStringLiteral("i18n"));
    f.fonts = join(f.res, QStringLiteral("fonts"));
    f.data = join(f.base, QStringLiteral("data"));
    folders_slot() = std::move(f);
}

QString base_dir() { return folders().base; }
QString ui_dir() { return folders().ui; }
QString res_dir() { return folders().res; }
QString icons_dir() { return folders().icons; }
QString i18n_dir() { return folders().i18n; }
QString fonts_dir() { return folders().fonts; }
QString data_dir() { return folders().data; }

QString ui_path(const QString& name) { return join(ui_dir(), name + QStringLiteral(".ui")); }
QString resource_path(const QString& name) { return join(res_dir(), name); }
QString icon_path(const QString& name) { return join(icons_dir(), name); }

} // namespace kelvaris::gui::paths
