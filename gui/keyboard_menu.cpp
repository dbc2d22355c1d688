#include "gui/keyboard_menu.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QWidget>

#include "gui/form_keys.h"
#include "gui/painted_row.h"

QPoint keyboard_menu_place(QWidget* widget) {
    QRect where = keyboard_rect(widget);
    if (where.isEmpty()) {
        where = widget->rect();
    }
    return widget->mapToGlobal(where.center());
}

KeyboardMenu::KeyboardMenu(QWidget* row, std::function<void(const QPoint&)> open)
    : QObject(row), row_(row), open_(std::move(open)) {
    row->installEventFilter(this);
}

void KeyboardMenu::watch(QWidget* row, std::function<void(const QPoint&)> open) {
    new KeyboardMenu(row, std::move(open));
}

bool KeyboardMenu::eventFilter(QObject* watched, QEvent* event) {
    if (watched != row_ || event->type() != QEvent::ContextMenu ||
        static_cast<QContextMenuEvent*>(event)->reason() != QContextMenuEvent::Keyboard) {
        return false;
    }
    // The stop the keyboard is on: the row, or a control standing in it.
    QWidget* focused = QApplication::focusWidget();
    QWidget* stop = focused != nullptr && (focused == row_ || row_->isAncestorOf(focused)) ? focused : row_;
    const QPoint place = keyboard_menu_place(stop);
    // As after a right click: once the menu closes the row finds out where the pointer stands.
    press_opening_popup(row_, [this, place] {
        open_(place);
        return true;
    });
    event->accept();
    return true;
}
