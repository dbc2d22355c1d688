#pragma once

#include <QString>
#include <memory>

// A shortcut that starts the program: on Linux an XDG desktop entry.
struct Shortcut {
    QString folder;        // where the entry goes
    QString name;          // file name without extension, e.g. "Tidrello_Link"
    QString target;        // the executable
    QString description;   // shown as the comment
    QString icon;          // icon file
    QString working_folder;
};

// What taking the single-instance lock found.
enum class InstanceLock {
    taken,
    // Another running instance holds it.
    held_elsewhere,
    // The lock file cannot be made: the folder is read-only, missing or the disk is full.
    folder_not_writable,
    // Something other than a file it can read stands at the lock file's name (a FIFO, a folder, a link,
    // a file it may not read, or nothing can be seen there): reading it as a lock could wait for ever or
    // take it for a running instance.
    lock_not_a_file,
};

// The name of the lock file in the working folder.
inline constexpr char instance_lock_name[] = ".tidrello.lock";

// The operating-system services that the program needs.
class Platform {
public:
    virtual ~Platform() = default;
    // Takes the single-instance lock of the working folder for the rest of the run.
    virtual InstanceLock lock_single_instance(const QString& working_folder) = 0;
    // The operating-system user name.
    virtual QString user_name() const = 0;
    // The system locale's language-and-territory code, e.g. "de_DE".
    virtual QString system_locale_name() const = 0;
    // Sets the process locale; false when the machine lacks it.
    virtual bool set_process_locale(const QString& locale_name) = 0;
    // The folder the user's session starts programs from; it may not exist yet (it is made when the
    // first entry goes there, since the session reads no other). Empty when there is no such place.
    virtual QString start_up_folder() const = 0;
    // The user's desktop folder, or the empty text when it does not exist.
    virtual QString desktop_folder() const = 0;
    // The extension of shortcut files, with its dot.
    virtual QString shortcut_extension() const = 0;
    // The file name of the program's executable.
    virtual QString executable_name() const = 0;
    // Writes the shortcut into its folder (which may be a link to a folder), replacing what stands at its
    // name. False when it could not be written or cannot be made at all (a path it cannot carry).
    virtual bool make_shortcut(const Shortcut& shortcut) = 0;
};
