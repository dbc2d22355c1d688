/*
 * Keeps a window out of the task bar on X11 by adding an atom to its _NET_WM_STATE property.
 * keep_off_task_bar hangs an event filter on the window, and at each show the filter reads the
 * list, appends the atom if it is absent and writes the list back. On other platforms nothing is
 * installed.
 */
#include "gui/task_bar_hint.h"

#include <QEvent>
#include <QGuiApplication>
#include <QObject>
#include <QWidget>
#include <cstdlib>
#include <vector>
#include <xcb/xcb.h>

namespace {

xcb_atom_t intern(xcb_connection_t* connection, const char* name) {
    const xcb_intern_atom_cookie_t cookie =
        xcb_intern_atom(connection, 0, static_cast<uint16_t>(std::char_traits<char>::length(name)), name);
    // Waits for the server's answer. An unknown name is created, so XCB_ATOM_NONE stands for a
    // failed request. The caller of xcb has to free the reply.
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(connection, cookie, nullptr);
    if (reply == nullptr) {
        return XCB_ATOM_NONE;
    }
    const xcb_atom_t atom = reply->atom;
    std::free(reply);
    return atom;
}

// Adds the state to the window's state list, keeping what is there: the toolkit merges its own states
// (on top, maximised) into the same list when it maps the window.
void add_skip_task_bar(QWidget* window) {
    auto* x11 = qGuiApp != nullptr ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    if (x11 == nullptr || x11->connection() == nullptr) {
        return;
    }
    xcb_connection_t* connection = x11->connection();
    // winId() creates the native window if there is none yet.
    const auto id = static_cast<xcb_window_t>(window->winId());
    const xcb_atom_t state = intern(connection, "_NET_WM_STATE");
    const xcb_atom_t skip = intern(connection, "_NET_WM_STATE_SKIP_TASKBAR");
    if (state == XCB_ATOM_NONE || skip == XCB_ATOM_NONE) {
        return;
    }
    std::vector<xcb_atom_t> atoms;
    const xcb_get_property_cookie_t cookie = xcb_get_property(connection, 0, id, state, XCB_ATOM_ATOM, 0, 1024);
    if (xcb_get_property_reply_t* reply = xcb_get_property_reply(connection, cookie, nullptr)) {
        // A window without the property fails this test and starts from an empty list.
        if (reply->format == 32 && reply->type == XCB_ATOM_ATOM) {
            const auto* data = static_cast<const xcb_atom_t*>(xcb_get_property_value(reply));
            atoms.assign(data, data + xcb_get_property_value_length(reply) / sizeof(xcb_atom_t));
        }
        std::free(reply);
    }
    // Showing the window again ends here if the atom is still in place.
    for (const xcb_atom_t atom : atoms) {
        if (atom == skip) {
            return;
        }
    }
    atoms.push_back(skip);
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, id, state, XCB_ATOM_ATOM, 32,
                        static_cast<uint32_t>(atoms.size()), atoms.data());
    // No reply is awaited, so the request could otherwise stay in the buffer.
    xcb_flush(connection);
}

// The show event comes before the window is mapped, each time it is shown.
class TaskBarHint : public QObject {
public:
    // The window is the parent and deletes the filter with itself.
    explicit TaskBarHint(QWidget* window) : QObject(window) { window->installEventFilter(this); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Show && watched == parent()) {
            auto* window = static_cast<QWidget*>(watched);
            // Asked at each show, since a widget can be given another parent in between.
            if (window->isWindow()) {
                add_skip_task_bar(window);
            }
        }
        return false;
    }
};

}  // namespace

void keep_off_task_bar(QWidget* window) {
    if (QGuiApplication::platformName() == QLatin1String("xcb")) {
        new TaskBarHint(window);
    }
}
