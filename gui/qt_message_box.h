#pragma once

#include <QString>
#include <memory>

#include "core/message_box.h"

class QMessageBox;

// An information box for the moments when no window of ours is open.
class QtMessageBox : public MessageBox {
public:
    void show_info(const QString& title, const QString& text) override;
    // The box as it is shown. The window manager draws its title in a title bar beside the window's
    // icon and buttons; the box is wide enough for that title bar to show the whole title.
    static std::unique_ptr<QMessageBox> make_box(const QString& title, const QString& text);
    // The width a title needs in the window manager's title bar: the title in a bold font, the icon
    // and three buttons, each about as wide as the bar is high.
    static int title_bar_width(const QString& title);
};
