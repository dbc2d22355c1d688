#pragma once

#include <QObject>
#include <QPointer>
#include <QWidget>

// Holds a window's keyboard focus back until the user presses a mouse button in it, for a window that
// came up without the user's doing (a dialog a timer opened, a restore from the icon): the window
// manager gives it no focus, so keys typed in another program stay there. The press, or release(),
// lets it take the focus again and activates it. It goes with its window.
class FocusHold : public QObject {
    Q_OBJECT
public:
    explicit FocusHold(QWidget& window);
    void release();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QPointer<QWidget> window_;
};

// Shows a top-level window, back from the minimised state as it was before (maximised, full-screen or
// normal). When the user asked for it, the window may take the keyboard; when a timer brought it, the
// keys stay in the program the user is typing in: the window shows without activation and holds its
// focus back (FocusHold), which it returns (none when the user asked, or when the window has the
// keyboard already). A window manager focuses a window mapped from its icon otherwise.
FocusHold* restore_window(QWidget& window, bool take_focus);

// Shows a top-level window as restore_window does and brings it in front of the others; asked for by
// the user, it takes the keyboard too. A window that does not stay on top anyway stays on top for one
// pass of the event loop first, as window managers that keep programs from taking the focus ignore a
// plain raise; the raise comes after that pass, since a window manager may put a window that leaves
// the top layer under the active one.
FocusHold* bring_to_front(QWidget& window, bool take_focus);
