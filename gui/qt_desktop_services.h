#pragma once

#include "core/desktop_services.h"

// The desktop of the running program: the browser, the file manager and Qt's file choosers.
class QtDesktopServices : public DesktopServices {
public:
    bool open_url(const QString& url) override;
    bool open_folder(const QString& path) override;
    QString choose_folder(const QString& start_folder, const QString& title = {}) override;
    QString choose_file(const QString& start_folder, const QString& filter) override;
};
