#pragma once

#include <QColor>
#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <functional>

class QTabWidget;
class QWidget;

// The widgets of `stops` in the order they stand inside `frame`, as a page is read: top to bottom, and
// left to right along a line (what stands side by side, such as the controls of one row, is one line).
// A scrolled view reads as one block at its place, its own content in the same order, wherever it is
// scrolled to.
QList<QWidget*> reading_order(QWidget* frame, const QList<QWidget*>& stops);

// The keys of the main window's notebook pages, whose rows come and go with the data, and of the areas
// round the notebook (the reminders, the status bar): Tab and Shift+Tab go round every control of the
// shown page and of those areas that the mouse can use, in the order they stand on screen, into the
// controls a painted row draws; Space and Return act as a click (Return opens a combobox's list, and
// leaves an entry its own meaning); the menu key and Shift+F10 send the request for a menu to the control
// that has the keyboard, from where it goes up to the row it stands in until one takes it; where none
// does, the control gets the second mouse button's press, which opens the menus that follow the
// pointer's press; Ctrl+Tab and Ctrl+Shift+Tab go to the next and the previous tab. What has the
// keyboard shows the ring while the keyboard is used: the styled controls draw their own, rows and
// painted controls get it from here, in `ring_color`.
class PageKeys : public QObject {
public:
    // `blocked` tells when the window takes no input (a dialog is open over it).
    PageKeys(QTabWidget* notebook, std::function<QColor()> ring_color, std::function<bool()> blocked);

    // Areas of the window beside the notebook whose controls Tab reaches too, at their places on screen.
    void add_areas(const QList<QWidget*>& areas);
    // The field of `page` that takes what is typed as soon as the page opens (a search), if it has one.
    void set_typing_field(QWidget* page, QWidget* field);
    // The shown page has just changed: the keys go to its typing field, or wait before its first control
    // when it has none or Ctrl+Tab opened it. No control takes them unseen, and the next Tab goes on from
    // there.
    void page_opened();

    bool eventFilter(QObject* watched, QEvent* event) override;

    // The stops Tab goes round now, in their order on screen. They are gathered again only after the
    // widgets of the window changed (came, went, showed, hid or moved), not at each press.
    const QList<QWidget*>& stops();
    // How many times the stops were gathered.
    int gatherings() const { return gatherings_; }
    // The ring over the control that has the keyboard, when the control draws none of its own.
    QWidget* ring() const { return ring_.data(); }

private:
    QWidget* page() const;
    bool in_reach(const QWidget* widget) const;
    void note_change(QObject* watched, QEvent* event);
    void step(QWidget* from, bool forward);
    void change_tab(bool forward);
    void wait_before_the_page();
    bool press(QWidget* focused, bool space);
    bool open_menu(QWidget* focused);
    void place_ring();

    QTabWidget* notebook_;
    QList<QPointer<QWidget>> areas_;
    QHash<QWidget*, QPointer<QWidget>> typing_fields_;
    std::function<QColor()> ring_color_;
    std::function<bool()> blocked_;
    QPointer<QWidget> ring_;
    QList<QWidget*> stops_;
    QPointer<QWidget> stops_page_;
    bool stops_stale_ = true;
    bool placing_ring_ = false;
    bool changing_tab_ = false;
    int gatherings_ = 0;
};
