#pragma once

#include <QColor>
#include <QObject>
#include <QPointer>
#include <functional>

class QTabWidget;
class QWidget;

// The keys of the notebook's pages, whose rows come and go with the data: Tab and Shift+Tab go round
// every control of the shown page that the mouse can use, in the order they were made, which is the
// order they stand in, into the controls a painted row draws; Space and Return act as a click (Return
// opens a combobox's list, and leaves an entry its own meaning); the menu key and Shift+F10 open the menu
// that the second mouse button opens there; Ctrl+Tab and Ctrl+Shift+Tab go to the
// next and the previous tab. What has the keyboard shows the ring: the styled controls draw their own,
// rows and painted controls get it from here, in `ring_color`.
class PageKeys : public QObject {
public:
    // `blocked` tells when the window takes no input (a dialog is open over it).
    PageKeys(QTabWidget* notebook, std::function<QColor()> ring_color, std::function<bool()> blocked);

    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* page() const;
    void step(QWidget* from, bool forward);
    void change_tab(bool forward);
    bool press(QWidget* focused, bool space);
    bool open_menu(QWidget* focused);
    void place_ring();

    QTabWidget* notebook_;
    std::function<QColor()> ring_color_;
    std::function<bool()> blocked_;
    QPointer<QWidget> ring_;
};
