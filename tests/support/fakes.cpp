#include "support/fakes.h"

#include <QDir>
#include <QFile>

#include "platform/linux_platform.h"

bool FakePlatform::lock_single_instance(const QString& working_folder) {
    if (foreign_locks.contains(working_folder) || locked_folders.contains(working_folder)) {
        return false;
    }
    locked_folders.append(working_folder);
    return true;
}

bool FakePlatform::make_shortcut(const Shortcut& shortcut) {
    QFile file(QDir(shortcut.folder).filePath(shortcut.name + shortcut_extension()));
    if (!file.open(QIODevice::WriteOnly)) {
        return false;
    }
    file.write(LinuxPlatform::desktop_entry(shortcut));
    return true;
}

QByteArray CountingRandom::bytes(int count) {
    QByteArray out(count, '\0');
    for (int i = 0; i < count; ++i) {
        out[i] = static_cast<char>(next++ & 0xff);
    }
    return out;
}
