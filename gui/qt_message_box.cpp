#include "gui/qt_message_box.h"

#include <QMessageBox>

void QtMessageBox::show_info(const QString& title, const QString& text) {
    // No window of ours is open: the box stands alone, centred on the screen.
    QMessageBox box(QMessageBox::Information, title, text, QMessageBox::Ok);
    box.exec();
}
