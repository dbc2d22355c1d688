#pragma once

#include <QLockFile>
#include <memory>
#include <optional>

#include "platform/platform.h"

class LinuxPlatform : public Platform {
public:
    InstanceLock lock_single_instance(const QString& working_folder) override;
    // After this long a lock file whose holder cannot be asked (another host name) counts as left over.
    static constexpr int kStaleLockMs = 30000;
    QString user_name() const override;
    QString system_locale_name() const override;
    bool set_process_locale(const QString& locale_name) override;
    QString start_up_folder() const override;
    QString desktop_folder() const override;
    QString shortcut_extension() const override;
    QString executable_name() const override;
    bool make_shortcut(const Shortcut& shortcut) override;

    // The XDG desktop entry text for a shortcut; none when a value holds a character that an entry cannot
    // carry, since the session would refuse the whole entry.
    static std::optional<QByteArray> desktop_entry(const Shortcut& shortcut);

private:
    std::unique_ptr<QLockFile> instance_lock_;
};
