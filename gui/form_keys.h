#pragma once

#include <QList>
#include <QObject>
#include <functional>

class QAbstractButton;
class QWidget;

// The widgets of `container` that Tab stops at, in the order of the window's focus chain, which is the
// order they were made in. The styled buttons and comboboxes take no keyboard focus of their own; in a
// form every field and button is reached with Tab, so they take it here. A scroll area shows no focus:
// a stop on it would look like a lost Tab, so it takes none.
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

    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void step(QWidget* from, bool forward);
    void press_return(QWidget* focused);

    QWidget* frame_;
    const QList<QWidget*> stops_;
    QWidget* first_;
    std::function<QAbstractButton*()> finish_button_;
    std::function<void()> back_;
};
