#include "support/fakes.h"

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

// The real writer: it writes only into the folder it is given, which the tests choose.
bool FakePlatform::make_shortcut(const Shortcut& shortcut) { return LinuxPlatform().make_shortcut(shortcut); }

QByteArray CountingRandom::bytes(int count) {
    QByteArray out(count, '\0');
    for (int i = 0; i < count; ++i) {
        out[i] = static_cast<char>(next++ & 0xff);
    }
    return out;
}
