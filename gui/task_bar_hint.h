#pragma once

class QWidget;

// Keeps a top-level window out of the desktop's task bar. A tool window is only a type on X11, and
// many panels list it all the same; the window manager reads the "skip task bar" state when the window
// is mapped, so it is set again before every showing. Does nothing off X11.
void keep_off_task_bar(QWidget* window);
