#pragma once

#include <QString>

// Opening things on the desktop and asking the user for files and folders.
class DesktopServices {
public:
    virtual ~DesktopServices() = default;
    // Opens an http or https address in the default browser; refuses every other scheme.
    virtual bool open_url(const QString& url) = 0;
    // Opens a folder in the file manager.
    virtual bool open_folder(const QString& path) = 0;
    // Returns the chosen folder as the user chose it (a link stays the link), or the empty text when the
    // user cancelled. An empty title leaves the dialog's own.
    virtual QString choose_folder(const QString& start_folder, const QString& title = {}) = 0;
    // Returns the chosen file, or the empty text when the user cancelled.
    virtual QString choose_file(const QString& start_folder, const QString& filter) = 0;
};
