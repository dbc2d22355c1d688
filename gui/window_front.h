#pragma once

#include <QObject>
#include <QPointer>
#include <QWidget>
#include <optional>

#include "core/scheduler.h"

// Holds a window's keyboard focus back while the window manager maps it, for a window that came up
// without the user's doing (a dialog a timer opened, a restore from the icon): the window manager
// gives it no focus then, so keys typed in another program stay there. Once the window has stood on
// the screen for settle_ms, the window manager has made that choice, and the window takes the focus
// again whenever the window manager gives it (the user's Alt+Tab, the task bar, a click on the title
// bar), without being activated by the lift itself. An activation before that, or a press of a mouse
// button in the window, ends the hold at once; the press, or release(), activates the window too. It
// goes with its window.
class FocusHold : public QObject {
    Q_OBJECT
public:
    static constexpr int settle_ms = 500;

    FocusHold(QWidget& window, Scheduler& scheduler);
    // The user turned to the window: it takes the focus and is activated.
    void release();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The window takes the focus again whenever it is given; nothing activates it here.
    void lift();
    void start_settling();

    QPointer<QWidget> window_;
    Scheduler& scheduler_;
    std::optional<Scheduler::TimerId> settling_;
    bool lifted_ = false;
};

// Shows a top-level window, back from the minimised state as it was before (maximised, full-screen or
// normal). When the user asked for it, the window may take the keyboard; when a timer brought it, the
// keys stay in the program the user is typing in: the window shows without activation and holds its
// focus back (FocusHold), which it returns (none when the user asked, or when the window has the
// keyboard already). A window manager focuses a window mapped from its icon otherwise.
FocusHold* restore_window(QWidget& window, bool take_focus, Scheduler& scheduler);

// Shows a top-level window as restore_window does and brings it in front of the others; asked for by
// the user, it takes the keyboard too. A window that does not stay on top anyway stays on top for one
// pass of the event loop first, as window managers that keep programs from taking the focus ignore a
// plain raise; the raise comes after that pass, since a window manager may put a window that leaves
// the top layer under the active one.
FocusHold* bring_to_front(QWidget& window, bool take_focus, Scheduler& scheduler);

// True while the keyboard is with `window` or with a window standing over it (a dialog opened over it,
// at any depth): the user works in it, and what the program opens over it may take the keys without
// taking them from another program.
bool has_keys_over(const QWidget& window);
