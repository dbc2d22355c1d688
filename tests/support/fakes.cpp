#include "support/fakes.h"

#include <QDir>
#include <QFile>

#include "platform/linux_platform.h"

InstanceLock FakePlatform::lock_single_instance(const QString& working_folder) {
    if (unwritable_folders.contains(working_folder)) {
        return InstanceLock::folder_not_writable;
    }
    if (foreign_locks.contains(working_folder) || locked_folders.contains(working_folder)) {
        return InstanceLock::held_elsewhere;
    }
    locked_folders.append(working_folder);
    return InstanceLock::taken;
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
