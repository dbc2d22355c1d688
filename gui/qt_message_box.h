#pragma once

#include <QString>
#include <QStyle>
#include <memory>

#include "core/message_box.h"

class QDialog;

// An information box for the moments when no window of ours is open.
class QtMessageBox : public MessageBox {
public:
    void show_info(const QString& title, const QString& text) override;
    void show_warning(const QString& title, const QString& text) override;
    // The box as it is shown, centred on the screen. The window manager draws its title in a title bar
    // beside the window's icon and buttons; the box is wide enough for that title bar to show the whole
    // title. It is as tall as its text needs, up to the screen's free height less that title bar: a
    // longer text scrolls within the box, so that its button stays on the screen.
    static std::unique_ptr<QDialog> make_box(const QString& title, const QString& text,
                                             QStyle::StandardPixmap icon = QStyle::SP_MessageBoxInformation);
    // Shows the box above every other window with the keys, and waits until it is answered.
    static void run(QDialog& box);
    // The width a title needs in the window manager's title bar: the title in a bold font, the icon
    // and three buttons, each about as wide as the bar is high.
    static int title_bar_width(const QString& title);
    // The height of that title bar and the window manager's frame below it.
    static int title_bar_height();
};
