#pragma once

#include <QObject>

#include "core/desktop_services.h"

class Scheduler;

// The desktop of the running program: xdg-open for the browser and the file manager, Qt's file choosers.
class QtDesktopServices : public DesktopServices {
public:
    // How long xdg-open may run before what it opened counts as open: a browser or file manager started
    // in its place keeps it running until the user closes it, and one that cannot open anything has
    // ended long before.
    static constexpr int kStillOpeningMs = 5000;

    explicit QtDesktopServices(Scheduler& scheduler) : scheduler_(scheduler) {}
    void open_url(QObject* owner, const QString& url, Opened opened = {}) override;
    void open_folder(QObject* owner, const QString& path, Opened opened = {}) override;
    QString choose_folder(const QString& start_folder, const QString& title = {}) override;
    QString choose_file(const QString& start_folder, const QString& filter) override;

private:
    // Runs xdg-open on `target` without waiting for it; its exit status tells whether anything opened.
    void run_opener(QObject* owner, const QString& target, Opened opened);

    Scheduler& scheduler_;
    // The openers still running: they go, stopped, with the program.
    QObject running_;
};
