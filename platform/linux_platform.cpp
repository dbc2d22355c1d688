#include "platform/linux_platform.h"

#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <QStandardPaths>
#include <algorithm>
#include <clocale>
#include <pwd.h>
#include <unistd.h>
#include <vector>

#include "platform/open_folder.h"
#include "platform/path_entry.h"

InstanceLock LinuxPlatform::lock_single_instance(const QString& working_folder) {
    const QString lock_file = QDir(working_folder).filePath(instance_lock_name);
    // A lock file it cannot make anew is read by QLockFile to see whether its holder still runs: that
    // read waits for ever at a FIFO, and a lock it cannot read (a link that leads nowhere or round, a file
    // it may not read) looks like one of a running instance. The entry itself is looked at, not followed.
    const PathEntry entry = inspect_path(lock_file);
    if (entry.link || (entry.present() && !entry.readable_file())) {
        return InstanceLock::lock_not_a_file;
    }
    auto lock = std::make_unique<QLockFile>(lock_file);
    // A lock left by a crashed run is taken over: on this host QLockFile sees that its process is gone;
    // under another host name (a renamed machine, a shared folder) only its age tells, so the stale
    // time must be positive (0 would keep such a lock forever). A running holder keeps its file locked
    // by the system, and QLockFile never removes a lock file that is held so.
    lock->setStaleLockTime(kStaleLockMs);
    if (lock->tryLock(0)) {
        instance_lock_ = std::move(lock);
        return InstanceLock::taken;
    }
    return lock->error() == QLockFile::LockFailedError ? InstanceLock::held_elsewhere
                                                       : InstanceLock::folder_not_writable;
}

QString LinuxPlatform::user_name() const {
    long size = sysconf(_SC_GETPW_R_SIZE_MAX);
    std::vector<char> buffer(size > 0 ? static_cast<size_t>(size) : 16384);
    passwd entry{};
    passwd* result = nullptr;
    if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &result) != 0 || result == nullptr) {
        return {};
    }
    return QString::fromLocal8Bit(result->pw_name);
}

QString LinuxPlatform::system_locale_name() const { return QLocale::system().name(); }

bool LinuxPlatform::set_process_locale(const QString& locale_name) {
    return std::setlocale(LC_ALL, locale_name.toLocal8Bit().constData()) != nullptr;
}

// A relative value is to be ignored, as an empty one is: it would name a different folder in every
// working folder.
static QString xdg_config_home() {
    QString config = qEnvironmentVariable("XDG_CONFIG_HOME");
    if (config.isEmpty() || QDir::isRelativePath(config)) {
        config = QDir::home().filePath(".config");
    }
    return config;
}

QString LinuxPlatform::start_up_folder() const { return QDir(xdg_config_home()).filePath("autostart"); }

QString LinuxPlatform::desktop_folder() const {
    QString folder = QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
    return QFileInfo(folder).isDir() ? folder : QString();
}

QString LinuxPlatform::shortcut_extension() const { return ".desktop"; }

QString LinuxPlatform::executable_name() const { return "Tidrello"; }

// A string value of a desktop entry holds no control character; tab, line feed and carriage return have
// escapes, the others (ESC, for one) cannot be carried at all.
static bool carries(const QString& text) {
    return std::none_of(text.begin(), text.end(), [](QChar c) {
        return (c.unicode() < 0x20 && c != '\t' && c != '\n' && c != '\r') || c.unicode() == 0x7f;
    });
}

// Every string value of a desktop entry escapes backslashes and line breaks.
static QString entry_value(QString text) {
    return text.replace("\\", "\\\\").replace("\n", "\\n").replace("\r", "\\r").replace("\t", "\\t");
}

// The Exec line is parsed twice: as a string value (entry_value, applied on top by the caller) and then as
// a command line, where a quoted argument escapes '"', '`', '$' and '\\', and a literal '%' must be "%%"
// because a single one starts a field code.
static QString exec_argument(QString path) {
    path.replace("\\", "\\\\").replace("\"", "\\\"").replace("`", "\\`").replace("$", "\\$").replace("%", "%%");
    return "\"" + path + "\"";
}

std::optional<QByteArray> LinuxPlatform::desktop_entry(const Shortcut& shortcut) {
    for (const QString* value : {&shortcut.name, &shortcut.description, &shortcut.target, &shortcut.working_folder,
                                 &shortcut.icon}) {
        if (!carries(*value)) {
            return std::nullopt;
        }
    }
    QString text;
    text += "[Desktop Entry]\n";
    text += "Type=Application\n";
    text += "Name=" + entry_value(shortcut.name) + "\n";
    text += "Comment=" + entry_value(shortcut.description) + "\n";
    text += "Exec=" + entry_value(exec_argument(shortcut.target)) + "\n";
    text += "Path=" + entry_value(shortcut.working_folder) + "\n";
    text += "Icon=" + entry_value(shortcut.icon) + "\n";
    text += "Terminal=false\n";
    text += "X-GNOME-Autostart-enabled=true\n";
    return text.toUtf8();
}

bool LinuxPlatform::make_shortcut(const Shortcut& shortcut) {
    const std::optional<QByteArray> entry = desktop_entry(shortcut);
    if (!entry) {
        return false;
    }
    // The folder may be a link to the folder the session reads; the entry in it is replaced, never written
    // through a link that stands at its name.
    OpenFolder folder(shortcut.folder, OpenFolder::OwnLink::followed);
    return write_file_in(folder, shortcut.name + shortcut_extension(), *entry);
}
