#include "gui/qt_message_box.h"

#include <QMessageBox>
#include <QWidget>

void QtMessageBox::show_info(const QString& title, const QString& text) {
    // The invisible root keeps the box on the task bar with the program's name and icon.
    QWidget root;
    root.setWindowOpacity(0.0);
    QMessageBox::information(&root, title, text);
}
