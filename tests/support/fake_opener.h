#pragma once

#include <QEventLoop>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>
#include <QtGlobal>

#include "support/fakes.h"

// An xdg-open of the test's own, first on PATH while the object lives: a script that notes what it was
// handed and ends with the exit status given, as the real one ends non-zero when nothing could open it.
class FakeOpener {
public:
    explicit FakeOpener(int exit_status = 0) : path_before_(qgetenv("PATH")) {
        qputenv("PATH", QFile::encodeName(bin_.path()) + ":" + path_before_);
        set_exit_status(exit_status);
    }
    ~FakeOpener() { qputenv("PATH", path_before_); }
    FakeOpener(const FakeOpener&) = delete;
    FakeOpener& operator=(const FakeOpener&) = delete;

    void set_exit_status(int status) {
        write_script("printf '%s\\n' \"$@\" >> '" + QFile::encodeName(handed_file()) + "'\nexit " +
                     QByteArray::number(status) + "\n");
    }
    // An opener that keeps running, as one does that started a browser in its own place.
    void keep_running() { write_script("exec sleep 60\n"); }
    // No xdg-open anywhere on PATH: it cannot be started.
    void remove() {
        QFile::remove(script());
        qputenv("PATH", QFile::encodeName(bin_.path()));
    }
    // What each run was handed, one line per argument.
    QStringList handed() const {
        QFile file(handed_file());
        if (!file.open(QIODevice::ReadOnly)) {
            return {};
        }
        return QString::fromUtf8(file.readAll()).split('\n', Qt::SkipEmptyParts);
    }

private:
    QString script() const { return bin_.filePath("xdg-open"); }
    QString handed_file() const { return bin_.filePath("handed"); }
    void write_script(const QByteArray& body) {
        QFile file(script());
        file.open(QIODevice::WriteOnly | QIODevice::Truncate);
        file.write("#!/bin/sh\n" + body);
        file.close();
        file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }

    QTemporaryDir bin_;
    QByteArray path_before_;
};

// Runs the event loop until `desktop`, handing its openings to a real desktop, has been told `count`
// answers in all: the loop waits on the openers, which end by themselves. False when they have not
// after a generous time.
inline bool wait_for_answers(FakeDesktopServices& desktop, int count) {
    if (desktop.answered >= count) {
        return true;
    }
    QEventLoop loop;
    desktop.on_answer = [&] {
        if (desktop.answered >= count) {
            loop.quit();
        }
    };
    QTimer guard;
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, &loop, &QEventLoop::quit);
    guard.start(30000);
    loop.exec();
    desktop.on_answer = nullptr;
    return desktop.answered >= count;
}
