#pragma once

#include <QApplication>
#include <QString>
#include <functional>

// The program's one application object. No exception may cross the event loop (Qt cannot unwind
// through it and ends the process): every entry from the loop into the core catches, reports through
// its own failure path and keeps the running day. This is the last resort for one that slipped
// through: it is reported, the event counts as not handled, and the program stays alive.
class GuardedApplication : public QApplication {
public:
    GuardedApplication(int& argc, char** argv);

    bool notify(QObject* receiver, QEvent* event) override;

    // Told what escaped and where; by default a critical line in the log.
    std::function<void(const QString& what)> report;
};
