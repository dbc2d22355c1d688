#pragma once

#include <QColor>
#include <QList>
#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QRect>
#include <functional>
#include <initializer_list>

class QAbstractButton;
class QWidget;

// The widgets of `container` that Tab stops at, in the order of the window's focus chain, which is the
// order they were made in. The styled buttons and comboboxes take no keyboard focus of their own; in a
// form every field and button is reached with Tab, so they take it here. A scroll area shows no focus:
// a stop on it would look like a lost Tab, so it takes none. A row that draws its controls (KeyboardCells)
// is one stop, reached by Tab alone.
QList<QWidget*> keyboard_stops(QWidget* container);

// The keys of a form, on each of its stops: Tab and Shift+Tab go round the stops that show, in their
// order; a plain Return on a button presses that button, on a clickable label clicks it, and anywhere
// else does what the form's finish button does, as a click on it would; the repeats of a held Return do
// nothing. Escape calls `back` where the form has a way back. `first` takes the focus when `frame`
// first shows. The keys live as long as `frame`.
class FormKeys : public QObject {
public:
    FormKeys(QWidget* frame, QList<QWidget*> stops, QWidget* first,
             std::function<QAbstractButton*()> finish_button, std::function<void()> back = {});

    // When the form shows, its first field shows the ring as well, however the form was opened: the
    // place where typing starts, and where the arrows change a combobox's value.
    void ring_first_field() { ring_first_ = true; }

    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void step(QWidget* from, bool forward);
    void press_return(QWidget* focused);

    QWidget* frame_;
    const QList<QWidget*> stops_;
    QWidget* first_;
    std::function<QAbstractButton*()> finish_button_;
    std::function<void()> back_;
    bool ring_first_ = false;
};

// Controls that act on the pointer's press (labels that are switches or links, rows) and that the
// keyboard reaches too: Tab stops at them, Space and Return click them (see PageKeys); a click of the
// mouse leaves the keyboard where it is. They keep their places: no room is added round them.
void reach_by_tab(std::initializer_list<QWidget*> controls);

// Controls that do nothing for a while (switches locked while the program waits for an answer) are no
// stops for that while: Tab passes them by, and they look as they do. `false` makes them stops again.
void pass_by_tab(std::initializer_list<QWidget*> controls, bool passed);

// Whether Tab stops at `widget` now: its focus policy takes Tab, or it was made reachable by
// `reach_by_tab`, and it is not passed by (`pass_by_tab`).
bool takes_tab(const QWidget* widget);

// Clicks `widget` at `pos` (its own coordinates) as `button` of the mouse does: a press and a release.
// The tab pages' labels and painted rows act on the pointer's press; a key that acts as a click goes the
// same way, so that it does all that the press does and nothing else. The menu key clicks as the second
// button, which opens a row's menu.
void click_as_the_mouse(QWidget* widget, const QPoint& pos, Qt::MouseButton button = Qt::LeftButton);

// A widget that draws several controls itself (a painted row's switches and buttons): the keyboard goes
// from one to the next inside it before it leaves the widget.
class KeyboardCells {
public:
    virtual ~KeyboardCells() = default;
    // Whether any of its controls can take the keyboard now.
    virtual bool has_keyboard_cells() = 0;
    // The keyboard comes in from before it (forward) or after it: the first or the last control has it.
    virtual void enter_cells(bool forward) = 0;
    // Moves the keyboard to the next (or previous) control; false when there is none, and it leaves.
    virtual bool step_cell(bool forward) = 0;
    // Where the control with the keyboard stands, in the widget's coordinates; empty when none has it.
    virtual QRect keyboard_cell_rect() = 0;
    // Space or Return: the control with the keyboard is clicked.
    virtual void press_keyboard_cell() = 0;
    // The colour the widget paints along the edges of the control with the keyboard, where its ring runs.
    virtual QColor keyboard_cell_ground() = 0;
};

// Whether `widget` is the page a scrolling view shows (the content of its viewport): it moves as a whole
// when the view scrolls.
bool scrolled_page(const QWidget* widget);

// Where the keyboard is in `widget`, in its coordinates: the control a painted row has it on (empty when
// none has it), else the whole widget.
QRect keyboard_rect(QWidget* widget);
