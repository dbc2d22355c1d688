#pragma once

class QString;
class WheelRouter;

// What the shared widgets (scroll areas, tips, dialogs) need of the GUI manager. The GUI manager
// implements it; tests use a recording one.
class GuiShell {
public:
    virtual ~GuiShell() = default;

    // The one wheel handler of the application.
    virtual WheelRouter& wheel_router() = 0;
    // The current root (the main window, or the login window during sign-up and sign-in) takes no
    // input until every dialog that disabled it has enabled it again.
    virtual void disable_main_window() = 0;
    // Gives back one hold on the main window and stamps a user interaction.
    virtual void enable_main_window() = 0;
    // The same for the login window.
    virtual void enable_login_window() = 0;
    // Gives back the hold of a dialog that goes without being closed (destroyed with its opener); that
    // is no user interaction.
    virtual void release_main_window_hold() = 0;
    // Gives the wheel back to the current tab (and updates the capture tab when it is current).
    virtual void activate_current_tab() = 0;
    // Selects the booking tab, which takes the wheel and reloads.
    virtual void change_to_booking_tab() = 0;
    // Ends the main event loop; windows stay as they are until the application ends.
    virtual void end_main_loop() = 0;
    // Ends it as end_main_loop does, with a last word: `text` is shown in a box once the main window is
    // gone, and the program ends when the user has closed the box.
    virtual void end_main_loop_telling(const QString& text) = 0;
};
