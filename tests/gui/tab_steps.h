#pragma once

#include <QApplication>
#include <QLabel>
#include <QImage>
#include <QList>
#include <QSet>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

#include "contrast.h"
#include "gui/marks.h"

// Makes `window` the active window, as the user's click into it does: the keyboard goes to it.
inline void activate_window(QWidget* window) {
    window->activateWindow();
    QCoreApplication::processEvents();
}

// A key typed by the user: it goes to the widget that has the keyboard focus.
inline void press_key(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QWidget* focused = QApplication::focusWidget();
    ASSERT_NE(focused, nullptr);
    QTest::keyClick(focused, key, modifiers);
}

// The widgets the keyboard focus visits from `start` on, as the user presses Tab `steps` times.
inline QList<QWidget*> tab_steps(QWidget* start, int steps, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QWidget* window = start->window();
    activate_window(window);
    start->setFocus(Qt::TabFocusReason);
    QList<QWidget*> visited{window->focusWidget()};
    for (int i = 0; i < steps; ++i) {
        QTest::keyClick(window->focusWidget(), Qt::Key_Tab, modifiers);
        visited.append(window->focusWidget());
    }
    return visited;
}

// The stops of a form's rows as Tab meets them, from a widget of each row: a row that has help shows
// its information mark first, which Tab reaches before the row's field; a field that is switched off
// or takes no keyboard is passed by.
inline QList<QWidget*> with_marks(const QList<QWidget*>& fields) {
    QList<QWidget*> stops;
    QWidget* last_row = nullptr;
    for (QWidget* field : fields) {
        QWidget* row = field->parentWidget();
        if (row != last_row) {
            for (QLabel* label : row->findChildren<QLabel*>(Qt::FindDirectChildrenOnly)) {
                if (label->text() == kInfoMark) {
                    stops.append(label);
                }
            }
        }
        last_row = row;
        if (field->isEnabled() && (field->focusPolicy() & Qt::TabFocus) != 0) {
            stops.append(field);
        }
    }
    return stops;
}

// What shows of `widget` and round it in its window, a ring drawn over its neighbours included.
inline QImage look_round(QWidget* widget, int room = 3) {
    QWidget* window = widget->window();
    return window->grab(QRect(widget->mapTo(window, QPoint(0, 0)), widget->size()).adjusted(-room, -room, room, room))
        .toImage();
}

// True when the whole of `label` is on screen, not cut off by the scrolling area it stands in, and it is
// tall enough for its whole text: a long message wraps instead of running past the page's edge.
inline bool shows_whole_on_the_page(QLabel* label) {
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    const QRect shown = label->visibleRegion().boundingRect();
    const int needed = label->hasHeightForWidth() ? label->heightForWidth(label->width()) : label->sizeHint().height();
    return shown.width() == label->width() && label->height() >= needed;
}

// The colours of the outline `inset` pixels in from the edge of `image`: a frame drawn there has one.
inline QSet<QRgb> outline_colours(const QImage& image, int inset) {
    QSet<QRgb> seen;
    const QRect r = image.rect().adjusted(inset, inset, -inset, -inset);
    for (int x = r.left(); x <= r.right(); ++x) {
        seen << (image.pixel(x, r.top()) | 0xff000000u) << (image.pixel(x, r.bottom()) | 0xff000000u);
    }
    for (int y = r.top(); y <= r.bottom(); ++y) {
        seen << (image.pixel(r.left(), y) | 0xff000000u) << (image.pixel(r.right(), y) | 0xff000000u);
    }
    return seen;
}

// One Tab step as the eye sees it: the pictures of `window` before and after the focus came to `focused`
// differ, every changed pixel stands out at 3 : 1 at least against what it covered, and the ring closes
// round the control: two pixels deep along an entry's edge (`entry`) against `page`, all round anything
// else. The control's area in the window.
// `rest`, when given, is the picture with the keyboard away from the control, for the ring all round: a
// ring drawn over the gap to a neighbour covers the pixels the neighbour's ring covered before.
inline QRect expect_ring_the_eye_sees(const QImage& before, const QImage& after, QWidget* window, QWidget* focused,
                                      bool entry, const QColor& page, const QImage* rest = nullptr) {
    const PixelChange change = pixel_change(before, after, window->rect());
    EXPECT_GT(change.changed, 0);
    EXPECT_GE(change.weakest, 3.0) << change.weakest_at.toStdString();
    const QRect where(focused->mapTo(window, QPoint(0, 0)), focused->size());
    if (entry) {
        EXPECT_GE(ring_depth(before, after, where, page), 2);
    } else {
        // A combobox's or a check button's ring stands just outside it.
        EXPECT_TRUE(changes_all_round(rest != nullptr ? *rest : before, after, where.adjusted(-3, -3, 3, 3)));
    }
    return where;
}
