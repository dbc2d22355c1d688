#pragma once

#include <QColor>
#include <QCursor>
#include <QEnterEvent>
#include <QEvent>
#include <QList>
#include <QMouseEvent>
#include <QPoint>
#include <QRect>
#include <QString>
#include <functional>

#include "gui/form_keys.h"
#include "gui/marks.h"

class App;
class CreateInfo;
class QPainter;
class QWidget;

// Draws `text` as one line in `room`, placed across as `alignment` says (left, centre or right) and
// upright centred on the painter's own font. Centring the line as laid out would lift the whole text
// when it holds a symbol from a taller fallback font, such as the arrow between a main account's name
// and a sub-account's.
void draw_text_line(QPainter& painter, const QRect& room, Qt::Alignment alignment, const QString& text);

// The event a widget gets when a pop-up opened by a press on it closes. While the pop-up is open it
// holds the pointer, so the widget hears neither the pointer leaving nor coming back; on this event it
// finds out again whether the pointer stands on it.
QEvent::Type pointer_recheck_event();

// Whether the pointer stands on the shown widget now, judged by its place alone.
bool pointer_over(const QWidget* widget);

// Runs `press` (the handling of a press on `widget`); when it opened a pop-up, `widget` gets the
// recheck event once that pop-up hides. Returns what `press` returns.
bool press_opening_popup(QWidget* widget, const std::function<bool()>& press);

// A row widget that draws its cells itself and follows the pointer from cell to cell. `Base` is the
// widget the row is (a plain widget, a styled frame); `Cell` names a cell, and `Cell{}` is the place
// beside every cell. The cells that are controls (switches, buttons) take the keyboard one after the
// other; a key that acts on one clicks it where the pointer would.
template <class Base, class Cell>
class PaintedRow : public Base, public KeyboardCells {
public:
    using Base::Base;

    Cell hovered_cell() const { return hovered_; }
    // The control that has the keyboard while the row has it.
    Cell keyboard_cell() const { return keyboard_cell_; }

    bool has_keyboard_cells() override { return !keyboard_cells().isEmpty(); }
    void enter_cells(bool forward) override {
        const QList<Cell> cells = keyboard_cells();
        if (!cells.isEmpty()) {
            keyboard_cell_ = forward ? cells.first() : cells.last();
            this->setFocus(forward ? Qt::TabFocusReason : Qt::BacktabFocusReason);
        }
    }
    bool step_cell(bool forward) override {
        const QList<Cell> cells = keyboard_cells();
        const qsizetype at = cells.indexOf(keyboard_cell_);
        const qsizetype next = at < 0 ? -1 : at + (forward ? 1 : -1);
        if (next < 0 || next >= cells.size()) {
            return false;
        }
        keyboard_cell_ = cells[next];
        this->setFocus(forward ? Qt::TabFocusReason : Qt::BacktabFocusReason);
        return true;
    }
    QRect keyboard_cell_rect() override {
        return keyboard_cells().contains(keyboard_cell_) ? rect_of_cell(keyboard_cell_) : QRect();
    }
    void press_keyboard_cell() override {
        if (keyboard_cells().contains(keyboard_cell_)) {
            click_as_the_mouse(this, rect_of_cell(keyboard_cell_).center());
        }
    }
    QColor keyboard_cell_ground() override { return ground_of_cell(keyboard_cell_); }

protected:
    virtual Cell cell_under(const QPoint& pos) = 0;
    // The pointer came onto the row (before its first cell) and went off it (after its last cell).
    virtual void pointer_entered() {}
    virtual void pointer_left() {}
    // The pointer went from one cell to another.
    virtual void hover_moved(Cell from, Cell to) = 0;
    // The cells that are controls the keyboard stops at, from left to right as the row shows them now.
    virtual QList<Cell> keyboard_cells() { return {}; }
    // Where a cell stands in the row.
    virtual QRect rect_of_cell(Cell) { return {}; }
    // The colour the row paints along the edges of a cell: the row's own ground unless it fills the cell.
    virtual QColor ground_of_cell(Cell) { return this->palette().color(this->backgroundRole()); }

    // The pointer is over this cell now; a child widget covering a cell reports through this.
    void hover(Cell cell) {
        if (cell == hovered_) {
            return;
        }
        Cell from = hovered_;
        hovered_ = cell;
        hover_moved(from, cell);
    }

    void enterEvent(QEnterEvent* event) override {
        pointer_in_ = true;
        pointer_entered();
        hover(cell_under(event->position().toPoint()));
    }
    void leaveEvent(QEvent*) override {
        hover(Cell{});
        pointer_in_ = false;
        pointer_left();
    }
    void mouseMoveEvent(QMouseEvent* event) override { hover(cell_under(event->position().toPoint())); }
    // The second press of a double click is one more press: every click counts.
    void mouseDoubleClickEvent(QMouseEvent* event) override { this->mousePressEvent(event); }
    // A press may open a menu; after it the row tells itself the crossing the toolkit did not.
    bool event(QEvent* event) override {
        if (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonDblClick) {
            return press_opening_popup(this, [this, event] { return Base::event(event); });
        }
        if (event->type() != pointer_recheck_event()) {
            return Base::event(event);
        }
        const bool over = pointer_over(this);
        if (over && !pointer_in_) {
            pointer_in_ = true;
            pointer_entered();
        } else if (!over && pointer_in_) {
            leaveEvent(event);
        }
        if (over) {
            hover(cell_under(this->mapFromGlobal(QCursor::pos())));
        }
        return true;
    }

private:
    Cell hovered_{};
    Cell keyboard_cell_{};
    bool pointer_in_ = false;
};

// The hover tip of one cell of a painted row. It is made when the pointer first rests on the cell, as
// hundreds of rows are built at once and few are ever hovered, and shows from the cell's left edge.
class CellTip {
public:
    // Schedules the tip with this text where the cell stands now; after the row was resized the cell
    // stands elsewhere, and the tip is made anew there.
    void schedule(QWidget* row, App& app, const QRect& cell, const QString& text);
    void hide();
    // Re-reads the style and language tables.
    void refresh();
    // The text the tip shows from now on, once it is made.
    void set_text(const QString& text);
    CreateInfo* get() const { return tip_; }

private:
    // A child of the row's widget: it goes with it.
    CreateInfo* tip_ = nullptr;
    QRect cell_;
};
