#include "gui/qt_message_box.h"

#include <QApplication>
#include <QFontMetrics>
#include <QGridLayout>
#include <QMessageBox>
#include <QSpacerItem>

int QtMessageBox::title_bar_width(const QString& title) {
    QFont font = QApplication::font();
    font.setBold(true);
    QFontMetrics metrics(font);
    int bar_height = metrics.height() + 10;
    // Title-bar buttons and the icon, and the space before and after the title.
    return metrics.horizontalAdvance(title) + 4 * bar_height + 2 * bar_height;
}

std::unique_ptr<QMessageBox> QtMessageBox::make_box(const QString& title, const QString& text) {
    // No window of ours is open: the box stands alone, centred on the screen.
    auto box = std::make_unique<QMessageBox>(QMessageBox::Information, title, text, QMessageBox::Ok);
    // The box sizes itself to its layout's least width whenever it is shown; a row as wide as the
    // title bar needs holds it there.
    if (auto* grid = qobject_cast<QGridLayout*>(box->layout())) {
        QMargins margins = grid->contentsMargins();
        int room = title_bar_width(title) - margins.left() - margins.right();
        grid->addItem(new QSpacerItem(room, 0, QSizePolicy::Fixed, QSizePolicy::Fixed), grid->rowCount(), 0, 1,
                      grid->columnCount());
    }
    return box;
}

void QtMessageBox::show_info(const QString& title, const QString& text) { make_box(title, text)->exec(); }
