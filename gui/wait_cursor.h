#pragma once

#include <QGuiApplication>

// The wait cursor over all of the program's windows while it lives: for work the user started that
// keeps the window from answering for a while (an import, a workbook export).
class WaitCursor {
public:
    WaitCursor() { QGuiApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QGuiApplication::restoreOverrideCursor(); }
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;
};
