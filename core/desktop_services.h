#pragma once

#include <QString>
#include <functional>

class QObject;

// Opening things on the desktop and asking the user for files and folders.
class DesktopServices {
public:
    // Whether the desktop could open what it was handed. Told once, from the event loop (at once for an
    // address refused outright), and never after the owner given with the request is gone.
    using Opened = std::function<void(bool opened)>;

    virtual ~DesktopServices() = default;
    // Opens an http or https address in the default browser; refuses every other scheme.
    virtual void open_url(QObject* owner, const QString& url, Opened opened = {}) = 0;
    // Opens a folder in the file manager.
    virtual void open_folder(QObject* owner, const QString& path, Opened opened = {}) = 0;
    // Returns the chosen folder as the user chose it (a link stays the link), or the empty text when the
    // user cancelled. An empty title leaves the dialog's own.
    virtual QString choose_folder(const QString& start_folder, const QString& title = {}) = 0;
    // Returns the chosen file, or the empty text when the user cancelled.
    virtual QString choose_file(const QString& start_folder, const QString& filter) = 0;
};
