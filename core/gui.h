#pragma once

#include <QString>

#include "core/message_box.h"

// What the core asks of the window system. The GUI manager implements it.
class Gui : public MessageBox {
public:
    // Builds a root of its own with the login window of the given kind ("sign_up" or "sign_in") and
    // returns when that window is gone.
    virtual void run_login_window(const QString& kind) = 0;
    // Builds the main window and runs the main event loop; returns when that loop has ended.
    virtual void run_main_window() = 0;
    // The session ends under a running main window: stores what the day has so far as the crash
    // backup, which the next start offers back, and ends the main loop. False when no main window
    // runs, so there is nothing to keep.
    virtual bool end_on_termination() { return false; }
    // Tells the user of a failure while the program runs: over the main window while it stands,
    // otherwise in a box.
    virtual void show_failure(const QString& text) { show_info("Tidrello", text); }
};
